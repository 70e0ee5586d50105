// libcurl, opened at run time by the network thread rather than linked: the
// library and the many it brings would otherwise all be loaded before the
// game's first frame. curl/curl.h is still the source of the types and
// constants; only the functions come through this table.
#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>

namespace quorl {

inline constexpr const char* kCurlSoname = "libcurl.so.4";

// The functions the fetcher calls, found by name in the library.
struct CurlApi {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    const char* (*easy_strerror)(CURLcode code);
    void (*easy_cleanup)(CURL* easy);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
    CURLM* (*multi_init)();
    CURLMcode (*multi_setopt)(CURLM* multi, CURLMoption option, ...);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned count, int timeout_ms, int* ready);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    void (*multi_cleanup)(CURLM* multi);
};

// Opens the library by its soname and finds every function in it; the first
// time it succeeds, curl_global_init is run. Safe from any thread. On
// failure, error reads "<soname> could not be loaded: <why>".
std::optional<CurlApi> load_curl(const char* soname, std::string& error);

}  // namespace quorl
