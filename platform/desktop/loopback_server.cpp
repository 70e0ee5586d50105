#include "platform/desktop/loopback_server.h"

#include <httplib.h>

#include <atomic>
#include <thread>

namespace quorl {

namespace {

void answer(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    // The redirect's query may hold a code: nothing of it is kept or sent on.
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(body, "text/html; charset=utf-8");
}

// The listener's state is shared with its handler and its thread.
struct Listening {
    httplib::Server server;
    std::string path;
    LoopbackServer::Handler handler;
    int port = 0;
    std::atomic<bool> used{false}, closing{false}, stopped{false}, finished{false};
    std::thread thread;

    // A stop before the server runs does nothing, so it is tried again until
    // it has taken (see finished()).
    void stop() {
        if (server.is_running() && !stopped.exchange(true)) server.stop();
    }
};

class HttplibLoopback final : public LoopbackServer {
public:
    HttplibLoopback(std::string path, Handler handler) : impl_(std::make_shared<Listening>()) {
        Listening& i = *impl_;
        i.path = std::move(path);
        i.handler = std::move(handler);
        i.server.new_task_queue = [] { return new httplib::ThreadPool(1); };
        i.server.set_keep_alive_max_count(1);
        i.server.set_read_timeout(kIoTimeoutSeconds, 0);
        i.server.set_write_timeout(kIoTimeoutSeconds, 0);
        i.server.set_payload_max_length(4096);
        Listening* self = &i;
        i.server.Get(".*", [self](const httplib::Request& req, httplib::Response& res) {
            if (req.path != self->path) {
                answer(res, 404, listener_page("Nothing here", "This page is not part of Quorl Quiz."));
                return;
            }
            if (self->used.exchange(true)) {
                answer(res, 410, listener_page("Already answered", "Go back to Quorl Quiz and try again."));
                return;
            }
            Params query(req.params.begin(), req.params.end());
            answer(res, 200, self->handler(query));
            self->stop();
        });
        i.server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty())
                answer(res, res.status, listener_page("Nothing here", "This page is not part of Quorl Quiz."));
        });
        i.port = i.server.bind_to_any_port("127.0.0.1");
        if (i.port <= 0) {
            i.port = 0;
            i.finished = true;
            return;
        }
        i.thread = std::thread([self] {
            self->server.listen_after_bind();
            self->finished = true;
        });
    }

    ~HttplibLoopback() override {
        close();
        if (impl_->thread.joinable()) {
            while (!impl_->finished) {
                impl_->stop();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            impl_->thread.join();
        }
    }

    int port() const override { return impl_->port; }
    bool used() const override { return impl_->used; }

    void close() override {
        impl_->closing = true;
        impl_->stop();
    }

    bool finished() const override {
        if (impl_->closing) impl_->stop();
        return impl_->finished;
    }

private:
    std::shared_ptr<Listening> impl_;
};

}  // namespace

std::unique_ptr<LoopbackServer> open_loopback_server(const std::string& path, LoopbackServer::Handler handler) {
    return std::make_unique<HttplibLoopback>(path, std::move(handler));
}

}  // namespace quorl
