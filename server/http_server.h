// cpp-httplib's server with every limit set. Debian's 0.11.4 gives a client
// that sends its request a byte at a time as long as it likes (each byte
// restarts the read timeout), so this server reads through its own socket
// stream with one deadline per request, and caps the header bytes and the
// connections waiting for a thread.
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

namespace quorl::service {

struct HttpLimits {
    int threads = 16;                     // one connection per thread at a time
    std::size_t waiting = 256;            // accepted connections waiting for a thread
    std::size_t body_bytes = 16 * 1024;   // request body
    std::size_t header_bytes = 8 * 1024;  // request line and headers together
    int keep_alive_requests = 100;
    std::chrono::milliseconds keep_alive{5000};  // idle wait for the next request
    std::chrono::milliseconds io_timeout{5000};  // one read or write
    std::chrono::milliseconds request_deadline{10000};  // first byte to last answer byte
    int listen_backlog = 1024;
};

class GuardedServer final : public httplib::Server {
public:
    explicit GuardedServer(const HttpLimits& limits);
    // Binds and listens; the port bound (a free one for 0), or -1.
    int bind(const std::string& host, int port);
    // Serves `fd`, a socket already bound and listening, from now on its
    // own; the port it is bound to, or -1 (and the socket closed).
    int adopt(int fd);
    const HttpLimits& limits() const { return limits_; }
    // Closes the listening socket, whether or not it is served yet: stop()
    // as httplib has it is only heard once listen_after_bind() runs. New
    // connections are refused, and listen_after_bind() returns (at once,
    // when it starts after this).
    void close_listener();

private:
    bool process_and_close_socket(socket_t sock) override;

    HttpLimits limits_;
};

}  // namespace quorl::service
