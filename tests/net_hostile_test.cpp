// The game's own listeners through the hostile table: the studio service it
// runs in-process (from its serving module, as the game starts it) and the
// login's one-use loopback listener. Both serve in this process, so its
// memory is theirs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/desktop/loopback_listener.h"
#include "platform/desktop/own_service.h"
#include "tests/net/hostile_http.h"

namespace quorl::test {
namespace {

using namespace std::chrono_literals;

TEST(Hostile, InProcessService) {
    char dir[] = "/tmp/quorl-hostile-own-XXXXXX";
    ASSERT_TRUE(::mkdtemp(dir));
    std::string why;
    auto own = quorl::OwnService::bind("", &why);
    ASSERT_TRUE(own) << why;
    service::Options o;
    o.data_dir = dir;
    o.request_deadline_ms = 1500;
    own->start(o);
    const int port = own->port();
    const std::string ordinary = "/api/v1/leaderboards/CgkQuorlQuizTotalPoints/entries";
    for (int i = 0; i < 200 && quorl::testing::get_status(port, ordinary) != 200; ++i) std::this_thread::sleep_for(50ms);
    ASSERT_EQ(quorl::testing::get_status(port, ordinary), 200);

    const std::string event = R"({"category": "Smuggled", "label": "Hidden"})";
    quorl::testing::HttpTarget t;
    t.port = port;
    t.post_path = "/api/v1/events";
    t.ordinary_path = ordinary;
    t.smuggled = "POST /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                 std::to_string(event.size()) + "\r\n\r\n" + event;
    t.smuggled_ran = [port] {
        std::string body;
        quorl::testing::get_status(port, "/api/v1/events/summary", &body);
        return body.find("Hidden") != std::string::npos;
    };
    t.rss_kib = [] { return quorl::testing::rss_kib(); };
    t.cut_by = 2000ms;
    t.slow_clients = 100;
    t.idle_clients = 100;
    quorl::testing::run_hostile_table(t);
    EXPECT_EQ(quorl::testing::send_and_hear(port, t.smuggled).rfind("HTTP/1.1 204", 0), 0u);
    EXPECT_TRUE(t.smuggled_ran());
    own.reset();
    std::filesystem::remove_all(dir);
}

TEST(Hostile, LoginListener) {
    const std::string path = "/quorl-quiz/social/redirect";
    std::atomic<int> heard{0};
    LoopbackListener listener(path, [&](const LoopbackListener::Params&) {
        ++heard;
        return std::string("Signed in");
    });
    ASSERT_GT(listener.port(), 0);
    quorl::testing::HttpTarget t;
    t.port = listener.port();
    t.post_path = path;
    t.ordinary_path = "/favicon.ico";
    t.ordinary_status = 404;
    t.smuggled = "GET " + path + "?code=abc&state=xyz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    t.smuggled_ran = [&] { return listener.used() || heard > 0; };
    t.rss_kib = [] { return quorl::testing::rss_kib(); };
    t.cut_by = std::chrono::seconds(LoopbackListener::kIoTimeoutSeconds) + 1000ms;
    t.slow_clients = 6;
    t.idle_clients = 4;
    quorl::testing::run_hostile_table(t);
    // Through all that, the redirect it waits for still lands, once.
    EXPECT_EQ(quorl::testing::get_status(t.port, path + "?code=abc&state=xyz"), 200);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(listener.used());
}

}  // namespace
}  // namespace quorl::test
