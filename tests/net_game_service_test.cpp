// The desktop game service and usage events against a stand-in of the
// studio service: what the game is handed back, what is kept on disk, and
// what a hostile or absent service can and cannot do.
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include <sys/stat.h>

#include "tests/net/client_world.h"
#include "tests/net/hostile_server.h"
#include "tests/net/service_standin.h"

namespace quorl::test {
namespace {

using namespace std::chrono_literals;

mode_t mode_of(const std::string& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

class GameServiceClient : public ::testing::Test {
protected:
    ServiceStandIn service;
};

TEST_F(GameServiceClient, SigningInKeepsTheTokenPrivatelyAndNamesThePlayer) {
    std::string dir = fresh_dir("sign-in");
    Client c(service.host(), dir);
    c.game().sign_in();
    EXPECT_TRUE(c.game().sign_in_wanted());
    EXPECT_FALSE(c.game().signed_in());

    ASSERT_TRUE(c.game().sign_in_as("Chiamaka"));
    ASSERT_TRUE(c.wait_replies(2));
    EXPECT_EQ(c.reply(0), (Json{{"type", "sign_in"}, {"ok", true}}));
    EXPECT_EQ(c.reply(1)["type"], "player_info");
    EXPECT_EQ(c.reply(1)["name"], "Chiamaka");
    EXPECT_TRUE(c.replies[1].channel == Channel::Social);
    EXPECT_TRUE(c.game().signed_in());
    EXPECT_FALSE(c.game().sign_in_wanted());

    const std::string file = dir + "/service.token";
    EXPECT_EQ(mode_of(file), 0600u);
    std::string kept = read_whole_file(file).value_or("");
    EXPECT_NE(kept.find("token=" + c.game().token()), std::string::npos);
    for (const std::string& line : c.log.lines) EXPECT_EQ(line.find(c.game().token()), std::string::npos);
}

TEST_F(GameServiceClient, TheNextStartChecksTheKeptTokenAndDropsAnEndedOne) {
    std::string dir = fresh_dir("resume");
    std::string device;
    {
        Client first(service.host(), dir);
        first.game().sign_in_as("Tunde");
        ASSERT_TRUE(first.wait_replies(2));
        device = read_kept_session(dir, "127.0.0.1")->device;
    }
    {
        Client again(service.host(), dir);
        again.game().resume();
        ASSERT_TRUE(again.wait_replies(1));
        EXPECT_EQ(again.reply(0)["type"], "player_info");
        EXPECT_EQ(again.reply(0)["name"], "Tunde");
        EXPECT_TRUE(again.game().signed_in());
    }
    service.end_tokens();
    Client later(service.host(), dir);
    later.game().resume();
    ASSERT_TRUE(later.idle());
    EXPECT_FALSE(later.game().signed_in());
    EXPECT_TRUE(later.replies.empty());
    EXPECT_EQ(later.told, std::vector<std::string>{kSignedOut}) << "the player hears they were signed out";
    std::optional<KeptSession> kept = read_kept_session(dir, "127.0.0.1");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->token, "");
    // The same computer signs in as the same player next time.
    EXPECT_EQ(kept->device, device);
}

// A sign-in is kept for each service, by its host: playing on another one
// (--studio-host) and coming back finds the first one still signed in, and
// the game's own service keeps its sign-in whatever port it has.
TEST_F(GameServiceClient, EachServiceKeepsItsOwnSignIn) {
    ServiceStandIn other;
    std::string dir = fresh_dir("per-service");
    const std::string elsewhere = "localhost:" + other.host().substr(other.host().find(':') + 1);
    {
        Client here(service.host(), dir);
        here.game().sign_in_as("Ada");
        ASSERT_TRUE(here.wait_replies(2));
    }
    {
        Client there(elsewhere, dir);
        there.game().resume();
        ASSERT_TRUE(there.idle());
        EXPECT_FALSE(there.game().signed_in()) << "another service's token was tried";
        there.game().sign_in_as("Bo");
        ASSERT_TRUE(there.wait_replies(2));
        EXPECT_TRUE(there.told.empty());
    }
    for (const auto& [host, name] : {std::pair{service.host(), "Ada"}, std::pair{elsewhere, "Bo"}}) {
        Client back(host, dir);
        back.game().resume();
        ASSERT_TRUE(back.wait_replies(1)) << host;
        EXPECT_EQ(back.reply(0)["name"], name) << host;
        EXPECT_TRUE(back.game().signed_in()) << host;
    }
    EXPECT_EQ(mode_of(dir + "/service.token"), 0600u);
}

TEST(KeptSession, OneSignInPerServiceAndAnOlderFileIsRead) {
    std::string dir = fresh_dir("kept");
    const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
    ASSERT_TRUE(write_kept_session(dir, kOwnServiceKey, {"desktop-1", a}));
    ASSERT_TRUE(write_kept_session(dir, "studio.example", {"desktop-1", b}));
    EXPECT_EQ(read_kept_session(dir, kOwnServiceKey)->token, a);
    EXPECT_EQ(read_kept_session(dir, "studio.example")->token, b);
    EXPECT_EQ(read_kept_session(dir, "other.example")->token, "");
    EXPECT_EQ(read_kept_session(dir, "other.example")->device, "desktop-1");
    ASSERT_TRUE(write_kept_session(dir, kOwnServiceKey, {"desktop-1", ""}));
    EXPECT_EQ(read_kept_session(dir, kOwnServiceKey)->token, "");
    EXPECT_EQ(read_kept_session(dir, "studio.example")->token, b) << "signing out of one kept the other";
    EXPECT_FALSE(write_kept_session(dir, "bad\nkey", {"desktop-1", c}));

    // An older game's file: one token, no service named.
    ASSERT_TRUE(replace_file_atomic(dir, kSessionFile, "device=desktop-2\ntoken=" + c + "\n", 0600));
    EXPECT_EQ(read_kept_session(dir, kOwnServiceKey)->token, c);
    EXPECT_TRUE(read_kept_session(dir, kOwnServiceKey)->unnamed);
    ASSERT_TRUE(write_kept_session(dir, "studio.example", {"desktop-2", b}));
    EXPECT_EQ(read_kept_session(dir, "studio.example")->token, b);
    EXPECT_EQ(read_kept_session(dir, kOwnServiceKey)->token, c) << "another service's sign-in took the older token";
    // The own service takes it (its check went through), and it is its own.
    ASSERT_TRUE(write_kept_session(dir, kOwnServiceKey, {"desktop-2", c, false}));
    EXPECT_FALSE(read_kept_session(dir, "other.example")->unnamed);
    EXPECT_EQ(read_kept_session(dir, "other.example")->token, "");
    EXPECT_EQ(read_kept_session(dir, kOwnServiceKey)->token, c);
    // One that found it was not theirs gives it up, for good.
    ASSERT_TRUE(replace_file_atomic(dir, kSessionFile, "device=desktop-2\ntoken=" + c + "\n", 0600));
    ASSERT_TRUE(write_kept_session(dir, "studio.example", {"desktop-2", "", true}));
    EXPECT_EQ(read_kept_session(dir, "studio.example")->token, "");

    for (const auto& [host, key] : std::vector<std::pair<std::string, std::string>>{
             {"Studio.Example:8080", "studio.example"},
             {"studio.example", "studio.example"},
             {"127.0.0.1:39123", "127.0.0.1"},
             {"[::1]:8080", "[::1]"},
             {"own", ""},
             {"bad host", ""}})
        EXPECT_EQ(session_key(host), key) << host;
}

TEST_F(GameServiceClient, AServiceThatIsDownAtStartKeepsTheTokenForLater) {
    std::string dir = fresh_dir("down");
    {
        Client first(service.host(), dir);
        first.game().sign_in_as("Ngozi");
        ASSERT_TRUE(first.wait_replies(2));
    }
    HostileServer down;  // answers 404 to everything: not the service
    Client c(down.host_port(), dir);
    c.game().resume();
    ASSERT_TRUE(c.idle());
    EXPECT_FALSE(c.game().signed_in());
    EXPECT_FALSE(read_kept_session(dir, "127.0.0.1")->token.empty());
}

TEST_F(GameServiceClient, ScoresTheLeaderboardAndPicturesComeBackAsReplies) {
    Client ada(service.host(), fresh_dir("ada")), bayo(service.host(), fresh_dir("bayo"));
    ada.game().sign_in_as("Ada");
    bayo.game().sign_in_as("Bayo");
    ASSERT_TRUE(ada.wait_replies(2) && bayo.wait_replies(2));
    ada.game().post_score("CgkQuorlQuizTotalPoints", 22.5);
    bayo.game().post_score("CgkQuorlQuizTotalPoints", 415);
    ada.game().post_score("CgkQuorlQuizTotalPoints", 10);
    ASSERT_TRUE(ada.wait_replies(4) && bayo.wait_replies(3));
    EXPECT_EQ(ada.reply(3), (Json{{"type", "score_posted"}, {"leaderboard", "CgkQuorlQuizTotalPoints"},
                                  {"ok", true}, {"best", 22.5}}));

    ada.game().load_leaderboard("CgkQuorlQuizTotalPoints", 1, 100, 0);
    ASSERT_TRUE(ada.wait_replies(5));
    Json board = ada.reply(4);
    EXPECT_EQ(board["type"], "leaderboard");
    EXPECT_EQ(board["leaderboard"], "CgkQuorlQuizTotalPoints");
    ASSERT_EQ(board["count"], 2);
    EXPECT_EQ(board["entries"][0]["name"], "Bayo");
    EXPECT_EQ(board["entries"][0]["rank"], 1);
    EXPECT_EQ(board["entries"][1]["score"], 22.5);

    std::string id = board["entries"][0]["player_id"];
    ada.game().load_picture(id);
    ada.game().load_picture("../../etc/passwd");
    ASSERT_TRUE(ada.wait_replies(7));
    EXPECT_EQ(ada.reply(5), (Json{{"type", "picture"}, {"player_id", "../../etc/passwd"}, {"ok", false},
                                  {"error", "not a player id"}}));
    EXPECT_EQ(ada.reply(6), (Json{{"type", "picture"}, {"player_id", id}, {"ok", true}}));
    EXPECT_EQ(ada.images.size("picture/" + id), std::make_pair(128, 128));
    for (const std::string& p : service.paths()) EXPECT_EQ(p.find(".."), std::string::npos) << p;
}

TEST_F(GameServiceClient, SignOutEndsTheTokenOnTheServiceToo) {
    std::string dir = fresh_dir("sign-out");
    Client c(service.host(), dir);
    c.game().sign_in_as("Emeka");
    ASSERT_TRUE(c.wait_replies(2));
    c.game().sign_out();
    EXPECT_FALSE(c.game().signed_in());
    ASSERT_TRUE(c.idle());
    EXPECT_EQ(service.paths().back(), "DELETE /api/v1/sessions/current");
    EXPECT_EQ(read_kept_session(dir, "127.0.0.1")->token, "");
    c.game().post_score("CgkQuorlQuizTotalPoints", 5);
    ASSERT_TRUE(c.wait_replies(3));
    EXPECT_EQ(c.reply(2)["ok"], false);
}

TEST_F(GameServiceClient, TheLeaderboardDisplayOpensThroughTheLinkGate) {
    Client c(service.host(), fresh_dir("display"));
    c.game().show_leaderboards();
    EXPECT_EQ(c.opened, std::vector<std::string>{"http://" + service.host() + "/leaderboards/CgkQuorlQuizTotalPoints"});
    Client odd("good.example@evil.example", fresh_dir("display-odd"));
    odd.game().show_leaderboards();
    EXPECT_TRUE(odd.opened.empty());
}

struct HostileAnswer {
    const char* name;
    int status;
    std::string body;
};

void PrintTo(const HostileAnswer& c, std::ostream* os) { *os << c.name; }

class HostileService : public ::testing::TestWithParam<HostileAnswer> {};

// Whatever the service says, the game gets replies of the contract's shapes
// or none, and the client stays signed in only on a real token.
TEST_P(HostileService, AnswersOfTheWrongShapeNeverReachTheGameAsTheirOwn) {
    const HostileAnswer& h = GetParam();
    ServiceStandIn service;
    Client c(service.host(), fresh_dir(std::string("hostile-") + h.name));
    c.game().sign_in_as("Funke");
    ASSERT_TRUE(c.wait_replies(2));
    service.intercept = [&](const httplib::Request&, httplib::Response& res) {
        res.status = h.status;
        res.set_content(h.body, "application/json");
        return true;
    };
    c.game().load_leaderboard("CgkQuorlQuizTotalPoints", 1, 100, 0);
    c.game().post_score("CgkQuorlQuizTotalPoints", 30);
    c.game().load_picture("p0000000000000001");
    ASSERT_TRUE(c.idle());
    for (std::size_t i = 2; i < c.replies.size(); ++i) {
        Json r = c.reply(i);
        if (r["type"] == "leaderboard") {
            ASSERT_TRUE(r["entries"].is_array());
            EXPECT_EQ(r["count"], r["entries"].size());
            for (const Json& e : r["entries"]) {
                EXPECT_TRUE(e["name"].is_string() && e["player_id"].is_string());
                EXPECT_TRUE(e["rank"].is_number() && e["score"].is_number());
            }
        } else if (r["type"] == "score_posted") {
            if (r["ok"] == true) {
                EXPECT_TRUE(r["best"].is_number());
            }
        } else {
            EXPECT_EQ(r["type"], "picture");
            EXPECT_EQ(r["ok"], false);
        }
        EXPECT_NO_THROW(r.dump());
    }
    // The sign-in's answer is checked the same way.
    c.game().sign_out();
    c.replies.clear();
    c.game().sign_in_as("Funke");
    ASSERT_TRUE(c.wait_replies(1));
    EXPECT_EQ(c.reply(0)["type"], "sign_in");
    EXPECT_EQ(c.reply(0)["ok"], false);
    EXPECT_FALSE(c.game().signed_in());
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileService,
    ::testing::Values(
        HostileAnswer{"not_json", 200, "<html>hello</html>"},
        HostileAnswer{"not_utf8", 200, "{\"entries\": [], \"best\": 1, \"name\": \"\xff\xfe\"}"},
        HostileAnswer{"an_array", 200, "[1, 2, 3]"},
        HostileAnswer{"wrong_types", 200,
                      R"({"token": 7, "best": "lots", "count": 1000, "entries": [{"name": 5, "player_id": "p1",)"
                      R"( "rank": "first", "score": null}, "junk", {"name": "Ok", "player_id": "p0000000000000002",)"
                      R"( "rank": 1, "score": 5}]})"},
        HostileAnswer{"a_token_that_is_no_token", 201,
                      R"({"player_id": "p0000000000000001", "name": "x", "token": "abc\r\nX-Evil: 1"})"},
        HostileAnswer{"a_name_too_long", 200,
                      "{\"entries\": [{\"name\": \"" + std::string(5000, 'n') +
                          "\", \"player_id\": \"p0000000000000002\", \"rank\": 1, \"score\": 5}]}"},
        HostileAnswer{"a_server_error", 500, R"({"error": "internal", "message": "Something broke."})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopAnalytics, EventsCarryTheirFieldsAndTheToken) {
    ServiceStandIn service;
    Client c(service.host(), fresh_dir("events"));
    c.net->analytics().event("Quiz App", "Football", 1);
    c.game().sign_in_as("Kemi");
    ASSERT_TRUE(c.wait_replies(2));
    c.net->analytics().event("Quiz App", "Replay Click", 1);
    ASSERT_TRUE(c.idle());
    auto events = service.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(Json::parse(events[0].body), (Json{{"category", "Quiz App"}, {"label", "Football"}, {"value", 1.0}}));
    EXPECT_EQ(events[0].authorization, "");
    EXPECT_EQ(events[1].authorization, "Bearer " + c.game().token());
    EXPECT_EQ(c.net->analytics().sent(), 2);
}

TEST(DesktopAnalytics, AnUnreachableServiceDropsEventsRatherThanQueueingThem) {
    HostileServer silent;
    silent.on("/api/v1/events", HostileServer::silent(60s));
    Client c(silent.host_port(), fresh_dir("events-down"));
    for (int i = 0; i < 50; ++i) c.net->analytics().event("Quiz App", "Shared", 1);
    EXPECT_LE(c.net->fetcher().outstanding(), std::size_t(DesktopAnalytics::kMaxInFlight));
    EXPECT_EQ(c.net->analytics().dropped(), 50 - DesktopAnalytics::kMaxInFlight);
    // Once a post has failed, the next events are dropped at once.
    ASSERT_TRUE(pump_until(c.net->fetcher(), [&] { return c.net->fetcher().outstanding() == 0; }, 10s));
    c.net->analytics().event("Quiz App", "Shared", 1);
    EXPECT_EQ(c.net->fetcher().outstanding(), 0u);
    EXPECT_EQ(c.net->analytics().sent(), 0);
}

// A picture saved for the player lands in their pictures folder as a PNG
// of its own, never over another file; what is not a PNG is not written.
TEST(DesktopHttpSave, APictureIsKeptBesideTheOthersAndOnlyAPng) {
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest-of-the-picture";
    HostileServer server;
    server.on("/card.png", HostileServer::answer(200, "image/png", png));
    server.on("/page", HostileServer::answer(200, "text/html", "<html>not a picture</html>"));
    const std::string pictures = fresh_dir("http-save-pictures");
    ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    Client c(server.host_port(), fresh_dir("http-save"));
    ::unsetenv("XDG_PICTURES_DIR");
    Platform p;
    c.net->attach(p);
    ASSERT_TRUE(p.http->saves_pictures());
    std::ofstream(pictures + "/Quorl Quiz score.png") << "the player's own";
    int first = p.http->save_picture(server.url("/card.png"), "Quorl Quiz score");
    ASSERT_TRUE(c.wait_replies(1));
    int wrong = p.http->save_picture(server.url("/page"), "../Quorl/Quiz score");
    ASSERT_TRUE(c.wait_replies(2));
    EXPECT_EQ(c.reply(0), (Json{{"id", first}, {"status", 0}, {"path", pictures + "/Quorl Quiz score 2.png"}}));
    EXPECT_EQ(read_whole_file(pictures + "/Quorl Quiz score 2.png"), png);
    EXPECT_EQ(read_whole_file(pictures + "/Quorl Quiz score.png"), "the player's own");
    EXPECT_EQ(c.reply(1)["id"], wrong);
    EXPECT_EQ(c.reply(1)["status"], -1);
    EXPECT_FALSE(std::filesystem::exists(pictures + "/QuorlQuiz score.png"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pictures), {}), 2);
}

}  // namespace
}  // namespace quorl::test

namespace quorl::test {
namespace {

TEST(DesktopHttpGet, FailuresComeBackAsRepliesOfTheirOwn) {
    HostileServer server;
    server.on("/text", HostileServer::answer(200, "text/plain", "127.0.0.1:8080/about/music"));
    server.on("/binary", HostileServer::answer(200, "text/plain", "\xff\xfe\x00zz"));
    server.on("/missing", HostileServer::answer(404, "text/plain", "no"));
    Client c(server.host_port(), fresh_dir("http-get"));
    Platform p;
    c.net->attach(p);
    int ok = p.http->get(server.url("/text"));
    int binary = p.http->get(server.url("/binary"));
    int missing = p.http->get(server.url("/missing"));
    int down = p.http->get("http://127.0.0.1:1/brolt/get.php?adurl=''");
    ASSERT_TRUE(c.wait_replies(4));
    std::map<int, Json> by_id;
    for (const Reply& r : c.replies) {
        EXPECT_TRUE(r.channel == Channel::Http);
        by_id[r.body["id"]] = r.body;
    }
    EXPECT_EQ(by_id[ok], (Json{{"id", ok}, {"status", 0}, {"body", "127.0.0.1:8080/about/music"}}));
    EXPECT_EQ(by_id[binary]["status"], -1);
    EXPECT_EQ(by_id[missing]["status"], 404);
    EXPECT_EQ(by_id[down]["status"], -1);
    for (int id : {binary, missing, down}) {
        EXPECT_EQ(by_id[id]["body"], "");
        EXPECT_FALSE(by_id[id]["error"].get<std::string>().empty());
    }
}

}  // namespace
}  // namespace quorl::test
