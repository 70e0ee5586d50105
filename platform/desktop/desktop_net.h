// The desktop's clients of outside services that go over the network, put
// together: one bounded fetcher and the game service, HTTP, usage events and
// browser over it. The shell calls pump() between frames, which turns the
// answers that arrived into the game's replies.
#pragma once

#include "platform/desktop/desktop_clients.h"
#include "platform/desktop/desktop_game_service.h"

namespace quorl {

struct DesktopNetOptions {
    std::string studio_host;
    std::string leaderboard;
    std::string data_dir;
    KeyedImageDecoder decode_picture;
    DesktopBrowser::Opener open_link;
};

class DesktopNet {
public:
    DesktopNet(DesktopNetOptions options, Log& log, std::vector<Reply>& replies);

    // Puts the game service, HTTP, analytics and browser into the platform.
    void attach(Platform& p);
    // Between frames, on the frame thread.
    void pump() { fetcher_.pump(); }

    Fetcher& fetcher() { return fetcher_; }
    DesktopGameService& game_service() { return game_; }
    DesktopAnalytics& analytics() { return analytics_; }

private:
    // First, so that it ends last: its thread stops before anything it calls into goes.
    Fetcher fetcher_;
    DesktopBrowser browser_;
    DesktopHttp http_;
    DesktopGameService game_;
    DesktopAnalytics analytics_;
};

}  // namespace quorl
