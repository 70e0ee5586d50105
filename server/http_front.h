// The HTTP server every listener of the project runs: libmicrohttpd's, event
// driven on a few threads, with every limit set, in front of a Router.
// A slow or idle client costs a connection, not a thread; a request whose
// framing could be read two ways is refused and its connection closed, so
// that nothing behind it runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/router.h"

namespace quorl::service {

struct HttpLimits {
    int threads = 4;                       // each reads and writes its connections, never waiting on a route
    // Threads that run the routes that may wait (on the store, on drawing);
    // 0: the connection threads run every route themselves.
    int workers = 16;
    // Which requests go to those threads; the rest are answered at once on
    // the connection's thread (a handover costs more than a quick route).
    // Unset: all go.
    std::function<bool(const httplib::Request&)> may_wait;
    unsigned connections = 1024;           // open at once
    unsigned per_address = 64;             // open at once from one client address
    std::size_t body_bytes = 16 * 1024;    // request body, however it is framed
    std::size_t body_pieces = 1024;        // chunks (or reads) that bring a body
    std::size_t target_bytes = 4 * 1024;   // path and query
    std::size_t header_bytes = 8 * 1024;   // request line and headers together
    std::size_t connection_memory = 64 * 1024;  // what one connection may buffer
    std::chrono::seconds idle{5};          // silence on a connection at any point
    // From a connection's start, or the end of its last answer, to the end
    // of the next answer: a client that trickles its request in is cut here.
    std::chrono::milliseconds request_deadline{10000};
    unsigned listen_backlog = 1024;
    // The address of the proxy in front: only its X-Forwarded-For is taken
    // as the client's address. Empty: none is.
    std::string trusted_proxy;
};

class HttpFront {
public:
    // `router` must outlive the front.
    HttpFront(const HttpLimits& limits, const Router& router);
    ~HttpFront();  // stops serving and waits for its threads
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds and listens; the port bound (a free one for 0), or -1.
    int bind(const std::string& host, int port);
    // Takes `fd`, a socket already bound and listening; its port, or -1
    // (and the socket closed).
    int adopt(int fd);
    // Serves the socket from now on; connections made before wait in its
    // backlog until then. False when closed already or the library refused.
    bool start();
    // Takes no new connection from now on; returns at once, and may be
    // called from a route. Before start() the listening socket is closed,
    // so that clients waiting in its backlog are refused.
    void close_listener();
    // Connections open now (0 before start()).
    unsigned open_connections() const;
    const HttpLimits& limits() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorl::service
