// The game service on the desktop: the studio service's players, sign-in and
// leaderboard over HTTP, answering through replies on the social channel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/http_fetch.h"
#include "platform/desktop/image_fetch.h"
#include "platform/desktop/kept_session.h"
#include "platform/interfaces.h"

namespace quorl {

struct GameServiceOptions {
    std::string studio_host;  // "127.0.0.1:PORT"
    std::string leaderboard;  // the board the leaderboard display shows
    std::string data_dir;     // where the sign-in is kept
    // Whose sign-in it is: kOwnServiceKey for the game's own service, else
    // empty for the studio host's (session_key).
    std::string session_key;
    // Tells the player, in a word in the window, that their sign-in ended.
    std::function<void(const std::string& text)> tell;
    // Keeps a player's picture under "picture/" + the player id.
    KeyedImageDecoder decode_picture;
};

// What the player is told when the service has ended their sign-in.
inline constexpr const char* kSignedOut =
    "You have been signed out of the game service. Tap \"Play Online\" to sign in again.";

class DesktopGameService final : public GameService {
public:
    DesktopGameService(Fetcher& fetcher, std::vector<Reply>& replies, Browser& browser, Log& log,
                       GameServiceOptions options);

    // Checks a sign-in kept from an earlier run with the service.
    void resume();

    bool signed_in() override { return signed_in_; }
    bool available() override { return signed_in_; }
    // With nobody signed in, asks for a name: the desktop's sign-in overlay
    // opens on sign_in_wanted() and calls sign_in_as().
    void sign_in() override;
    void sign_out() override;
    void post_score(const std::string& leaderboard, double value) override;
    void show_leaderboards() override;
    void load_leaderboard(const std::string& leaderboard, int first, int last, int filter) override;
    void load_picture(const std::string& player_id) override;
    // Kept in the session until the service answers: a rename it could not
    // take for want of a connection goes again after its next answer to
    // anything else, at the next start included.
    bool rename(const std::string& name) override;
    int send_report(const Json& report) override;

    // Signs in as this display name; false while another sign-in runs.
    bool sign_in_as(const std::string& name);
    bool sign_in_wanted() const { return sign_in_wanted_; }
    void clear_sign_in_wanted() { sign_in_wanted_ = false; }
    // A sign-in by name is on its way.
    bool signing_in() const { return signing_in_; }
    // Why the last sign-in by name failed, for the player to read; empty
    // after one that succeeded.
    const std::string& sign_in_error() const { return sign_in_error_; }
    // The player gave up on the sign-in on its way: if it still succeeds,
    // it is ended at once.
    void cancel_sign_in();
    // The bearer token while signed in, for the usage events; never logged.
    const std::string& token() const { return session_.token; }
    const std::string& player_id() const { return player_id_; }
    const std::string& player_name() const { return player_name_; }

private:
    std::string link(const std::string& path) const;
    void send(FetchRequest r);
    void reply(Json body) { replies_.push_back({Channel::Social, std::move(body)}); }
    void take_player(const Json& me);
    void forget_token();
    // The service ended the sign-in: the player hears of it.
    void tell_signed_out();
    void keep_session();
    void on_me(FetchResult& r);
    void on_session(FetchResult& r, bool still_wanted);
    void on_score(const std::string& board, FetchResult& r, bool same_session);
    void on_entries(const std::string& board, FetchResult& r);
    void send_rename();
    void retry_rename();
    void on_renamed(FetchResult& r, const std::string& sent);

    Fetcher& fetcher_;
    std::vector<Reply>& replies_;
    Browser& browser_;
    Log& log_;
    GameServiceOptions options_;
    KeptSession session_;
    bool signed_in_ = false;
    bool checking_ = false;  // a kept token is being checked
    bool signing_in_ = false;
    bool sign_in_wanted_ = false;
    std::string sign_in_error_;
    // Moves on at each sign-out, so that answers to requests made before it
    // cannot sign the player back in.
    int epoch_ = 0;
    int report_id_ = 0;
    std::string player_id_, player_name_;
    bool renaming_ = false;       // a rename is on its way
    bool answer_rename_ = false;  // the game waits to hear how the last rename went
};

// The forms the service gives ids and board names; anything else never
// reaches a path.
bool valid_player_id(const std::string& id);
bool valid_board_id(const std::string& id);

}  // namespace quorl
