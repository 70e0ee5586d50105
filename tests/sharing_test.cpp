// Sharing a run or the game, and unlocking categories by inviting friends.
#include <gtest/gtest.h>

#include "categories/category_list.h"
#include "online/share_links.h"
#include "online/sharing.h"
#include "platform/desktop/link_gate.h"
#include "platform/public_host.h"
#include "quiz/results.h"
#include "runtime/save_file.h"
#include "tests/quiz_world.h"

namespace quorl::test {
namespace {

// Calls of one service and op, in order.
Json calls_of(const Json& calls, const std::string& service, const std::string& op) {
    Json out = Json::array();
    for (const Json& c : calls)
        if (c["service"] == service && c.value("op", "") == op) out.push_back(c);
    return out;
}

int shared_events(const Json& calls) {
    int n = 0;
    for (const Json& c : calls_of(calls, "analytics", "event")) n += c["label"] == "Shared";
    return n;
}

// Taps as a finger does: the press, a frame, the release.
template <class World>
void tap_on(World& w, const Entity& e, double dx = 0, double dy = 0) {
    double x = e.x - w.game.scroll_x + (dx ? dx : e.width() / 2);
    double y = e.y - w.game.scroll_y + (dy ? dy : e.height() / 2);
    w.press(x, y);
    w.frame();
    w.release(x, y);
}

struct ResultsWorld : QuizWorld {
    ResultsWorld(const std::string& difficulty, const std::string& quiz, double quizno, bool online = true)
        : QuizWorld(difficulty, quiz, quizno) {
        game.state.mode = online ? 2 : 1;
        game.state.online = online ? 1 : 0;
    }
    void finish(double points) {
        game.state.points = points;
        enter(Screen::Results);
        services.take_calls();
    }
    // Opens the overlay and releases over one of its network buttons.
    Json share_with(Kind network) {
        tap_on(*this, *game.first(Kind::BtnShare));
        tap_on(*this, *game.first(network));
        return services.take_calls();
    }
};

struct MainWorld : TestWorld {
    MainWorld() {
        game.start(Screen::Splash);
        while (game.screen() != Screen::Mode) frame();
        game.state.mode = 2;
        game.state.online = 1;
        enter(Screen::Main);
        services.take_calls();
    }
};

struct ShareCase {
    const char* name;
    const char* difficulty;
    const char* quiz;
    double quizno, points;
    const char* picture;
    const char* description;
    const char* tweet;
    const char* share_page;
};

const ShareCase kShareCases[] = {
    {"FractionalScoreAndAnAmpersand", "Medium", "Politics & History", 3, 22.5,
     "http://apps.quorlstudio.com.ng/apps/zmqt/image.php?text=I%20scored%2022.50pts%20on%20Politics%20%26%20History%20quiz!",
     "Play Vantel Quorl Quiz Challenge! I am ranked as a JJC. #whatsyourquorl",
     "https://mobile.twitter.com/compose/tweet?status=I%20scored%2022.50pts%20on%20%23VantelQuorl%20quiz.%20I%20am%20"
     "ranked%20as%20a%20JJC.%20%40VantelQuorl,%20%23whatsyourquorl%20https://qrl.ng/quiz",
     "https://plus.google.com/share?url=http%3A%2F%2Fapps.quorlstudio.com.ng%2Fapps%2Fzmqt%2Fimage.php%3Ftext%3D"
     "I%2520scored%252022.50pts%2520on%2520Politics%2520%2526%2520History%2520quiz%21"},
    {"WholeScoreAndARankWithSpaces", "Hard", "Football", 0, 160,
     "http://apps.quorlstudio.com.ng/apps/zmqt/image.php?text=I%20scored%20160pts%20on%20Football%20quiz!",
     "Play Vantel Quorl Quiz Challenge! I am ranked as a OGA AT THE TOP. #whatsyourquorl",
     "https://mobile.twitter.com/compose/tweet?status=I%20scored%20160pts%20on%20%23VantelQuorl%20quiz.%20I%20am%20"
     "ranked%20as%20a%20OGA%20AT%20THE%20TOP.%20%40VantelQuorl,%20%23whatsyourquorl%20https://qrl.ng/quiz",
     "https://plus.google.com/share?url=http%3A%2F%2Fapps.quorlstudio.com.ng%2Fapps%2Fzmqt%2Fimage.php%3Ftext%3D"
     "I%2520scored%2520160pts%2520on%2520Football%2520quiz%21"},
};

class ShareOnResults : public ::testing::TestWithParam<ShareCase> {};

// Each network shares the finished run exactly as written, and on Results
// closes the whole overlay. Every link passes the link gate.
TEST_P(ShareOnResults, LinksAndFeedKeysAreExact) {
    const ShareCase& c = GetParam();
    ResultsWorld w(c.difficulty, c.quiz, c.quizno);
    w.services.set("facebook", "status", "AUTHORISED");
    w.finish(c.points);

    Json feeds = calls_of(w.share_with(Kind::Facebook), "facebook", "feed");
    ASSERT_EQ(feeds.size(), 1u);
    EXPECT_EQ(feeds[0]["keys"], (Json{{"picture", c.picture},
                                      {"link", "https://www.facebook.com/vantelquorl"},
                                      {"name", "Vantel Quorl Quiz Challenge"},
                                      {"caption", "Vantel Quorl"},
                                      {"description", c.description}}));
    EXPECT_FALSE(w.game.exists(Kind::Shade));

    Json tweets = calls_of(w.share_with(Kind::Twitter), "browser", "open");
    ASSERT_EQ(tweets.size(), 1u);
    EXPECT_EQ(tweets[0]["url"], c.tweet);
    Json pages = calls_of(w.share_with(Kind::Instagram), "browser", "open");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]["url"], c.share_page);
    for (Kind k : {Kind::Shade, Kind::ShadeSocial, Kind::Facebook, Kind::Twitter, Kind::Instagram})
        EXPECT_FALSE(w.game.exists(k));
    for (const char* link : {c.picture, c.tweet, c.share_page}) EXPECT_EQ(refuse_link(link), std::nullopt) << link;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareOnResults, ::testing::ValuesIn(kShareCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Main's social tab shares the generic invitation, and closes nothing.
TEST(Sharing, MainSharesTheGenericTextsAndKeepsTheOverlay) {
    MainWorld w;
    w.services.set("facebook", "status", "AUTHORISED");
    tap_on(w, *w.game.first(Kind::BtnShare));
    ASSERT_TRUE(w.game.exists(Kind::Shade));
    for (Kind k : {Kind::Facebook, Kind::Twitter, Kind::Instagram}) tap_on(w, *w.game.first(k));
    Json calls = w.services.take_calls();
    EXPECT_EQ(shared_events(calls), 1);
    Json feeds = calls_of(calls, "facebook", "feed");
    ASSERT_EQ(feeds.size(), 1u);
    EXPECT_EQ(feeds[0]["keys"]["picture"],
              "http://apps.quorlstudio.com.ng/apps/zmqt/image.php?text=Vantel%20Quorl%20Quiz%20Challenge");
    EXPECT_EQ(feeds[0]["keys"]["description"], "Play Vantel Quorl Quiz Challenge! #whatsyourquorl");
    Json opened = calls_of(calls, "browser", "open");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]["url"],
              "https://mobile.twitter.com/compose/tweet?status=Play%20Vantel%20Quorl%20Quiz%20Challenge!%20%40VantelQuorl,"
              "%20%23whatsyourquorl%20https://qrl.ng/quiz");
    EXPECT_EQ(opened[1]["url"], "https://plus.google.com/share?url=https://www.vantelquorl.com.ng");
    EXPECT_TRUE(w.game.exists(Kind::Shade));
    EXPECT_TRUE(w.game.exists(Kind::Facebook));
}

TEST(Sharing, GuestsHaveNoShareButton) {
    ResultsWorld w("Hard", "Football", 0, false);
    w.finish(100);
    Entity* share = w.game.first(Kind::BtnShare);
    EXPECT_FALSE(share->visible);
    tap_on(w, *share);
    EXPECT_FALSE(w.game.exists(Kind::Shade));
    EXPECT_EQ(w.services.take_calls().size(), 0u);
}

// A second tap on Share while the overlay is open (here by a key's tap,
// which reaches the button under the shade) still counts, but opens no
// second overlay. The shade's release closes it; the card's blank area and
// the buttons do not reach the shade.
TEST(Sharing, OneOverlayAtMostAndTheShadeClosesIt) {
    ResultsWorld w("Hard", "Football", 0);
    w.finish(100);
    Entity* share = w.game.first(Kind::BtnShare);
    tap_on(w, *share);
    w.game.key_tap(*share, share->x + 10, share->y + 10);
    EXPECT_EQ(shared_events(w.services.take_calls()), 2);
    int shades = 0;
    for (Entity* e : w.game.live()) shades += e->kind == Kind::Shade;
    EXPECT_EQ(shades, 1);

    Entity* card = w.game.first(Kind::ShadeSocial);
    tap_on(w, *card, 40, 200);
    EXPECT_TRUE(w.game.exists(Kind::Shade));
    tap_on(w, *w.game.first(Kind::Shade), Shade::kCloseX + 32, Shade::kCloseY + 32);
    EXPECT_FALSE(w.game.exists(Kind::Shade));
    tap_on(w, *share);
    tap_on(w, *w.game.first(Kind::Shade), 384, 1200);
    EXPECT_FALSE(w.game.exists(Kind::ShadeSocial));
    // Play Again lay under the shade: the release closed the overlay only.
    EXPECT_EQ(w.game.screen(), Screen::Results);
}

// Not logged in: the login, then a status read every 30 frames; a further tap
// asks again and counts afresh; the post at the first "AUTHORISED", with no
// tap, and on Results the overlay closes.
TEST(SocialLoginPoll, FacebookPostsAtTheFirstAuthorisedRead) {
    ResultsWorld w("Hard", "Football", 0);
    w.finish(100);
    tap_on(w, *w.game.first(Kind::BtnShare));
    Entity* fb = w.game.first(Kind::Facebook);
    tap_on(w, *fb);
    Json logins = calls_of(w.services.take_calls(), "facebook", "login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["permissions"], (Json{"public_profile", "user_friends"}));
    EXPECT_EQ(fb->alarm[0], 30);
    w.services.set("facebook", "status", "FAILED");
    w.frames(30);
    EXPECT_EQ(fb->alarm[0], 30);  // read, failed, and set again
    w.frames(10);
    tap_on(w, *fb);
    EXPECT_EQ(calls_of(w.services.take_calls(), "facebook", "login").size(), 1u);
    EXPECT_EQ(fb->alarm[0], 30);
    w.services.set("facebook", "status", "AUTHORISED");
    w.frames(29);
    EXPECT_TRUE(calls_of(w.services.take_calls(), "facebook", "feed").empty());
    w.frame();
    EXPECT_EQ(calls_of(w.services.take_calls(), "facebook", "feed").size(), 1u);
    EXPECT_FALSE(w.game.exists(Kind::Shade));
}

TEST(SocialLoginPoll, ClosingTheOverlayEndsThePoll) {
    ResultsWorld w("Hard", "Football", 0);
    w.finish(100);
    tap_on(w, *w.game.first(Kind::BtnShare));
    tap_on(w, *w.game.first(Kind::Facebook));
    tap_on(w, *w.game.first(Kind::Shade), 384, 1200);
    w.services.set("facebook", "status", "AUTHORISED");
    w.frames(90);
    Json calls = w.services.take_calls();
    EXPECT_EQ(calls_of(calls, "facebook", "login").size(), 1u);
    EXPECT_TRUE(calls_of(calls, "facebook", "feed").empty());
}

// The keys walk only the overlay while it is open, from Facebook, and Enter
// acts as a tap does.
TEST(Sharing, TheKeysWalkTheOverlay) {
    ResultsWorld w("Hard", "Football", 0);
    w.finish(100);
    Entity* share = w.game.first(Kind::BtnShare);
    w.game.key_tap(*share, share->x + 10, share->y + 10);
    w.frame();
    w.key(Key::Tab);
    EXPECT_EQ(w.game.focus, w.game.first(Kind::Facebook)->id);
    w.key(Key::Tab);
    w.key(Key::Tab);
    w.key(Key::Tab);
    EXPECT_EQ(w.game.focus, w.game.first(Kind::Shade)->id);
    w.key(Key::Tab);
    w.key(Key::Tab);
    EXPECT_EQ(w.game.focus, w.game.first(Kind::Twitter)->id);
    w.key(Key::Enter);
    EXPECT_EQ(calls_of(w.services.take_calls(), "browser", "open").size(), 1u);
    EXPECT_FALSE(w.game.exists(Kind::Shade));
}

struct InviteWorld : TestWorld {
    explicit InviteWorld(bool online = true) {
        game.start(Screen::Splash);
        while (game.screen() != Screen::Mode) frame();
        game.state.mode = online ? 2 : 1;
        game.state.online = online ? 1 : 0;
        enter(Screen::Categories);
        frame();
        services.take_calls();
    }
    CategoryFun& list() { return *game.first<CategoryFun>(); }
    bool playable(const std::string& name) {
        for (Entity* e : game.live())
            if (e->kind == Kind::CategoryPlay && static_cast<CategoryPlay*>(e)->Quiz == name) return true;
        return false;
    }
    // The unlock button of the Music row, the first locked one.
    void tap_unlock() { tap_on(*this, *game.first(Kind::CategoryUnlock), 690, 85); }
};

TEST(Invitations, ThreeFriendsGiveThreeStarsOnceAndTheyAreKept) {
    InviteWorld w;
    w.services.set("facebook", "status", "AUTHORISED");
    w.services.set("facebook", "invite-recipients", "3");
    w.enter(Screen::Categories);  // the status is read as the list opens
    w.frame();
    w.tap_unlock();
    Json calls = w.services.take_calls();
    Json invites = calls_of(calls, "facebook", "invite");
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0]["args"], (Json{{"title", "Vantel Quorl Quiz"},
                                        {"message", "Play Vantel Quorl Quiz Challenge with me!"},
                                        {"icon", "http://apps.quorlstudio.com.ng/apps/zmqt/icon.png"},
                                        {"data", ""}}));
    EXPECT_EQ(calls_of(calls, "analytics", "event")[0]["label"], "Unlock Quiz");
    EXPECT_EQ(w.list().map->at("to").size(), 3u);
    EXPECT_EQ(w.game.state.stars, 0);
    w.frame();
    EXPECT_EQ(w.game.state.stars, 3);
    EXPECT_TRUE(w.playable("Music"));
    EXPECT_FALSE(w.playable("Fashion"));
    EXPECT_TRUE(w.list().map->empty());
    w.frames(5);
    EXPECT_EQ(w.game.state.stars, 3);

    // Kept at once: a new start reads them back.
    TestWorld again;
    again.storage.files = w.storage.files;
    again.game.start(Screen::Splash);
    while (again.game.screen() != Screen::Mode) again.frame();
    EXPECT_EQ(again.game.state.stars, 3);
}

TEST(Invitations, NotLoggedInTheInviteFollowsTheLogin) {
    InviteWorld w;
    w.tap_unlock();
    EXPECT_EQ(calls_of(w.services.take_calls(), "facebook", "login").size(), 1u);
    EXPECT_EQ(w.list().login.loggedin, 0);
    w.services.set("facebook", "status", "AUTHORISED");
    w.frames(29);
    EXPECT_TRUE(calls_of(w.services.take_calls(), "facebook", "invite").empty());
    w.frame();
    EXPECT_EQ(calls_of(w.services.take_calls(), "facebook", "invite").size(), 1u);
    EXPECT_EQ(w.list().login.loggedin, 1);
    // A cancelled invite (no outcome) gives nothing.
    w.frames(3);
    EXPECT_EQ(w.game.state.stars, 0);
}

TEST(Invitations, GuestsAndAnOutcomeAfterTheVisitGetNothing) {
    InviteWorld guest(false);
    guest.services.set("facebook", "status", "AUTHORISED");
    guest.tap_unlock();
    EXPECT_EQ(guest.services.take_calls().size(), 0u);

    InviteWorld w;
    auto map = w.list().map;
    std::weak_ptr<Json> kept = map;
    map.reset();
    w.services.set("facebook", "invite-recipients", "2");
    w.game.platform.social->invite(invite_args(w.game.settings), w.list().map);
    w.enter(Screen::Main);
    EXPECT_TRUE(kept.expired());
    w.frames(2);
    EXPECT_EQ(w.game.state.stars, 0);
}


TEST(PublicHost, OnlyHostsOthersCanReachArePublic) {
    const std::pair<const char*, bool> kHosts[] = {
        {"apps.quorlstudio.com.ng", true},  {"quiz.example.com:8443", true}, {"8.8.8.8", true},
        {"[2001:db8::1]:80", true},         {"QUIZ.Example.COM.", true},     {"127.0.0.1:41234", false},
        {"127.1", false},                   {"0x7f000001", false},           {"localhost:8080", false},
        {"studio.localhost", false},        {"[::1]:8080", false},           {"::1", false},
        {"[::ffff:192.168.1.4]", false},    {"[fe80::1]", false},            {"[fd12::5]", false},
        {"10.0.0.2", false},                {"172.16.4.1", false},           {"172.32.0.1", true},
        {"192.168.1.4:8080", false},        {"169.254.1.1", false},          {"100.64.0.9", false},
        {"0.0.0.0:80", false},              {"224.0.0.1", false},            {"studio:8080", false},
        {"printer.local", false},           {"box.lan", false},              {"host.home.arpa", false},
        {"", false},                        {"999.1.1.1", false},
    };
    for (const auto& [host, reachable] : kHosts) EXPECT_EQ(public_host(host), reachable) << host;
}

// Every host named in a text, however often percent-encoded: what follows
// "://" up to the path, the query or the end.
std::vector<std::string> hosts_in(std::string text) {
    std::vector<std::string> hosts;
    for (int round = 0; round < 4; ++round) {
        for (std::size_t at = text.find("://"); at != std::string::npos; at = text.find("://", at + 3)) {
            std::size_t end = text.find_first_of("/?#&, ", at + 3);
            hosts.push_back(text.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3));
        }
        std::string decoded;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                decoded += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                decoded += text[i];
            }
        }
        text = decoded;
    }
    return hosts;
}

// Everything the share buttons and the invitation hand on: the links opened,
// every value of the feed post and of the invitation.
std::vector<std::string> handed_on(const Json& calls) {
    std::vector<std::string> out;
    for (const Json& c : calls_of(calls, "browser", "open")) out.push_back(c["url"]);
    for (const Json& c : calls_of(calls, "facebook", "feed"))
        for (const auto& [k, v] : c["keys"].items()) out.push_back(v.get<std::string>());
    for (const Json& c : calls_of(calls, "facebook", "invite"))
        for (const auto& [k, v] : c["args"].items()) out.push_back(v.get<std::string>());
    return out;
}

// The game as it is with only its own service: the studio host is the
// player's own computer, and no public host is built in.
void embedded_only(Game& g) {
    g.settings.studio_web_host = "127.0.0.1:41234";
    g.settings.public_studio_host = "";
}

// With only its own service, no share, feed post or invitation names the
// player's computer: the texts go without the picture, the share page leads
// to the sponsor's site, the invitation has no icon. Every button of the
// overlay on Results and on Main, and the unlock's invitation, are read.
TEST(SharingEmbeddedOnly, NothingHandedOnNamesTheOwnComputer) {
    Json calls = Json::array();
    auto take = [&calls](TestWorld& w) {
        for (const Json& c : w.services.take_calls()) calls.push_back(c);
    };
    ResultsWorld results("Medium", "Politics & History", 3);
    embedded_only(results.game);
    results.services.set("facebook", "status", "AUTHORISED");
    results.finish(22.5);
    for (Kind k : {Kind::Facebook, Kind::Twitter, Kind::Instagram})
        for (const Json& c : results.share_with(k)) calls.push_back(c);
    MainWorld main;
    embedded_only(main.game);
    main.services.set("facebook", "status", "AUTHORISED");
    tap_on(main, *main.game.first(Kind::BtnShare));
    for (Kind k : {Kind::Facebook, Kind::Twitter, Kind::Instagram}) tap_on(main, *main.game.first(k));
    take(main);
    InviteWorld invite;
    embedded_only(invite.game);
    invite.services.set("facebook", "status", "AUTHORISED");
    invite.enter(Screen::Categories);
    invite.frame();
    invite.tap_unlock();
    take(invite);

    EXPECT_EQ(calls_of(calls, "browser", "open").size(), 4u);
    EXPECT_EQ(calls_of(calls, "facebook", "feed").size(), 2u);
    ASSERT_EQ(calls_of(calls, "facebook", "invite").size(), 1u);
    std::vector<std::string> texts = handed_on(calls);
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << text;
        for (const std::string& host : hosts_in(text)) EXPECT_TRUE(public_host(host)) << host << " in " << text;
    }
    for (const Json& feed : calls_of(calls, "facebook", "feed")) {
        EXPECT_FALSE(feed["keys"].contains("picture"));
        EXPECT_TRUE(feed["keys"].contains("description"));
    }
    Json opened = calls_of(calls, "browser", "open");
    EXPECT_EQ(opened[1]["url"], "https://plus.google.com/share?url=https://www.vantelquorl.com.ng");
    EXPECT_FALSE(calls_of(calls, "facebook", "invite")[0]["args"].contains("icon"));
}

// With only its own service the run's picture goes nowhere: on Results the
// overlay offers to keep it as a file to attach instead, once at a time,
// and says where it went. With a public host, or off Results, it is not there.
TEST(SharingEmbeddedOnly, OnResultsThePictureIsSavedToAttach) {
    ResultsWorld w("Medium", "Politics & History", 3);
    embedded_only(w.game);
    w.finish(22.5);
    tap_on(w, *w.game.first(Kind::BtnShare));
    Entity* save = w.game.first(Kind::SaveCard);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->x, SaveCard::kX);
    tap_on(w, *save);
    tap_on(w, *save);
    Json saves = calls_of(w.services.take_calls(), "http", "save_picture");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["url"],
              "http://127.0.0.1:41234/apps/zmqt/image.php?text=I%20scored%2022.50pts%20on%20Politics%20%26%20History%20quiz!");
    EXPECT_EQ(saves[0]["name"], "Quorl Quiz score");
    EXPECT_TRUE(w.game.exists(Kind::Shade));  // the overlay stays, to share the text next

    // Another program's answer is not this one's.
    w.game.platform.replies->push_back({Channel::Http, {{"id", 999}, {"status", 0}, {"path", "/x.png"}}});
    w.frame();
    EXPECT_TRUE(calls_of(w.services.take_calls(), "dialog", "message").empty());
    w.game.platform.replies->push_back(
        {Channel::Http, {{"id", saves[0]["id"]}, {"status", 0}, {"path", "/home/ada/Pictures/Quorl Quiz score.png"}}});
    w.frame();
    Json told = calls_of(w.services.take_calls(), "dialog", "message");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["text"],
              "The picture of your score is saved as /home/ada/Pictures/Quorl Quiz score.png to attach to your post.");
    tap_on(w, *save);
    Json again = calls_of(w.services.take_calls(), "http", "save_picture");
    ASSERT_EQ(again.size(), 1u);
    w.game.platform.replies->push_back({Channel::Http, {{"id", again[0]["id"]}, {"status", -1}, {"error", "no"}}});
    w.frame();
    told = calls_of(w.services.take_calls(), "dialog", "message");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["text"], "The picture of your score could not be saved.");
    tap_on(w, *w.game.first(Kind::Shade), 384, 1200);
    EXPECT_FALSE(w.game.exists(Kind::SaveCard));

    ResultsWorld shared("Medium", "Football", 0);
    shared.game.settings.public_studio_host = "quiz.example.com";
    shared.game.settings.studio_web_host = "127.0.0.1:41234";
    shared.finish(100);
    tap_on(shared, *shared.game.first(Kind::BtnShare));
    EXPECT_FALSE(shared.game.exists(Kind::SaveCard));
    MainWorld main;
    embedded_only(main.game);
    tap_on(main, *main.game.first(Kind::BtnShare));
    EXPECT_TRUE(main.game.exists(Kind::Shade));
    EXPECT_FALSE(main.game.exists(Kind::SaveCard));
}

// A studio host on the player's network is no better than the own computer;
// a public host built in is named by every share, whatever service the game
// plays against.
TEST(SharingEmbeddedOnly, APublicStudioHostIsWhatSharesName) {
    const std::pair<const char*, const char*> kHosts[] = {
        {"192.168.1.20:8080", ""},
        {"localhost:8080", ""},
        {"127.0.0.1:41234", "quiz.example.com"},
        {"quiz.example.com", ""},
    };
    for (const auto& [studio, built_in] : kHosts) {
        Settings s;
        s.studio_web_host = studio;
        s.public_studio_host = built_in;
        SharedRun run{160, "Football", "JJC"};
        std::string shared = *built_in ? built_in : public_host(studio) ? studio : "";
        EXPECT_EQ(shared_studio_host(s), shared) << studio;
        if (shared.empty()) {
            EXPECT_EQ(share_image_link(s, &run), "") << studio;
            EXPECT_EQ(share_page_link(s, &run), "https://plus.google.com/share?url=https://www.vantelquorl.com.ng");
            continue;
        }
        EXPECT_EQ(share_image_link(s, &run),
                  "http://" + shared + "/apps/zmqt/image.php?text=I%20scored%20160pts%20on%20Football%20quiz!");
        EXPECT_EQ(share_page_link(s, &run), "https://plus.google.com/share?url=http%3A%2F%2F" + shared +
                                                "%2Fapps%2Fzmqt%2Fimage.php%3Ftext%3DI%2520scored%2520160pts%2520on%"
                                                "2520Football%2520quiz%21");
        EXPECT_EQ(feed_keys(s, nullptr)["picture"],
                  "http://" + shared + "/apps/zmqt/image.php?text=Vantel%20Quorl%20Quiz%20Challenge");
        EXPECT_EQ(invite_args(s)["icon"], "http://" + shared + "/apps/zmqt/icon.png");
    }
}

}  // namespace
}  // namespace quorl::test
