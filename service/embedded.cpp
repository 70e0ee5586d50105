#include "service/embedded.h"

#include <chrono>
#include <thread>

#include "service/http_server.h"
#include "service/service.h"

namespace quorl::service {

struct Embedded::Running {
    std::unique_ptr<Service> service;
    std::unique_ptr<GuardedServer> server;
    std::thread thread;
    int port = 0;
};

HttpLimits limits_for(const Options& o) {
    HttpLimits l;
    l.threads = o.threads;
    l.request_deadline = std::chrono::milliseconds(o.request_deadline_ms);
    return l;
}

std::unique_ptr<Embedded> Embedded::start(const Options& o, std::string* error) {
    auto r = std::make_unique<Running>();
    try {
        r->service = std::make_unique<Service>(o);
        r->server = std::make_unique<GuardedServer>(limits_for(o));
        r->service->install(*r->server);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    r->port = r->server->bind(o.listen, o.port);
    if (r->port <= 0) {
        if (error) *error = "cannot listen on " + o.listen + ":" + std::to_string(o.port);
        return nullptr;
    }
    r->thread = std::thread([s = r->server.get()] { s->listen_after_bind(); });
    // stop() is only heard once the server runs.
    while (!r->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::unique_ptr<Embedded>(new Embedded(std::move(r)));
}

Embedded::Embedded(std::unique_ptr<Running> r) : running_(std::move(r)) {}

int Embedded::port() const { return running_->port; }

Embedded::~Embedded() {
    running_->server->stop();
    running_->thread.join();
}

}  // namespace quorl::service
