// The desktop's social client against a stand-in of the network on loopback:
// the test plays the player's browser, following the links the client opens.
#include <httplib.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "platform/desktop/desktop_clients.h"
#include "platform/desktop/desktop_social.h"
#include "platform/desktop/link_gate.h"
#include "platform/url_encode.h"
#include "tests/net/wait.h"

namespace quorl::test {
namespace {

class Lines final : public Log {
public:
    void line(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

std::map<std::string, std::string> query_of(const std::string& url) {
    std::map<std::string, std::string> out;
    httplib::Params p;
    auto q = url.find('?');
    if (q != std::string::npos) httplib::detail::parse_query_text(url.substr(q + 1), p);
    for (auto& [k, v] : p) out[k] = v;
    return out;
}

std::string s256(const std::string& verifier) {
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), d);
    static constexpr char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (std::size_t i = 0; i < sizeof d; i += 3) {
        unsigned v = unsigned(d[i]) << 16 | (i + 1 < sizeof d ? unsigned(d[i + 1]) << 8 : 0) |
                     (i + 2 < sizeof d ? d[i + 2] : 0);
        out += a[v >> 18 & 63];
        out += a[v >> 12 & 63];
        if (i + 1 < sizeof d) out += a[v >> 6 & 63];
        if (i + 2 < sizeof d) out += a[v & 63];
    }
    return out;
}

// The network's token endpoint: it honours a code once, and only with the
// verifier of the challenge the login page was given.
struct Network {
    Network() {
        server.Post("/oauth/access_token", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ++token_requests;
            bool good = req.get_param_value("code") == code && !code.empty() &&
                        s256(req.get_param_value("code_verifier")) == challenge &&
                        req.get_param_value("redirect_uri") == redirect_uri &&
                        req.get_param_value("grant_type") == "authorization_code";
            code.clear();
            if (!good) {
                res.status = 400;
                res.set_content(R"({"error":{"message":"bad code"}})", "application/json");
                return;
            }
            res.set_content(R"({"access_token":"tok-123","token_type":"bearer"})", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Network() {
        server.stop();
        thread.join();
    }
    // What the login page does when the player approves: a code for this
    // login, and the browser sent on to the redirect.
    std::string approve(const std::string& login_url) {
        auto q = query_of(login_url);
        std::lock_guard lock(mutex);
        code = "code-" + std::to_string(++codes);
        challenge = q["code_challenge"];
        redirect_uri = q["redirect_uri"];
        return q["redirect_uri"] + "?" + query_text({{"code", code}, {"state", q["state"]}});
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::string code, challenge, redirect_uri;
    int codes = 0, token_requests = 0;
};

// The player's browser: a GET of a loopback link; -1 when nothing answered.
std::pair<int, std::string> browse(const std::string& url) {
    auto host_end = url.find('/', 7);
    httplib::Client c(url.substr(0, host_end));
    c.set_connection_timeout(2);
    auto r = c.Get(url.substr(host_end));
    if (!r) return {-1, ""};
    return {r->status, r->body};
}

struct SocialWorld {
    explicit SocialWorld(const std::string& origin = "")
        : browser(log, [this](const std::string& url) { opened.push_back(url); }),
          social({"12345", origin.empty() ? network.origin() : origin, origin.empty() ? network.origin() : origin,
                  "/quorl-quiz/social"},
                 fetcher, browser, log) {}
    // Between frames, as the shell and the game call them, until `done`.
    bool frames_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        return pump_until(fetcher, [&] {
            social.between_frames();
            return done();
        }, limit);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            fetcher.pump();
            social.between_frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string login() {
        social.login({"public_profile", "user_friends"});
        EXPECT_FALSE(opened.empty());
        return opened.empty() ? "" : opened.back();
    }

    Network network;
    Lines log;
    Fetcher fetcher;
    std::vector<std::string> opened;
    DesktopBrowser browser;
    DesktopSocial social;
};

TEST(SocialClient, ALoginThroughTheBrowserIsAuthorised) {
    SocialWorld w;
    std::string url = w.login();
    EXPECT_EQ(refuse_link(url), std::nullopt);
    auto q = query_of(url);
    EXPECT_EQ(url.rfind(w.network.origin() + "/dialog/oauth?", 0), 0u);
    EXPECT_EQ(q["client_id"], "12345");
    EXPECT_EQ(q["scope"], "public_profile,user_friends");
    EXPECT_EQ(q["response_type"], "code");
    EXPECT_EQ(q["code_challenge_method"], "S256");
    EXPECT_EQ(q["code_challenge"].size(), 43u);
    EXPECT_EQ(q["state"].size(), 43u);
    EXPECT_EQ(q["redirect_uri"].rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(w.social.status(), "PENDING");

    auto [status, page] = browse(w.network.approve(url));
    EXPECT_EQ(status, 200);
    EXPECT_NE(page.find("Signed in"), std::string::npos);
    ASSERT_TRUE(w.frames_until([&] { return w.social.status() != "PENDING"; }));
    EXPECT_EQ(w.social.status(), "AUTHORISED");
    EXPECT_TRUE(w.social.has_token());
    for (const std::string& l : w.log.lines) {
        EXPECT_EQ(l.find("tok-123"), std::string::npos) << l;
        EXPECT_EQ(l.find("code-1"), std::string::npos) << l;
    }
    // Used once, the listener takes nothing more.
    EXPECT_NE(browse(w.network.approve(url)).first, 200);
    w.frames(5);
    EXPECT_EQ(w.social.status(), "AUTHORISED");
}

// What the redirect brings, and where it lands, decide the status; a request
// that is not the expected redirect changes nothing.
struct RedirectCase {
    const char* name;
    const char* path;   // "" for the listener's own path
    const char* query;  // "%s" stands for the right state
    int page;
    const char* status;
};

class ListenerRefuses : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(ListenerRefuses, AllButTheExpectedRedirect) {
    const RedirectCase& c = GetParam();
    SocialWorld w;
    std::string url = w.login();
    auto q = query_of(url);
    std::string base = q["redirect_uri"];
    std::string at = *c.path ? base.substr(0, base.find('/', 7)) + c.path : base;
    std::string query = c.query;
    if (auto s = query.find("%s"); s != std::string::npos) query.replace(s, 2, q["state"]);
    EXPECT_EQ(browse(at + query).first, c.page);
    w.frames(20);
    EXPECT_EQ(w.social.status(), c.status);
    EXPECT_EQ(w.network.token_requests, 0);
    EXPECT_FALSE(w.social.has_token());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerRefuses,
    ::testing::Values(RedirectCase{"WrongState", "", "?code=abc&state=not-ours", 200, "FAILED"},
                      RedirectCase{"NoState", "", "?code=abc", 200, "FAILED"},
                      RedirectCase{"Refused", "", "?error=access_denied&state=%s", 200, "FAILED"},
                      RedirectCase{"NoCode", "", "?state=%s", 200, "FAILED"},
                      RedirectCase{"StrayPath", "/favicon.ico", "?code=abc&state=%s", 404, "PENDING"},
                      RedirectCase{"PathPrefix", "/quorl-quiz/social/x", "?code=abc&state=%s", 404, "PENDING"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SocialClient, AStrayRequestLeavesTheLoginWaitingAndACodeTheNetworkRefusesFails) {
    SocialWorld w;
    std::string url = w.login();
    std::string base = query_of(url)["redirect_uri"];
    EXPECT_EQ(browse(base.substr(0, base.find('/', 7)) + "/").first, 404);
    std::string redirect = w.network.approve(url);
    {
        std::lock_guard lock(w.network.mutex);
        w.network.challenge = "a challenge of another login";
    }
    EXPECT_EQ(browse(redirect).first, 200);
    ASSERT_TRUE(w.frames_until([&] { return w.social.status() != "PENDING"; }));
    EXPECT_EQ(w.social.status(), "FAILED");
    EXPECT_EQ(w.network.token_requests, 1);
}

TEST(SocialClient, ALoginLeftUnansweredTimesOutAndANewLoginTakesAFreshPort) {
    SocialWorld w;
    w.social.login_timeout = std::chrono::milliseconds(150);
    std::string first = w.login();
    ASSERT_TRUE(w.frames_until([&] { return w.social.status() == "FAILED"; }));
    EXPECT_EQ(browse(w.network.approve(first)).first, -1);
    std::string second = w.login();
    EXPECT_NE(query_of(first)["redirect_uri"], query_of(second)["redirect_uri"]);
    EXPECT_NE(query_of(first)["state"], query_of(second)["state"]);
    EXPECT_EQ(browse(w.network.approve(second)).first, 200);
    ASSERT_TRUE(w.frames_until([&] { return w.social.status() == "AUTHORISED"; }));
}

// The invite dialog's redirect brings the recipients; the client puts them
// into the game's map between frames, and only into a map that still lives.
TEST(SocialClient, TheInviteRedirectCarriesTheRecipientsIntoTheMap) {
    SocialWorld w;
    auto map = std::make_shared<Json>(Json::object());
    w.social.invite({{"title", "Vantel Quorl Quiz"}, {"message", "Play with me & win!"}, {"icon", "x"}, {"data", ""}},
                    map);
    ASSERT_EQ(w.opened.size(), 1u);
    std::string url = w.opened[0];
    EXPECT_EQ(refuse_link(url), std::nullopt);
    EXPECT_EQ(url.rfind(w.network.origin() + "/dialog/apprequests?", 0), 0u);
    auto q = query_of(url);
    EXPECT_EQ(q["message"], "Play with me & win!");
    EXPECT_EQ(q.count("data"), 0u);
    std::string redirect = q["redirect_uri"];
    ASSERT_NE(redirect.find("?state="), std::string::npos);

    EXPECT_EQ(browse(redirect.substr(0, redirect.find('?')) + "?state=wrong&to%5B0%5D=1").first, 200);
    w.frames(5);
    EXPECT_TRUE(map->empty());  // a wrong state counts nobody, and uses the listener up

    w.social.invite({{"title", "t"}, {"message", "m"}}, map);
    redirect = query_of(w.opened.back())["redirect_uri"];
    auto [status, page] = browse(redirect + "&request=77&to%5B0%5D=1001&to%5B1%5D=1002&to%5B2%5D=1003");
    EXPECT_EQ(status, 200);
    EXPECT_NE(page.find("3 stars"), std::string::npos);
    ASSERT_TRUE(w.frames_until([&] { return map->contains("to"); }));
    EXPECT_EQ((*map)["to"], (Json{"1001", "1002", "1003"}));

    auto gone = std::make_shared<Json>(Json::object());
    w.social.invite({{"title", "t"}, {"message", "m"}}, gone);
    std::weak_ptr<Json> weak = gone;
    gone.reset();
    EXPECT_EQ(browse(query_of(w.opened.back())["redirect_uri"] + "&to%5B0%5D=5").first, 200);
    w.frames(10);
    EXPECT_TRUE(weak.expired());
}

TEST(SocialClient, RecipientsAreCheckedCountedOnceAndCapped) {
    using P = LoopbackListener::Params;
    EXPECT_EQ(invited_recipients(P{{"to[0]", "1"}, {"to[1]", "2"}, {"to[2]", "1"}, {"request", "9"}}, 50),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(invited_recipients(P{{"to", "10,11,,12"}}, 50), (std::vector<std::string>{"10", "11", "12"}));
    EXPECT_EQ(invited_recipients(P{{"to[0]", "1 OR 1"}, {"to[x]", "2"}, {"tox", "3"}, {"to[1]", "<b>"}}, 50),
              (std::vector<std::string>{}));
    P many;
    for (int i = 0; i < 80; ++i) many.emplace_back("to[" + std::to_string(i) + "]", std::to_string(1000 + i));
    EXPECT_EQ(invited_recipients(many, 50).size(), 50u);
}

TEST(SocialClient, TheFeedDialogEncodesEveryKey) {
    SocialWorld w;
    w.social.feed({{"picture", "http://h/apps/zmqt/image.php?text=I%20scored%2022.50pts%20on%20Politics%20%26%20History%20quiz!"},
                   {"link", "https://www.facebook.com/vantelquorl"},
                   {"name", "Vantel Quorl Quiz Challenge"},
                   {"caption", "Vantel Quorl"},
                   {"description", "Play! I am ranked as a JJC. #whatsyourquorl"}});
    ASSERT_EQ(w.opened.size(), 1u);
    std::string url = w.opened[0];
    EXPECT_EQ(refuse_link(url), std::nullopt);
    auto q = query_of(url);
    EXPECT_EQ(q["picture"], "http://h/apps/zmqt/image.php?text=I%20scored%2022.50pts%20on%20Politics%20%26%20History%20quiz!");
    EXPECT_EQ(q["description"], "Play! I am ranked as a JJC. #whatsyourquorl");
    EXPECT_EQ(q["app_id"], "12345");
    EXPECT_EQ(url.find('#'), std::string::npos);
    EXPECT_EQ(browse(q["redirect_uri"]).first, 200);
}

// A dialog host the gate refuses is logged, and nothing is opened.
TEST(SocialClient, ADialogHostTheGateRefusesOpensNothing) {
    SocialWorld w("javascript:alert(1)//");
    w.social.login({"public_profile"});
    w.social.feed({{"name", "x"}});
    EXPECT_TRUE(w.opened.empty());
    bool logged = false;
    for (const std::string& l : w.log.lines) logged |= l.rfind("Link refused", 0) == 0;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace quorl::test
