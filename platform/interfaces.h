// Everything outside the game that its logic talks to. Each service is a small
// interface: requests return at once, and answers come back later as replies
// that the runtime hands to the entities between frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/canvas.h"

namespace quorl {

using Json = nlohmann::ordered_json;

// A date-time is seconds since 1970-01-01 00:00 of the local calendar, so that
// its calendar date and time of day read straight off the number.
using DateTime = double;

enum class Channel : std::uint8_t { Http, Dialog, Social, Notification };
const char* channel_name(Channel c);
std::optional<Channel> channel_from_name(const std::string& name);

struct Reply {
    Channel channel;
    Json body;
};

class Audio {
public:
    virtual ~Audio() = default;
    virtual void play(const std::string& sound, bool loop, int priority) = 0;
    virtual void stop_all() = 0;
    virtual bool is_playing(const std::string& sound) = 0;
};

class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual DateTime now() = 0;
    // Seeds for "reseed from the clock".
    virtual std::uint64_t seed_ticks() = 0;
};

// What reading a stored file found. A file that is there but cannot be read
// whole is never taken for a missing one: saving over it would lose it.
struct FileRead {
    enum class Status : std::uint8_t { Read, Missing, Unreadable };
    Status status = Status::Missing;
    std::string bytes;  // the whole file, when Read
    std::string why;    // for the debug log, when Unreadable
};

class Storage {
public:
    virtual ~Storage() = default;
    // Unreadable covers no permission, an I/O error, a short read, anything but
    // a plain file, and a file larger than max_bytes.
    virtual FileRead read_file(const std::string& name, std::size_t max_bytes) = 0;
    // The bytes of a file read whole; nothing when it is missing or unreadable.
    std::optional<std::string> read(const std::string& name) {
        FileRead f = read_file(name, SIZE_MAX);
        if (f.status != FileRead::Status::Read) return std::nullopt;
        return std::move(f.bytes);
    }
    // Replaces the file whole or not at all; false when the old file is kept.
    virtual bool write_atomic(const std::string& name, const std::string& bytes) = 0;
};

class Log {
public:
    virtual ~Log() = default;
    virtual void line(const std::string& text) = 0;
};

class Browser {
public:
    virtual ~Browser() = default;
    virtual void open(const std::string& url) = 0;
    // The same, naming the page for the word the window shows of it ("the
    // leaderboard"); a browser with no such word opens it as any link.
    virtual void open_page(const std::string& url, const std::string& what) {
        (void)what;
        open(url);
    }
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void event(const std::string& category, const std::string& label, double value) = 0;
};

class GameService {
public:
    virtual ~GameService() = default;
    virtual bool signed_in() = 0;
    virtual bool available() = 0;
    virtual void sign_in() = 0;
    virtual void sign_out() = 0;
    virtual void post_score(const std::string& leaderboard, double value) = 0;
    virtual void show_leaderboards() = 0;
    virtual void load_leaderboard(const std::string& leaderboard, int first, int last,
                                  int filter) = 0;
    virtual void load_picture(const std::string& player_id) = 0;
    // The signed-in player's name as the service shows it. True when a
    // "renamed" reply (social channel) will answer it:
    //   {"ok": true, "name": N}                 the service took it, as N;
    //   {"ok": false, "error": E, "name": N}    it refused it for the reason
    //                                           E and keeps N (may be empty);
    //   {"ok": false, "pending": true, "name": the new name, "error": E}
    //                                           it could not be reached: the
    //                                           client sends the name again
    //                                           once the service is back, and
    //                                           answers that with a "renamed"
    //                                           reply of the first two forms.
    // A client without names of its own returns false and nothing follows.
    virtual bool rename(const std::string& /*name*/) { return false; }
    // Sends a player's report of a question ({bank, entry, question, given,
    // correct, reason, text}); the request's id, answered once on the social
    // channel by {"type": "report_sent", "id", "ok", "keep"}: "ok" true once
    // the service has it, "keep" false when it refused the report for good.
    // 0 when it cannot be sent now (nobody signed in, a client without
    // reports): nothing is answered then.
    virtual int send_report(const Json& /*report*/) { return 0; }
};

// The social network's client. The login, the post dialog and the invite
// dialog run outside the frame loop; the game learns the login's outcome only
// by reading status() ("AUTHORISED" when logged in, "FAILED" after a failed
// login, other texts otherwise).
class Social {
public:
    virtual ~Social() = default;
    virtual void init() = 0;
    virtual std::string status() = 0;
    virtual void login(const std::vector<std::string>& permissions) = 0;
    // The feed dialog with its keys ("picture", "link", "name", "caption",
    // "description"); nothing is read back.
    virtual void feed(const Json& keys) = 0;
    // The invite dialog with {"title", "message", "icon", "data"}. Once the
    // player has sent it, the client puts the ids of the friends it went to,
    // as a list under "to", into `result` between frames (between_frames), so
    // the game sees either no "to" or the whole list. A map that has ended by
    // then gets nothing.
    virtual void invite(const Json& args, const std::shared_ptr<Json>& result) = 0;
    // Between frames, on the frame thread: outcomes that arrived go where
    // they belong. Game::deliver_replies calls it.
    virtual void between_frames() {}
};

// The banner ad service. Replies come on the social channel:
// {"type": "banner_load", "loaded": true, "width": W, "height": H} once a
// banner added has loaded (its size in display pixels), or
// {"type": "banner_load", "loaded": false} when it could not.
class Ads {
public:
    virtual ~Ads() = default;
    virtual void start(const std::string& app_id) = 0;
    virtual void add_banner(const std::string& unit_id, int size_type) = 0;
    // The banner's top-left corner, in display pixels.
    virtual void move_banner(double x, double y) = 0;
    // Hides it; the next add shows it again.
    virtual void remove_banner() = 0;
    // The added banner's width and height in display pixels, known from its
    // size type as soon as it is added.
    virtual std::pair<double, double> banner_size() = 0;
};

// Replies on the notification channel: {"status": 1 or 0 (0 on failure),
// "type": "register" (the desktop's notification service was reached, or
// not), "schedule" (a reminder could not be kept) or "local" (one was shown),
// "error": why, on failure, "data": the reminder's data text}.
class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void schedule(DateTime at, const std::string& title, const std::string& message,
                          const std::string& data) = 0;
};

// A text input answers once on the dialog channel with {"id": the id that
// text_input returned, "status": true when the player confirmed (false when
// they cancelled), "text": what was typed, UTF-8}. A message has no reply.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual int text_input(const std::string& prompt, const std::string& initial) = 0;
    // The same for a longer line of free text, of at most `max_chars`
    // characters where the dialog caps what is typed (a name's input is
    // capped to a name). Answered as text_input is.
    virtual int text_line(const std::string& prompt, const std::string& initial, std::size_t /*max_chars*/) {
        return text_input(prompt, initial);
    }
    // Shown without waiting.
    virtual void message(const std::string& text) = 0;
    // While a dialog that is typed into is open, the keyboard is its own and
    // no key reaches the game (Game::key).
    virtual bool has_keyboard() const { return false; }
};

class Http {
public:
    virtual ~Http() = default;
    virtual int get(const std::string& url) = 0;
    // Whether save_picture keeps files the player can find.
    virtual bool saves_pictures() const { return false; }
    // Fetches the PNG picture at `url` and keeps it as a file of its own,
    // named after `name`, where the player keeps pictures, to attach to a
    // post. Returns a request id; one reply on the http channel follows:
    // {"id": N, "status": 0, "path": the file} or {"id": N, "status": other
    // than 0, "error": why}. Without saves_pictures, 0 and nothing follows.
    virtual int save_picture(const std::string& /*url*/, const std::string& /*name*/) { return 0; }
};

// Pictures loaded from a link. load() returns a handle at once and the
// picture arrives later, or never: until loaded_size() answers, there is nothing
// to draw. A handle is an image the canvas draws as it draws the game's own
// art (canvas.h, is_picture).

class Pictures {
public:
    virtual ~Pictures() = default;
    virtual ImageId load(const std::string& url) = 0;
    // The picture's size in pixels once it has arrived whole and passed its
    // checks; nothing before that, or for good after a failure.
    virtual std::optional<std::pair<int, int>> loaded_size(ImageId handle) = 0;
};

class Display {
public:
    virtual ~Display() = default;
    // The display's size in pixels: a phone's screen, a desktop window's
    // inside (which the banner's place is reckoned against).
    virtual std::pair<int, int> size() = 0;
    virtual bool windows_desktop() = 0;
    virtual void set_window_size(int w, int h) = 0;
    // Full screen and back (F11); where the game has no window of its own, nothing.
    virtual void toggle_full_screen() {}
};

// The set of services one run of the game is given.
struct Platform {
    Audio* audio = nullptr;
    TimeSource* clock = nullptr;
    Storage* storage = nullptr;
    // The game's own content files (question banks), read-only.
    Storage* content = nullptr;
    Log* log = nullptr;
    Browser* browser = nullptr;
    Analytics* analytics = nullptr;
    GameService* game = nullptr;
    Social* social = nullptr;
    Ads* ads = nullptr;
    Notifications* notifications = nullptr;
    Dialogs* dialogs = nullptr;
    Http* http = nullptr;
    Pictures* pictures = nullptr;
    Display* display = nullptr;
    // Replies waiting for delivery between frames.
    std::vector<Reply>* replies = nullptr;
};

}  // namespace quorl
