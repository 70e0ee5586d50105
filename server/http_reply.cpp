#include "server/http_reply.h"

#include "server/crypto.h"
#include "server/text_rules.h"

namespace quorl::service {

void send_json(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

void send_error(httplib::Response& res, int status, const char* code, const std::string& message) {
    send_json(res, status, {{"error", code}, {"message", message}});
}

std::optional<Json> json_body(const httplib::Request& req, httplib::Response& res) {
    if (!valid_utf8(req.body)) {
        send_error(res, 400, "bad_request", "The body is not valid UTF-8.");
        return std::nullopt;
    }
    Json j = Json::parse(req.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        send_error(res, 400, "bad_request", "The body must be one JSON object.");
        return std::nullopt;
    }
    return j;
}

bool has_authorization(const httplib::Request& req) { return req.has_header("Authorization"); }

std::optional<std::string> bearer_hash(const httplib::Request& req) {
    const std::string value = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (value.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string token = value.substr(prefix.size());
    if (!valid_token(token)) return std::nullopt;
    return sha256_hex(token);
}

const char* code_for_status(int status) {
    switch (status) {
        case 401: return "unauthorized";
        case 404: return "not_found";
        case 413:
        case 414:
        case 431: return "too_large";
        case 429: return "rate_limited";
        case 503: return "busy";
        default: return status >= 500 ? "internal" : "bad_request";
    }
}

}  // namespace quorl::service
