#include "platform/desktop/social_dialogs.h"

#include "platform/url_encode.h"

namespace quorl {

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

std::string text_of(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
    return out;
}

}  // namespace

std::string login_dialog_link(const SocialOptions& o, const LoginRequest& r) {
    return o.dialog_origin + "/dialog/oauth?" +
           query_text({{"client_id", o.app_id},
                       {"redirect_uri", r.redirect_uri},
                       {"state", r.state},
                       {"response_type", "code"},
                       {"scope", joined(r.permissions)},
                       {"code_challenge", r.code_challenge},
                       {"code_challenge_method", "S256"}});
}

std::string token_endpoint(const SocialOptions& o) { return o.graph_origin + "/oauth/access_token"; }

std::string token_request_body(const SocialOptions& o, const std::string& redirect_uri,
                               const std::string& code, const std::string& code_verifier) {
    return query_text({{"grant_type", "authorization_code"},
                       {"client_id", o.app_id},
                       {"redirect_uri", redirect_uri},
                       {"code", code},
                       {"code_verifier", code_verifier}});
}

std::string feed_dialog_link(const SocialOptions& o, const Json& keys, const std::string& redirect_uri) {
    Params p{{"app_id", o.app_id}, {"display", "page"}};
    if (keys.is_object())
        for (const auto& [k, v] : keys.items())
            if (v.is_string()) p.emplace_back(k, v.get<std::string>());
    p.emplace_back("redirect_uri", redirect_uri);
    return o.dialog_origin + "/dialog/feed?" + query_text(p);
}

std::string invite_dialog_link(const SocialOptions& o, const Json& args, const std::string& redirect_uri) {
    Params p{{"app_id", o.app_id},
             {"display", "page"},
             {"title", text_of(args, "title")},
             {"message", text_of(args, "message")}};
    if (std::string data = text_of(args, "data"); !data.empty()) p.emplace_back("data", data);
    p.emplace_back("redirect_uri", redirect_uri);
    return o.dialog_origin + "/dialog/apprequests?" + query_text(p);
}

}  // namespace quorl
