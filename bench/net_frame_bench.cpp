// Does a frame ever wait on the network? The real desktop shell (SDL's dummy
// video driver, software renderer) runs its paced frame loop twice: first with
// the network idle, then while the game service, HTTP and usage events are
// flooded with requests to a server that never answers, trickles, sends
// 100 MB or claims a 60000 x 60000 picture. It reports the time between frames
// in each phase: a frame that waited shows as a long one. A third phase is
// the slow ad server: the house ad and the banner asked for the game's own
// way (its fetch made due again every second, the banner added every
// second) from a server that says nothing for 60 s.
//
//   net_frame_bench [--frames N] [--max-ms MS]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "online/advertising.h"
#include "platform/desktop/desktop_game_service.h"
#include "platform/file_storage.h"
#include "shell/desktop_shell.h"
#include "tests/net/hostile_server.h"
#include "ui/topbar.h"

using namespace quorl;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct Phase {
    std::vector<double> intervals_ms;
    void print(const char* name) const {
        std::vector<double> v = intervals_ms;
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (double x : v) sum += x;
        auto at = [&](double q) { return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))]; };
        long over = std::count_if(v.begin(), v.end(), [](double x) { return x > 20.0; });
        std::printf("%-22s frames %5zu  mean %6.2f ms  p99 %6.2f ms  worst %6.2f ms  over 20 ms: %ld\n",
                    name, v.size(), sum / double(v.size()), at(0.99), v.back(), over);
    }
    double worst() const { return *std::max_element(intervals_ms.begin(), intervals_ms.end()); }
};

std::string png_claiming(std::uint32_t w, std::uint32_t h) {
    auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string(64, 'x');
}

void hostile_routes(test::HostileServer& s) {
    s.on("/api/v1/me", test::HostileServer::silent(60s));
    s.on("/api/v1/sessions", test::HostileServer::drip(200ms));
    s.on("/api/v1/events", test::HostileServer::silent(60s));
    s.on("/api/v1/leaderboards/CgkQuorlQuizTotalPoints/entries",
         test::HostileServer::flood(100LL << 20, ""));
    s.on("/api/v1/leaderboards/CgkQuorlQuizTotalPoints/scores", test::HostileServer::drip(300ms));
    s.on("/api/v1/players/p0000000000000001/picture.png",
         test::HostileServer::answer(200, "image/png", png_claiming(60000, 60000)));
    s.on("/brolt/ads/ad.png", test::HostileServer::flood(100LL << 20, "chunked"));
    s.on("/brolt/get.php", test::HostileServer::silent(60s));
}

// What a busy game might ask in one frame, many times over.
long ask_for_everything(Game& g, std::uint64_t frame, const std::string& host) {
    long asked = 0;
    g.platform.http->get("http://" + host + "/brolt/get.php?adurl=''"), ++asked;
    g.platform.analytics->event("Quiz App", "Shared", 1), ++asked;
    if (frame % 6 == 0) {
        g.platform.http->get("http://" + host + "/brolt/ads/ad.png"), ++asked;
        g.platform.game->load_leaderboard("CgkQuorlQuizTotalPoints", 1, 100, 0), ++asked;
        g.platform.game->load_picture("p0000000000000001"), ++asked;
        g.platform.game->post_score("CgkQuorlQuizTotalPoints", 120), ++asked;
        if (auto* desktop = dynamic_cast<DesktopGameService*>(g.platform.game))
            desktop->sign_in_as("Bench Player"), desktop->resume(), asked += 2;
    }
    return asked;
}

void slow_ad_routes(test::HostileServer& s) {
    for (const char* path : {"/brolt/ads/ad.png", "/brolt/get.php", "/brolt/banner.png", "/brolt/banner.php"})
        s.on(path, test::HostileServer::silent(60s));
}

long ask_for_ads(Game& g, std::uint64_t frame) {
    if (frame % R != 0) return 0;
    g.state.online = 1;
    if (auto* p = g.first<persistent>()) p->ads = 0;
    g.platform.ads->add_banner(g.settings.banner_unit_id, kBannerSizeType);
    return 4;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    double max_ms = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--frames") frames = std::atoi(argv[i + 1]);
        if (a == "--max-ms") max_ms = std::atof(argv[i + 1]);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();

    test::HostileServer server;
    hostile_routes(server);
    std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                      "/quorl-net-bench-" + std::to_string(::getpid());
    make_dirs(dir);
    DesktopOptions o;
    o.data_dir = dir;
    o.seed = 7;
    o.settings.studio_web_host = server.host_port();
    o.renderer = RendererChoice::Software;
    o.window_w = 576, o.window_h = 960;
    long asked = 0;
    double worst_asking_us = 0;
    {
        std::unique_ptr<Shell> shell = make_desktop_shell(o);
        if (!shell) return std::fprintf(stderr, "no window\n"), 1;
        Phase idle, busy;
        auto run = [&](Phase& p, int hostile, int count) {
            Clock::time_point last = Clock::now();
            for (int f = 0; f < count; ++f) {
                if (hostile) {
                    Clock::time_point t = Clock::now();
                    Game& g = shell->game();
                    asked += hostile == 1 ? ask_for_everything(g, g.frame_number(), o.settings.studio_web_host)
                                          : ask_for_ads(g, g.frame_number());
                    double us = std::chrono::duration<double, std::micro>(Clock::now() - t).count();
                    worst_asking_us = std::max(worst_asking_us, us);
                }
                shell->frame(InputFrame{});
                Clock::time_point now = Clock::now();
                if (f > 0) p.intervals_ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
                last = now;
            }
        };
        // The first frames load the art and fonts; they are not the network's.
        Phase warm_up, ads;
        run(warm_up, 0, 2 * R);
        run(idle, 0, frames);
        run(busy, 1, frames);
        slow_ad_routes(server);
        run(ads, 2, frames);
        std::printf("Frame intervals of the desktop shell at %d frames a second (paced):\n", R);
        idle.print("network idle");
        busy.print("hostile server");
        ads.print("slow ad server");
        std::printf("requests asked of the hostile server: %ld; connections it saw: %d\n", asked,
                    server.requests());
        std::printf("longest a frame spent asking (up to 9 requests): %.1f us\n", worst_asking_us);
        auto start = Clock::now();
        shell.reset();
        std::printf("shutdown with transfers running: %.1f ms\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (max_ms > 0 && std::max(busy.worst(), ads.worst()) > max_ms) {
            std::printf("FAIL: a frame took over %.1f ms while the server misbehaved\n", max_ms);
            return 1;
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
