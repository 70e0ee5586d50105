#include "server/http_front.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace quorl::service {

namespace {

using Clock = std::chrono::steady_clock;

void describe(const sockaddr* a, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (a && a->sa_family == AF_INET) {
        auto* v4 = reinterpret_cast<const sockaddr_in*>(a);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (a && a->sa_family == AF_INET6) {
        auto* v6 = reinterpret_cast<const sockaddr_in6*>(a);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

int port_of(int fd) {
    sockaddr_storage at{};
    socklen_t len = sizeof at;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len) != 0) return -1;
    std::string ip;
    int port = -1;
    describe(reinterpret_cast<sockaddr*>(&at), ip, port);
    return port;
}

bool iequals(const std::string& a, const char* b) {
    std::size_t n = std::char_traits<char>::length(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// One client connection, from its accept to its close, and the request it
// is on.
struct Conn {
    int fd = -1;
    std::string remote_addr, local_addr;
    int remote_port = -1, local_port = -1;
    Clock::time_point deadline;  // guarded by the front's connection mutex
    bool cut = false;            // likewise

    std::string target;  // as sent, before any decoding
    httplib::Request req;
    httplib::Response res;
    std::size_t pieces = 0;
    bool begun = false;
    // With workers: the request is with one (the connection suspended),
    // then its answer is ready to go.
    bool handed = false;
    std::atomic<bool> answered{false};
};

// The threads that run the routes, taking requests in the order handed in.
// At most one request a connection waits here, so the connection limit
// bounds the queue.
class Workers {
public:
    explicit Workers(int n) {
        for (int i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
    }
    ~Workers() { stop(); }
    void hand(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        cv_.notify_one();
    }
    // Runs what is queued, then ends the threads.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
        threads_.clear();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace

struct HttpFront::Impl {
    Impl(const HttpLimits& l, const Router& r) : limits(l), router(r) {}

    HttpLimits limits;
    const Router& router;

    std::mutex mutex;  // the listening socket and the daemon
    int fd = -1;
    MHD_Daemon* daemon = nullptr;
    bool closed = false;

    std::mutex conns_mutex;
    std::condition_variable conns_cv;
    std::unordered_set<Conn*> conns;
    bool stopping = false;
    std::thread watchdog;
    std::unique_ptr<Workers> workers;

    void arm(Conn& k) {
        std::lock_guard lock(conns_mutex);
        k.deadline = Clock::now() + limits.request_deadline;
    }

    // Shuts the sockets of connections past their deadline; the library
    // then sees them end and closes them as its own.
    void watch() {
        auto tick = std::clamp(limits.request_deadline / 10, std::chrono::milliseconds(10), std::chrono::milliseconds(100));
        std::unique_lock lock(conns_mutex);
        while (!stopping) {
            conns_cv.wait_for(lock, tick);
            auto now = Clock::now();
            for (Conn* k : conns) {
                if (k->cut || now < k->deadline) continue;
                k->cut = true;
                ::shutdown(k->fd, SHUT_RDWR);
            }
        }
    }

    // --- the library's callbacks
    static void on_connection(void* cls, MHD_Connection* c, void** context, MHD_ConnectionNotificationCode code) {
        auto& self = *static_cast<Impl*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* k = new Conn;
            k->fd = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
            describe(MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS)->client_addr, k->remote_addr,
                     k->remote_port);
            sockaddr_storage at{};
            socklen_t len = sizeof at;
            if (::getsockname(k->fd, reinterpret_cast<sockaddr*>(&at), &len) == 0)
                describe(reinterpret_cast<sockaddr*>(&at), k->local_addr, k->local_port);
            *context = k;
            std::lock_guard lock(self.conns_mutex);
            k->deadline = Clock::now() + self.limits.request_deadline;
            self.conns.insert(k);
        } else if (auto* k = static_cast<Conn*>(*context)) {
            {
                std::lock_guard lock(self.conns_mutex);
                self.conns.erase(k);
            }
            delete k;
            *context = nullptr;
        }
    }

    // Called once the request line is read, with the target as sent.
    static void* on_target(void*, const char* uri, MHD_Connection* c) {
        auto* k = static_cast<Conn*>(MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT)->socket_context);
        k->target = uri ? uri : "";
        k->req = httplib::Request();
        k->res = httplib::Response();
        k->pieces = 0;
        k->begun = false;
        k->handed = false;
        k->answered = false;
        return k;
    }

    static void on_completed(void* cls, MHD_Connection*, void** con_cls, MHD_RequestTerminationCode) {
        auto* k = static_cast<Conn*>(*con_cls);
        if (!k) return;
        k->req = httplib::Request();
        k->res = httplib::Response();
        std::string().swap(k->target);
        static_cast<Impl*>(cls)->arm(*k);
    }

    static MHD_Result on_header(void* cls, MHD_ValueKind, const char* key, const char* value) {
        static_cast<httplib::Request*>(cls)->headers.emplace(key, value ? value : "");
        return MHD_YES;
    }

    static MHD_Result on_request(void* cls, MHD_Connection* c, const char*, const char* method, const char* version,
                                 const char* upload, size_t* upload_size, void** con_cls) {
        auto& self = *static_cast<Impl*>(cls);
        auto* k = static_cast<Conn*>(*con_cls);
        if (!k) return MHD_NO;
        if (!k->begun) {
            k->begun = true;
            return self.begin(c, *k, method, version);
        }
        if (*upload_size > 0) {
            // Past either limit the connection is dropped: an answer could
            // go only once the rest of the body had been read.
            if (k->req.body.size() + *upload_size > self.limits.body_bytes || ++k->pieces > self.limits.body_pieces)
                return MHD_NO;
            k->req.body.append(upload, *upload_size);
            *upload_size = 0;
            return MHD_YES;
        }
        return self.answer(c, *k);
    }

    // --- a request's way through
    // The headers have arrived, the body not yet. A request that could be
    // framed two ways, or is too large, is refused here: the library then
    // reads none of its body and closes the connection after the answer.
    MHD_Result begin(MHD_Connection* c, Conn& k, const char* method, const char* version) {
        httplib::Request& req = k.req;
        req.method = method;
        req.version = version;
        req.target = k.target;
        MHD_get_connection_values(c, MHD_HEADER_KIND, on_header, &req);
        int refusal = refusal_for(c, req);
        if (refusal == 0) return MHD_YES;
        fill_addresses(k);
        httplib::Response res;
        router.refuse(req, res, refusal);
        return send(c, res, true);
    }

    int refusal_for(MHD_Connection* c, const httplib::Request& req) const {
        if (req.target.size() > limits.target_bytes) return 414;
        const MHD_ConnectionInfo* size = MHD_get_connection_info(c, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
        if (size && size->header_size > limits.header_bytes) return 431;
        std::size_t lengths = 0, codings = 0;
        for (const auto& [name, value] : req.headers) {
            if (name.find_first_of(" \t") != std::string::npos) return 400;
            if (iequals(name, "Content-Length")) {
                ++lengths;
                const std::string v = trimmed(value);
                if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos) return 400;
                if (std::stoull(v) > limits.body_bytes) return 413;
            } else if (iequals(name, "Transfer-Encoding")) {
                ++codings;
                if (!iequals(trimmed(value), "chunked")) return 400;
            }
        }
        if (lengths > 1 || codings > 1 || (lengths && codings)) return 400;
        return 0;
    }

    // The whole request has come. Without workers the route runs here; with
    // them the connection waits, suspended, while one runs it, and is
    // answered when it is called again.
    MHD_Result answer(MHD_Connection* c, Conn& k) {
        if (k.handed) return k.answered ? send(c, k.res, false) : MHD_YES;
        httplib::Request& req = k.req;
        const std::size_t q = req.target.find('?');
        req.path = httplib::detail::decode_url(req.target.substr(0, q), false);
        if (q != std::string::npos) httplib::detail::parse_query_text(req.target.substr(q + 1), req.params);
        fill_addresses(k);
        if (!workers || (limits.may_wait && !limits.may_wait(req))) {
            router.dispatch(req, k.res);
            return send(c, k.res, false);
        }
        k.handed = true;
        MHD_suspend_connection(c);
        workers->hand([this, c, &k] {
            router.dispatch(k.req, k.res);
            k.answered = true;
            MHD_resume_connection(c);
        });
        return MHD_YES;
    }

    void fill_addresses(Conn& k) const {
        httplib::Request& req = k.req;
        req.remote_addr = k.remote_addr;
        req.remote_port = k.remote_port;
        req.local_addr = k.local_addr;
        req.local_port = k.local_port;
        // Behind the proxy the client is the last address it forwards.
        if (!limits.trusted_proxy.empty() && k.remote_addr == limits.trusted_proxy &&
            req.has_header("X-Forwarded-For")) {
            const std::string list = req.get_header_value("X-Forwarded-For");
            const std::size_t comma = list.rfind(',');
            const std::string last = trimmed(comma == std::string::npos ? list : list.substr(comma + 1));
            if (!last.empty()) req.remote_addr = last;
        }
    }

    static MHD_Result send(MHD_Connection* c, httplib::Response& res, bool close) {
        auto* body = new std::string(std::move(res.body));
        MHD_Response* r = MHD_create_response_from_buffer_with_free_callback_cls(
            body->size(), body->data(), [](void* p) { delete static_cast<std::string*>(p); }, body);
        if (!r) {
            delete body;
            return MHD_NO;
        }
        for (const auto& [name, value] : res.headers) {
            if (iequals(name, "Content-Length") || iequals(name, "Transfer-Encoding")) continue;
            MHD_add_response_header(r, name.c_str(), value.c_str());
        }
        if (close) MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
        MHD_Result ok = MHD_queue_response(c, unsigned(res.status), r);
        MHD_destroy_response(r);
        return ok;
    }
};

HttpFront::HttpFront(const HttpLimits& limits, const Router& router) : impl_(std::make_unique<Impl>(limits, router)) {
    impl_->watchdog = std::thread([i = impl_.get()] { i->watch(); });
    if (limits.workers > 0) impl_->workers = std::make_unique<Workers>(limits.workers);
}

HttpFront::~HttpFront() {
    close_listener();
    MHD_Daemon* daemon = nullptr;
    {
        std::lock_guard lock(impl_->mutex);
        std::swap(daemon, impl_->daemon);
    }
    // Outside the lock: a route still running may close the listener. The
    // workers finish first, so that no connection is left suspended.
    if (impl_->workers) impl_->workers->stop();
    if (daemon) MHD_stop_daemon(daemon);
    {
        std::lock_guard lock(impl_->conns_mutex);
        impl_->stopping = true;
    }
    impl_->conns_cv.notify_all();
    impl_->watchdog.join();
}

const HttpLimits& HttpFront::limits() const { return impl_->limits; }

int HttpFront::bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd < 0 ? -1 : adopt(fd);
}

int HttpFront::adopt(int fd) {
    int port = ::listen(fd, int(impl_->limits.listen_backlog)) == 0 ? port_of(fd) : -1;
    std::lock_guard lock(impl_->mutex);
    if (port <= 0 || impl_->closed || impl_->fd >= 0) {
        ::close(fd);
        return -1;
    }
    impl_->fd = fd;
    return port;
}

bool HttpFront::start() {
    Impl& i = *impl_;
    std::lock_guard lock(i.mutex);
    if (i.closed || i.fd < 0 || i.daemon) return false;
    const HttpLimits& l = i.limits;
    const unsigned threads = unsigned(std::max(1, l.threads));
    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_LISTEN_SOCKET, i.fd, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, intptr_t(std::max(l.connections, threads)), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, intptr_t(std::max<long>(1, long(l.idle.count()))), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, intptr_t(l.connection_memory), nullptr},
        {MHD_OPTION_STRICT_FOR_CLIENT, 1, nullptr},
        {MHD_OPTION_NOTIFY_CONNECTION, intptr_t(&Impl::on_connection), &i},
        {MHD_OPTION_URI_LOG_CALLBACK, intptr_t(&Impl::on_target), &i},
        {MHD_OPTION_NOTIFY_COMPLETED, intptr_t(&Impl::on_completed), &i},
    };
    // Behind the proxy every connection comes from it; it limits each
    // client itself.
    if (l.per_address > 0 && l.trusted_proxy.empty())
        options.push_back({MHD_OPTION_PER_IP_CONNECTION_LIMIT, intptr_t(l.per_address), nullptr});
    if (threads > 1) options.push_back({MHD_OPTION_THREAD_POOL_SIZE, intptr_t(threads), nullptr});
    options.push_back({MHD_OPTION_END, 0, nullptr});
    const unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | (i.workers ? MHD_ALLOW_SUSPEND_RESUME : 0);
    i.daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &Impl::on_request, &i,
                                MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    return i.daemon != nullptr;
}

void HttpFront::close_listener() {
    Impl& i = *impl_;
    std::lock_guard lock(i.mutex);
    if (i.closed) return;
    i.closed = true;
    if (i.daemon) {
        // The library no longer listens; the socket is ours to close.
        MHD_socket fd = MHD_quiesce_daemon(i.daemon);
        if (fd != MHD_INVALID_SOCKET) ::close(fd);
    } else if (i.fd >= 0) {
        ::shutdown(i.fd, SHUT_RDWR);
        ::close(i.fd);
    }
    i.fd = -1;
}

unsigned HttpFront::open_connections() const {
    std::lock_guard lock(impl_->conns_mutex);
    return unsigned(impl_->conns.size());
}

}  // namespace quorl::service
