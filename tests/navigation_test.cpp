// Taps, the menu and the ways between screens.
#include <gtest/gtest.h>

#include "tests/test_world.h"
#include "ui/navigation.h"

namespace quorl::test {
namespace {

constexpr double kMenuX = 720, kMenuY = 48;    // inside the menu button
constexpr double kHomeX = 572, kHomeY = 154;   // inside the "Home" entry
constexpr double kArrowX = 48, kArrowY = 48;   // inside the back arrow

struct Nav : TestWorld {
    explicit Nav(Screen s) {
        game.start(Screen::Splash);
        game.state.music = 0;  // keep the audio calls out of these tests
        enter(s);
    }
    void tap(double x, double y, int gap = 2) {
        press(x, y);
        frames(gap - 1);
        release(x, y);
    }
    void open_menu() { tap(kMenuX, kMenuY); }
    int entries() const {
        int n = 0;
        for (Entity* e : game.live())
            n += e->kind == Kind::BtnHome || e->kind == Kind::BtnMute || e->kind == Kind::BtnLogout;
        return n;
    }
};

TEST(TapClaim, AReleaseInTheFrameAfterThePressDoesNothingButStaysArmed) {
    Nav w(Screen::Instructions);
    w.open_menu();
    ASSERT_EQ(w.entries(), 3);
    w.tap(kHomeX, kHomeY, 1);  // release in frame N + 1
    EXPECT_EQ(w.game.screen(), Screen::Instructions);
    EXPECT_EQ(w.entries(), 0);  // the release still closed the menu

    w.open_menu();
    w.press(kHomeX, kHomeY);
    w.frame();
    auto* home = w.game.first<BtnHome>();
    EXPECT_EQ(home->click, 1);
    w.release(100, 1200);  // ends elsewhere: closes the menu, Home stays armed until then
    EXPECT_EQ(w.game.screen(), Screen::Instructions);

    w.open_menu();
    w.tap(kHomeX, kHomeY, 2);
    EXPECT_EQ(w.game.screen(), Screen::Main);
}

TEST(TapClaim, AScreenLayerClaimBeatsAWorldLayerOne) {
    Nav w(Screen::Instructions);
    w.open_menu();
    Probe* under = w.probe(384, 109, art_ids().button_large);
    under->draw = [&](Probe& self) {
        if (w.game.pressed() && self.contains(w.game.mouse_x(), w.game.mouse_y()))
            w.game.state.on_click = self.id;
    };
    w.press(kHomeX, kHomeY);
    EXPECT_EQ(w.game.state.on_click, w.game.first(Kind::BtnHome)->id);
}

TEST(Menu, OpensOnAReleaseInsideAndClosesOnAnyRelease) {
    Nav w(Screen::Main);
    w.tap(300, 1200);
    EXPECT_EQ(w.entries(), 0);
    // The opening release reaches no later any-release hook and no draw sees it.
    bool later_hook = false, draw_saw = false;
    Probe* p = w.probe();
    p->any_release = [&](Probe&) { later_hook = true; };
    p->draw = [&](Probe&) { draw_saw = draw_saw || w.game.released(); };
    w.open_menu();
    EXPECT_EQ(w.entries(), 3);
    EXPECT_EQ(w.game.first(Kind::BtnMenu)->frame(), 1);
    EXPECT_FALSE(later_hook);
    EXPECT_FALSE(draw_saw);
    w.open_menu();  // a release on the button closes it too
    EXPECT_EQ(w.entries(), 0);
    EXPECT_EQ(w.game.first(Kind::BtnMenu)->frame(), 0);
}

TEST(Menu, OnModeLogoutIsOfferedOnlyOnline) {
    for (double online : {0.0, 1.0}) {
        Nav w(Screen::Mode);
        w.game.state.online = online;
        w.open_menu();
        EXPECT_EQ(w.entries(), online == 1 ? 3 : 2);
        EXPECT_EQ(w.game.exists(Kind::BtnLogout), online == 1);
    }
}

TEST(Menu, HomeStaysOnModeAndRemakesMain) {
    Nav mode(Screen::Mode);
    mode.open_menu();
    mode.tap(kHomeX, kHomeY);
    EXPECT_EQ(mode.game.screen(), Screen::Mode);
    EXPECT_EQ(mode.entries(), 0);

    Nav main(Screen::Main);
    EntityId before = main.game.first(Kind::BtnPlay)->id;
    main.open_menu();
    main.tap(kHomeX, kHomeY);
    EXPECT_EQ(main.game.screen(), Screen::Main);
    EXPECT_NE(main.game.first(Kind::BtnPlay)->id, before);
}

TEST(Menu, LogoutSignsOutAndReturnsToMode) {
    Nav w(Screen::Categories);
    w.game.state.online = 1;
    w.game.state.mode = 2;
    w.open_menu();
    w.services.take_calls();
    w.tap(572, 336);  // the third entry
    EXPECT_EQ(w.game.screen(), Screen::Mode);
    EXPECT_EQ(w.game.state.online, 0);
    EXPECT_EQ(w.game.state.mode, 2);
    Json calls = w.services.take_calls();
    EXPECT_EQ(calls[0], (Json{{"service", "game"}, {"op", "sign_out"}}));
    EXPECT_TRUE(w.storage.files.empty());
}

// The Back key (Escape on a desktop) closes an open menu as a release
// outside it does; where the screen has a back arrow it goes back as well.
TEST(Menu, TheBackKeyClosesAnOpenMenu) {
    struct Case {
        Screen on;
        bool by_escape;
        Screen then;
    } cases[] = {
        {Screen::Main, false, Screen::Main},
        {Screen::Main, true, Screen::Main},
        {Screen::Mode, true, Screen::Mode},
        {Screen::Instructions, true, Screen::Main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(screen_name(c.on)) + (c.by_escape ? " Escape" : " Back"));
        Nav w(c.on);
        w.open_menu();
        ASSERT_GT(w.entries(), 0);
        if (c.by_escape)
            w.key(Key::Back);
        else
            w.back();
        w.frame();
        EXPECT_EQ(w.game.screen(), c.then);
        EXPECT_EQ(w.entries(), 0);
        EXPECT_EQ(w.game.first(Kind::BtnMenu)->frame(), 0);
        // The menu opens again on the next tap; with it closed, Back leaves
        // Main and Mode as they are.
        w.open_menu();
        EXPECT_GT(w.entries(), 0);
        w.open_menu();
        w.back();
        w.frame();
        EXPECT_EQ(w.game.screen(), c.then);
    }
}

// The back arrow and the Back key, screen by screen.
TEST(Back, ArrowAndKeyLeadWhereTheTableSays) {
    struct Case {
        Screen from;
        double rate;
        Screen by_arrow, by_key;
    } cases[] = {
        {Screen::Categories, 0, Screen::Main, Screen::Main},
        {Screen::Instructions, 0, Screen::Main, Screen::Main},
        {Screen::About, 0, Screen::Main, Screen::Main},
        {Screen::Difficulty, 0, Screen::Categories, Screen::Categories},
        {Screen::Quiz, 0, Screen::Categories, Screen::Categories},
        {Screen::Results, 0, Screen::Rate, Screen::Categories},
        {Screen::Results, 2, Screen::Rate, Screen::Categories},
        {Screen::Results, 3, Screen::Categories, Screen::Categories},
        {Screen::Ad, 0, Screen::Results, Screen::Results},
        {Screen::Ad, 2, Screen::Results, Screen::Results},
        {Screen::Ad, 3, Screen::Results, Screen::Results},
        {Screen::Rate, 0, Screen::Categories, Screen::Categories},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(screen_name(c.from)) + " rate " + std::to_string(c.rate));
        for (bool key : {false, true}) {
            Nav w(c.from);
            w.game.state.rate = c.rate;
            if (key)
                w.back();
            else
                w.tap(kArrowX, kArrowY);
            EXPECT_EQ(w.game.screen(), key ? c.by_key : c.by_arrow) << (key ? "key" : "arrow");
            EXPECT_EQ(w.game.state.rate, c.rate);
        }
    }
}

TEST(Back, MainButtonsLeadOnAndLinksOpen) {
    Nav w(Screen::Main);
    w.game.state.points = 35;
    w.services.take_calls();
    for (Kind k : {Kind::MoreGames, Kind::BtnOpen}) {
        Entity* b = w.game.first(k);
        w.tap(b->x + 10, b->y + 10);
    }
    Json calls = w.services.take_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["url"], w.game.settings.studio_store_page);
    EXPECT_EQ(calls[1]["url"], w.game.settings.sponsor_account_page);
    EXPECT_EQ(w.game.screen(), Screen::Main);
    Entity* play = w.game.first(Kind::BtnPlay);
    w.tap(play->x + 10, play->y + 10);
    EXPECT_EQ(w.game.screen(), Screen::Categories);
    EXPECT_EQ(w.game.state.points, 0);
    EXPECT_EQ(w.game.state.backroom, Screen::Main);
}

TEST(Back, APlainButtonPressedOnAndReleasedElsewhereDoesNotAct) {
    Nav w(Screen::Main);
    Entity* play = w.game.first(Kind::BtnPlay);
    w.press(play->x + 10, play->y + 10);
    EXPECT_EQ(play->frame(), 1);
    w.release(10, 1250);
    EXPECT_EQ(play->frame(), 0);
    EXPECT_EQ(w.game.screen(), Screen::Main);
    w.press(10, 1250);  // pressed elsewhere, released over it: acts
    w.release(play->x + 10, play->y + 10);
    EXPECT_EQ(w.game.screen(), Screen::Categories);
}

TEST(GuestPlay, SetsGuestAndLeadsToMainWithoutSaving) {
    Nav w(Screen::Mode);
    w.game.state.online = 1;
    w.game.state.mode = 2;
    w.game.state.name = "Tunde";
    w.services.take_calls();
    Entity* guest = w.game.first(Kind::BtnGuest);
    w.tap(guest->x + 20, guest->y + 20);
    EXPECT_EQ(w.game.screen(), Screen::Main);
    EXPECT_EQ(w.game.state.mode, 1);
    EXPECT_EQ(w.game.state.online, 0);
    EXPECT_EQ(w.game.state.name, "Guest");
    // The first call to the game service; online play fetched the house ad before.
    Json game_call;
    for (const Json& c : w.services.take_calls())
        if (c["service"] == "game" && game_call.is_null()) game_call = c;
    EXPECT_EQ(game_call["op"], "sign_out");
    EXPECT_TRUE(w.storage.files.empty());
}

}  // namespace
}  // namespace quorl::test
