#include "server/embedded.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

#include "server/http_front.h"
#include "server/service.h"

namespace quorl::service {

struct Embedded::Running {
    std::unique_ptr<Service> service;
    Router router;
    std::unique_ptr<HttpFront> server;
    std::thread thread;
    int port = 0;
};

bool waits_on_sqlite(const httplib::Request& req) {
    if (req.method != "GET" && req.method != "HEAD") return true;
    const std::string& p = req.path;
    auto ends = [&](const char* s) {
        const std::size_t n = std::char_traits<char>::length(s);
        return p.size() >= n && p.compare(p.size() - n, n, s) == 0;
    };
    return ends(".png") || ends(".php") || ends(".ttf") || p.rfind("/play/", 0) == 0 || p.rfind("/leaderboards/", 0) == 0;
}

HttpLimits limits_for(const Options& o) {
    HttpLimits l;
    // The routes wait on the store and on drawing, on their own threads; a
    // few more read and write the connections.
    l.workers = o.threads;
    l.threads = o.threads >= 16 ? 8 : 2;
    // On SQLite a read is answered from memory or a reader of its own in
    // microseconds; a write waits for its group's commit, and a picture may
    // have to be drawn. On PostgreSQL every request waits on the network.
    if (o.database_url.empty()) l.may_wait = [](const httplib::Request& req) { return waits_on_sqlite(req); };
    l.connections = unsigned(o.connections);
    l.per_address = unsigned(o.connections_per_address);
    l.request_deadline = std::chrono::milliseconds(o.request_deadline_ms);
    l.trusted_proxy = o.trusted_proxy;
    return l;
}

std::unique_ptr<Embedded> Embedded::start(const Options& o, std::string* error) { return launch(o, -1, error); }

std::unique_ptr<Embedded> Embedded::serve(const Options& o, int fd, std::string* error) {
    return launch(o, fd, error);
}

// A socket handed in (fd >= 0) is closed on every way out that does not serve it.
std::unique_ptr<Embedded> Embedded::launch(const Options& o, int fd, std::string* error) {
    auto r = std::make_unique<Running>();
    r->server = std::make_unique<HttpFront>(limits_for(o), r->router);
    // The store and the routes; the reason on failure.
    auto open = [](Running& r, const Options& o) -> std::string {
        try {
            r.service = std::make_unique<Service>(o);
            r.service->install(r.router);
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    if (!o.quick_start) {
        std::string why = open(*r, o);
        if (!why.empty()) {
            if (fd >= 0) ::close(fd);
            if (error) *error = why;
            return nullptr;
        }
    }
    r->port = fd >= 0 ? r->server->adopt(fd) : r->server->bind(o.listen, o.port);
    if (r->port <= 0) {
        if (error) *error = fd >= 0 ? "cannot serve the socket handed in" :
                                      "cannot listen on " + o.listen + ":" + std::to_string(o.port);
        return nullptr;
    }
    // Connections made from here on wait in the listening socket's backlog
    // until the thread takes them.
    if (o.quick_start) {
        r->thread = std::thread([r = r.get(), o, open] {
            std::string why = open(*r, o);
            if (!why.empty()) {
                std::fprintf(stderr, "the studio service did not start: %s\n", why.c_str());
                r->server->close_listener();
                return;
            }
            if (!r->server->start()) r->server->close_listener();
        });
    } else if (!r->server->start()) {
        if (error) *error = "cannot serve on " + o.listen + ":" + std::to_string(o.port);
        return nullptr;
    }
    return std::unique_ptr<Embedded>(new Embedded(std::move(r)));
}

Embedded::Embedded(std::unique_ptr<Running> r) : running_(std::move(r)) {}

int Embedded::port() const { return running_->port; }

Embedded::~Embedded() {
    // Heard whether the thread is still opening the store, already serving,
    // or has given up.
    running_->server->close_listener();
    if (running_->thread.joinable()) running_->thread.join();
}

}  // namespace quorl::service
