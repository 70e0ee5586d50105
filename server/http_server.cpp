#include "server/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace quorl::service {

namespace {

using Clock = std::chrono::steady_clock;

// Set while the accepting thread itself runs a connection it had no room to
// queue: that connection is only told to come back later.
thread_local bool tl_overflow = false;

// A fixed set of worker threads and a bounded queue of accepted connections.
class BoundedPool final : public httplib::TaskQueue {
public:
    BoundedPool(int threads, std::size_t waiting) : waiting_(waiting) {
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    }
    void enqueue(std::function<void()> fn) override {
        {
            std::unique_lock lock(mutex_);
            if (jobs_.size() < waiting_) {
                jobs_.push_back(std::move(fn));
                lock.unlock();
                cv_.notify_one();
                return;
            }
        }
        tl_overflow = true;
        fn();
        tl_overflow = false;
    }
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_all();
        for (auto& t : workers_) t.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                fn = std::move(jobs_.front());
                jobs_.pop_front();
            }
            fn();
        }
    }
    std::size_t waiting_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

// The socket as httplib reads and writes it, with a deadline for the whole
// request and a cap on the header bytes. httplib reads headers a byte at a
// time, so reads come from a buffer.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(int sock, const HttpLimits& limits) : sock_(sock), limits_(limits) {}

    // Waits for the first byte of the next request, giving up after the
    // keep-alive time or when the server stops.
    bool wait_next(const std::atomic<socket_t>& listener) {
        if (pos_ < len_) return true;
        auto until = Clock::now() + limits_.keep_alive;
        while (listener != INVALID_SOCKET) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{sock_, POLLIN, 0};
            int r = ::poll(&p, 1, int(std::min<long>(left.count(), 100)));
            if (r > 0) return true;
            if (r < 0 && errno != EINTR) return false;
        }
        return false;
    }

    void start_request() {
        deadline_ = Clock::now() + limits_.request_deadline;
        header_left_ = limits_.header_bytes;
        in_headers_ = true;
        tail_ = 0;
    }

    bool is_readable() const override { return pos_ < len_ || wait_for(POLLIN); }
    bool is_writable() const override { return wait_for(POLLOUT); }

    ssize_t read(char* ptr, size_t size) override {
        if (pos_ == len_ && !refill()) return -1;
        std::size_t n = std::min(size, len_ - pos_);
        if (in_headers_ && !count_header_bytes(n)) return -1;
        std::memcpy(ptr, buf_ + pos_, n);
        pos_ += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!wait_for(POLLOUT)) return -1;
        for (;;) {
            ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (getpeername(sock_, reinterpret_cast<sockaddr*>(&a), &len) == 0) describe(a, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (getsockname(sock_, reinterpret_cast<sockaddr*>(&a), &len) == 0) describe(a, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    static void describe(const sockaddr_storage& a, std::string& ip, int& port) {
        char text[INET6_ADDRSTRLEN] = "";
        if (a.ss_family == AF_INET) {
            auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
            inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
            port = ntohs(v4.sin_port);
        } else if (a.ss_family == AF_INET6) {
            auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
            inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
            port = ntohs(v6.sin6_port);
        }
        ip = text;
    }

    // Waits for the socket within both the per-operation timeout and what is
    // left of the request's deadline.
    bool wait_for(short events) const {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (left.count() <= 0) return false;
        int ms = int(std::min(left, limits_.io_timeout).count());
        pollfd p{sock_, events, 0};
        for (;;) {
            int r = ::poll(&p, 1, ms);
            if (r < 0 && errno == EINTR) continue;
            return r > 0 && (p.revents & (events | POLLHUP | POLLERR));
        }
    }

    bool refill() {
        if (!wait_for(POLLIN)) return false;
        for (;;) {
            ssize_t n = ::recv(sock_, buf_, sizeof buf_, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            pos_ = 0;
            len_ = std::size_t(n);
            return true;
        }
    }

    // Follows the bytes handed out until the blank line that ends the
    // headers; false once there are more of them than allowed.
    bool count_header_bytes(std::size_t& n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (header_left_ == 0) return false;
            --header_left_;
            char c = buf_[pos_ + i];
            tail_ = (c == "\r\n\r\n"[tail_]) ? tail_ + 1 : (c == '\r' ? 1 : 0);
            if (tail_ == 4) {
                in_headers_ = false;
                n = i + 1;
                return true;
            }
        }
        return true;
    }

    int sock_;
    const HttpLimits& limits_;
    Clock::time_point deadline_ = Clock::now();
    std::size_t header_left_ = 0;
    bool in_headers_ = true;
    int tail_ = 0;
    char buf_[4096];
    std::size_t pos_ = 0, len_ = 0;
};

// What a connection hears when every thread is busy and the queue is full.
void refuse_busy(int sock) {
    static const char kAnswer[] =
        "HTTP/1.1 503 Service Unavailable\r\n"
        "Content-Type: application/json; charset=utf-8\r\n"
        "Retry-After: 1\r\nConnection: close\r\nContent-Length: 72\r\n\r\n"
        "{\"error\":\"busy\",\"message\":\"The service is busy; try again in a moment.\"}";
    ::send(sock, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

GuardedServer::GuardedServer(const HttpLimits& limits) : limits_(limits) {
    new_task_queue = [this] { return new BoundedPool(limits_.threads, limits_.waiting); };
    set_payload_max_length(limits_.body_bytes);
    set_keep_alive_max_count(std::size_t(limits_.keep_alive_requests));
    set_keep_alive_timeout(limits_.keep_alive.count() / 1000);
    set_read_timeout(limits_.io_timeout);
    set_write_timeout(limits_.io_timeout);
    set_tcp_nodelay(true);
}

int GuardedServer::bind(const std::string& host, int port) {
    int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // httplib listens with a backlog of 5, too few for a burst of new
    // connections; listen() again only sets the new length.
    if (bound > 0) ::listen(svr_sock_, limits_.listen_backlog);
    return bound;
}

int GuardedServer::adopt(int fd) {
    sockaddr_storage at{};
    socklen_t len = sizeof at;
    int port = -1;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len) == 0 && ::listen(fd, limits_.listen_backlog) == 0) {
        if (at.ss_family == AF_INET) port = ntohs(reinterpret_cast<sockaddr_in*>(&at)->sin_port);
        if (at.ss_family == AF_INET6) port = ntohs(reinterpret_cast<sockaddr_in6*>(&at)->sin6_port);
    }
    if (port <= 0) {
        ::close(fd);
        return -1;
    }
    svr_sock_ = fd;
    return port;
}

void GuardedServer::close_listener() {
    socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
    if (sock == INVALID_SOCKET) return;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    bool ret = false;
    if (tl_overflow) {
        refuse_busy(sock);
    } else {
        int one = 1;
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        DeadlineStream strm(sock, limits_);
        for (int left = limits_.keep_alive_requests; left > 0; --left) {
            if (!strm.wait_next(svr_sock_)) break;
            strm.start_request();
            bool closed = false;
            ret = process_request(strm, left == 1, closed, nullptr);
            if (!ret || closed) break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ret;
}

}  // namespace quorl::service
