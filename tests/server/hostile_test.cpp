// quorl-service itself, the program as deployed, through the hostile table.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/net/hostile_http.h"
#include "tests/server/scratch.h"

namespace quorl::service {
namespace {

// The program on a free port; stopped when this goes.
class Standalone {
public:
    explicit Standalone(const std::string& data) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::execl(QUORL_TEST_SERVICE, QUORL_TEST_SERVICE, "--data", data.c_str(), "--port", "0", nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        // "quorl-service listening on 127.0.0.1:PORT"
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        auto colon = line.rfind(':');
        if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~Standalone() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }
    int pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

const std::string kEvent = R"({"category": "Smuggled", "label": "Hidden"})";
const std::string kHiddenEvent = "POST /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                 "Content-Length: " + std::to_string(kEvent.size()) + "\r\n\r\n" + kEvent;

bool hidden_event_counted(int port) {
    std::string body;
    quorl::testing::get_status(port, "/api/v1/events/summary", &body);
    return body.find("Hidden") != std::string::npos;  // the summary names labels
}

TEST(Hostile, StandaloneService) {
    Standalone service(quorl::testing::scratch_dir("quorl-hostile"));
    ASSERT_GT(service.port(), 0);
    quorl::testing::HttpTarget t;
    t.port = service.port();
    t.post_path = "/api/v1/events";
    t.ordinary_path = "/api/v1/leaderboards/CgkQuorlQuizTotalPoints/entries";
    t.smuggled = kHiddenEvent;
    t.smuggled_ran = [port = t.port] { return hidden_event_counted(port); };
    t.rss_kib = [pid = service.pid()] { return quorl::testing::rss_kib(pid); };
    t.cut_by = std::chrono::milliseconds(6000);  // five seconds of silence
    t.slow_clients = 200;
    t.idle_clients = 1000;
    quorl::testing::run_hostile_table(t);
    // The hidden request is itself well formed: sent alone, it is counted.
    EXPECT_TRUE(quorl::testing::send_and_hear(t.port, kHiddenEvent).rfind("HTTP/1.1 204", 0) == 0);
    EXPECT_TRUE(hidden_event_counted(t.port));
}

}  // namespace
}  // namespace quorl::service
