#include "platform/desktop/loopback_server.h"

#include <atomic>

#include "server/http_front.h"

namespace quorl {

namespace {

void answer(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    // The redirect's query may hold a code: nothing of it is kept or sent on.
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Content-Type-Options", "nosniff");
    // One request a connection: the listener is done once its answer is out.
    res.set_header("Connection", "close");
    res.set_content(body, "text/html; charset=utf-8");
}

// The studio service's server with one route, on one thread, and limits for
// the one browser that is expected: a stray or hostile client is cut off
// long before the login's own timeout.
service::HttpLimits listener_limits() {
    service::HttpLimits l;
    l.threads = 1;
    l.workers = 0;  // its one route answers at once
    l.connections = 16;
    l.per_address = 0;  // every client is this machine
    l.body_bytes = 4096;
    l.header_bytes = 8 * 1024;
    l.idle = std::chrono::seconds(LoopbackServer::kIoTimeoutSeconds);
    l.request_deadline = std::chrono::seconds(LoopbackServer::kIoTimeoutSeconds);
    l.listen_backlog = 16;
    return l;
}

class MhdLoopback final : public LoopbackServer {
public:
    MhdLoopback(std::string path, Handler handler)
        : path_(std::move(path)), handler_(std::move(handler)), front_(listener_limits(), router_) {
        router_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.path != path_) {
                answer(res, 404, listener_page("Nothing here", "This page is not part of Quorl Quiz."));
                return;
            }
            if (used_.exchange(true)) {
                answer(res, 410, listener_page("Already answered", "Go back to Quorl Quiz and try again."));
                return;
            }
            Params query(req.params.begin(), req.params.end());
            answer(res, 200, handler_(query));
            front_.close_listener();
        });
        router_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty())
                answer(res, res.status, listener_page("Nothing here", "This page is not part of Quorl Quiz."));
        });
        port_ = front_.bind("127.0.0.1", 0);
        if (port_ <= 0 || !front_.start()) {
            front_.close_listener();
            port_ = 0;
        }
    }

    int port() const override { return port_; }
    bool used() const override { return used_; }
    void close() override {
        closing_ = true;
        front_.close_listener();
    }
    // Done once it listens no more and its last connection has closed.
    bool finished() const override {
        return (port_ == 0 || closing_ || used_) && front_.open_connections() == 0;
    }

private:
    std::string path_;
    Handler handler_;
    std::atomic<bool> used_{false}, closing_{false};
    service::Router router_;
    service::HttpFront front_;
    int port_ = 0;
};

}  // namespace

std::unique_ptr<LoopbackServer> open_loopback_server(const std::string& path, LoopbackServer::Handler handler) {
    return std::make_unique<MhdLoopback>(path, std::move(handler));
}

}  // namespace quorl
