// The house ad and the banner against a hostile studio host: the game online
// on the desktop's real network clients, a stand-in server on loopback
// started here. Whatever the server does, each request is bounded or
// refused, the failure is logged, nothing but an http or https page is ever
// opened, and the game's frames go on.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "online/advertising.h"
#include "runtime/game.h"
#include "tests/net/client_world.h"
#include "tests/net/hostile_server.h"
#include "tests/net/pictures.h"
#include "tests/test_world.h"
#include "ui/topbar.h"

namespace quorl::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A game online on Main whose pictures, banner, HTTP and browser are the
// desktop's, pointed at `host`; its log lines are the stand-in's calls.
struct DesktopAdWorld : TestWorld {
    explicit DesktopAdWorld(const std::string& host) {
        DesktopNetOptions o;
        o.studio_host = host;
        o.data_dir = fresh_dir("ads");
        o.decode_picture = [this](const std::string& key, std::string_view b, const ImageHeader& h) {
            return images.decode(key, b, h);
        };
        o.picture_kept = [this](const std::string& key) { return images.size(key).has_value(); };
        o.forget_picture = [this](const std::string& key) { images.drop(key); };
        o.open_link = [this](const std::string& url) { opened.push_back(url); };
        o.window = [] { return WindowMetrics{552, 920, 0.71875}; };
        net = std::make_unique<DesktopNet>(std::move(o), services, services.replies);
        net->attach(platform);
        game.settings.studio_web_host = host;
        game.start(Screen::Main);
        game.create(Kind::persistent, 0, 0);
        game.create(Kind::FocusRing, 0, 0);
        game.state.online = 1;
    }
    ~DesktopAdWorld() { net.reset(); }

    // As the shell runs them: the answers in, then a frame.
    void frame() {
        net->pump();
        TestWorld::frame();
        ++frames_run;
    }
    // Frames until `done`, or until the time runs out.
    bool frames_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        auto until = Clock::now() + limit;
        while (!done() && Clock::now() < until) {
            frame();
            std::this_thread::sleep_for(2ms);
        }
        return done();
    }
    bool logged(const std::string& part) {
        for (const Json& c : services.calls())
            if (c["service"] == "log" && c["line"].get<std::string>().find(part) != std::string::npos) return true;
        return false;
    }

    SdlImageStore images;
    std::vector<std::string> opened;
    std::unique_ptr<DesktopNet> net;
    long frames_run = 0;
};

struct HostileCase {
    const char* name;
    // What the server does for the house ad's image and target.
    std::function<void(HostileServer&)> routes;
    // What the log says once it is over.
    const char* logged;
    // The target comes back hostile: the ad is shown, a tap opens nothing.
    bool hostile_target = false;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

void fine_target(HostileServer& s) { s.on("/brolt/get.php", HostileServer::answer(200, "text/plain", "127.0.0.1:1/about")); }
void fine_picture(HostileServer& s) { s.on("/brolt/ads/ad.png", HostileServer::answer(200, "image/png", real_png(768, 900))); }

class HostileAdServer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileAdServer, IsBoundedOrRefusedAndLoggedAndTheGameGoesOn) {
    const HostileCase& c = GetParam();
    HostileServer server;
    c.routes(server);
    DesktopAdWorld w(server.host_port());
    Clock::time_point start = Clock::now();
    ASSERT_TRUE(w.frames_until([&] { return w.game.state.adurl && (w.logged(c.logged) || house_ad_ready(w.game)); }, 15s))
        << "nothing came of it; log: " << w.services.calls().dump();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The image fetch's own bounds: the speed floor (5 s), the total (20 s).
    EXPECT_LT(seconds, 8.0);
    if (!c.hostile_target) {
        EXPECT_TRUE(w.logged(c.logged)) << w.services.calls().dump();
        EXPECT_FALSE(house_ad_ready(w.game));
    }
    // The game goes on: to the Ad screen and out of it, by a tap on the ad.
    w.game.switch_to(Screen::Ad);
    w.frame();
    ASSERT_EQ(w.game.screen(), Screen::Ad);
    EXPECT_EQ(w.game.first<AdView>()->click, 0);
    Entity* ad = w.game.first(Kind::AdView);
    w.press(ad->x + 300, ad->y + 300);
    w.frame();
    w.release(ad->x + 300, ad->y + 300);
    EXPECT_EQ(w.game.screen(), Screen::Results);
    if (c.hostile_target) {
        EXPECT_TRUE(w.logged(c.logged)) << w.services.calls().dump();
    }
    EXPECT_TRUE(w.opened.empty()) << w.opened[0];
    long before = w.frames_run;
    w.frames_until([] { return false; }, 100ms);
    EXPECT_GT(w.frames_run, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileAdServer,
    ::testing::Values(
        HostileCase{"silent_for_60s",
                    [](HostileServer& s) {
                        s.on("/brolt/ads/ad.png", HostileServer::silent(60s));
                        s.on("/brolt/get.php", HostileServer::silent(60s));
                    },
                    "Picture not loaded (Operation too slow."},
        HostileCase{"100MB_without_Content_Length",
                    [](HostileServer& s) {
                        s.on("/brolt/ads/ad.png", HostileServer::flood(100LL << 20, ""));
                        fine_target(s);
                    },
                    "Picture not loaded (the answer is larger than 4194304 bytes)"},
        HostileCase{"garbage_png",
                    [](HostileServer& s) {
                        s.on("/brolt/ads/ad.png", HostileServer::answer(200, "image/png", garbage(5000)));
                        fine_target(s);
                    },
                    "Picture not loaded (the answer is not a PNG or JPEG picture)"},
        HostileCase{"header_of_60000_square",
                    [](HostileServer& s) {
                        s.on("/brolt/ads/ad.png", HostileServer::answer(200, "image/png", png_header(60000, 60000)));
                        fine_target(s);
                    },
                    "Picture not loaded (the picture claims 60000 x 60000, larger than we decode)"},
        HostileCase{"redirect_to_file_etc_passwd",
                    [](HostileServer& s) {
                        s.on("/brolt/ads/ad.png", HostileServer::redirect("file:///etc/passwd"));
                        fine_target(s);
                    },
                    "Picture not loaded (Protocol \"file\" not supported"},
        HostileCase{"target_javascript",
                    [](HostileServer& s) {
                        fine_picture(s);
                        s.on("/brolt/get.php", HostileServer::answer(200, "text/plain", "javascript:alert(1)"));
                    },
                    "Link refused (", true},
        HostileCase{"target_with_whitespace",
                    [](HostileServer& s) {
                        fine_picture(s);
                        s.on("/brolt/get.php", HostileServer::answer(200, "text/plain", "127.0.0.1:1/about page\n"));
                    },
                    "Link refused (", true},
        HostileCase{"target_with_a_userinfo_trick",
                    [](HostileServer& s) {
                        fine_picture(s);
                        s.on("/brolt/get.php", HostileServer::answer(200, "text/plain", "apps.quorlstudio.com.ng@evil.example/"));
                    },
                    "Link refused (", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The same for the banner: a picture that is no banner is refused, logged
// twice (why, and the game's own line), and nothing is drawn.
TEST(HostileBanner, AGarbageOrHugeBannerIsRefusedAndNothingIsShown) {
    for (auto handler : {HostileServer::answer(200, "image/png", garbage(3000)),
                         HostileServer::answer(200, "image/png", png_header(60000, 60000)),
                         HostileServer::flood(100LL << 20, "chunked")}) {
        HostileServer server;
        server.on("/brolt/banner.png", handler);
        server.on("/brolt/banner.php", HostileServer::answer(200, "text/plain", "javascript:alert(1)"));
        DesktopAdWorld w(server.host_port());
        w.game.state.online = 0;
        w.game.create(Kind::Banner, 0, 0);
        ASSERT_TRUE(w.frames_until([&] { return w.logged("Banner failed to load!"); }, 10s))
            << w.services.calls().dump();
        EXPECT_TRUE(w.logged("Banner not loaded: "));
        EXPECT_FALSE(w.net->ads().place());
        w.net->ads().click();
        EXPECT_TRUE(w.opened.empty());
    }
}

// A good banner from the same kind of stand-in: loaded, logged with its size
// in window pixels, placed in the window's corner, and its target gated.
TEST(HostileBanner, AGoodBannerShowsInTheCornerAndItsBadTargetIsRefused) {
    HostileServer server;
    server.on("/brolt/banner.png", HostileServer::answer(200, "image/png", real_png(640, 100)));
    server.on("/brolt/banner.php", HostileServer::answer(200, "text/plain", "user@127.0.0.1:1/"));
    DesktopAdWorld w(server.host_port());
    w.services.set("display", "size", "552 920");
    w.game.create(Kind::Banner, 0, 0);
    ASSERT_TRUE(w.frames_until([&] { return w.logged("Banner loaded: size=322,50"); }, 10s))
        << w.services.calls().dump();
    EXPECT_TRUE(w.logged("Moving banner: 230,870"));
    EXPECT_EQ(w.net->ads().place(), (PixelRect{230, 870, 322, 50}));
    w.frames_until([&] { return w.net->fetcher().outstanding() == 0; }, 5s);
    w.net->ads().click();
    EXPECT_TRUE(w.opened.empty());
    EXPECT_TRUE(w.logged("Link refused ("));
}

}  // namespace
}  // namespace quorl::test
