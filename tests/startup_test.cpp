// Start-up: the two logos, the start-up values and the overlay of the file.
#include <gtest/gtest.h>

#include "runtime/save_file.h"
#include "tests/test_world.h"

namespace quorl::test {
namespace {

int frames_to_mode(TestWorld& w) {
    int n = 0;
    while (w.game.screen() != Screen::Mode && n < 1000) w.frame(), ++n;
    return n;
}

TEST(Startup, FirstLaunchReachesModeAfter181FramesWithTheStartupValues) {
    TestWorld w;
    w.game.start();
    EXPECT_EQ(frames_to_mode(w), 181);
    const GameState& s = w.game.state;
    EXPECT_EQ(s.name, "Guest");
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.online, 0);
    EXPECT_EQ(s.difficulty, "Medium");
    EXPECT_EQ(s.music, 1);
    EXPECT_EQ(s.lastmusic, 1);
    EXPECT_EQ(s.rate, 0);
    EXPECT_EQ(s.stars, 0);
    EXPECT_EQ(s.totalpts, 0);
    EXPECT_EQ(s.backroom, Screen::Main);
    EXPECT_EQ(s.pushed, *parse_iso_local("2026-12-23T10:00:00"));
    for (int i = 0; i < kCategorySlots; ++i) {
        EXPECT_EQ(s.CategoryScore[i], 0);
        EXPECT_EQ(s.CategoryMedal[i], 0);
        EXPECT_EQ(s.CategoryLocked[i], i >= 2 && i <= 7 ? 1 : 0) << i;
    }
    // The social client was started, and nothing was saved.
    Json calls = w.services.take_calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), Json{{"service", "facebook"}, {"op", "init"}}),
              calls.end());
    EXPECT_TRUE(w.storage.files.empty());
}

TEST(Startup, TheLogosFadeAsScheduled) {
    TestWorld w;
    w.game.start();
    auto logo = [&] { return w.game.first(Kind::beforeSplash); };
    w.frames(20);
    EXPECT_DOUBLE_EQ(logo()->alpha, 1.0);
    w.frames(20);
    EXPECT_DOUBLE_EQ(logo()->alpha, 2.0);
    w.frames(60);
    EXPECT_DOUBLE_EQ(logo()->alpha, -1.0);
    w.frame();
    ASSERT_TRUE(w.game.exists(Kind::SplashCtl));
    EXPECT_EQ(w.game.first(Kind::SplashCtl)->alpha, 0);
    w.frames(20);
    EXPECT_DOUBLE_EQ(w.game.first(Kind::SplashCtl)->alpha, 1.0);
}

TEST(Startup, AFileWithOnlyStarsChangesOnlyStars) {
    TestWorld w;
    w.storage.files[kSaveFile] = "[Player]\nstars=5\n";
    w.game.start();
    frames_to_mode(w);
    GameState expected;
    set_startup_values(expected, *parse_iso_local("2026-12-23T10:00:00"));
    expected.stars = 5;
    // Set by the banner as start-up creates it.
    expected.bannerId = Settings{}.banner_unit_id;
    EXPECT_EQ(state_json(w.game.state), state_json(expected));
}

TEST(Startup, SavedFieldsOverlayButRunFieldsStartAfresh) {
    TestWorld w;
    GameState saved;
    set_startup_values(saved, 1000);
    saved.name = "Ada";
    saved.mode = 2;
    saved.difficulty = "Hard";
    saved.CategoryScore[3] = 37.5;
    w.storage.files[kSaveFile] = save_text(saved);
    w.game.start();
    frames_to_mode(w);
    EXPECT_EQ(w.game.state.name, "Ada");
    EXPECT_EQ(w.game.state.mode, 2);
    EXPECT_EQ(w.game.state.difficulty, "Hard");
    EXPECT_EQ(w.game.state.CategoryScore[3], 37.5);
    EXPECT_EQ(w.game.state.pushed, 1000);
    EXPECT_EQ(w.game.state.online, 0);
    EXPECT_EQ(w.game.state.points, 0);
}

}  // namespace
}  // namespace quorl::test
