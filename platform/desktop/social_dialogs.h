// The social network's web dialogs as links: the login (OAuth 2.0 with PKCE),
// the feed post and the invite (request) dialog. Pure text work, shared by the
// desktop's client and the browser build's.
#pragma once

#include <string>
#include <vector>

#include "platform/interfaces.h"

namespace quorl {

struct SocialOptions {
    std::string app_id;
    // Where the dialogs are ("https://www.facebook.com") and the token
    // endpoint's host ("https://graph.facebook.com"); a test's stand-in
    // serves both.
    std::string dialog_origin, graph_origin;
    // The path of the game's loopback redirect.
    std::string redirect_path;
};

struct LoginRequest {
    std::string redirect_uri, state, code_challenge;
    std::vector<std::string> permissions;
};
std::string login_dialog_link(const SocialOptions& o, const LoginRequest& r);
// The token request's form body, for the code the redirect brought.
std::string token_request_body(const SocialOptions& o, const std::string& redirect_uri,
                               const std::string& code, const std::string& code_verifier);
std::string token_endpoint(const SocialOptions& o);

// The feed keys in the order the game gives them; only text values are taken.
std::string feed_dialog_link(const SocialOptions& o, const Json& keys, const std::string& redirect_uri);
// The invitation's title and message (and its data, when there is any).
std::string invite_dialog_link(const SocialOptions& o, const Json& args, const std::string& redirect_uri);

}  // namespace quorl
