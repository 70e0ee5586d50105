// The desktop's clients of outside services that go over the network, put
// together: one bounded fetcher and the game service, HTTP, usage events and
// browser over it. The shell calls pump() between frames, which turns the
// answers that arrived into the game's replies.
#pragma once

#include "platform/desktop/desktop_ads.h"
#include "platform/desktop/desktop_clients.h"
#include "platform/desktop/desktop_game_service.h"
#include "platform/desktop/desktop_pictures.h"
#include "platform/desktop/desktop_social.h"

namespace quorl {

struct DesktopNetOptions {
    std::string studio_host;
    std::string leaderboard;
    std::string data_dir;
    KeyedImageDecoder decode_picture;
    DesktopBrowser::Opener open_link;
    // Where the decoded pictures are kept: whether one still is, and letting
    // one go.
    DesktopPictures::Kept picture_kept;
    std::function<void(const std::string& key)> forget_picture;
    // The window the banner is drawn in.
    DesktopAds::Metrics window;
    SocialOptions social;
    // The studio service the game runs itself, when it does.
    OwnOrigin own;
    // Tells the player that their sign-in ended (GameServiceOptions::tell).
    std::function<void(const std::string& text)> tell;
    // Certificate authorities (a PEM file) the studio host's https is
    // verified against instead of the system's; empty: the system's.
    std::string studio_authorities;
};

class DesktopNet {
public:
    DesktopNet(DesktopNetOptions options, Log& log, std::vector<Reply>& replies);

    // Puts the game service, HTTP, analytics, browser, pictures, banner ads
    // and the social client into the platform.
    void attach(Platform& p);
    // Between frames, on the frame thread.
    void pump() { fetcher_.pump(); }

    Fetcher& fetcher() { return fetcher_; }
    DesktopGameService& game_service() { return game_; }
    DesktopAnalytics& analytics() { return analytics_; }
    DesktopAds& ads() { return ads_; }
    DesktopSocial& social() { return social_; }
    DesktopBrowser& browser() { return browser_; }

private:
    // First, so that it ends last: its thread stops before anything it calls into goes.
    Fetcher fetcher_;
    DesktopBrowser browser_;
    DesktopHttp http_;
    DesktopGameService game_;
    DesktopAnalytics analytics_;
    DesktopPictures pictures_;
    DesktopAds ads_;
    DesktopSocial social_;
};

}  // namespace quorl
