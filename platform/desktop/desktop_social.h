// The desktop's social client: the network's own web dialogs in the player's
// browser. The login is OAuth 2.0 for native apps (RFC 8252): the browser is
// sent to the network's login page with a redirect to a loopback listener of
// the game (127.0.0.1, a fresh port, one use, a short timeout), a `state`
// that the redirect must bring back, and a PKCE challenge (RFC 7636) whose
// verifier goes only with the code to the token endpoint. The status becomes
// "AUTHORISED" once the token endpoint has honoured the code, and "FAILED"
// after a refusal, an error, a wrong `state` or the timeout. The invite
// dialog's redirect brings the recipients back the same way.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop/http_fetch.h"
#include "platform/desktop/loopback_listener.h"
#include "platform/desktop/social_dialogs.h"
#include "platform/interfaces.h"

namespace quorl {

class DesktopSocial final : public Social {
public:
    DesktopSocial(SocialOptions options, Fetcher& fetcher, Browser& browser, Log& log);
    ~DesktopSocial() override;

    void init() override {}
    std::string status() override { return status_; }
    void login(const std::vector<std::string>& permissions) override;
    void feed(const Json& keys) override;
    void invite(const Json& args, const std::shared_ptr<Json>& result) override;
    void between_frames() override;

    static constexpr std::chrono::seconds kLoginTimeout{120};
    // A post or an invitation may take the player a while to write.
    static constexpr std::chrono::seconds kDialogTimeout{600};
    // Friends counted from one invitation at most (the network's own limit).
    static constexpr std::size_t kMaxRecipients = 50;
    // A test shortens these.
    std::chrono::milliseconds login_timeout = kLoginTimeout, dialog_timeout = kDialogTimeout;

    // For tests: whether a token is held (it is never shown).
    bool has_token() const { return !token_.empty(); }
    // The listener the last login or invite is waiting on, or null.
    const LoopbackListener* login_listener() const { return login_.listener.get(); }
    const LoopbackListener* invite_listener() const { return invite_.listener.get(); }

    // What came back through a listener, handed from its thread to the frame thread.
    struct Arrival {
        enum class What { Code, Refused, Recipients } what;
        int serial;
        std::string text;  // the code, or why it was refused
        std::vector<std::string> recipients;
    };

private:
    struct Waiting {
        int serial = 0;
        std::unique_ptr<LoopbackListener> listener;
        std::chrono::steady_clock::time_point deadline{};
    };
    struct Inbox {
        std::mutex mutex;
        std::vector<Arrival> arrivals;
    };

    // Ends the listener a dialog waits on (its thread, once finished, is joined later).
    void retire(Waiting& w);
    bool open_listener(Waiting& w, std::chrono::milliseconds timeout, LoopbackListener::Handler handler);
    void take(Arrival a);
    void exchange_code(const std::string& code);
    void fail_login(const std::string& why);

    SocialOptions options_;
    Fetcher& fetcher_;
    Browser& browser_;
    Log& log_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::string status_;
    std::string token_;
    int serials_ = 0;
    Waiting login_, feed_, invite_;
    std::string verifier_, login_redirect_;
    std::weak_ptr<Json> invite_result_;
    std::vector<std::unique_ptr<LoopbackListener>> retired_;
};

// The recipients of an invitation from its redirect's query: "to[0]",
// "to[1]", ... or "to" with ids separated by commas. Ids of letters, digits,
// '_' and '-' only, each once, at most `max`.
std::vector<std::string> invited_recipients(const LoopbackListener::Params& query, std::size_t max);

}  // namespace quorl
