#include "tests/net/hostile_http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace quorl::testing {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

long ms_since(Clock::time_point t) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// A connection to 127.0.0.1:port from `from`, so that crowds come from many
// addresses; -1 when it cannot be made.
int dial(int port, const std::string& from = "127.0.0.1") {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in me{};
    me.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &me.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr*>(&me), sizeof me) != 0 ||
        ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(s);
        return -1;
    }
    int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return s;
}

bool send_all(int s, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        ssize_t n = ::send(s, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += std::size_t(n);
    }
    return true;
}

struct Heard {
    std::string bytes;
    bool closed = false;  // the server ended the connection
    long took_ms = 0;
};

// Whether `bytes` hold one whole answer, framed by its Content-Length.
bool whole_answer(const std::string& bytes) {
    auto end = bytes.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    auto at = bytes.find("Content-Length: ");
    std::size_t length = at < end ? std::size_t(std::atol(bytes.c_str() + at + 16)) : 0;
    return bytes.size() >= end + 4 + length;
}

// What the server sends until it closes, or `limit` passes, or (with
// `one`) a whole answer has come.
Heard hear(int s, std::chrono::milliseconds limit, bool one = false) {
    Heard h;
    auto t0 = Clock::now();
    char buf[16384];
    while (ms_since(t0) < limit.count() && !(one && whole_answer(h.bytes))) {
        pollfd p{s, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(s, buf, sizeof buf, 0);
        if (n <= 0) {
            h.closed = true;
            break;
        }
        h.bytes.append(buf, std::size_t(n));
    }
    h.took_ms = ms_since(t0);
    return h;
}

int status_of(const std::string& bytes) {
    return bytes.rfind("HTTP/1.", 0) == 0 && bytes.size() > 12 ? std::atoi(bytes.c_str() + 9) : -1;
}

int count_of(const std::string& bytes, const std::string& what) {
    int n = 0;
    for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
    return n;
}

int answers_in(const std::string& bytes) {
    int n = bytes.rfind("HTTP/1.", 0) == 0 ? 1 : 0;
    for (std::size_t at = bytes.find("\nHTTP/1."); at != std::string::npos; at = bytes.find("\nHTTP/1.", at + 1)) ++n;
    return n;
}

// The ordinary client: a GET every 50 ms on a fresh connection, its slowest
// answer and every wrong or missing one counted.
class Prober {
public:
    Prober(const HttpTarget& t) : t_(t), thread_([this] { run(); }) {}
    ~Prober() {
        stop_ = true;
        thread_.join();
    }
    struct Seen {
        long worst_ms = 0;
        int asked = 0, failed = 0;
        long peak_kib = 0;
    };
    // What it saw since the last call.
    Seen take() {
        std::lock_guard lock(mutex_);
        Seen s = seen_;
        seen_ = {};
        return s;
    }

private:
    void run() {
        while (!stop_) {
            auto t0 = Clock::now();
            int status = get_status(t_.port, t_.ordinary_path);
            long took = ms_since(t0);
            long rss = t_.rss_kib ? t_.rss_kib() : 0;
            {
                std::lock_guard lock(mutex_);
                seen_.worst_ms = std::max(seen_.worst_ms, took);
                ++seen_.asked;
                if (status != t_.ordinary_status) ++seen_.failed;
                seen_.peak_kib = std::max(seen_.peak_kib, rss);
            }
            std::this_thread::sleep_for(50ms);
        }
    }
    const HttpTarget& t_;
    std::mutex mutex_;
    Seen seen_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::string head(const std::string& method, const std::string& path, const std::string& more) {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + more + "\r\n";
}

// Sends `start`, then `piece` again and again until the server refuses more,
// 3 s pass or 32 MiB have gone; the bytes sent after `start`, or -1 when the
// connection stayed open.
long flood(int port, const std::string& start, const std::string& piece) {
    int s = dial(port);
    if (s < 0) return -2;
    int small = 16 * 1024;
    ::setsockopt(s, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    long sent = 0;
    bool refused = !send_all(s, start);
    auto t0 = Clock::now();
    while (!refused && ms_since(t0) < 3000 && sent < 32l << 20) {
        pollfd p{s, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        if (p.revents & (POLLERR | POLLHUP)) break;
        ssize_t n = ::send(s, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (n <= 0) break;
        sent += n;
    }
    pollfd p{s, POLLIN, 0};
    refused = refused || ::poll(&p, 1, 0) > 0 || ms_since(t0) < 3000;
    ::close(s);
    return refused ? sent : -1;
}

}  // namespace

void raise_open_files() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

long rss_kib(int pid) {
    std::ifstream status(pid ? "/proc/" + std::to_string(pid) + "/status" : std::string("/proc/self/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

int get_status(int port, const std::string& path, std::string* body) {
    int s = dial(port);
    if (s < 0) return -1;
    Heard h;
    if (send_all(s, head("GET", path, "Connection: close\r\n"))) h = hear(s, 3000ms);
    ::close(s);
    if (body) {
        auto at = h.bytes.find("\r\n\r\n");
        *body = at == std::string::npos ? "" : h.bytes.substr(at + 4);
    }
    return status_of(h.bytes);
}

std::string send_and_hear(int port, const std::string& request, const std::string& from,
                          std::chrono::milliseconds limit) {
    int s = dial(port, from);
    if (s < 0) return "";
    Heard h;
    if (send_all(s, request)) h = hear(s, limit, true);
    ::close(s);
    return h.bytes;
}

void run_hostile_table(const HttpTarget& t) {
    raise_open_files();
    const long start_kib = t.rss_kib ? t.rss_kib() : 0;
    Prober prober(t);
    long peak_kib = start_kib;
    // Each case ends with what the ordinary client saw meanwhile.
    auto meanwhile = [&](const char* what) {
        get_status(t.port, t.ordinary_path);  // one ask at least within the case
        Prober::Seen s = prober.take();
        peak_kib = std::max(peak_kib, s.peak_kib);
        EXPECT_EQ(s.failed, 0) << what << ": the ordinary client went unanswered " << s.failed << " of " << s.asked;
        EXPECT_LT(s.worst_ms, 1000) << what << ": the ordinary client waited";
    };

    // Chunked bodies, refused at the body limit, with the memory flat.
    const std::string chunked = head("POST", t.post_path, "Transfer-Encoding: chunked\r\n");
    struct Flood {
        const char* name;
        std::string start, piece;
    };
    const Flood floods[] = {
        {"chunks without an end", chunked, "400\r\n" + std::string(1024, 'a') + "\r\n"},
        {"too many chunks", chunked, "1\r\na\r\n"},
        {"a chunk past the limit", chunked + "7fffffff\r\n", std::string(4096, 'a')},
        {"a chunk size without end", chunked, std::string(4096, 'f')},
    };
    for (const Flood& f : floods) {
        const long before = t.rss_kib ? t.rss_kib() : 0;
        long sent = flood(t.port, f.start, f.piece);
        EXPECT_GE(sent, 0) << f.name << ": still taking the body after 3 s";
        EXPECT_LT(sent, 4l << 20) << f.name << ": taken past the limit";
        if (t.rss_kib && kMemoryIsMeasured) {
            EXPECT_LT(t.rss_kib() - before, 8 * 1024) << f.name << ": memory grew";
        }
        meanwhile(f.name);
    }

    // A body announced past the limit is refused at once; a withheld one is
    // closed at its deadline.
    {
        int s = dial(t.port);
        send_all(s, head("POST", t.post_path, "Content-Type: application/json\r\nContent-Length: 100000000\r\n"));
        Heard h = hear(s, 3000ms);
        ::close(s);
        EXPECT_EQ(status_of(h.bytes), 413) << h.bytes;
        EXPECT_TRUE(h.closed);
        EXPECT_LT(h.took_ms, 1000);
        meanwhile("an announced body past the limit");
    }
    {
        int s = dial(t.port);
        send_all(s, head("POST", t.post_path, "Content-Type: application/json\r\nContent-Length: 100\r\n") + "{\"a\":");
        Heard h = hear(s, t.cut_by + 2000ms);
        meanwhile("a withheld body");
        ::close(s);
        EXPECT_TRUE(h.closed) << "a withheld body held its connection past " << t.cut_by.count() + 2000 << " ms";
        EXPECT_LT(h.took_ms, t.cut_by.count() + 1000);
        EXPECT_NE(status_of(h.bytes), 200);
    }

    // Framing that could be read two ways: 400, closed, and the request
    // hidden behind it never runs.
    struct Framing {
        const char* name;
        std::string request;
    };
    const std::string hidden = "0\r\n\r\n" + t.smuggled;
    const Framing framings[] = {
        {"a length with a chunked coding",
         head("POST", t.post_path, "Content-Length: " + std::to_string(hidden.size()) + "\r\nTransfer-Encoding: chunked\r\n") + hidden},
        {"a chunked coding with a length",
         head("POST", t.post_path, "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n") + hidden},
        {"a space before the colon",
         head("POST", t.post_path, "Content-Length: 5\r\nTransfer-Encoding : chunked\r\n") + hidden},
        {"an unknown coding beside a length",
         head("POST", t.post_path, "Transfer-Encoding: gzip\r\nContent-Length: 5\r\n") + hidden},
        {"an unknown coding alone", head("POST", t.post_path, "Transfer-Encoding: identity\r\n") + t.smuggled},
        {"two chunked codings", head("POST", t.post_path, "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n") + hidden},
        {"two lengths", head("POST", t.post_path, "Content-Length: 0\r\nContent-Length: " +
                                                      std::to_string(t.smuggled.size()) + "\r\n") + t.smuggled},
        {"a length that is no number", head("POST", t.post_path, "Content-Length: 0x10\r\n") + t.smuggled},
    };
    for (const Framing& f : framings) {
        int s = dial(t.port);
        send_all(s, f.request);
        Heard h = hear(s, 3000ms);
        ::close(s);
        EXPECT_EQ(status_of(h.bytes), 400) << f.name << ": " << h.bytes.substr(0, 200);
        // Debian's 0.9.75 sends the head of its own 400 for a length that
        // is no number twice; what matters is that nothing else is answered.
        EXPECT_EQ(answers_in(h.bytes), count_of(h.bytes, "HTTP/1.1 400 ")) << f.name;
        EXPECT_TRUE(h.closed) << f.name << ": the connection stayed open";
        meanwhile(f.name);
        EXPECT_FALSE(t.smuggled_ran && t.smuggled_ran()) << f.name << ": the hidden request ran";
    }

    // A request line or headers past their limits.
    struct TooLong {
        const char* name;
        std::string request;
        int status;
    };
    const TooLong too_long[] = {
        {"a request line past the limit", head("GET", "/" + std::string(6000, 'a'), ""), 414},
        {"a request line past what a connection holds", head("GET", "/" + std::string(100000, 'a'), ""), 414},
        {"headers past the limit", head("GET", t.ordinary_path, "X-Big: " + std::string(9000, 'h') + "\r\n"), 431},
        {"many headers past the limit", head("GET", t.ordinary_path, [] {
             std::string many;
             for (int i = 0; i < 500; ++i) many += "X-" + std::to_string(i) + ": aaaaaaaaaaaaaaaa\r\n";
             return many;
         }()), 431},
        {"headers past what a connection holds", head("GET", t.ordinary_path, "X-Big: " + std::string(100000, 'h') + "\r\n"), 431},
    };
    for (const TooLong& c : too_long) {
        int s = dial(t.port);
        send_all(s, c.request);
        Heard h = hear(s, 3000ms);
        ::close(s);
        EXPECT_EQ(status_of(h.bytes), c.status) << c.name << ": " << h.bytes.substr(0, 120);
        EXPECT_TRUE(h.closed) << c.name;
        meanwhile(c.name);
    }

    // Crowds: slow senders and idle keep-alive connections, each from one of
    // many addresses; the ordinary client is still answered within 1 s.
    if (t.slow_clients + t.idle_clients > 0) {
        auto address = [](int i) { return "127.0." + std::to_string(1 + i / 50) + "." + std::to_string(1 + i % 50); };
        std::vector<int> slow, idle;
        for (int i = 0; i < t.slow_clients; ++i) slow.push_back(dial(t.port, address(i)));
        const std::string ask = head("GET", t.ordinary_path, "");
        for (int i = 0; i < t.idle_clients; ++i) {
            int s = dial(t.port, address(t.slow_clients + i));
            send_all(s, ask);
            idle.push_back(s);
        }
        int answered = 0;
        for (int s : idle) {
            Heard h = hear(s, 1000ms, true);  // its answer, and the connection left open
            answered += status_of(h.bytes) == t.ordinary_status && !h.closed;
        }
        EXPECT_EQ(answered, t.idle_clients) << "idle keep-alive connections answered and kept";
        const std::string slow_request = head("GET", t.ordinary_path, "X-Slow: " + std::string(100, 's') + "\r\n");
        prober.take();
        auto t0 = Clock::now();
        for (std::size_t at = 0; ms_since(t0) < 3000; ++at) {
            for (int s : slow) ::send(s, slow_request.data() + at % slow_request.size(), 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            auto asked = Clock::now();
            EXPECT_EQ(get_status(t.port, t.ordinary_path), t.ordinary_status);
            EXPECT_LT(ms_since(asked), 1000) << "an ordinary request among the crowd";
            std::this_thread::sleep_until(t0 + std::chrono::seconds(at + 1));
        }
        meanwhile("slow and idle crowds");
        for (int s : slow) ::close(s);
        for (int s : idle) ::close(s);
    }

    std::this_thread::sleep_for(300ms);  // the last connections close
    const long end_kib = t.rss_kib ? t.rss_kib() : 0;
    std::printf("[ memory ] before %ld KiB, peak %ld KiB, after %ld KiB\n", start_kib, peak_kib, end_kib);
    if (t.rss_kib && kMemoryIsMeasured) {
        EXPECT_LT(end_kib - start_kib, long(t.memory_growth_kib)) << "memory left behind";
    }
}

}  // namespace quorl::testing
