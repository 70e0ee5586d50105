#include "platform/desktop/service_requests.h"

namespace quorl {

FetchRequest service_request(std::string method, std::string url, const Json* body,
                             const std::string& token) {
    FetchRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    r.follow_redirects = false;
    r.limits.max_bytes = kMaxServiceAnswer;
    r.headers.push_back("Accept: application/json");
    if (body) {
        r.headers.push_back("Content-Type: application/json; charset=utf-8");
        // A stray byte in a label becomes U+FFFD rather than a thrown error.
        r.body = body->dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    if (!token.empty()) r.headers.push_back("Authorization: Bearer " + token);
    return r;
}

std::optional<Json> answer_object(const FetchResult& r) {
    if (r.error != FetchError::None || !valid_utf8(r.body)) return std::nullopt;
    Json j = Json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

std::string failure_text(const FetchResult& r) {
    if (r.error == FetchError::None && r.status >= 400) {
        if (auto j = answer_object(r)) {
            auto m = j->find("message");
            if (m != j->end() && m->is_string() && !m->get_ref<const std::string&>().empty())
                return m->get<std::string>().substr(0, 200);
        }
    }
    if (!r.reason.empty()) return r.reason;
    return r.status ? "the service answered " + std::to_string(r.status) : "the service did not answer";
}

bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) return false;
            cp = cp << 6 | (cc & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        static const std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += n;
    }
    return true;
}

}  // namespace quorl
