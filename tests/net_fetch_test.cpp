// The fetcher against a server that is silent, slow, huge or hostile: every
// case ends within its bounds and nothing but http and https is spoken,
// through libcurl and through the client of the game's own service alike.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/desktop/serving_module.h"
#include "tests/net/hostile_server.h"
#include "tests/net/wait.h"

namespace quorl::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr long long k100MB = 100LL * 1024 * 1024;
constexpr std::size_t kCap = 1024 * 1024;

FetchLimits test_limits() {
    FetchLimits l;
    l.connect_timeout_ms = 1000;
    l.total_timeout_ms = 2500;
    l.low_speed_bytes = 1000;
    l.low_speed_seconds = 1;
    l.max_bytes = kCap;
    l.max_redirects = 3;
    return l;
}

struct HostileCase {
    const char* name;
    std::function<void(HostileServer&)> setup;
    const char* path;
    FetchError expected;
    std::chrono::milliseconds within;
    std::function<void(FetchLimits&)> adjust = nullptr;
    std::size_t body_size = 0;  // checked when expected is None
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// How a request to the server goes: through libcurl, or as a request to the
// game's own service, through the serving module's client. That fetcher is
// given no libcurl, so a request that reached it would fail.
enum class Through { Curl, Own };

std::unique_ptr<Fetcher> fetcher_for(Through through, const HostileServer& server, std::size_t max = 160) {
    if (through == Through::Curl) return std::make_unique<Fetcher>(max);
    OwnOrigin own{server.url(""), [port = server.port()](std::string* why) -> std::unique_ptr<OwnClient> {
                      const ServingModule* m = serving_module(why);
                      return m ? m->open_own_client(port) : nullptr;
                  }};
    return std::make_unique<Fetcher>(max, "libcurl-is-not-here.so.0", std::move(own));
}

class HostileFetch : public ::testing::TestWithParam<std::tuple<HostileCase, Through>> {};

TEST_P(HostileFetch, EndsWithinItsBounds) {
    const HostileCase& c = std::get<0>(GetParam());
    HostileServer server;
    c.setup(server);
    std::unique_ptr<Fetcher> through = fetcher_for(std::get<1>(GetParam()), server);
    Fetcher& fetcher = *through;
    FetchRequest r;
    r.url = server.url(c.path);
    r.limits = test_limits();
    if (c.adjust) c.adjust(r.limits);
    auto start = Clock::now();
    std::optional<FetchResult> res = fetch_once(fetcher, r);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    ASSERT_TRUE(res) << "no answer at all";
    EXPECT_EQ(fetch_error_name(res->error), std::string(fetch_error_name(c.expected))) << res->reason;
    EXPECT_LT(took, c.within);
    EXPECT_LE(res->body.size(), kCap);
    if (c.expected == FetchError::None) EXPECT_EQ(res->body.size(), c.body_size);
    else EXPECT_TRUE(res->body.empty());
    EXPECT_EQ(res->body.find("root:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFetch,
    ::testing::Combine(::testing::Values(
        HostileCase{"silent_for_60s_ends_at_the_speed_floor",
                    [](HostileServer& s) { s.on("/ad.png", HostileServer::silent(60s)); }, "/ad.png",
                    FetchError::Timeout, 2000ms},
        HostileCase{"silent_for_60s_ends_at_the_total_timeout",
                    [](HostileServer& s) { s.on("/ad.png", HostileServer::silent(60s)); }, "/ad.png",
                    FetchError::Timeout, 4000ms, [](FetchLimits& l) { l.low_speed_bytes = 0; }},
        HostileCase{"a_byte_at_a_time_ends_at_the_speed_floor",
                    [](HostileServer& s) { s.on("/drip", HostileServer::drip(200ms)); }, "/drip",
                    FetchError::Timeout, 2500ms},
        HostileCase{"100MB_without_a_length_is_cut_at_the_cap",
                    [](HostileServer& s) { s.on("/big", HostileServer::flood(k100MB, "")); }, "/big",
                    FetchError::TooLarge, 5000ms},
        HostileCase{"100MB_chunked_is_cut_at_the_cap",
                    [](HostileServer& s) { s.on("/big", HostileServer::flood(k100MB, "chunked")); },
                    "/big", FetchError::TooLarge, 5000ms},
        HostileCase{"100MB_claiming_1000_bytes_brings_1000",
                    [](HostileServer& s) { s.on("/big", HostileServer::flood(k100MB, "1000")); }, "/big",
                    FetchError::None, 5000ms, nullptr, 1000},
        HostileCase{"100MB_claimed_honestly_is_refused_before_the_body",
                    [](HostileServer& s) {
                        s.on("/big", HostileServer::flood(k100MB, std::to_string(k100MB)));
                    },
                    "/big", FetchError::TooLarge, 2000ms},
        HostileCase{"a_redirect_to_a_local_file_is_refused",
                    [](HostileServer& s) { s.on("/get.php", HostileServer::redirect("file:///etc/passwd")); },
                    "/get.php", FetchError::Refused, 2000ms},
        HostileCase{"a_redirect_to_gopher_is_refused",
                    [](HostileServer& s) {
                        s.on("/get.php", HostileServer::redirect("gopher://127.0.0.1:" +
                                                                 std::to_string(s.port()) + "/1"));
                    },
                    "/get.php", FetchError::Refused, 2000ms},
        HostileCase{"a_redirect_loop_stops_at_the_limit",
                    [](HostileServer& s) { s.on("/loop", HostileServer::redirect("/loop")); }, "/loop",
                    FetchError::Refused, 2000ms},
        HostileCase{"a_plain_redirect_is_followed",
                    [](HostileServer& s) {
                        s.on("/old", HostileServer::redirect("/new"));
                        s.on("/new", HostileServer::answer(200, "text/plain", "127.0.0.1:1/about"));
                    },
                    "/old", FetchError::None, 2000ms, nullptr, 17}),
                       ::testing::Values(Through::Curl, Through::Own)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == Through::Own ? "_own" : "");
    });

int closed_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

TEST(Fetch, AServerThatIsDownFailsQuickly) {
    Fetcher fetcher;
    FetchRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/api/v1/me";
    auto start = Clock::now();
    auto res = fetch_once(fetcher, r);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->error, FetchError::Network) << res->reason;
    EXPECT_LT(Clock::now() - start, 1s);
}

TEST(Fetch, LinksOtherThanHttpAreRefusedWithoutAConnection) {
    HostileServer server;
    Fetcher fetcher;
    for (std::string url : std::vector<std::string>{"file:///etc/passwd", "gopher://127.0.0.1:" + std::to_string(server.port()),
                            "http://user@127.0.0.1:" + std::to_string(server.port()) + "/"}) {
        FetchRequest r;
        r.url = url;
        auto res = fetch_once(fetcher, r);
        ASSERT_TRUE(res) << url;
        EXPECT_EQ(res->error, FetchError::Refused) << url;
    }
    EXPECT_EQ(server.requests(), 0);
}

TEST(Fetch, BeyondTheOutstandingLimitRequestsAreAnsweredBusyAtOnce) {
    HostileServer server;
    server.on("/slow", HostileServer::silent(60s));
    Fetcher fetcher(4);
    int busy = 0, answered = 0;
    for (int i = 0; i < 6; ++i) {
        FetchRequest r;
        r.url = server.url("/slow");
        r.done = [&](FetchResult& res) {
            ++answered;
            busy += res.error == FetchError::Busy;
        };
        fetcher.submit(std::move(r));
    }
    fetcher.pump();
    EXPECT_EQ(busy, 2);
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(fetcher.outstanding(), 4u);
}

TEST(Fetch, ShutdownEndsTransfersWithoutWaitingForTheServer) {
    for (Through through : {Through::Curl, Through::Own}) {
        HostileServer server;
        server.on("/slow", HostileServer::silent(60s));
        server.on("/big", HostileServer::drip(100ms));
        int answered = 0;
        auto fetcher = fetcher_for(through, server);
        for (int i = 0; i < 20; ++i) {
            FetchRequest r;
            r.url = server.url(i % 2 ? "/slow" : "/big");
            r.done = [&](FetchResult&) { ++answered; };
            fetcher->submit(std::move(r));
        }
        // The own service's requests go one at a time.
        const int started = through == Through::Own ? 1 : 6;
        pump_until(*fetcher, [&] { return server.requests() >= started; }, 3s);
        auto start = Clock::now();
        fetcher.reset();
        EXPECT_LT(Clock::now() - start, 500ms) << int(through);
        EXPECT_EQ(answered, 0) << int(through);
    }
}

// Only requests to the own service's origin go to its client: another port,
// or the same port by another name, goes to libcurl, which this fetcher does
// not have.
TEST(Fetch, OnlyTheOwnOriginGoesToItsClient) {
    HostileServer server, other;
    server.on("/ok", HostileServer::answer(200, "application/json", "{}"));
    auto fetcher = fetcher_for(Through::Own, server);
    for (const std::string& url : {server.url("/ok"), other.url("/ok"),
                                   "http://localhost:" + std::to_string(server.port()) + "/ok"}) {
        FetchRequest r;
        r.url = url;
        auto res = fetch_once(*fetcher, r);
        ASSERT_TRUE(res) << url;
        bool own = url == server.url("/ok");
        EXPECT_EQ(res->ok(), own) << url << ": " << res->reason;
        if (!own) {
            EXPECT_NE(res->reason.find("libcurl-is-not-here"), std::string::npos) << res->reason;
        }
    }
    EXPECT_EQ(server.requests() + other.requests(), 1);
}

}  // namespace
}  // namespace quorl::test
