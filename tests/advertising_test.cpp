// Advertising in the game's logic, on the stand-in services: the banner's
// cycle and place, its replies' log lines, the house ad's one fetch per run,
// the Ad screen's countdown and taps, and the rule that leads a run there.
#include <gtest/gtest.h>

#include <algorithm>

#include "categories/category_list.h"
#include "online/advertising.h"
#include "quiz/results.h"
#include "runtime/controls.h"
#include "runtime/save_file.h"
#include "tests/quiz_world.h"
#include "ui/topbar.h"

namespace quorl::test {
namespace {

// The texts and pictures a frame draws.
struct DrawnCanvas final : Canvas {
    std::vector<std::string> texts;
    std::vector<ImageId> images;
    void set_origin(double, double) override {}
    void draw_image(ImageId id, int, double, double, double, double, Color, double) override {
        images.push_back(id);
    }
    void fill_rect(double, double, double, double, Color, double) override {}
    void fill_round_rect(double, double, double, double, double, Color, double) override {}
    void draw_text(double, double, std::string_view t, const TextStyle&, double) override {
        texts.emplace_back(t);
    }
};

std::vector<Json> calls_of(TestWorld& w, const std::string& service) {
    std::vector<Json> out;
    for (const Json& c : w.services.take_calls())
        if (c["service"] == service) out.push_back(c);
    return out;
}

std::vector<std::string> log_lines(TestWorld& w) {
    std::vector<std::string> out;
    for (const Json& c : calls_of(w, "log")) out.push_back(c["line"]);
    return out;
}

// A world on Main with the banner made afresh, its calls not yet read.
struct BannerWorld : TestWorld {
    BannerWorld() {
        game.start(Screen::Main);
        services.take_calls();
        game.create(Kind::Banner, 0, 0);
    }
};

TEST(Banner, StartsTheAdServiceAndSetsTheUnit) {
    BannerWorld w;
    std::vector<Json> ads = calls_of(w, "ads");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0], (Json{{"service", "ads"}, {"op", "start"}, {"app", Settings{}.ad_app_id}}));
    EXPECT_EQ(w.game.state.bannerId, Settings{}.banner_unit_id);
}

// Frame by frame after its creation, through screen switches: nothing for
// 5 frames, shown 1500, hidden 1500, shown again.
TEST(Banner, CyclesOnItsAlarmsForTheWholeRun) {
    BannerWorld w;
    w.services.take_calls();
    std::vector<std::pair<int, std::string>> seen;
    for (int f = 1; f <= 4600; ++f) {
        if (f % 700 == 0) w.game.switch_to(f % 1400 == 0 ? Screen::Categories : Screen::Main);
        w.frame();
        for (const Json& c : calls_of(w, "ads")) seen.emplace_back(f, c["op"]);
    }
    std::vector<std::pair<int, std::string>> expected = {
        {5, "add_banner"}, {5, "move_banner"}, {1505, "remove_banner"},
        {3005, "add_banner"}, {3005, "move_banner"}, {4505, "remove_banner"},
    };
    EXPECT_EQ(seen, expected);
}

struct PlaceCase {
    const char* name;
    int display_w, display_h;
    const char* moved;
};

class BannerPlace : public ::testing::TestWithParam<PlaceCase> {};

// The banner (320 x 50 from the stand-in) sits flush in the bottom-right
// corner of any display.
TEST_P(BannerPlace, IsTheDisplayLessTheBanner) {
    const PlaceCase& c = GetParam();
    BannerWorld w;
    w.services.take_calls();
    w.services.set("display", "size", std::to_string(c.display_w) + " " + std::to_string(c.display_h));
    w.frames(5);
    Json calls = w.services.take_calls();
    std::vector<Json> ads, lines;
    for (const Json& call : calls) (call["service"] == "ads" ? ads : lines).push_back(call);
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0], (Json{{"service", "ads"}, {"op", "add_banner"}, {"unit", Settings{}.banner_unit_id}, {"size", 1}}));
    EXPECT_EQ(ads[1]["x"], c.display_w - 320);
    EXPECT_EQ(ads[1]["y"], c.display_h - 50);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["line"], "Add banner");
    EXPECT_EQ(lines[1]["line"], c.moved);
}

INSTANTIATE_TEST_SUITE_P(Displays, BannerPlace,
                         ::testing::Values(PlaceCase{"phone", 1080, 1920, "Moving banner: 760,1870"},
                                           PlaceCase{"small_window", 360, 600, "Moving banner: 40,550"},
                                           PlaceCase{"wide_window", 1600, 900, "Moving banner: 1280,850"},
                                           PlaceCase{"as_wide_as_the_banner", 320, 50, "Moving banner: 0,0"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReplyCase {
    const char* name;
    Channel channel;
    Json body;
    std::vector<std::string> lines;
};

class BannerReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(BannerReplies, LogAsWritten) {
    const ReplyCase& c = GetParam();
    BannerWorld w;
    w.services.take_calls();
    w.services.replies.push_back({c.channel, c.body});
    w.game.deliver_replies();
    EXPECT_EQ(log_lines(w), c.lines);
}

const std::string kAsync = "Social async event...";
INSTANTIATE_TEST_SUITE_P(
    Replies, BannerReplies,
    ::testing::Values(
        ReplyCase{"banner_loaded", Channel::Social, {{"type", "banner_load"}, {"loaded", true}, {"width", 322}, {"height", 50}},
                  {kAsync, "Banner loaded: size=322,50"}},
        ReplyCase{"banner_loaded_flag_as_number", Channel::Social, {{"type", "banner_load"}, {"loaded", 1}, {"width", 320.5}, {"height", 50}},
                  {kAsync, "Banner loaded: size=320.50,50"}},
        ReplyCase{"banner_failed", Channel::Social, {{"type", "banner_load"}, {"loaded", false}},
                  {kAsync, "Banner failed to load!"}},
        ReplyCase{"interstitial_loaded", Channel::Social, {{"type", "interstitial_load"}, {"loaded", true}},
                  {kAsync, "Interstitial loaded"}},
        ReplyCase{"interstitial_failed", Channel::Social, {{"type", "interstitial_load"}, {"loaded", 0}},
                  {kAsync, "Interstitial failed to load!"}},
        ReplyCase{"the_game_services_own", Channel::Social, {{"type", "player_info"}, {"name", "Ada"}}, {kAsync}},
        ReplyCase{"not_an_object", Channel::Social, Json::array({1, 2}), {kAsync}},
        ReplyCase{"another_channel", Channel::Http, {{"type", "banner_load"}, {"loaded", true}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

const std::string kHost = Settings{}.studio_web_host;

// Each frame of a script, then the house ad's requests it made.
std::vector<Json> fetches(TestWorld& w) {
    std::vector<Json> out;
    for (const Json& c : w.services.take_calls())
        if (c["service"] == "pictures" || c["service"] == "http") out.push_back(c);
    return out;
}

TEST(HouseAd, IsFetchedOncePerRunOnlyOnceOnline) {
    TestWorld w;
    w.game.start();
    w.game.state.online = 1;  // signed in, but still on Splash
    w.frames(150);
    EXPECT_EQ(w.game.screen(), Screen::Splash);
    EXPECT_TRUE(fetches(w).empty());
    w.game.state.online = 0;
    while (w.game.screen() != Screen::Mode) w.frame();
    w.enter(Screen::Main);
    w.frames(30);
    EXPECT_TRUE(fetches(w).empty()) << "a guest fetches nothing";
    EXPECT_FALSE(w.game.state.ad);
    EXPECT_FALSE(w.game.state.adurl);

    w.game.state.online = 1;  // turned online later in the run
    w.frame();
    std::vector<Json> f = fetches(w);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0]["op"], "load");
    EXPECT_EQ(f[0]["url"], "http://" + kHost + "/brolt/ads/ad.png");
    EXPECT_EQ(f[1]["url"], "http://" + kHost + "/brolt/get.php?adurl=''");
    EXPECT_EQ(w.game.state.ad, f[0]["handle"].get<int>());
    EXPECT_EQ(w.game.first<persistent>()->ads, 1);

    // Logout, then online again: no second fetch.
    w.game.state.online = 0;
    w.enter(Screen::Mode);
    w.game.state.online = 1;
    w.enter(Screen::Main);
    w.frames(30);
    EXPECT_TRUE(fetches(w).empty());
}

// A world online on Main whose house-ad fetch has started.
struct FetchedWorld : TestWorld {
    int query = 0;
    FetchedWorld() {
        game.start(Screen::Main);
        game.create(Kind::persistent, 0, 0);
        game.state.online = 1;
        frame();
        for (const Json& c : fetches(*this))
            if (c["service"] == "http") query = c["id"];
    }
    void reply(Json body) {
        services.replies.push_back({Channel::Http, std::move(body)});
        game.deliver_replies();
    }
};

TEST(HouseAd, TakesOnlyItsOwnQuerysReply) {
    FetchedWorld w;
    ASSERT_NE(w.query, 0);
    w.reply({{"id", w.query + 1}, {"status", 0}, {"body", "evil.example/other"}});
    w.reply({{"status", 0}, {"body", "no.id/at/all"}});
    EXPECT_FALSE(w.game.state.adurl);
    w.reply({{"id", w.query}, {"status", 0}, {"body", "127.0.0.1:8080/about/music"}});
    EXPECT_EQ(w.game.state.adurl, "127.0.0.1:8080/about/music");
    // Taken once: a late second answer under the same id changes nothing.
    w.reply({{"id", w.query}, {"status", 0}, {"body", "again.example/"}});
    EXPECT_EQ(w.game.state.adurl, "127.0.0.1:8080/about/music");
}

TEST(HouseAd, AFailedQueryPointsAtTheStudioHost) {
    for (Json status : {Json(-1), Json(404), Json("0"), Json(nullptr)}) {
        FetchedWorld w;
        w.reply({{"id", w.query}, {"status", status}, {"body", ""}, {"error", "no answer came"}});
        EXPECT_EQ(w.game.state.adurl, kHost) << status;
    }
}

// On the Ad screen, online, with the house ad ready or not.
struct AdWorld : TestWorld {
    explicit AdWorld(bool ready = true) {
        game.start(Screen::Main);
        game.create(Kind::persistent, 0, 0);
        game.create(Kind::FocusRing, 0, 0);
        game.state.online = 1;
        frame();
        game.state.adurl = "127.0.0.1:8080/about/music";
        services.set("pictures", "loaded", ready ? "1" : "0");
        enter(Screen::Ad);
        services.take_calls();
    }
    AdView& view() { return *game.first<AdView>(); }
    void tap_kind(Kind k) {
        Entity* e = game.first(k);
        double x = e->x + e->width() / 2, y = e->y + e->height() / 2;
        press(x, y);
        frame();
        release(x, y);
    }
};

// "Closing in N seconds" from 10 down to 1, then Results as it reaches 0.
TEST(AdScreen, CountsDownTenSecondsThenLeavesForResults) {
    AdWorld w;
    struct Row {
        int frames;
        const char* text;
    };
    const Row rows[] = {{0, "Closing in 10 seconds"}, {59, "Closing in 10 seconds"}, {60, "Closing in 9 seconds"},
                        {300, "Closing in 5 seconds"}, {540, "Closing in 1 seconds"}, {599, "Closing in 1 seconds"}};
    int ran = 0;
    for (const Row& r : rows) {
        for (; ran < r.frames; ++ran) w.frame();
        DrawnCanvas drawn;
        w.game.redraw(drawn);
        EXPECT_NE(std::find(drawn.texts.begin(), drawn.texts.end(), r.text), drawn.texts.end())
            << "after " << r.frames << " frames";
        EXPECT_EQ(w.game.screen(), Screen::Ad);
    }
    w.frame();
    EXPECT_EQ(w.game.screen(), Screen::Results);
}

TEST(AdScreen, ShowsThePictureOnlyWhenReadyAndTheGamesOwnCardBefore) {
    for (bool ready : {true, false}) {
        AdWorld w(ready);
        DrawnCanvas drawn;
        w.game.redraw(drawn);
        bool picture = std::any_of(drawn.images.begin(), drawn.images.end(), is_picture);
        bool card = std::count(drawn.images.begin(), drawn.images.end(), art_ids().ad_waiting) == 1;
        EXPECT_EQ(picture, ready);
        EXPECT_EQ(card, !ready);
    }
}

TEST(AdScreen, ATapOnTheReadyAdCountsAClickAndOpensItsTarget) {
    AdWorld w;
    w.tap_kind(Kind::AdView);
    EXPECT_EQ(w.game.screen(), Screen::Results);
    std::vector<Json> events, opened;
    for (const Json& c : w.services.take_calls()) {
        if (c["service"] == "analytics") events.push_back(c);
        if (c["service"] == "browser") opened.push_back(c);
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["label"], "Ad Click");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], "http://127.0.0.1:8080/about/music");
}

// Neither CloseAd, nor a tap on the game's own card, counts a click or
// opens anything; a press released in the very next frame is no tap yet.
TEST(AdScreen, CloseAndTheWaitingCardOnlyGoOn) {
    for (auto [ready, kind] : {std::pair{true, Kind::CloseAd}, std::pair{false, Kind::AdView}}) {
        AdWorld w(ready);
        Entity* e = w.game.first(kind);
        double x = e->x + 40, y = e->y + 40;
        w.press(x, y);
        w.release(x, y);
        EXPECT_EQ(w.game.screen(), Screen::Ad) << "a release in frame N + 1";
        w.press(x, y);
        w.frame();
        w.release(x, y);
        EXPECT_EQ(w.game.screen(), Screen::Results);
        Json calls = w.services.take_calls();
        for (const Json& c : calls) {
            EXPECT_NE(c["service"], "analytics") << c;
            EXPECT_NE(c["service"], "browser") << c;
        }
    }
}

TEST(AdScreen, TheKeysReachCloseAndTheAdAsATapWould) {
    for (Kind target : {Kind::CloseAd, Kind::AdView}) {
        AdWorld w;
        w.key(Key::Tab);
        for (int i = 0; i < 8 && w.game.focus != w.game.first(target)->id; ++i) w.key(Key::Tab);
        ASSERT_EQ(w.game.focus, w.game.first(target)->id);
        w.key(Key::Enter);
        EXPECT_EQ(w.game.screen(), Screen::Results);
        EXPECT_EQ(calls_of(w, "analytics").size(), target == Kind::AdView ? 1u : 0u);
    }
}

// The house ad only puts the run's Results off: the arrow and the Back key
// both lead on to them, whether a rating is due or not.
TEST(AdScreen, BackRules) {
    for (double rate : {0.0, 2.0, 3.0})
        for (bool key : {false, true}) {
            AdWorld w;
            w.game.state.rate = rate;
            if (key)
                w.back();
            else
                w.tap_kind(Kind::BtnTopBack);
            EXPECT_EQ(w.game.screen(), Screen::Results) << "rate " << rate << (key ? ", key" : ", arrow");
            EXPECT_EQ(w.game.state.rate, rate);
        }
}

// Runs ended online, one after another: the house ad comes before Results
// on the 4th, the 8th, ... counted run, when it is ready.
TEST(AdFlow, OneCountedOnlineRunInFourGoesByTheReadyAd) {
    QuizWorld w;
    w.game.state.online = 1;
    w.frame();
    w.services.set("pictures", "loaded", "1");
    w.game.state.adurl = "127.0.0.1:8080/about/music";
    std::string seen;
    for (int run = 1; run <= 9; ++run) {
        w.enter(Screen::Quiz);
        w.run().end_run(run != 6);  // the 6th ends by a time-out of question 30: not counted
        w.frame();
        seen += w.game.screen() == Screen::Ad ? 'A' : 'R';
    }
    EXPECT_EQ(seen, "RRRARRRRA");
}

TEST(AdFlow, NeverForGuestsNorWhileTheAdIsNotReady) {
    for (int variant = 0; variant < 3; ++variant) {
        QuizWorld w;
        w.game.state.online = variant == 0 ? 0 : 1;
        w.frame();
        w.services.set("pictures", "loaded", variant == 1 ? "0" : "1");
        if (variant != 2) w.game.state.adurl = "127.0.0.1:8080/about/music";
        for (int run = 1; run <= 4; ++run) {
            w.enter(Screen::Quiz);
            w.run().end_run(true);
            w.frame();
            EXPECT_EQ(w.game.screen(), Screen::Results) << "variant " << variant << ", run " << run;
        }
    }
}

// The run is settled and saved before the ad: however the player leaves it
// (the Back key while a rating is due, or the countdown), Results shows the
// run's score, medal and the star it earned, without counting it twice.
TEST(AdFlow, TheRunIsSavedBeforeTheAdAndShownAfterIt) {
    for (bool back : {true, false}) {
        SCOPED_TRACE(back ? "Back key" : "countdown");
        QuizWorld w("Hard");
        w.game.state.online = 1;
        w.frame();
        w.services.set("pictures", "loaded", "1");
        w.game.state.adurl = "127.0.0.1:8080/about/music";
        w.game.state.adshow = 1;
        w.game.state.rate = 0;
        w.game.state.points = 250;
        w.run().end_run(true);
        w.frame();
        ASSERT_EQ(w.game.screen(), Screen::Ad);
        EXPECT_EQ(w.game.state.stars, 1);
        EXPECT_EQ(w.game.state.CategoryScore[0], 250);
        ASSERT_TRUE(w.storage.files.count(kSaveFile));
        EXPECT_NE(w.storage.files[kSaveFile].find("stars=1"), std::string::npos);
        if (back)
            w.back();
        else
            w.frames(600);
        ASSERT_EQ(w.game.screen(), Screen::Results);
        EXPECT_EQ(w.game.state.stars, 1);
        EXPECT_EQ(w.game.state.points, 250);
        EXPECT_TRUE(w.game.exists(Kind::BigStar));
        EXPECT_EQ(w.game.first<FunResults>()->tier, 5);
    }
}

// The banner sits in the window's bottom-right corner: at the default 3:5
// window, design x 320 to 768 and y 1210 to 1280. On no screen may a control
// lie there, whatever the player's stars; the list's rows pass under the band
// at its foot instead, which takes the touch as the top bar does.
TEST(BannerCorner, HoldsNoControlOnAnyScreen) {
    const Screen screens[] = {Screen::Mode,       Screen::Main,    Screen::Instructions, Screen::About,
                              Screen::Categories, Screen::Difficulty, Screen::Quiz,      Screen::Results,
                              Screen::Rate,       Screen::Profile, Screen::Ad};
    for (Screen s : screens) {
        for (double online : {0.0, 1.0}) {
            SCOPED_TRACE(std::string(screen_name(s)) + (online == 1 ? " online" : " as a guest"));
            QuizWorld w;
            w.game.state.online = online;
            w.game.state.mode = online == 1 ? 2 : 1;
            w.game.state.stars = 50;
            w.enter(s);
            w.frames(60);
            for (double x = 322; x < 768; x += 16)
                for (double y = 1212; y < 1280; y += 8) {
                    InputFrame at;
                    at.x = x, at.y = y;
                    w.frame(at);
                    Entity* owner = touch_owner(w.game);
                    EXPECT_TRUE(!owner || owner->kind == Kind::ListFooter)
                        << kind_name(owner->kind) << " at " << x << ", " << y;
                }
        }
    }
}

TEST(BannerCorner, TheListsFootShieldsItsLastRowUntilItIsScrolledIntoView) {
    QuizWorld w;
    w.game.state.stars = 50;
    w.enter(Screen::Categories);
    w.frames(30);
    // Fashion, the last row, lies under the band at the list's top.
    w.press(690, 1257);
    w.frames(2);
    w.release(690, 1257);
    w.frames(2);
    EXPECT_EQ(w.game.screen(), Screen::Categories);
    InputFrame wheel;
    wheel.wheel = -10;
    w.frame(wheel);
    w.frames(60);
    Entity* fashion = nullptr;
    for (Entity* e : w.game.live())
        if (e->kind == Kind::CategoryPlay && static_cast<CategoryPlay*>(e)->Quiz == "Fashion") fashion = e;
    ASSERT_NE(fashion, nullptr);
    double on_screen = fashion->y - w.game.scroll_y + 85;
    ASSERT_LT(on_screen, 1200);
    w.press(690, on_screen);
    w.frames(2);
    w.release(690, on_screen);
    w.frames(2);
    EXPECT_EQ(w.game.screen(), Screen::Difficulty);
    EXPECT_EQ(w.game.state.quiz, "Fashion");
}

}  // namespace
}  // namespace quorl::test
