// Online play on Mode, the game service's answers, the reminder and the name form.
#include <gtest/gtest.h>

#include "online/name_form.h"
#include "online/player_name.h"
#include "online/sign_in.h"
#include "runtime/save_file.h"
#include "runtime/save_text.h"
#include "tests/test_world.h"

namespace quorl::test {
namespace {

constexpr double kDay = 86400;

// A game started afresh and standing on Mode, as the player first sees it.
struct ModeWorld : TestWorld {
    explicit ModeWorld(bool signed_in = false) {
        game.state.music = 0;
        services.set("game", "signed-in", signed_in ? "1" : "0");
        game.start(Screen::Splash);
        while (game.screen() != Screen::Mode) frame();
        services.take_calls();
    }
    void tap(Entity* e, double dx = -1) {
        double x = e->x + (dx < 0 ? e->width() / 2 : dx), y = e->y + e->height() / 2;
        press(x - game.scroll_x, y - game.scroll_y);
        frame();
        release(x - game.scroll_x, y - game.scroll_y);
    }
    void tap(Kind k) { tap(game.first(k)); }
    Json calls(const std::string& op) {
        Json out = Json::array();
        for (const Json& c : services.take_calls())
            if (c.value("op", "") == op) out.push_back(c);
        return out;
    }
    std::string saved() { return storage.files.count(kSaveFile) ? storage.files[kSaveFile] : ""; }
    void reply(Channel ch, Json body) {
        game.platform.replies->push_back({ch, std::move(body)});
        frame();
    }
};

TEST(PlayOnline, WithNobodySignedInItStartsTheSignInAndStays) {
    ModeWorld w;
    w.tap(Kind::BtnSign);
    EXPECT_EQ(w.game.screen(), Screen::Mode);
    EXPECT_EQ(w.game.state.mode, 2);
    EXPECT_EQ(w.game.state.online, 0);
    EXPECT_EQ(w.calls("sign_in").size(), 1u);
    EXPECT_EQ(w.saved(), "");  // mode 2 lives in memory only
}

TEST(PlayOnline, SignedInItSavesGoesToMainAndPlaysOnline) {
    ModeWorld w;
    w.services.set("game", "signed-in", "1");
    w.tap(Kind::BtnSign);
    EXPECT_EQ(w.game.screen(), Screen::Main);
    EXPECT_EQ(w.game.state.online, 1);
    EXPECT_NE(w.saved().find("mode=2\n"), std::string::npos);
}

TEST(PlayOnline, APlayerSignedInAtStartIsOnlineAsModeShows) {
    ModeWorld w(true);
    EXPECT_EQ(w.game.screen(), Screen::Mode);
    EXPECT_EQ(w.game.state.online, 1);
    EXPECT_EQ(w.game.state.mode, 1);  // whatever mode holds
}

TEST(PlayOnline, GuestPlayWhileOnlineSignsOut) {
    ModeWorld w(true);
    w.tap(Kind::BtnGuest);
    EXPECT_EQ(w.calls("sign_out").size(), 1u);
    EXPECT_EQ(w.game.state.online, 0);
    EXPECT_EQ(w.game.state.name, "Guest");
    EXPECT_EQ(w.game.screen(), Screen::Main);
}

// The stand-in game service follows its own sign-out, as a real one would:
// after the menu's Logout or guest play, Mode is offline and "Play Online"
// starts a sign-in again, until the service says the player is back.
TEST(PlayOnline, ASignOutIsKeptByTheService) {
    for (bool by_guest : {false, true}) {
        SCOPED_TRACE(by_guest ? "Play as Guest" : "Logout");
        ModeWorld w(true);
        if (by_guest) {
            w.tap(Kind::BtnGuest);
            w.enter(Screen::Mode);  // as the menu's Logout leads a guest there
        } else {
            w.tap(Kind::BtnSign);
            ASSERT_EQ(w.game.screen(), Screen::Main);
            logout(w.game);
            w.frame();
        }
        ASSERT_EQ(w.game.screen(), Screen::Mode);
        EXPECT_FALSE(w.game.platform.game->signed_in());
        EXPECT_EQ(w.game.state.online, 0);
        w.services.take_calls();
        w.tap(Kind::BtnSign);
        EXPECT_EQ(w.game.screen(), Screen::Mode);
        EXPECT_EQ(w.calls("sign_in").size(), 1u);
        w.services.set("game", "signed-in", "1");
        w.tap(Kind::BtnSign);
        EXPECT_EQ(w.game.screen(), Screen::Main);
        EXPECT_EQ(w.game.state.online, 1);
    }
}

// The reminder: the date and the time of day of `pushed` are tested apart.
struct ReminderCase {
    const char* what;
    double pushed_from_now;  // seconds; nullopt-like NaN: the start-up time
    bool schedules;
};

class Reminder : public ::testing::TestWithParam<ReminderCase> {};

TEST_P(Reminder, FollowsTheRuleAndSavesPushed) {
    const ReminderCase& c = GetParam();
    ModeWorld w(true);
    DateTime now = w.services.now() + 30;  // half a minute after start-up
    w.services.set("clock", "advance", "30");
    DateTime before = std::isnan(c.pushed_from_now) ? w.game.state.pushed : now + c.pushed_from_now;
    w.game.state.pushed = before;
    w.tap(Kind::BtnSign);
    Json scheduled = w.calls("schedule");
    ASSERT_EQ(scheduled.size(), c.schedules ? 1u : 0u) << c.what;
    if (!c.schedules) {
        EXPECT_EQ(w.game.state.pushed, before) << c.what;
        return;
    }
    EXPECT_EQ(scheduled[0]["at"], now + 4 * kDay);
    EXPECT_EQ(scheduled[0]["title"], "Take a Quiz!");
    EXPECT_EQ(scheduled[0]["message"], "Show off your local knowledge on Nollywood, Naija Music, Politics, etc");
    EXPECT_EQ(scheduled[0]["data"], "daily_reward");
    EXPECT_EQ(w.game.state.pushed, now + 4 * kDay);
    GameState back;
    set_startup_values(back, 0);
    load_text(back, w.saved());
    EXPECT_EQ(back.pushed, now + 4 * kDay);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reminder,
    ::testing::Values(ReminderCase{"fresh install: pushed is this run's start", NAN, true},
                      ReminderCase{"before the fire date", 2 * kDay, false},
                      ReminderCase{"on the fire date, before the fire time", 60, false},
                      ReminderCase{"on the fire date, at the fire time", 0, true},
                      ReminderCase{"after the fire date, earlier time of day", -kDay + 3600, false},
                      ReminderCase{"after the fire date, later time of day", -kDay - 3600, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Reminder, FurtherTapsBeforeTheFireDateScheduleNothing) {
    ModeWorld w(true);
    w.tap(Kind::BtnSign);
    EXPECT_EQ(w.calls("schedule").size(), 1u);
    w.enter(Screen::Mode);
    w.tap(Kind::BtnSign);
    EXPECT_EQ(w.calls("schedule").size(), 0u);
}

TEST(GameServiceReplies, PlayerInfoNamesThePlayerAndAsksForTheBoard) {
    ModeWorld w;
    w.reply(Channel::Social, {{"type", "player_info"}, {"name", "Ada Obi"}, {"player_id", "p1"}});
    EXPECT_EQ(w.game.state.name, "Ada Obi");
    Json asked = w.calls("load_leaderboard");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (Json{{"service", "game"}, {"op", "load_leaderboard"},
                              {"leaderboard", w.game.settings.leaderboard_id},
                              {"first", 1}, {"last", 100}, {"filter", 0}}));
}

TEST(GameServiceReplies, OnlyTheTwoBoardIdsFillTheLists) {
    Json entries = Json::array({{{"name", "Ada"}, {"player_id", "pa"}, {"rank", 1}, {"score", 250}},
                                {{"name", "Obi"}, {"player_id", "pb"}, {"rank", 2}, {"score", 22.5}}});
    for (std::string board : {std::string("CgkOther"), std::string("leaderboard1id"), std::string()}) {
        ModeWorld w;
        if (board.empty()) board = w.game.settings.leaderboard_id;
        // A count beyond the entries carried takes only those.
        w.reply(Channel::Social, {{"type", "leaderboard"}, {"leaderboard", board}, {"count", 5}, {"entries", entries}});
        if (board == "CgkOther") {
            EXPECT_FALSE(w.game.state.numentries.has_value());
            EXPECT_TRUE(w.game.state.playername.empty());
            EXPECT_EQ(w.calls("load_picture").size(), 0u);
            continue;
        }
        EXPECT_EQ(w.game.state.numentries, 2);
        EXPECT_EQ(w.game.state.playername, (std::vector<std::string>{"Ada", "Obi"}));
        EXPECT_EQ(w.game.state.playerscore, (std::vector<double>{250, 22.5}));
        EXPECT_EQ(w.game.state.playerrank, (std::vector<double>{1, 2}));
        Json pictures = w.calls("load_picture");
        ASSERT_EQ(pictures.size(), 2u);
        EXPECT_EQ(pictures[1]["player"], "pb");
    }
}

TEST(GameServiceReplies, OffModeTheyChangeNothing) {
    ModeWorld w;
    w.enter(Screen::Main);
    w.reply(Channel::Social, {{"type", "player_info"}, {"name", "Ada"}});
    EXPECT_EQ(w.game.state.name, "Guest");
}

TEST(Notifications, AFailureIsLoggedAndTheRestIsQuiet) {
    ModeWorld w;
    w.reply(Channel::Notification, {{"status", 1}, {"type", "register"}});
    w.reply(Channel::Notification, {{"status", 1}, {"type", "local"}, {"data", "daily_reward"}});
    EXPECT_EQ(w.calls("").size(), 0u);
    w.reply(Channel::Notification, {{"status", 0}, {"type", "register"}, {"error", "no notification service"}});
    Json log = w.calls("");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["line"], "error=no notification service");
}

// The name form, reached from the menu during online play.
struct FormWorld : ModeWorld {
    FormWorld() : ModeWorld(true) {
        enter(Screen::Profile);
        services.take_calls();
    }
    TxtName& field() { return *game.first<TxtName>(); }
    // Opens the text input and answers it.
    void type(Json answer) {
        tap(Kind::TxtName);
        Json asked = calls("text_input");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0]["prompt"], "Please Enter Your Name");
        EXPECT_EQ(asked[0]["default"], field().input);
        if (!answer.contains("id")) answer["id"] = asked[0]["id"];
        reply(Channel::Dialog, answer);
    }
};

TEST(NameForm, OnlyAConfirmedNonEmptyAnswerToItsOwnRequestFillsTheField) {
    FormWorld w;
    w.type({{"status", true}, {"text", "Ada"}});
    EXPECT_EQ(w.field().input, "Ada");
    for (Json answer : {Json{{"status", false}, {"text", "Obi"}}, Json{{"status", true}, {"text", ""}},
                        Json{{"status", true}, {"text", " \n "}}, Json{{"status", 1}, {"text", "Obi"}, {"id", 999}}}) {
        w.type(answer);
        EXPECT_EQ(w.field().input, "Ada") << answer.dump();
    }
}

TEST(NameForm, OneCharacterIsRefusedTwoAreKeptSavedAndSent) {
    FormWorld w;
    w.type({{"status", true}, {"text", "é"}});  // two bytes, one character
    w.tap(Kind::BtnContinue);
    EXPECT_EQ(w.game.screen(), Screen::Profile);
    Json told = w.calls("message");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["text"], "Please Enter Your Real Name");
    EXPECT_EQ(w.game.state.name, "Guest");

    w.type({{"status", true}, {"text", "Ed"}});
    w.tap(Kind::BtnContinue);
    EXPECT_EQ(w.game.screen(), Screen::Main);
    EXPECT_EQ(w.game.state.name, "Ed");
    EXPECT_EQ(w.game.state.mode, 1);  // the form changes neither mode nor online
    EXPECT_EQ(w.game.state.online, 1);
    EXPECT_NE(w.saved().find("name=Ed\n"), std::string::npos);
}

TEST(NameForm, SelectorsStepInTheirZonesAndWrapRound) {
    struct Case {
        Kind kind;
        int start;          // option index from 1
        double dx;          // from the selector's left edge
        const char* after;
    } cases[] = {
        {Kind::SelGender, 1, 35, "Female"},  {Kind::SelGender, 1, 525, "Female"},
        {Kind::SelGender, 2, 35, "Male"},    {Kind::SelGender, 1, 280, "Male"},
        {Kind::SelAge, 7, 525, "13-19"},     {Kind::SelAge, 1, 35, "45+"},
        {Kind::SelAge, 3, 525, "30-34"},     {Kind::SelAge, 3, 35, "20-24"},
        {Kind::SelAge, 1, 70, "13-19"},      {Kind::SelAge, 1, 490, "13-19"},  // the zones' inner edges
    };
    for (const Case& c : cases) {
        FormWorld w;
        auto* sel = static_cast<OptionSelector*>(w.game.first(c.kind));
        for (int i = 1; i < c.start; ++i) w.tap(sel, 525);
        ASSERT_EQ(sel->index, c.start);
        w.tap(sel, c.dx);
        EXPECT_EQ(sel->input, c.after) << kind_name(c.kind) << " from " << c.start << " at " << c.dx;
    }
}

TEST(NameForm, TheMenuOffersItOnlyOnline) {
    for (double online : {0.0, 1.0}) {
        ModeWorld w;
        w.enter(Screen::Main);
        w.game.state.online = online;
        w.tap(Kind::BtnMenu);
        ASSERT_EQ(w.game.exists(Kind::BtnProfile), online == 1);
        if (online == 0) continue;
        w.frame();
        w.game.state.name = "Ada Obi";
        w.tap(Kind::BtnProfile);
        EXPECT_EQ(w.game.screen(), Screen::Profile);
        // It opens on the player's name, and the text input starts from it.
        EXPECT_EQ(w.game.first<TxtName>()->input, "Ada Obi");
    }
}

// Odd names, typed into the form: what the game keeps reaches the saved file
// and the service's rename, and a fresh start reads exactly that back.
TEST(NameForm, OddNamesAreKeptSafelyAndComeBackIntact) {
    std::string nul("Ada\0Obi", 7);
    struct Case {
        std::string typed, kept;
    } cases[] = {
        {"Ada\nObi", "Ada Obi"},          {"a=b", "a=b"},
        {"[Player]", "[Player]"},         {nul, "Ada Obi"},
        {std::string(200, 'x'), std::string(24, 'x')},
        {"  Ngozi  ", "Ngozi"},           {"Ọlá Adébáyọ̀ %41 ;#\"", "Ọlá Adébáyọ̀ %41 ;#\""},
        {"\xff\xfeNna", "\xEF\xBF\xBD\xEF\xBF\xBDNna"},
    };
    for (const Case& c : cases) {
        FormWorld w;
        w.type({{"status", true}, {"text", c.typed}});
        w.tap(Kind::BtnContinue);
        ASSERT_EQ(w.game.state.name, c.kept);
        Json renamed = w.calls("rename");
        ASSERT_EQ(renamed.size(), 1u);
        EXPECT_EQ(renamed[0]["name"], c.kept);
        TestWorld again;
        again.storage.files = w.storage.files;
        again.game.start(Screen::Splash);
        while (again.game.screen() != Screen::Mode) again.frame();
        EXPECT_EQ(again.game.state.name, c.kept);
        EXPECT_EQ(name_chars(again.game.state.name), name_chars(c.kept));
    }
}

// A game service that answers renames: the form waits for it, keeps only a
// name it took (in its own form), and otherwise keeps the service's name and
// shows its reason; one it could not reach is kept here to be sent later.
TEST(NameForm, TheServiceSettlesTheName) {
    const char* kRefusal = "A name is 1 to 24 characters of text, without control characters or markup.";
    struct Case {
        const char* name;
        const char* typed;
        Json answer;
        Screen after;
        const char* kept;
        const char* told;  // the message shown, or ""
    } cases[] = {
        {"Taken", "Ngozi ", {{"ok", true}, {"name", "Ngozi"}}, Screen::Main, "Ngozi", ""},
        {"Refused", "<b>Ada", {{"ok", false}, {"error", kRefusal}, {"name", "Ada Obi"}}, Screen::Profile,
         "Ada Obi", kRefusal},
        {"RefusedWithoutAReason", "<b>Ada", {{"ok", false}, {"name", "Ada Obi"}}, Screen::Profile, "Ada Obi",
         "The game service did not take that name."},
        {"Unreached", "Ngozi", {{"ok", false}, {"pending", true}, {"name", "Ngozi"}, {"error", "no answer"}},
         Screen::Main, "Ngozi", kRenameLaterMessage},
    };
    for (const Case& c : cases) {
        FormWorld w;
        w.services.set("game", "renames", "1");
        w.game.state.name = "Ada Obi";
        fun_save(w.game);
        w.enter(Screen::Main);
        w.enter(Screen::Profile);
        w.type({{"status", true}, {"text", c.typed}});
        w.tap(Kind::BtnContinue);
        w.tap(Kind::BtnContinue);  // a second tap while it waits sends nothing more
        EXPECT_EQ(w.calls("rename").size(), 1u) << c.name;
        EXPECT_EQ(w.game.screen(), Screen::Profile) << c.name;
        EXPECT_EQ(w.game.state.name, "Ada Obi") << c.name;
        Json answer = c.answer;
        answer["type"] = "renamed";
        w.reply(Channel::Social, answer);
        w.frame();
        EXPECT_EQ(w.game.screen(), c.after) << c.name;
        EXPECT_EQ(w.game.state.name, c.kept) << c.name;
        EXPECT_NE(w.saved().find("name=" + std::string(c.kept) + "\n"), std::string::npos) << c.name;
        EXPECT_EQ(w.saved().find("<b>"), std::string::npos) << c.name;
        Json told = w.calls("message");
        ASSERT_EQ(told.size(), *c.told ? 1u : 0u) << c.name;
        if (*c.told) {
            EXPECT_EQ(told[0]["text"], c.told) << c.name;
        }
        if (c.after == Screen::Profile) {
            EXPECT_EQ(w.field().input, c.kept) << c.name;
            EXPECT_EQ(w.game.first<BtnContinue>()->renaming, "") << c.name;
        }
    }
}

// A rename kept here while the service could not be reached is settled when
// it answers later, on whatever screen: a refusal gives back the service's
// name and says why; a taken name stays.
TEST(NameForm, ALaterAnswerSettlesTheNameKeptMeanwhile) {
    FormWorld w;
    w.services.set("game", "renames", "1");
    w.game.state.name = "<b>Ada";
    w.enter(Screen::Main);
    w.reply(Channel::Social, {{"type", "renamed"}, {"ok", false}, {"error", "No markup."}, {"name", "Ada Obi"}});
    EXPECT_EQ(w.game.state.name, "Ada Obi");
    EXPECT_NE(w.saved().find("name=Ada Obi\n"), std::string::npos);
    Json told = w.calls("message");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["text"], "No markup.");
    w.reply(Channel::Social, {{"type", "renamed"}, {"ok", true}, {"name", "Ngozi"}});
    EXPECT_EQ(w.game.state.name, "Ngozi");
    EXPECT_EQ(w.game.screen(), Screen::Main);
    // A still unreached one, with no form waiting, changes nothing.
    w.reply(Channel::Social, {{"type", "renamed"}, {"ok", false}, {"pending", true}, {"name", "Tunde"}});
    EXPECT_EQ(w.game.state.name, "Ngozi");
    EXPECT_TRUE(w.calls("message").empty());
}

TEST(PlayerName, KeptNamesAreStable) {
    for (std::string s : {std::string("Ada\tObi\r\n"), std::string("\x80\xc0\xaf"), std::string(30, ' ') + "z",
                          std::string("\xe2\x80\x8b\xc2\x85x")})
        EXPECT_EQ(kept_name(kept_name(s)), kept_name(s));
    EXPECT_EQ(kept_name(std::string(23, 'a') + " b"), std::string(23, 'a'));
    EXPECT_EQ(kept_name("\xc2\x85"), "");  // a C1 control alone leaves nothing
}

}  // namespace
}  // namespace quorl::test
