// The ads in the real desktop shell, served by the real studio service on
// loopback: the banner drawn in the window's bottom-right corner at every
// window size and after a resize, and the Ad screen with the house ad and
// its countdown. With QUORL_SHOTS=DIR set, the screens are kept there as PNGs
// (run under Xvfb with SDL_VIDEODRIVER=x11 for a real X window).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "online/advertising.h"
#include "runtime/game.h"
#include "server/embedded.h"
#include "shell/desktop_shell.h"
#include "tests/net/client_world.h"

namespace quorl::test {
namespace {

struct Pixel {
    int r, g, b;
};

class Shot {
public:
    explicit Shot(const std::string& path) : s_(IMG_Load(path.c_str())) {
        if (s_) conv_ = SDL_ConvertSurfaceFormat(s_, SDL_PIXELFORMAT_RGB888, 0);
    }
    ~Shot() {
        if (conv_) SDL_FreeSurface(conv_);
        if (s_) SDL_FreeSurface(s_);
    }
    bool ok() const { return conv_ != nullptr; }
    int w() const { return conv_->w; }
    int h() const { return conv_->h; }
    Pixel at(int x, int y) const {
        Uint32 v = static_cast<const Uint32*>(conv_->pixels)[y * conv_->pitch / 4 + x];
        return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
    }

private:
    SDL_Surface* s_ = nullptr;
    SDL_Surface* conv_ = nullptr;
};

bool same(Pixel a, Pixel b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12; }

class AdsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        service::Options so;
        so.data_dir = fresh_dir("ads-window-service");
        std::string error;
        studio_ = service::Embedded::start(so, &error);
        ASSERT_TRUE(studio_) << error;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        shots_ = std::getenv("QUORL_SHOTS") ? std::getenv("QUORL_SHOTS") : fresh_dir("ads-window-shots");
        make_dirs(shots_);
    }
    void TearDown() override {
        shell_.reset();
        SDL_Quit();
    }
    void open(int w, int h) {
        DesktopOptions o;
        o.data_dir = fresh_dir("ads-window-game");
        o.seed = 7;
        o.settings.studio_web_host = "127.0.0.1:" + std::to_string(studio_->port());
        o.renderer = RendererChoice::Software;
        o.window_w = w, o.window_h = h;
        shell_ = make_desktop_shell(o);
        ASSERT_TRUE(shell_);
    }
    Game& game() { return shell_->game(); }
    // Paced frames until `done`, at most `max` of them.
    bool frames_until(const std::function<bool()>& done, int max) {
        for (int i = 0; i < max && !done(); ++i) shell_->frame(InputFrame{});
        return done();
    }
    void frames(int n) { frames_until([] { return false; }, n); }
    std::string shot(const std::string& name) {
        std::string path = shots_ + "/" + name + ".png";
        EXPECT_TRUE(shell_->screenshot(path));
        return path;
    }
    // The banner's size at a window's scale, as the desktop ad layer makes it.
    static std::pair<int, int> banner_size(int w, int h) {
        double scale = std::min(w / 768.0, h / 1280.0);
        return {int(std::lround(448 * scale)), int(std::lround(70 * scale))};
    }
    // The banner stands exactly in the corner: inside its edges it is not the
    // game's background nor the bars, just outside them it is.
    void expect_banner_in_corner(const std::string& path, int w, int h) {
        Shot s(path);
        ASSERT_TRUE(s.ok());
        ASSERT_EQ(s.w(), w);
        ASSERT_EQ(s.h(), h);
        auto [bw, bh] = banner_size(w, h);
        // The studio's banners have a dark ground all round their edge.
        Pixel inside = s.at(w - 3, h - 3), left = s.at(w - bw - 3, h - 3), above = s.at(w - 3, h - bh - 3);
        Pixel in_left = s.at(w - bw + 2, h - bh / 2), in_top = s.at(w - bw / 2, h - bh + 2);
        EXPECT_FALSE(same(inside, left)) << path;
        EXPECT_FALSE(same(inside, above)) << path;
        EXPECT_TRUE(same(inside, in_left)) << path;
        EXPECT_TRUE(same(inside, in_top)) << path;
    }

    std::unique_ptr<service::Embedded> studio_;
    std::unique_ptr<Shell> shell_;
    std::string shots_;
};

// Main, then Quiz, in a window of the design's shape and after a resize to a
// wider one: the banner follows the corner.
TEST_F(AdsWindow, TheBannerSitsInTheWindowsCornerAndFollowsAResize) {
    open(552, 920);
    ASSERT_TRUE(frames_until([&] { return game().screen() == Screen::Mode; }, 400));
    game().switch_to(Screen::Main);
    // The banner is added 5 frames after start-up made it; its picture
    // arrives from the service soon after.
    frames(90);
    expect_banner_in_corner(shot("main_552x920"), 552, 920);
    shell_->resize_window(720, 900);
    frames(3);
    expect_banner_in_corner(shot("main_720x900"), 720, 900);
    game().state.quiz = "Football";
    game().switch_to(Screen::Quiz);
    frames(60);
    expect_banner_in_corner(shot("quiz_720x900"), 720, 900);
    shell_->resize_window(552, 920);
    frames(3);
    expect_banner_in_corner(shot("quiz_552x920"), 552, 920);
}

// Online, the house ad is fetched; on the Ad screen its picture stands
// under the top bar with the countdown below.
TEST_F(AdsWindow, TheAdScreenShowsTheHouseAdAndItsCountdown) {
    open(552, 920);
    ASSERT_TRUE(frames_until([&] { return game().screen() == Screen::Mode; }, 400));
    game().state.online = 1;
    game().switch_to(Screen::Main);
    ASSERT_TRUE(frames_until([&] { return house_ad_ready(game()); }, 600));
    EXPECT_NE(game().state.adurl->find("/about/"), std::string::npos) << *game().state.adurl;
    game().switch_to(Screen::Ad);
    frames(150);
    ASSERT_EQ(game().screen(), Screen::Ad);
    EXPECT_EQ(game().first<AdView>()->seconds, 8);
    Shot s(shot("ad_552x920"));
    ASSERT_TRUE(s.ok());
    // The house ad is drawn, not the game's own waiting card (pale blue).
    Pixel middle = s.at(276, 300);
    EXPECT_FALSE(same(middle, {0xE5, 0xF8, 0xFF}));
    frames(500);
    EXPECT_EQ(game().screen(), Screen::Results);
}

}  // namespace
}  // namespace quorl::test
