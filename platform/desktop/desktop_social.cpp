#include "platform/desktop/desktop_social.h"

#include <sys/random.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/desktop/link_gate.h"
#include "platform/desktop/serving_module.h"

namespace quorl {

namespace {

std::string base64url(const unsigned char* bytes, std::size_t n) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (std::size_t i = 0; i < n; i += 3) {
        unsigned v = unsigned(bytes[i]) << 16;
        if (i + 1 < n) v |= unsigned(bytes[i + 1]) << 8;
        if (i + 2 < n) v |= bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (i + 1 < n) out += kAlphabet[(v >> 6) & 63];
        if (i + 2 < n) out += kAlphabet[v & 63];
    }
    return out;
}

// 32 bytes from the kernel's generator, as 43 characters; empty if it failed.
std::string random_token() {
    unsigned char bytes[32];
    if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) return "";
    return base64url(bytes, sizeof bytes);
}

// S256 (RFC 7636); empty without the serving module, whose listener the
// login could not have had either.
std::string pkce_challenge(const std::string& verifier) {
    const ServingModule* m = serving_module(nullptr);
    if (!m) return "";
    std::string digest = m->sha256(verifier);
    return base64url(reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
}

// In time that does not depend on where the two first differ.
bool same_secret(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    volatile unsigned char differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differ = differ | (a[i] ^ b[i]);
    return differ == 0;
}

const std::string* param(const LoopbackListener::Params& query, const std::string& key) {
    for (const auto& [k, v] : query)
        if (k == key) return &v;
    return nullptr;
}

bool plain_id(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// An authorisation code is opaque, but printable and of a sane length.
bool plausible_code(const std::string& code) {
    return !code.empty() && code.size() <= 2048 &&
           std::all_of(code.begin(), code.end(), [](unsigned char c) { return c > 32 && c < 127; });
}

}  // namespace

std::vector<std::string> invited_recipients(const LoopbackListener::Params& query, std::size_t max) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    auto add = [&](const std::string& id) {
        if (out.size() < max && plain_id(id) && seen.insert(id).second) out.push_back(id);
    };
    for (const auto& [k, v] : query) {
        if (k == "to") {
            std::size_t start = 0;
            while (start <= v.size()) {
                std::size_t comma = std::min(v.find(',', start), v.size());
                add(v.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (k.size() > 4 && k.compare(0, 3, "to[") == 0 && k.back() == ']' &&
                   std::all_of(k.begin() + 3, k.end() - 1, [](unsigned char c) { return std::isdigit(c); })) {
            add(v);
        }
    }
    return out;
}

DesktopSocial::DesktopSocial(SocialOptions options, Fetcher& fetcher, Browser& browser, Log& log)
    : options_(std::move(options)), fetcher_(fetcher), browser_(browser), log_(log) {}

DesktopSocial::~DesktopSocial() = default;

void DesktopSocial::retire(Waiting& w) {
    if (!w.listener) return;
    w.listener->close();
    retired_.push_back(std::move(w.listener));
}

bool DesktopSocial::open_listener(Waiting& w, std::chrono::milliseconds timeout, LoopbackListener::Handler handler) {
    retire(w);
    w.serial = ++serials_;
    auto listener = std::make_unique<LoopbackListener>(options_.redirect_path, std::move(handler));
    if (listener->port() == 0) {
        log_.line("Social: no loopback port could be had for the network's answer");
        return false;
    }
    w.listener = std::move(listener);
    w.deadline = std::chrono::steady_clock::now() + timeout;
    return true;
}

void DesktopSocial::fail_login(const std::string& why) {
    status_ = "FAILED";
    verifier_.clear();
    retire(login_);
    log_.line("Social: login failed (" + why + ")");
}

void DesktopSocial::login(const std::vector<std::string>& permissions) {
    std::string state = random_token(), verifier = random_token();
    if (state.empty() || verifier.empty()) return fail_login("no random numbers");
    auto inbox = inbox_;
    int serial = serials_ + 1;
    bool ok = open_listener(login_, login_timeout, [inbox, serial, state](const LoopbackListener::Params& q) {
        Arrival a{Arrival::What::Refused, serial, "", {}};
        std::string page = listener_page("Not signed in", "Go back to Quorl Quiz and try again.");
        const std::string* got_state = param(q, "state");
        const std::string* code = param(q, "code");
        if (!got_state || !same_secret(*got_state, state)) {
            a.text = "the answer's state is not ours";
            page = listener_page("Not signed in", "This answer did not come from Quorl Quiz's sign-in.");
        } else if (param(q, "error")) {
            a.text = "the network refused: " + loggable_link(*param(q, "error"));
        } else if (!code || !plausible_code(*code)) {
            a.text = "the answer has no code";
        } else {
            a = {Arrival::What::Code, serial, *code, {}};
            page = listener_page("Signed in", "You can close this tab and go back to Quorl Quiz.");
        }
        std::lock_guard lock(inbox->mutex);
        inbox->arrivals.push_back(std::move(a));
        return page;
    });
    if (!ok) return fail_login("no listener");
    std::string challenge = pkce_challenge(verifier);
    if (challenge.empty()) return fail_login("no digest");
    verifier_ = verifier;
    login_redirect_ = login_.listener->redirect_uri();
    status_ = "PENDING";
    browser_.open_page(login_dialog_link(options_, {login_redirect_, state, challenge, permissions}),
                      "the sign-in to the social network");
}

void DesktopSocial::exchange_code(const std::string& code) {
    FetchRequest r;
    r.method = "POST";
    r.url = token_endpoint(options_);
    r.headers = {"Content-Type: application/x-www-form-urlencoded", "Accept: application/json"};
    r.body = token_request_body(options_, login_redirect_, code, verifier_);
    r.follow_redirects = false;
    r.limits.max_bytes = 16 * 1024;
    verifier_.clear();
    int serial = login_.serial;
    r.done = [this, serial](FetchResult& res) {
        if (serial != login_.serial) return;
        Json body = Json::parse(res.body, nullptr, false);
        auto token = body.is_object() ? body.find("access_token") : body.end();
        if (!res.ok() || !body.is_object() || token == body.end() || !token->is_string() ||
            token->get<std::string>().empty())
            return fail_login(res.ok() ? "the token endpoint gave no token"
                                       : "the token endpoint answered " + std::to_string(res.status));
        token_ = token->get<std::string>();
        status_ = "AUTHORISED";
        log_.line("Social: logged in");
    };
    fetcher_.submit(std::move(r));
}

void DesktopSocial::feed(const Json& keys) {
    bool ok = open_listener(feed_, dialog_timeout, [](const LoopbackListener::Params& q) {
        return param(q, "error_code") ? listener_page("Not posted", "Nothing was shared. You can close this tab.")
                                      : listener_page("Thanks for sharing", "You can close this tab and go back to Quorl Quiz.");
    });
    if (!ok) return;
    browser_.open_page(feed_dialog_link(options_, keys, feed_.listener->redirect_uri()), "the post to share");
}

void DesktopSocial::invite(const Json& args, const std::shared_ptr<Json>& result) {
    std::string state = random_token();
    if (state.empty()) return;
    auto inbox = inbox_;
    int serial = serials_ + 1;
    bool ok = open_listener(invite_, dialog_timeout, [inbox, serial, state](const LoopbackListener::Params& q) {
        const std::string* got_state = param(q, "state");
        if (!got_state || !same_secret(*got_state, state))
            return listener_page("Not counted", "This answer did not come from Quorl Quiz's invitation.");
        std::vector<std::string> to = invited_recipients(q, kMaxRecipients);
        if (param(q, "error_code") || to.empty())
            return listener_page("No invitations sent", "You can close this tab and go back to Quorl Quiz.");
        std::size_t n = to.size();
        {
            std::lock_guard lock(inbox->mutex);
            inbox->arrivals.push_back({Arrival::What::Recipients, serial, "", std::move(to)});
        }
        return listener_page("Invitations sent", "Each friend invited is a star: " + std::to_string(n) +
                                                     (n == 1 ? " star" : " stars") + " for you in Quorl Quiz.");
    });
    if (!ok) return;
    invite_result_ = result;
    // The request dialog brings back no state of its own: it rides on the redirect.
    browser_.open_page(invite_dialog_link(options_, args, invite_.listener->redirect_uri() + "?state=" + state),
                      "the invitations");
}

void DesktopSocial::take(Arrival a) {
    switch (a.what) {
        case Arrival::What::Code:
            if (a.serial == login_.serial && status_ == "PENDING") exchange_code(a.text);
            return;
        case Arrival::What::Refused:
            if (a.serial == login_.serial) fail_login(a.text);
            return;
        case Arrival::What::Recipients:
            if (a.serial != invite_.serial) return;
            if (std::shared_ptr<Json> map = invite_result_.lock()) (*map)["to"] = a.recipients;
            invite_result_.reset();
            return;
    }
}

// Answers come in whole; a dialog left too long stops listening; ended
// listeners whose threads are done are let go.
void DesktopSocial::between_frames() {
    std::vector<Arrival> arrivals;
    {
        std::lock_guard lock(inbox_->mutex);
        arrivals.swap(inbox_->arrivals);
    }
    for (Arrival& a : arrivals) take(std::move(a));
    auto now = std::chrono::steady_clock::now();
    if (login_.listener && !login_.listener->used() && now > login_.deadline) fail_login("no answer in time");
    for (Waiting* w : {&feed_, &invite_})
        if (w->listener && (w->listener->used() || now > w->deadline)) retire(*w);
    if (login_.listener && login_.listener->used()) retire(login_);
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(), [](const auto& l) { return l->finished(); }),
                   retired_.end());
}

}  // namespace quorl
