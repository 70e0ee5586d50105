#include "platform/desktop/loopback_listener.h"

#include <httplib.h>

#include <atomic>
#include <thread>

namespace quorl {

namespace {

std::string escaped_html(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

void answer(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    // The redirect's query may hold a code: nothing of it is kept or sent on.
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(body, "text/html; charset=utf-8");
}

}  // namespace

std::string listener_page(const std::string& heading, const std::string& line) {
    return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Quorl Quiz</title>"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><style>"
           "body{margin:0;font-family:Roboto,Arial,sans-serif;background:#F3FAFD;color:#23414F}"
           "header{background:#0099CC;color:#fff;font-weight:700;font-size:24px;padding:18px;text-align:center}"
           "main{max-width:480px;margin:40px auto;background:#fff;border-radius:24px;padding:28px;"
           "box-shadow:0 4px 16px rgba(35,65,79,.12);text-align:center}"
           "h1{color:#0099CC;font-size:26px;margin:0 0 12px}p{color:#5A7C89;font-size:18px;margin:0}"
           "</style></head><body><header>Quorl Quiz</header><main><h1 id=\"heading\">" +
           escaped_html(heading) + "</h1><p id=\"line\">" + escaped_html(line) + "</p></main></body></html>";
}

struct LoopbackListener::Impl {
    httplib::Server server;
    std::string path;
    Handler handler;
    int port = 0;
    std::atomic<bool> used{false}, closing{false}, stopped{false}, finished{false};
    std::thread thread;

    // A stop before the server runs does nothing, so it is tried again until
    // it has taken (see finished()).
    void stop() {
        if (server.is_running() && !stopped.exchange(true)) server.stop();
    }
};

LoopbackListener::LoopbackListener(std::string path, Handler handler) : impl_(std::make_shared<Impl>()) {
    Impl& i = *impl_;
    i.path = std::move(path);
    i.handler = std::move(handler);
    i.server.new_task_queue = [] { return new httplib::ThreadPool(1); };
    i.server.set_keep_alive_max_count(1);
    i.server.set_read_timeout(kIoTimeoutSeconds, 0);
    i.server.set_write_timeout(kIoTimeoutSeconds, 0);
    i.server.set_payload_max_length(4096);
    Impl* self = &i;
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

LoopbackListener::~LoopbackListener() {
    close();
    if (impl_->thread.joinable()) {
        while (!impl_->finished) {
            impl_->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        impl_->thread.join();
    }
}

int LoopbackListener::port() const { return impl_->port; }

std::string LoopbackListener::redirect_uri() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + impl_->path;
}

bool LoopbackListener::used() const { return impl_->used; }

void LoopbackListener::close() {
    impl_->closing = true;
    impl_->stop();
}

bool LoopbackListener::finished() const {
    if (impl_->closing) impl_->stop();
    return impl_->finished;
}

}  // namespace quorl
