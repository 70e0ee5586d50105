// The desktop's HTTP GET, usage events and browser: small clients over the
// bounded fetcher and the link gate.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/http_fetch.h"
#include "platform/interfaces.h"

namespace quorl {

// Answers on the http channel: {"id", "status": 0, "body"} on success, else
// the HTTP status (or -1 when none came) with an empty body and "error".
class DesktopHttp final : public Http {
public:
    // Saved pictures go into `pictures_dir`; none are saved when it is empty.
    DesktopHttp(Fetcher& fetcher, std::vector<Reply>& replies, std::string pictures_dir = "")
        : fetcher_(fetcher), replies_(replies), pictures_dir_(std::move(pictures_dir)) {}
    int get(const std::string& url) override;
    bool saves_pictures() const override { return !pictures_dir_.empty(); }
    // Never over a file already there: "NAME.png", else "NAME 2.png", ...
    int save_picture(const std::string& url, const std::string& name) override;

    static constexpr std::size_t kMaxBody = 64 * 1024;
    static constexpr std::size_t kMaxPicture = 4 * 1024 * 1024;

private:
    Fetcher& fetcher_;
    std::vector<Reply>& replies_;
    std::string pictures_dir_;
    int next_id_ = 0;
};

// Where the player keeps pictures: $XDG_PICTURES_DIR, else ~/Pictures, when
// it is a folder; else `fallback` (the game's data folder).
std::string pictures_folder(const std::string& fallback);

// Posts each usage event to the studio service. Never waits and never queues
// for ever: a few posts may be on their way at once, and after a post that
// reached no service, events are dropped for a while rather than piled up.
class DesktopAnalytics final : public Analytics {
public:
    using TokenSource = std::function<std::string()>;
    DesktopAnalytics(Fetcher& fetcher, Log& log, std::string studio_host, TokenSource token)
        : fetcher_(fetcher), log_(log), host_(std::move(studio_host)), token_(std::move(token)) {}
    void event(const std::string& category, const std::string& label, double value) override;

    static constexpr int kMaxInFlight = 8;
    static constexpr std::chrono::seconds kPauseAfterFailure{30};
    long sent() const { return sent_; }
    long dropped() const { return dropped_; }

private:
    void on_done(const FetchResult& r);

    Fetcher& fetcher_;
    Log& log_;
    std::string host_;
    TokenSource token_;
    int in_flight_ = 0;
    long sent_ = 0, dropped_ = 0;
    std::chrono::steady_clock::time_point paused_until_{};
};

// What the window says of a link the game opened: what it is ("the
// leaderboard"; empty for any other page), the link, and whether nothing
// could open it.
struct LinkNote {
    std::string what;
    std::string url;
    bool failed = false;
};

// Every link the game opens passes the link gate; a refused one is logged
// and goes nowhere. Each one has a note in the window as it is given to the
// opener, and a line in the log once its outcome is known (settled).
class DesktopBrowser final : public Browser {
public:
    using Opener = std::function<void(const std::string& url)>;
    using Noter = std::function<void(const LinkNote&)>;
    DesktopBrowser(Log& log, Opener opener) : log_(log), opener_(std::move(opener)) {}
    void open(const std::string& url) override { open_page(url, ""); }
    void open_page(const std::string& url, const std::string& what) override;
    // What became of a link the opener was given: `why` is empty when it
    // opened, else why nothing could open it.
    void settled(const std::string& url, const std::string& why);
    void on_note(Noter noter) { noter_ = std::move(noter); }

    // Links still waiting for their outcome, at most.
    static constexpr std::size_t kMaxAwaited = 16;

private:
    void note(const LinkNote& n) {
        if (noter_) noter_(n);
    }

    Log& log_;
    Opener opener_;
    Noter noter_;
    // The links given to the opener whose outcome has not come, with what they are.
    std::vector<LinkNote> awaited_;
};

}  // namespace quorl
