#include "tests/net/hostile_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace quorl::test {

bool HostileServer::Conn::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (server_->stopping_) return false;
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

bool HostileServer::Conn::wait(std::chrono::milliseconds d) {
    std::unique_lock lock(server_->mutex_);
    return !server_->wake_.wait_for(lock, d, [&] { return server_->stopping_.load(); });
}

HostileServer::HostileServer() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_fd_, 64);
    socklen_t len = sizeof a;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
}

HostileServer::~HostileServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    ::shutdown(listen_fd_, SHUT_RDWR);
    acceptor_.join();
    ::close(listen_fd_);
    for (auto& t : threads_) t.join();
}

void HostileServer::on(const std::string& path, Handler h) {
    std::lock_guard lock(mutex_);
    handlers_[path] = std::move(h);
}

void HostileServer::accept_loop() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        threads_.emplace_back([this, fd] { serve(fd); });
    }
}

void HostileServer::serve(int fd) {
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stopping_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, std::size_t(n));
    }
    Conn c;
    c.fd_ = fd;
    c.server_ = this;
    std::size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos) {
        c.path_ = head.substr(sp1 + 1, sp2 - sp1 - 1);
        ++requests_;
        Handler h;
        {
            std::lock_guard lock(mutex_);
            std::string key = c.path_.substr(0, c.path_.find('?'));
            if (auto it = handlers_.find(key); it != handlers_.end()) h = it->second;
        }
        if (h) h(c);
        else c.send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

HostileServer::Handler HostileServer::silent(std::chrono::seconds how_long) {
    return [how_long](Conn& c) { c.wait(how_long); };
}

HostileServer::Handler HostileServer::answer(int status, const std::string& type,
                                             const std::string& body) {
    return [=](Conn& c) {
        c.send("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body);
    };
}

HostileServer::Handler HostileServer::redirect(const std::string& location) {
    return [=](Conn& c) {
        c.send("HTTP/1.1 302 Found\r\nLocation: " + location +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    };
}

HostileServer::Handler HostileServer::flood(long long total, const std::string& length_header) {
    return [=](Conn& c) {
        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
        bool chunked = length_header == "chunked";
        if (chunked) head += "Transfer-Encoding: chunked\r\n";
        else if (!length_header.empty()) head += "Content-Length: " + length_header + "\r\n";
        if (!c.send(head + "\r\n")) return;
        const std::string block(64 * 1024, 'x');
        char size_line[32];
        std::snprintf(size_line, sizeof size_line, "%zx\r\n", block.size());
        for (long long sent = 0; sent < total; sent += static_cast<long long>(block.size())) {
            bool ok = chunked ? c.send(size_line + block + "\r\n") : c.send(block);
            if (!ok) return;
        }
        if (chunked) c.send("0\r\n\r\n");
    };
}

HostileServer::Handler HostileServer::drip(std::chrono::milliseconds every) {
    return [=](Conn& c) {
        if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n")) return;
        while (c.wait(every) && c.send("x")) {
        }
    };
}

}  // namespace quorl::test
