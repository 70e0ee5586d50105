#include "platform/desktop/own_service.h"

#include "platform/file_storage.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstring>

namespace quorl {

// Whether the service thread has opened the module yet, and what it found.
struct OwnService::Ready {
    std::mutex mutex;
    std::condition_variable opened;
    bool tried = false;
    const ServingModule* module = nullptr;
    std::string why;

    void settle(const ServingModule* m, std::string reason) {
        {
            std::lock_guard lock(mutex);
            if (tried) return;
            tried = true;
            module = m;
            why = std::move(reason);
        }
        opened.notify_all();
    }
};

namespace {

// The module's client, once the service thread has opened the module: a
// request made before then waits for it (within the request's own total
// deadline) rather than loading the module itself, which would contend
// with the first frame.
class WaitingOwnClient final : public OwnClient {
public:
    WaitingOwnClient(std::shared_ptr<OwnService::Ready> ready, int port) : ready_(std::move(ready)), port_(port) {}

    void send(const FetchRequest& request, FetchResult& result) override {
        OwnClient* client = nullptr;
        {
            std::unique_lock lock(ready_->mutex);
            bool came = ready_->opened.wait_for(lock, std::chrono::milliseconds(request.limits.total_timeout_ms),
                                                [&] { return ready_->tried || stopped_; });
            if (stopped_) return fail(result, FetchError::Cancelled, "the fetcher is ending");
            if (!came) return fail(result, FetchError::Timeout, "the studio service has not started");
            if (!ready_->module) return fail(result, FetchError::Network, "the studio service did not start: " + ready_->why);
            std::lock_guard mine(client_mutex_);
            if (!client_) client_ = ready_->module->open_own_client(port_);
            client = client_.get();
        }
        client->send(request, result);
    }

    void stop() override {
        {
            std::lock_guard lock(ready_->mutex);
            stopped_ = true;
        }
        ready_->opened.notify_all();
        std::lock_guard mine(client_mutex_);
        if (client_) client_->stop();
    }

private:
    static void fail(FetchResult& result, FetchError error, std::string why) {
        result.error = error;
        result.reason = std::move(why);
    }

    std::shared_ptr<OwnService::Ready> ready_;
    const int port_;
    std::atomic<bool> stopped_{false};
    std::mutex client_mutex_;
    std::unique_ptr<OwnClient> client_;
};

}  // namespace

namespace {

// The port kept in the data folder; 0 for none, or for anything but a port
// a program of the player's may listen on.
int kept_port(const std::string& data_dir) {
    if (data_dir.empty()) return 0;
    FileRead kept = read_plain_file(data_dir + "/" + OwnService::kPortFile, 16);
    if (kept.status != FileRead::Status::Read) return 0;
    const std::string& text = kept.bytes;
    int port = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    bool rest_blank = std::all_of(end, text.data() + text.size(), [](char c) { return c == '\n' || c == ' '; });
    return error == std::errc() && rest_blank && port >= 1024 && port <= 65535 ? port : 0;
}

// A listening socket on 127.0.0.1 at `port` (0: any free one), or -1.
int listen_at(int port, int* bound) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // The last run's connections may still be closing on the kept port.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t len = sizeof at;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    *bound = ntohs(at.sin_port);
    return fd;
}

}  // namespace

std::unique_ptr<OwnService> OwnService::bind(const std::string& data_dir, std::string* why) {
    const int kept = kept_port(data_dir);
    int port = 0;
    int fd = kept ? listen_at(kept, &port) : -1;
    if (fd < 0) fd = listen_at(0, &port);
    if (fd < 0) {
        if (why) *why = std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
        return nullptr;
    }
    // Not kept, the port is only fresh again next time.
    if (!data_dir.empty() && port != kept &&
        !replace_file_atomic(data_dir, kPortFile, std::to_string(port) + "\n", 0644))
        std::fprintf(stderr, "quorl-quiz: cannot keep the service's port in %s/%s\n", data_dir.c_str(), kPortFile);
    return std::unique_ptr<OwnService>(new OwnService(fd, port));
}

void OwnService::start(service::Options o, OpenModule open) {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    thread_ = std::thread([this, o = std::move(o), open = std::move(open), fd] {
        std::string why;
        const ServingModule* m = open(&why);
        // The client needs only the module: a service that failed to start
        // refuses its connections.
        ready_->settle(m, why);
        service::Embedded* own = m ? m->serve(o, fd, &why) : nullptr;
        if (!m) ::close(fd);
        if (!own) {
            std::fprintf(stderr, "quorl-quiz: the studio service did not start: %s\n", why.c_str());
            return;
        }
        module_ = m;
        own_ = own;
    });
}

OwnService::OwnService(int fd, int port) : fd_(fd), port_(port), ready_(std::make_shared<Ready>()) {}

OwnService::~OwnService() {
    if (thread_.joinable()) thread_.join();
    // Never started: requests still waiting for it end now.
    ready_->settle(nullptr, "the game ended first");
    if (own_) module_->stop(own_);
    if (fd_ >= 0) ::close(fd_);
}

OwnOrigin OwnService::origin() const {
    const int port = port_;
    return {"http://127.0.0.1:" + std::to_string(port),
            [ready = ready_, port](std::string*) -> std::unique_ptr<OwnClient> {
                return std::make_unique<WaitingOwnClient>(ready, port);
            }};
}

}  // namespace quorl
