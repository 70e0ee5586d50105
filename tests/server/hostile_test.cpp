// quorl-service itself, the program as deployed, through the hostile table.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/images.h"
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

// Requests as the game sends them, each mutated or not: the bytes flipped,
// cut, repeated or stuffed with more.
class Mutator {
public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    std::string next(const std::vector<std::string>& ids) {
        std::string r = pick(ids);
        switch (roll(6)) {
            case 0: break;  // as it is
            case 1:
                for (int i = roll(4); i >= 0; --i) r[roll(int(r.size()))] ^= char(1 << roll(8));
                break;
            case 2: r.resize(roll(int(r.size()))); break;
            case 3: r.insert(roll(int(r.size())), std::string(roll(20000), char('!' + roll(90)))); break;
            case 4: {
                auto line = r.find("\r\n") + 2;
                r.insert(line, "X-" + std::to_string(roll(1000)) + ": " + std::string(roll(3000), 'v') + "\r\n");
                break;
            }
            default: r += r.substr(0, roll(int(r.size())));  // a second request, cut
        }
        return r;
    }

private:
    int roll(int n) { return n <= 0 ? 0 : int(rng_() % unsigned(n)); }
    std::string word() {
        std::string w;
        for (int i = 3 + roll(8); i > 0; --i) w += char('a' + roll(26));
        return w;
    }
    static std::string with_body(const std::string& line, const std::string& body) {
        return line + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    std::string pick(const std::vector<std::string>& ids) {
        const std::string board = "/api/v1/leaderboards/CgkQuorlQuizTotalPoints";
        const std::string get_end = " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        switch (roll(7)) {
            case 0: return "GET /apps/zmqt/image.php?text=I%20scored%20" + std::to_string(roll(100000)) + "%20" + word() + get_end;
            case 1:
                return "GET /api/v1/players/" + (ids.empty() || roll(4) == 0 ? "p" + std::string(16, 'a') : ids[roll(int(ids.size()))]) +
                       "/picture.png" + get_end;
            case 2: return with_body("POST /api/v1/sessions", R"({"name": ")" + word() + R"(", "device": ")" + word() + "\"}");
            case 3:
                return "GET " + board + "/entries?first=" + std::to_string(roll(50)) + "&last=" + std::to_string(roll(200)) + get_end;
            case 4: return with_body("POST " + board + "/scores", R"({"score": )" + std::to_string(roll(3000)) + "}");
            case 5: return with_body("POST /api/v1/events", R"({"category": "Quiz App", "label": ")" + word() + "\"}");
            default: return "GET /brolt/banner.png?unit=" + word() + get_end;
        }
    }
    std::mt19937 rng_;
};

// After the hostile table and a minute of mutated requests, the service holds
// no more than 1.5 times what it did after start-up and its caches' caps.
TEST(Hostile, StandaloneServiceGivesItsMemoryBack) {
    Standalone service(quorl::testing::scratch_dir("quorl-soak"));
    ASSERT_GT(service.port(), 0);
    const int port = service.port();
    const std::string ordinary = "/api/v1/leaderboards/CgkQuorlQuizTotalPoints/entries";
    ASSERT_EQ(quorl::testing::get_status(port, ordinary), 200);
    const long start_kib = quorl::testing::rss_kib(service.pid());

    quorl::testing::HttpTarget t;
    t.port = port;
    t.post_path = "/api/v1/events";
    t.ordinary_path = ordinary;
    t.rss_kib = [pid = service.pid()] { return quorl::testing::rss_kib(pid); };
    t.slow_clients = 200;
    t.idle_clients = 1000;
    quorl::testing::run_hostile_table(t);

    const char* seconds = std::getenv("QUORL_SOAK_SECONDS");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 60);
    std::mutex ids_mutex;
    std::vector<std::string> ids;
    std::atomic<long> sent{0}, peak{0};
    std::vector<std::thread> clients;
    for (unsigned c = 0; c < 6; ++c) {
        clients.emplace_back([&, c] {
            Mutator m(1000 + c);
            for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
                std::vector<std::string> known;
                {
                    std::lock_guard lock(ids_mutex);
                    known = ids;
                }
                // From many addresses, as many players.
                const std::string from = "127.0." + std::to_string(1 + c) + "." + std::to_string(1 + i % 250);
                // A request cut short waits for the rest: it is left at that.
                const std::string answer =
                    quorl::testing::send_and_hear(port, m.next(known), from, std::chrono::milliseconds(300));
                ++sent;
                auto at = answer.find("\"player_id\":\"");
                if (at != std::string::npos) {
                    std::lock_guard lock(ids_mutex);
                    if (ids.size() < 5000) ids.push_back(answer.substr(at + 13, 17));
                }
                if (i % 50 == 0) {
                    long rss = quorl::testing::rss_kib(service.pid());
                    for (long p = peak; rss > p && !peak.compare_exchange_weak(p, rss);) {}
                }
            }
        });
    }
    for (auto& c : clients) c.join();
    EXPECT_EQ(quorl::testing::get_status(port, ordinary), 200) << "the service still answers";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long end_kib = quorl::testing::rss_kib(service.pid());
    const long caps_kib = long(Pictures::kAvatarBytes + Pictures::kCardBytes) / 1024;
    std::printf("[ memory ] %ld requests, %zu players: after start-up %ld KiB, peak %ld KiB, after %ld KiB; "
                "caches' caps %ld KiB\n",
                sent.load(), ids.size(), start_kib, peak.load(), end_kib, caps_kib);
    if (quorl::testing::kMemoryIsMeasured) EXPECT_LT(end_kib, (start_kib + caps_kib) * 3 / 2);
}

}  // namespace
}  // namespace quorl::service
