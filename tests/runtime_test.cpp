// The frame loop's rules that later screens lean on.
#include <gtest/gtest.h>

#include <limits>

#include "platform/number_text.h"
#include "tests/test_world.h"

namespace quorl::test {
namespace {

TEST(Runtime, PhasesRunInTheirOrder) {
    TestWorld w;
    w.game.start(Screen::About);
    std::vector<std::string> log;
    Probe* p = w.probe(100, 100, art_ids().button_large);
    p->release = [&](Probe&) { log.push_back("release"); };
    p->any_release = [&](Probe&) { log.push_back("any-release"); };
    p->held = [&](Probe&) { log.push_back("held"); };
    p->step = [&](Probe&) { log.push_back("step"); };
    p->draw = [&](Probe&) { log.push_back("draw"); };
    p->press = [&](Probe&) { log.push_back("press"); };
    p->any_press = [&](Probe&) { log.push_back("any-press"); };
    w.press(120, 120);
    EXPECT_EQ(log, (std::vector<std::string>{"press", "any-press", "held", "step", "draw"}));
    log.clear();
    w.release(120, 120);
    // No held hook in the frame the touch went up.
    EXPECT_EQ(log, (std::vector<std::string>{"release", "any-release", "step", "draw"}));
}

TEST(Runtime, AClaimMadeInADrawHookReachesTheNextStep) {
    TestWorld w;
    w.game.start(Screen::Splash);
    Probe* p = w.probe(100, 100, art_ids().button_large);
    p->draw = [&](Probe& self) {
        if (w.game.pressed() && self.contains(w.game.mouse_x(), w.game.mouse_y()))
            w.game.state.on_click = self.id;
    };
    double click_at_release = -1;
    p->release = [&](Probe& self) { click_at_release = self.click; };
    w.press(120, 120);
    EXPECT_EQ(w.game.state.on_click, p->id);
    EXPECT_EQ(p->click, 0);
    w.release(120, 120);  // frame N + 1: the release runs before the step
    EXPECT_EQ(click_at_release, 0);
    EXPECT_EQ(p->click, 1);
    EXPECT_EQ(w.game.state.on_click, 0u);
}

TEST(Runtime, AlarmsCountWholeFramesAndRepeatWhenRearmed) {
    TestWorld w;
    w.game.start(Screen::About);
    std::vector<std::uint64_t> fired;
    Probe* p = w.probe();
    p->alarm_hook = [&](Probe& self, int n) {
        fired.push_back(w.game.frame_number());
        if (fired.size() < 3) self.set_alarm(n, 30);
    };
    w.frame();
    std::uint64_t set_in = w.game.frame_number();
    p->set_alarm(0, 30);
    w.frames(100);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{set_in + 30, set_in + 60, set_in + 90}));

    // 0.45 s at 60 frames a second is 27 frames.
    p->set_alarm(1, 0.45 * R);
    EXPECT_EQ(p->alarm[1], 27);
    p->set_alarm(1, 0);
    EXPECT_EQ(p->alarm[1], -1);
}

TEST(Runtime, ASwitchWaitsForTheEndOfTheFrame) {
    TestWorld w;
    w.game.start(Screen::About);
    Probe* p = w.probe();
    EntityId id = p->id;
    p->step = [&](Probe&) {
        w.game.switch_to(Screen::Instructions);
        w.game.state.points = 42;
        EXPECT_EQ(w.game.screen(), Screen::About);
    };
    bool drawn_after_switch = false;
    p->draw = [&](Probe&) { drawn_after_switch = true; };
    w.frame();
    EXPECT_TRUE(drawn_after_switch);
    EXPECT_EQ(w.game.screen(), Screen::Instructions);
    EXPECT_EQ(w.game.state.points, 42);
    EXPECT_EQ(w.game.find(id), nullptr);
}

TEST(Runtime, ASwitchToTheActiveScreenMakesItAnew) {
    TestWorld w;
    w.game.start(Screen::About);
    EntityId before = w.game.first(Kind::Topbar)->id;
    w.enter(Screen::About);
    ASSERT_TRUE(w.game.exists(Kind::Topbar));
    EXPECT_NE(w.game.first(Kind::Topbar)->id, before);
}

TEST(Runtime, ChangeOfKindKeepsIdAndPlaceAndRunsTheNewCreation) {
    TestWorld w;
    w.game.start(Screen::Splash);
    Entity* before = w.game.first(Kind::beforeSplash);
    ASSERT_NE(before, nullptr);
    EntityId id = before->id;
    double x = before->x, y = before->y;
    w.frames(101);
    EXPECT_FALSE(w.game.exists(Kind::beforeSplash));
    Entity* ctl = w.game.first(Kind::SplashCtl);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->id, id);
    EXPECT_EQ(ctl->x, x);
    EXPECT_EQ(ctl->y, y);
    EXPECT_EQ(ctl->alarm[0], 80);  // its creation hook ran
    EXPECT_TRUE(w.game.exists(Kind::Banner));
}

TEST(Runtime, DiscardedInputStopsTheFrameInputAndComesBackFresh) {
    TestWorld w;
    w.game.start(Screen::About);
    int later_any_release = 0;
    bool draw_saw_release = true;
    Probe* first = w.probe();
    first->any_release = [&](Probe&) { w.game.discard_input(); };
    Probe* second = w.probe();
    second->any_release = [&](Probe&) { ++later_any_release; };
    second->draw = [&](Probe&) { draw_saw_release = w.game.released(); };
    w.release(400, 600);
    EXPECT_EQ(later_any_release, 0);
    EXPECT_FALSE(draw_saw_release);
    first->any_release = nullptr;
    w.release(400, 600);
    EXPECT_EQ(later_any_release, 1);
}

TEST(Runtime, AReleaseOverOverlappingEntitiesRunsBoth) {
    TestWorld w;
    w.game.start(Screen::About);
    int hits = 0;
    for (int i = 0; i < 2; ++i) w.probe(100 + i * 50, 100, art_ids().button_large)->release = [&](Probe&) { ++hits; };
    w.release(300, 120);
    EXPECT_EQ(hits, 2);
}

TEST(Runtime, ScreenLayerControlsAreHitWhereTheyAreDrawn) {
    TestWorld w;
    w.game.start(Screen::About);
    Probe* p = w.probe(0, 0, art_ids().back_arrow);
    p->screen = true;
    p->step = [&](Probe& self) { self.y = w.game.scroll_y; };
    bool hit = false;
    p->release = [&](Probe&) { hit = true; };
    w.game.scroll_y = 400;
    w.frame();
    w.release(10, 10);  // world point (10, 410)
    EXPECT_TRUE(hit);
}

TEST(Runtime, AnimationEndRunsAtTheWrap) {
    TestWorld w;
    w.game.start(Screen::About);
    Probe* p = w.probe(0, 0, art_ids().back_arrow);  // two frames
    int ends = 0;
    p->anim_end = [&](Probe&) { ++ends; };
    w.frame();
    EXPECT_EQ(ends, 0);
    w.frame();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(p->frame(), 0);
}

TEST(Runtime, ADestroyedEntityRunsNoFurtherHook) {
    TestWorld w;
    w.game.start(Screen::About);
    Probe* victim = w.probe();
    // The frame frees the victim, so its id is taken before.
    const EntityId victim_id = victim->id;
    int steps = 0;
    victim->step = [&](Probe&) { ++steps; };
    Probe* killer = w.probe();
    killer->any_release = [&](Probe&) { w.game.destroy(victim); };
    w.release(0, 0);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(w.game.find(victim_id), nullptr);
}

TEST(Runtime, RepliesReachEveryLiveEntityBetweenFrames) {
    TestWorld w;
    w.game.start(Screen::About);
    std::vector<std::string> got;
    for (int i = 0; i < 2; ++i)
        w.probe()->reply_hook = [&, i](Probe&, const Reply& r) {
            got.push_back(std::to_string(i) + channel_name(r.channel) + r.body["id"].dump());
        };
    w.services.replies.push_back({Channel::Http, Json{{"id", 4}}});
    EXPECT_TRUE(got.empty());  // nothing is delivered inside a frame
    w.frame();                 // the shell delivers after the frame
    EXPECT_EQ(got, (std::vector<std::string>{"0http4", "1http4"}));
    EXPECT_TRUE(w.services.replies.empty());
}

TEST(NumberText, WholeNumbersHaveNoDecimalsAndOthersTwo) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{15, "15"}, {7.5, "7.50"}, {0, "0"}, {37.5, "37.50"}, {22.5, "22.50"},
                 {-0.0, "0"}, {202.5, "202.50"}, {1.005, "1.00"}, {49, "49"}, {1e12, "1000000000000"}};
    for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
    // Too large for a short buffer: every digit is written, none is garbage.
    for (double huge : {1e300, -1e300, std::numeric_limits<double>::max()}) {
        std::string text = number_text(huge);
        std::size_t digits = huge == 1e300 ? 301 : huge < 0 ? 302 : 309;
        EXPECT_EQ(text.size(), digits + 3) << huge;
        EXPECT_EQ(text.find_first_not_of("-0123456789"), digits) << text;
        EXPECT_EQ(text.substr(digits), ".00");
    }
}

TEST(NumberText, ParsingTakesWholeNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"37.5", 37.5}, {" 12 ", 12}, {"+3", 3}, {"-2", -2}, {"12abc", std::nullopt},
                 {"", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
                 {"1e999", std::nullopt}, {"0x10", std::nullopt}, {"3,5", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace quorl::test
