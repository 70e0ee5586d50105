// Requests to the studio service and reading its answers, shared by the
// desktop game service and analytics clients.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/http_fetch.h"
#include "platform/interfaces.h"

namespace quorl {

// Every link to the studio is its host, after "http://" unless it names its
// own scheme ("https://HOST[:PORT]"), and a path.
inline std::string studio_link(const std::string& host, std::string_view path) {
    const bool scheme = host.rfind("https://", 0) == 0 || host.rfind("http://", 0) == 0;
    return (scheme ? host : "http://" + host) + std::string(path);
}

// Answers of the service API are small; anything bigger is not the service.
inline constexpr std::size_t kMaxServiceAnswer = 128 * 1024;

// A request with a JSON body (when given) and the bearer token (when not
// empty). Redirects are not followed: the API never sends one.
FetchRequest service_request(std::string method, std::string url, const Json* body,
                             const std::string& token);

// The answer's JSON object, or nothing when it is not one.
std::optional<Json> answer_object(const FetchResult& r);

// One readable sentence on why a request failed: the service's own message
// when it sent one, else what went wrong on the way.
std::string failure_text(const FetchResult& r);

bool valid_utf8(std::string_view s);

}  // namespace quorl
