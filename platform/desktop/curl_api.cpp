#include "platform/desktop/curl_api.h"

#include <mutex>

#include "platform/lazy_library.h"

namespace quorl {

std::optional<CurlApi> load_curl(const char* soname, std::string& error) {
    LazyLibrary lib(soname);
    CurlApi api{};
    lib.find(api.global_init, "curl_global_init");
    lib.find(api.easy_init, "curl_easy_init");
    lib.find(api.easy_setopt, "curl_easy_setopt");
    lib.find(api.easy_getinfo, "curl_easy_getinfo");
    lib.find(api.easy_strerror, "curl_easy_strerror");
    lib.find(api.easy_cleanup, "curl_easy_cleanup");
    lib.find(api.slist_append, "curl_slist_append");
    lib.find(api.slist_free_all, "curl_slist_free_all");
    lib.find(api.multi_init, "curl_multi_init");
    lib.find(api.multi_setopt, "curl_multi_setopt");
    lib.find(api.multi_add_handle, "curl_multi_add_handle");
    lib.find(api.multi_remove_handle, "curl_multi_remove_handle");
    lib.find(api.multi_perform, "curl_multi_perform");
    lib.find(api.multi_info_read, "curl_multi_info_read");
    lib.find(api.multi_poll, "curl_multi_poll");
    lib.find(api.multi_wakeup, "curl_multi_wakeup");
    lib.find(api.multi_cleanup, "curl_multi_cleanup");
    if (!lib.ok()) {
        error = lib.error();
        return std::nullopt;
    }
    // Once for the process, whichever fetcher's thread gets here first.
    static std::once_flag global;
    std::call_once(global, [&] { api.global_init(CURL_GLOBAL_DEFAULT); });
    return api;
}

}  // namespace quorl
