// The service over loopback, as the game and a hostile client reach it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <sstream>
#include <thread>

#include "server/ads.h"
#include "server/crypto.h"
#include "server/embedded.h"
#include "server/images.h"
#include "server/service.h"
#include "tests/net/hostile_http.h"
#include "tests/server/scratch.h"

namespace quorl::service {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
const std::string kBoard = "CgkQuorlQuizTotalPoints";

class ApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        play_ = quorl::testing::scratch_dir("quorl-play");
        for (const char* f : {"index.html", "game.js", "game.wasm", "game.data"}) std::ofstream(play_ + "/" + f) << f;
        std::ofstream(play_ + "/../quorl-secret.txt") << "secret";
        Options o;
        o.data_dir = quorl::testing::scratch_dir("quorl-api");
        o.play_dir = play_;
        o.allow_origin = "http://localhost:9000";
        o.request_deadline_ms = 1500;
        service_ = start(o);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", service_->port());
    }

    static std::unique_ptr<Embedded> start(const Options& o) {
        std::string error;
        auto s = Embedded::start(o, &error);
        EXPECT_TRUE(s) << error;
        return s;
    }

    struct Signed {
        std::string token, id;
    };
    Signed sign_in(const std::string& name, const std::string& device, httplib::Client* c = nullptr) {
        auto r = (c ? c : client_.get())->Post("/api/v1/sessions", Json{{"name", name}, {"device", device}}.dump(),
                                               "application/json");
        EXPECT_TRUE(r && r->status == 201) << (r ? r->body : "no answer");
        if (!r || r->status != 201) return {};
        Json j = Json::parse(r->body);
        return {j["token"], j["player_id"]};
    }
    httplib::Headers auth(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }
    httplib::Result post_score(const std::string& token, const std::string& body) {
        return client_->Post(("/api/v1/leaderboards/" + kBoard + "/scores").c_str(), auth(token), body,
                             "application/json");
    }
    Json entries() {
        auto r = client_->Get(("/api/v1/leaderboards/" + kBoard + "/entries?first=1&last=100&filter=0").c_str());
        EXPECT_TRUE(r && r->status == 200);
        return r ? Json::parse(r->body) : Json();
    }

    std::string play_;
    std::unique_ptr<Embedded> service_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(ApiTest, TwoPlayersSignInPostAndReadTheBoardBack) {
    Signed ada = sign_in("Ada", "phone-ada"), bola = sign_in("  Bola  ", "phone-bola");
    auto p = post_score(ada.token, R"({"score": 22.5})");
    ASSERT_TRUE(p);
    EXPECT_EQ(Json::parse(p->body), (Json{{"best", 22.5}, {"rank", 1}}));
    EXPECT_EQ(Json::parse(post_score(bola.token, R"({"score": 40})")->body)["rank"], 1);
    EXPECT_EQ(Json::parse(post_score(ada.token, R"({"score": 10})")->body), (Json{{"best", 22.5}, {"rank", 2}}));
    Json board = entries();
    EXPECT_EQ(board["leaderboard"], kBoard);
    EXPECT_EQ(board["count"], 2);
    ASSERT_EQ(board["entries"].size(), 2u);
    EXPECT_EQ(board["entries"][0], (Json{{"rank", 1}, {"player_id", bola.id}, {"name", "Bola"}, {"score", 40.0}}));
    EXPECT_EQ(board["entries"][1]["name"], "Ada");

    auto me = client_->Get("/api/v1/me", auth(ada.token));
    EXPECT_EQ(Json::parse(me->body), (Json{{"player_id", ada.id}, {"name", "Ada"}}));
    auto renamed = client_->Put("/api/v1/me/name", auth(ada.token), R"({"name": "Adaeze"})", "application/json");
    EXPECT_EQ(Json::parse(renamed->body)["name"], "Adaeze");
    EXPECT_EQ(Json::parse(client_->Get(("/api/v1/players/" + ada.id).c_str())->body)["name"], "Adaeze");
    EXPECT_EQ(client_->Delete("/api/v1/sessions/current", auth(ada.token))->status, 204);
    EXPECT_EQ(client_->Get("/api/v1/me", auth(ada.token))->status, 401);
}

// Every refused request answers JSON with its code and leaves the stored
// players and scores as they were.
TEST_F(ApiTest, BadInputsAreRefusedAndChangeNothing) {
    Signed ada = sign_in("Ada", "phone-ada");
    post_score(ada.token, R"({"score": 30})");
    const std::string before_board = entries().dump();
    const std::string scores = "/api/v1/leaderboards/" + kBoard + "/scores";
    const std::string unknown = std::string(64, 'a');
    struct Case {
        const char* method;
        std::string path, token, body;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"POST", "/api/v1/sessions", "", "{", 400, "bad_request"},
        {"POST", "/api/v1/sessions", "", "[1]", 400, "bad_request"},
        {"POST", "/api/v1/sessions", "", R"({"name": "", "device": "d1"})", 400, "invalid_name"},
        {"POST", "/api/v1/sessions", "", R"({"name": "   ", "device": "d1"})", 400, "invalid_name"},
        {"POST", "/api/v1/sessions", "", R"({"name": "abcdefghijklmnopqrstuvwxy", "device": "d1"})", 400, "invalid_name"},
        {"POST", "/api/v1/sessions", "", R"({"name": "Ada\u0007", "device": "d1"})", 400, "invalid_name"},
        {"POST", "/api/v1/sessions", "", R"({"name": "Ada\u0085", "device": "d1"})", 400, "invalid_name"},
        {"POST", "/api/v1/sessions", "", "{\"name\": \"A\xff\xfe\", \"device\": \"d1\"}", 400, "bad_request"},
        {"POST", "/api/v1/sessions", "", R"({"name": 7, "device": "d1"})", 400, "invalid_name"},
        {"POST", "/api/v1/sessions", "", R"({"name": "<script>x=1</script>", "device": "d1"})", 400, "invalid_name"},
        {"POST", "/api/v1/sessions", "", R"({"name": "Ada <img src=x>", "device": "d1"})", 400, "invalid_name"},
        {"POST", "/api/v1/sessions", "", R"({"name": "Ada", "device": "../etc"})", 400, "bad_request"},
        {"POST", "/api/v1/sessions", "", R"({"name": "Ada"})", 400, "bad_request"},
        {"PUT", "/api/v1/me/name", ada.token, R"({"name": ""})", 400, "invalid_name"},
        {"PUT", "/api/v1/me/name", ada.token, R"({"name": "0123456789012345678901234"})", 400, "invalid_name"},
        {"PUT", "/api/v1/me/name", ada.token, R"({"name": "</td><b>Ada"})", 400, "invalid_name"},
        {"PUT", "/api/v1/me/name", unknown, R"({"name": "Mallory"})", 401, "unauthorized"},
        {"PUT", "/api/v1/me/name", "not-a-token", R"({"name": "Mallory"})", 401, "unauthorized"},
        {"POST", scores, ada.token, R"({"score": -1})", 400, "invalid_score"},
        {"POST", scores, ada.token, R"({"score": 2100.5})", 400, "invalid_score"},
        {"POST", scores, ada.token, R"({"score": "2000"})", 400, "invalid_score"},
        {"POST", scores, ada.token, R"({"score": null})", 400, "invalid_score"},
        {"POST", scores, ada.token, R"({"score": 1e999})", 400, "bad_request"},
        {"POST", scores, ada.token, R"({})", 400, "invalid_score"},
        {"POST", scores, "", R"({"score": 2000})", 401, "unauthorized"},
        {"POST", scores, unknown, R"({"score": 2000})", 401, "unauthorized"},
        {"POST", scores, ada.token, "{\"score\": 2000, \"pad\": \"" + std::string(20000, 'x') + "\"}", 413, "too_large"},
        {"POST", "/api/v1/leaderboards/bad%20board/scores", ada.token, R"({"score": 2000})", 404, "not_found"},
        {"GET", "/api/v1/leaderboards/" + kBoard + "/entries?first=0&last=10", "", "", 400, "bad_request"},
        {"GET", "/api/v1/leaderboards/" + kBoard + "/entries?first=1&last=101", "", "", 400, "bad_request"},
        {"GET", "/api/v1/leaderboards/" + kBoard + "/entries?first=5&last=4", "", "", 400, "bad_request"},
        {"GET", "/api/v1/leaderboards/" + kBoard + "/entries?first=x", "", "", 400, "bad_request"},
        {"GET", "/api/v1/leaderboards/" + kBoard + "/entries?filter=2", "", "", 400, "bad_request"},
        {"GET", "/api/v1/players/p00000000000000zz", "", "", 404, "not_found"},
        {"GET", "/api/v1/players/p0000000000000000/picture.png", "", "", 404, "not_found"},
        {"GET", "/api/v1/me", "", "", 401, "unauthorized"},
        {"DELETE", "/api/v1/sessions/current", unknown, "", 401, "unauthorized"},
        {"POST", "/api/v1/events", "", R"({"category": "Quiz App", "label": ""})", 400, "bad_request"},
        {"POST", "/api/v1/events", "", R"({"label": "Shared"})", 400, "bad_request"},
        {"POST", "/api/v1/events", unknown, R"({"category": "Quiz App", "label": "Shared"})", 401, "unauthorized"},
        {"GET", "/no/such/path", "", "", 404, "not_found"},
    };
    for (const Case& c : cases) {
        httplib::Headers h;
        if (!c.token.empty()) h = auth(c.token);
        httplib::Result r = std::string(c.method) == "GET"    ? client_->Get(c.path.c_str(), h)
                            : std::string(c.method) == "PUT"  ? client_->Put(c.path.c_str(), h, c.body, "application/json")
                            : std::string(c.method) == "DELETE" ? client_->Delete(c.path.c_str(), h)
                                                                : client_->Post(c.path.c_str(), h, c.body, "application/json");
        ASSERT_TRUE(r) << c.method << " " << c.path;
        EXPECT_EQ(r->status, c.status) << c.method << " " << c.path << " " << c.body.substr(0, 60);
        Json j = Json::parse(r->body, nullptr, false);
        EXPECT_EQ(j.value("error", ""), c.code) << c.path << " " << c.body.substr(0, 60) << " -> " << r->body;
        EXPECT_FALSE(j.value("message", "").empty());
    }
    EXPECT_EQ(entries().dump(), before_board);
    EXPECT_EQ(Json::parse(client_->Get("/api/v1/me", auth(ada.token))->body)["name"], "Ada");
    EXPECT_EQ(Json::parse(client_->Get("/api/v1/events/summary")->body)["days"].size(), 0u);
}

TEST_F(ApiTest, AFloodOfPostsFromOneTokenIsRateLimited) {
    Signed ada = sign_in("Ada", "phone-ada");
    for (int i = 1; i <= 10; ++i) ASSERT_EQ(post_score(ada.token, Json{{"score", i}}.dump())->status, 200);
    auto r = post_score(ada.token, R"({"score": 2000})");
    EXPECT_EQ(r->status, 429);
    EXPECT_EQ(Json::parse(r->body)["error"], "rate_limited");
    EXPECT_TRUE(r->has_header("Retry-After"));
    EXPECT_EQ(entries()["entries"][0]["score"], 10.0);
}

TEST_F(ApiTest, AnEndedTokenIsRefused) {
    Options o;
    o.data_dir = quorl::testing::scratch_dir("quorl-api");
    o.token_days = 0;
    auto short_lived = start(o);
    httplib::Client c("127.0.0.1", short_lived->port());
    Signed s = sign_in("Ada", "phone-ada", &c);
    EXPECT_EQ(c.Get("/api/v1/me", auth(s.token))->status, 401);
}

TEST_F(ApiTest, TheLeaderboardPageShowsNamesAsText) {
    Signed odd = sign_in("Tolu & 'Femi' <3 \"x\"", "phone-odd");
    post_score(odd.token, R"({"score": 12.5})");
    auto r = client_->Get(("/leaderboards/" + kBoard).c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(r->body.find("Tolu &amp; &#39;Femi&#39; &lt;3 &quot;x&quot;"), std::string::npos);
    EXPECT_NE(r->body.find("12.50"), std::string::npos);
}

// A report as the game sends it.
Json a_report() {
    return {{"bank", "Nollywood"}, {"entry", 28},      {"question", "Which film is about a cursed statue?"},
            {"given", "Living in Bondage"},       {"correct", "The Figurine"}, {"reason", "wrong_answer"},
            {"text", "<script>alert(1)</script> & Ọmọ"}};
}

// The studio's key and the service that knows only its digest.
const std::string kStudioKey = "s3cret studio key";

std::unique_ptr<Embedded> studio_service(const std::string& database_url) {
    Options o;
    o.data_dir = database_url.empty() ? quorl::testing::scratch_dir("quorl-api") : "";
    o.database_url = database_url;
    o.reports_per_minute = 3;
    // The deployment is given the key's digest, never the key.
    o.studio_key_sha256 = sha256_hex(kStudioKey);
    std::string error;
    auto s = Embedded::start(o, &error);
    EXPECT_TRUE(s) << error;
    return s;
}

// The route on each store: the report is kept with its texts, a flood is
// answered 429, bad texts 400, and the studio's pages open with the key alone.
class ReportRouteTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ReportRouteTest, ReportsAreKeptLimitedAndShownToTheStudioEscaped) {
    auto service = studio_service(GetParam() == "sqlite" ? "" : quorl::testing::fresh_postgres_database());
    ASSERT_TRUE(service);
    httplib::Client c("127.0.0.1", service->port());
    auto r = c.Post("/api/v1/sessions", Json{{"name", "Ada"}, {"device", "phone-ada"}}.dump(), "application/json");
    ASSERT_TRUE(r && r->status == 201);
    std::string token = Json::parse(r->body)["token"];
    httplib::Headers auth = {{"Authorization", "Bearer " + token}};
    auto report = [&](const Json& body, const httplib::Headers& h) {
        return c.Post("/api/v1/reports", h, body.dump(), "application/json")->status;
    };
    EXPECT_EQ(report(a_report(), {}), 401);
    EXPECT_EQ(report(a_report(), {{"Authorization", "Bearer " + std::string(64, 'a')}}), 401);
    struct Bad {
        const char* key;
        Json value;
    };
    const Bad bad[] = {
        {"entry", 0},           {"entry", "28"},          {"entry", 1000},
        {"reason", "spam"},     {"bank", ""},             {"question", ""},
        {"text", "two\nlines"}, {"text", "sep\u2028arated"}, {"text", std::string(201, 'x')},
        {"given", Json()},      {"correct", std::string("bad \x01 byte")},
    };
    for (const Bad& b : bad) {
        Json body = a_report();
        body[b.key] = b.value;
        EXPECT_EQ(report(body, auth), 400) << b.key << " " << b.value.dump();
    }
    EXPECT_EQ(c.Post("/api/v1/reports", auth, "{\"bank\": \xff}", "application/json")->status, 400);
    // A line of 200 characters in any script is taken; no text at all too.
    Json longest = a_report();
    std::string yoruba;
    for (int i = 0; i < 200; ++i) yoruba += "ẹ";
    longest["text"] = yoruba;
    EXPECT_EQ(report(longest, auth), 201);
    Json bare = a_report();
    bare.erase("text");
    bare["reason"] = "typo";
    bare["given"] = "";
    EXPECT_EQ(report(bare, auth), 201);
    EXPECT_EQ(report(a_report(), auth), 201);
    auto flood = c.Post("/api/v1/reports", auth, a_report().dump(), "application/json");
    EXPECT_EQ(flood->status, 429);
    EXPECT_TRUE(flood->has_header("Retry-After"));

    // The studio's pages: no key, a wrong one, a right one.
    for (const char* path : {"/studio/reports", "/studio/reports.json"}) {
        EXPECT_EQ(c.Get(path)->status, 401) << path;
        EXPECT_EQ(c.Get(path, {{"Authorization", "Bearer wrong"}})->status, 401) << path;
        EXPECT_EQ(c.Get(path, {{"Authorization", "Bearer " + token}})->status, 401) << path;
        EXPECT_EQ(c.Get(path, {{"Authorization", "Basic " + kStudioKey}})->status, 401) << path;
        EXPECT_EQ(c.Get(path, {{"Authorization", "Bearer " + kStudioKey}})->status, 200) << path;
    }
    httplib::Headers studio = {{"Authorization", "Bearer " + kStudioKey}};
    Json exported = Json::parse(c.Get("/studio/reports.json", studio)->body);
    ASSERT_EQ(exported["reports"].size(), 3u);
    EXPECT_EQ(exported["reports"][2]["text"], yoruba);
    EXPECT_EQ(exported["reports"][0]["question"], "Which film is about a cursed statue?");
    EXPECT_EQ(exported["reports"][0]["entry"], 28);
    EXPECT_FALSE(exported["reports"][0].contains("player_id"));
    auto page = c.Get("/studio/reports", studio);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page->body.find("<script>alert"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; Ọmọ"), std::string::npos);
    EXPECT_NE(page->body.find("Nollywood 28"), std::string::npos);
    EXPECT_NE(page->body.find("Wrong answer 2"), std::string::npos);
    EXPECT_NE(page->body.find("A typo 1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Stores, ReportRouteTest, ::testing::Values("sqlite", "postgres"));

// Without a studio credential the studio's pages are not there at all.
TEST_F(ApiTest, StudioPagesWithoutACredentialAreNotThere) {
    for (const char* path : {"/studio/reports", "/studio/reports.json"}) {
        EXPECT_EQ(client_->Get(path)->status, 404) << path;
        EXPECT_EQ(client_->Get(path, {{"Authorization", "Bearer "}})->status, 404) << path;
    }
}

TEST_F(ApiTest, StudioWebPathsAnswerAtTheGamesAddresses) {
    Signed ada = sign_in("Ada", "phone-ada");
    const std::string host = "127.0.0.1:" + std::to_string(service_->port());
    struct Case {
        std::string path, type;
    };
    const Case cases[] = {
        {"/apps/zmqt/image.php?text=I%20scored%2022.50pts%20on%20Politics%20&%20History%20quiz!", "image/png"},
        {"/apps/zmqt/image.php?text=" + std::string(1000, 'W'), "image/png"},
        {"/apps/zmqt/image.php?text=Vantel%20Quorl%20Quiz%20Challenge", "image/png"},
        {"/apps/zmqt/icon.png", "image/png"},
        {"/brolt/ads/ad.png", "image/png"},
        {"/brolt/banner.png?unit=quorl-quiz-banner-1", "image/png"},
        {"/api/v1/players/" + ada.id + "/picture.png", "image/png"},
        {"/brolt/get.php?adurl=''", "text/plain; charset=utf-8"},
        {"/brolt/banner.php?unit=quorl-quiz-banner-1", "text/plain; charset=utf-8"},
        {"/about/music", "text/html; charset=utf-8"},
    };
    for (const Case& c : cases) {
        auto r = client_->Get(c.path.c_str());
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, 200) << c.path;
        EXPECT_EQ(r->get_header_value("Content-Type"), c.type) << c.path;
        if (c.type == "image/png") {
            EXPECT_EQ(r->body.substr(1, 3), "PNG") << c.path;
        }
        if (c.type.rfind("text/plain", 0) == 0) {
            EXPECT_EQ(r->body.rfind(host + "/about/", 0), 0u) << r->body;
            EXPECT_EQ(client_->Get(r->body.substr(host.size()).c_str())->status, 200) << r->body;
        }
    }
    EXPECT_EQ(client_->Get("/apps/zmqt/image.php?text=%FF%FE")->status, 400);
    // The same id draws the same picture.
    EXPECT_EQ(client_->Get(("/api/v1/players/" + ada.id + "/picture.png").c_str())->body,
              client_->Get(("/api/v1/players/" + ada.id + "/picture.png").c_str())->body);
}

int connect_loopback(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return s;
}

// A client that sends its headers a byte at a time, each byte well inside
// the read timeout, is cut off at the request's deadline, and the service
// answers others meanwhile.
TEST_F(ApiTest, AClientSendingItsHeadersByteByByteIsCutAtTheDeadline) {
    int s = connect_loopback(service_->port());
    std::atomic<bool> closed{false};
    std::thread trickle([&] {
        const std::string request = "GET /api/v1/me HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(200, 'a') + "\r\n\r\n";
        for (char c : request) {
            if (closed || ::send(s, &c, 1, MSG_NOSIGNAL) != 1) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    auto start = Clock::now();
    auto quick = client_->Get(("/api/v1/leaderboards/" + kBoard + "/entries").c_str());
    EXPECT_TRUE(quick && quick->status == 200);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    char buf[512];
    ssize_t n;
    while ((n = ::recv(s, buf, sizeof buf, 0)) > 0) {}
    auto took = Clock::now() - start;
    closed = true;
    trickle.join();
    ::close(s);
    EXPECT_GE(took, std::chrono::milliseconds(1400));
    EXPECT_LT(took, std::chrono::milliseconds(2500));
}

TEST_F(ApiTest, OversizedHeadersAreRefused) {
    httplib::Headers big{{"X-Big", std::string(9000, 'h')}};
    auto r = client_->Get("/api/v1/events/summary", big);
    EXPECT_TRUE(!r || r->status >= 400);
    EXPECT_EQ(client_->Get("/api/v1/events/summary")->status, 200);
}

TEST_F(ApiTest, TheWebBuildIsServedWithItsTypes) {
    struct Case {
        const char* path;
        const char* type;
    };
    for (Case c : {Case{"/play/", "text/html; charset=utf-8"}, Case{"/play/game.js", "text/javascript; charset=utf-8"},
                   Case{"/play/game.wasm", "application/wasm"}, Case{"/play/game.data", "application/octet-stream"}}) {
        auto r = client_->Get(c.path);
        ASSERT_TRUE(r && r->status == 200) << c.path;
        EXPECT_EQ(r->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_EQ(r->get_header_value("Cache-Control"), "no-cache");
        auto again = client_->Get(c.path, {{"If-None-Match", r->get_header_value("ETag")}});
        EXPECT_EQ(again->status, 304) << c.path;
    }
    for (const char* bad : {"/play/../quorl-secret.txt", "/play/%2e%2e/quorl-secret.txt", "/play/missing.js"})
        EXPECT_EQ(client_->Get(bad)->status, 404) << bad;
    auto allowed = client_->Get("/api/v1/events/summary", {{"Origin", "http://localhost:9000"}});
    EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "http://localhost:9000");
    auto other = client_->Get("/api/v1/events/summary", {{"Origin", "http://evil.example"}});
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
}

// The hrefs and srcs a page names on its own host.
std::vector<std::string> own_links(const std::string& html) {
    std::vector<std::string> links;
    for (const char* attr : {"href=\"/", "src=\"/"})
        for (std::size_t at = html.find(attr); at != std::string::npos; at = html.find(attr, at + 1)) {
            std::size_t start = html.find('"', at) + 1;
            links.push_back(html.substr(start, html.find('"', start) - start));
        }
    return links;
}

// A category page, where the ads lead, offers the web build only while it is
// served; every link it has answers.
TEST_F(ApiTest, TheCategoryPageLinksOnlyToWhatIsThere) {
    Options bare;
    bare.data_dir = quorl::testing::scratch_dir("quorl-api-bare");
    auto without = start(bare);
    httplib::Client plain("127.0.0.1", without->port());
    struct Case {
        const char* name;
        httplib::Client* client;
        bool play;
    } cases[] = {{"with the web build", client_.get(), true}, {"with no play folder", &plain, false}};
    for (const Case& c : cases) {
        auto page = c.client->Get("/about/music");
        ASSERT_TRUE(page && page->status == 200) << c.name;
        std::vector<std::string> links = own_links(page->body);
        EXPECT_EQ(std::count(links.begin(), links.end(), "/play/"), c.play ? 1 : 0) << c.name;
        for (const std::string& link : links) {
            auto r = c.client->Get(link.c_str());
            EXPECT_TRUE(r && r->status == 200) << c.name << ": " << link << " answers " << (r ? r->status : -1);
        }
    }
    // The folder is there but the build is not (yet): no link either.
    std::filesystem::remove(play_ + "/index.html");
    EXPECT_EQ(client_->Get("/play/")->status, 404);
    EXPECT_EQ(client_->Get("/about/music")->body.find("/play/"), std::string::npos);
}

// The game's own service listens before it has opened its store: a request
// that comes meanwhile waits and is answered, and one whose store cannot open
// turns clients away instead of leaving them hanging.
TEST(QuickStart, ARequestSentWhileTheServiceOpensIsAnsweredOnceOpen) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(QUORL_TEST_SOURCE) / ".." / ".." / "server" / "data" / "ads";
    const std::string ads = quorl::testing::scratch_dir("quorl-ads-held");
    for (const auto& f : fs::directory_iterator(shipped))
        if (f.path().extension() == ".svg") fs::copy_file(f.path(), fs::path(ads) / f.path().filename());
    // The opening reads ads.json, a FIFO here: it waits until the test writes it.
    ASSERT_EQ(::mkfifo((ads + "/ads.json").c_str(), 0600), 0);
    std::ostringstream listing;
    listing << std::ifstream(shipped / "ads.json").rdbuf();

    Options o;
    o.data_dir = quorl::testing::scratch_dir("quorl-held");
    o.ads_dir = ads;
    std::string error;
    auto service = Embedded::start(o, &error);
    ASSERT_TRUE(service) << error;
    auto answer = std::async(std::launch::async, [port = service->port()] {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(std::chrono::seconds(15));
        auto r = c.Get("/brolt/get.php");
        return r ? std::to_string(r->status) + " " + r->body : "no answer";
    });
    const bool early = answer.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready;
    std::ofstream(ads + "/ads.json") << listing.str();  // lets the opening go on
    EXPECT_FALSE(early) << "answered before the service had its ads";
    // The day's house ad leads to a page on this host.
    EXPECT_EQ(answer.get().rfind("200 127.0.0.1:" + std::to_string(service->port()) + "/about/", 0), 0u);
    EXPECT_EQ(httplib::Client("127.0.0.1", service->port()).Get("/brolt/ads/ad.png")->status, 200);
}

TEST(QuickStart, AServiceWhoseStoreCannotOpenRefusesConnections) {
    Options o;
    o.data_dir = quorl::testing::scratch_dir("quorl-taken");
    o.quick_start = false;
    std::string error;
    auto owner = Embedded::start(o, &error);
    ASSERT_TRUE(owner) << error;
    o.quick_start = true;  // the same SQLite file, already owned
    auto second = Embedded::start(o, &error);
    ASSERT_TRUE(second) << error;
    httplib::Client c("127.0.0.1", second->port());
    c.set_connection_timeout(std::chrono::seconds(4));
    c.set_read_timeout(std::chrono::seconds(15));
    const auto t0 = Clock::now();
    auto first = c.Get("/brolt/get.php");
    EXPECT_FALSE(first) << first->status;
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(4)) << "a request waited on a service that will never open";
    auto later = c.Get("/brolt/get.php");
    ASSERT_FALSE(later);
    EXPECT_EQ(later.error(), httplib::Error::Connection);
    // The owner is untouched.
    EXPECT_EQ(httplib::Client("127.0.0.1", owner->port()).Get("/brolt/get.php")->status, 200);
}

// The game's service keeps what it draws in its data folder; a later start
// reads it back, and anything damaged there is drawn again.
TEST(DrawnPictures, AreKeptReadBackAndDrawnAgainWhenDamaged) {
    namespace fs = std::filesystem;
    auto svg = [](const char* fill) {
        return std::string("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'><rect width='40' height='30' fill='") +
               fill + "'/></svg>";
    };
    auto read = [](const fs::path& p) {
        std::ostringstream s;
        s << std::ifstream(p, std::ios::binary).rdbuf();
        return s.str();
    };
    const std::string dir = quorl::testing::scratch_dir("quorl-drawn") + "/drawn";
    const DrawnDirs here{"", dir};
    const std::string drawn = *LazyPng(svg("#0099CC"), 40, 30, here).get();
    ASSERT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    const fs::path kept = fs::directory_iterator(dir)->path();
    EXPECT_EQ(read(kept), drawn);

    // Read back, not drawn: a different picture put in its place comes back.
    const std::string other = svg_to_png(svg("#F5B400"), 40, 30);
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << other;
    EXPECT_EQ(*LazyPng(svg("#0099CC"), 40, 30, here).get(), other);

    // A write cut short, or not a PNG at all, is drawn again and kept whole.
    for (const std::string& damaged : {drawn.substr(0, drawn.size() / 2), std::string("not a picture")}) {
        std::ofstream(kept, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_EQ(*LazyPng(svg("#0099CC"), 40, 30, here).get(), drawn);
        EXPECT_EQ(read(kept), drawn);
    }
    // Another size or another document is another drawing.
    LazyPng(svg("#0099CC"), 80, 60, here).get();
    LazyPng(svg("#669900"), 40, 30, here).get();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// The ads and the icon come drawn ahead with the service: the game's service
// never draws them (nothing lands in its own folder). When this fails after
// an ad or the icon changed, run build/server/quorl-service-draw-ahead
// server/data/drawn.
TEST(DrawnPictures, EveryShippedAdAndTheIconComeDrawnAhead) {
    namespace fs = std::filesystem;
    const std::string kept = quorl::testing::scratch_dir("quorl-drawn-ahead") + "/drawn";
    const DrawnDirs dirs{default_data_folder("drawn"), kept};
    Ads ads(default_data_folder("ads"), false, dirs);
    Pictures pictures(default_data_folder("art"), false, dirs);
    std::size_t drawn = 0;
    for (const Ad* ad : ads.all()) drawn += ad->picture->get()->size() > 0;
    EXPECT_GT(pictures.icon()->size(), 0u);
    EXPECT_EQ(drawn, ads.all().size());
    EXPECT_FALSE(fs::exists(kept)) << "some were drawn here: server/data/drawn is out of date";
}

// One client address mints at most its minute's sign-ins, without holding up
// another. Behind the proxy the address it forwards is the client's, and it
// is believed from the proxy alone.
TEST(SignInLimit, CountsEachClientAddressAndTrustsOnlyTheProxy) {
    Options o;
    o.data_dir = quorl::testing::scratch_dir("quorl-sign-ins");
    o.sign_ins_per_minute = 3;
    o.trusted_proxy = "127.0.0.2";
    std::string error;
    auto service = Embedded::start(o, &error);
    ASSERT_TRUE(service) << error;
    // The counts are per minute: start well inside one.
    if (std::time(nullptr) % 60 > 50) std::this_thread::sleep_for(std::chrono::seconds(61 - std::time(nullptr) % 60));
    int n = 0;
    auto sign_in = [&](const std::string& from, const std::string& forwarded) {
        const std::string body = Json{{"name", "Ada"}, {"device", "limit-" + std::to_string(n++)}}.dump();
        const std::string request = "POST /api/v1/sessions HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                    (forwarded.empty() ? "" : "X-Forwarded-For: " + forwarded + "\r\n") +
                                    "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                                    "\r\n\r\n" + body;
        const std::string answer = quorl::testing::send_and_hear(service->port(), request, from);
        return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : -1;
    };
    struct Case {
        const char* what;
        std::string from, forwarded;
        int status;
    };
    const Case cases[] = {
        {"a client's first", "127.0.0.1", "", 201},
        {"its second", "127.0.0.1", "", 201},
        {"its third", "127.0.0.1", "", 201},
        {"its fourth", "127.0.0.1", "", 429},
        {"its fourth, claiming to be forwarded", "127.0.0.1", "192.0.2.7", 429},
        {"another client", "127.0.0.3", "", 201},
        {"a client behind the proxy", "127.0.0.2", "192.0.2.7", 201},
        {"its second", "127.0.0.2", "192.0.2.7", 201},
        {"its third, forwarded by a proxy before", "127.0.0.2", "198.51.100.1, 192.0.2.7", 201},
        {"its fourth", "127.0.0.2", "192.0.2.7", 429},
        {"another behind the proxy", "127.0.0.2", "192.0.2.8", 201},
        {"the proxy's own", "127.0.0.2", "", 201},
    };
    for (const Case& c : cases) EXPECT_EQ(sign_in(c.from, c.forwarded), c.status) << c.what;
}

// PostgreSQL out of reach (its database refusing connections, those open cut
// off): every request is told to come back, and nothing it asked is done.
TEST(Outage, ADatabaseOutOfReachAnswers503AndChangesNothing) {
    const std::string url = quorl::testing::fresh_postgres_database();
    const std::string db = url.substr(url.rfind('/') + 1), admin = url.substr(0, url.rfind('/') + 1) + "postgres";
    auto reach = [&](bool on) {
        pqxx::connection c(admin);
        pqxx::nontransaction n(c);
        n.exec(std::string("ALTER DATABASE ") + db + " ALLOW_CONNECTIONS " + (on ? "true" : "false"));
        if (!on) n.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = " + n.quote(db));
    };
    Options o;
    o.database_url = url;
    o.quick_start = false;
    std::string error;
    auto service = Embedded::start(o, &error);
    ASSERT_TRUE(service) << error;
    httplib::Client c("127.0.0.1", service->port());
    auto sign_in = [&](const char* name) {
        return c.Post("/api/v1/sessions", Json{{"name", name}, {"device", std::string("outage-") + name}}.dump(),
                      "application/json");
    };
    const std::string scores = "/api/v1/leaderboards/" + kBoard + "/scores";
    const std::string board = "/api/v1/leaderboards/" + kBoard + "/entries";
    auto ada = sign_in("Ada");
    ASSERT_TRUE(ada && ada->status == 201);
    const httplib::Headers auth{{"Authorization", "Bearer " + Json::parse(ada->body)["token"].get<std::string>()}};
    ASSERT_EQ(c.Post(scores.c_str(), auth, R"({"score": 30})", "application/json")->status, 200);

    reach(false);
    std::vector<httplib::Result> refused;
    refused.push_back(c.Post(scores.c_str(), auth, R"({"score": 50})", "application/json"));
    refused.push_back(sign_in("Bola"));
    refused.push_back(c.Put("/api/v1/me/name", auth, R"({"name": "Ada Obi"})", "application/json"));
    refused.push_back(c.Get(board.c_str()));
    for (auto& r : refused) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 503) << r->body;
        EXPECT_EQ(r->get_header_value("Retry-After"), "5");
        EXPECT_EQ(Json::parse(r->body)["error"], "unavailable");
    }
    reach(true);
    auto after = c.Get(board.c_str());
    ASSERT_TRUE(after && after->status == 200) << (after ? after->body : "no answer");
    Json entries = Json::parse(after->body);
    EXPECT_EQ(entries["count"], 1);
    EXPECT_EQ(entries["entries"][0]["score"], 30.0);
    EXPECT_EQ(entries["entries"][0]["name"], "Ada");
    EXPECT_EQ(Json::parse(c.Get("/api/v1/me", auth)->body)["name"], "Ada");
}

}  // namespace
}  // namespace quorl::service
