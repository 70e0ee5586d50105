#include "platform/desktop/own_client.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace quorl {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The path of `location` when it stays on `origin`; empty when it leaves.
std::string same_origin_path(const std::string& location, const std::string& origin) {
    if (location.size() > origin.size() && location.compare(0, origin.size(), origin) == 0 &&
        location[origin.size()] == '/')
        return location.substr(origin.size());
    if (!location.empty() && location[0] == '/' && (location.size() < 2 || location[1] != '/')) return location;
    return {};
}

class HttplibOwnClient final : public OwnClient {
public:
    explicit HttplibOwnClient(int port)
        : origin_("http://127.0.0.1:" + std::to_string(port)), client_("127.0.0.1", port) {
        client_.set_keep_alive(true);
        client_.set_tcp_nodelay(true);
        client_.set_follow_location(false);
    }

    void stop() override {
        stopped_ = true;
        client_.stop();
    }

    void send(const FetchRequest& request, FetchResult& result) override {
        const FetchLimits& l = request.limits;
        std::string path = request.url.size() > origin_.size() ? request.url.substr(origin_.size()) : "/";
        httplib::Headers headers;
        for (const std::string& h : request.headers) {
            std::size_t colon = h.find(':');
            if (colon == std::string::npos) continue;
            std::size_t value = h.find_first_not_of(' ', colon + 1);
            headers.emplace(h.substr(0, colon), value == std::string::npos ? "" : h.substr(value));
        }
        if (headers.find("User-Agent") == headers.end()) headers.emplace("User-Agent", "QuorlQuiz/0.1");
        const milliseconds stall(l.low_speed_bytes > 0 ? std::min(l.total_timeout_ms, l.low_speed_seconds * 1000)
                                                       : l.total_timeout_ms);
        client_.set_connection_timeout(milliseconds(l.connect_timeout_ms));
        client_.set_read_timeout(stall);
        client_.set_write_timeout(stall);
        const Clock::time_point start = Clock::now(), deadline = start + milliseconds(l.total_timeout_ms);
        for (long redirects = 0;; ++redirects) {
            Outcome o = send_once(request, path, headers, l, deadline, result);
            if (o.error != FetchError::None) {
                result.body.clear();
                result.error = o.error;
                result.reason = std::move(o.reason);
                if (o.error == FetchError::Network && o.read_failed && Clock::now() - start >= stall)
                    result.error = FetchError::Timeout, result.reason = "the service stopped answering";
                return;
            }
            bool redirect = result.status >= 300 && result.status < 400 && !o.location.empty();
            if (!redirect || !request.follow_redirects) break;
            if (redirects == l.max_redirects) return refuse(result, "too many redirects");
            path = same_origin_path(o.location, origin_);
            if (path.empty()) return refuse(result, "the service sent a redirect elsewhere");
        }
        if (result.status < 200 || result.status >= 300)
            result.reason = "the server answered " + std::to_string(result.status);
    }

private:
    struct Outcome {
        FetchError error = FetchError::None;
        std::string reason;
        std::string location;
        bool read_failed = false;
    };

    static void refuse(FetchResult& result, const char* why) {
        result.body.clear();
        result.error = FetchError::Refused;
        result.reason = why;
    }

    Outcome send_once(const FetchRequest& request, const std::string& path, const httplib::Headers& headers,
                      const FetchLimits& l, Clock::time_point deadline, FetchResult& result) {
        Outcome o;
        if (stopped_) {
            o.error = FetchError::Cancelled, o.reason = "the fetcher is ending";
            return o;
        }
        result = {};
        httplib::Request req;
        req.method = request.method;
        req.path = path;
        req.headers = headers;
        req.body = request.body;
        Clock::time_point window = Clock::now();
        long long window_bytes = 0;
        req.response_handler = [&](const httplib::Response& res) {
            // An honest length over the cap is refused before any body.
            if (res.has_header("Content-Length") &&
                std::strtoull(res.get_header_value("Content-Length").c_str(), nullptr, 10) > l.max_bytes) {
                o.error = FetchError::TooLarge;
                return false;
            }
            return true;
        };
        req.content_receiver = [&](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
            Clock::time_point now = Clock::now();
            if (now > deadline) {
                o.error = FetchError::Timeout, o.reason = "the transfer ran past its deadline";
                return false;
            }
            if (l.low_speed_bytes > 0) {
                if (now - window >= std::chrono::seconds(l.low_speed_seconds)) {
                    if (window_bytes < l.low_speed_bytes * l.low_speed_seconds) {
                        o.error = FetchError::Timeout, o.reason = "the transfer was slower than its floor";
                        return false;
                    }
                    window = now, window_bytes = 0;
                }
                window_bytes += static_cast<long long>(n);
            }
            if (result.body.size() + n > l.max_bytes) {
                o.error = FetchError::TooLarge;
                return false;
            }
            result.body.append(data, n);
            return true;
        };
        httplib::Response res;
        httplib::Error error = httplib::Error::Success;
        bool sent = client_.send(req, res, error);
        if (o.error == FetchError::TooLarge) o.reason = "the answer is larger than " + std::to_string(l.max_bytes) + " bytes";
        if (o.error != FetchError::None) return o;
        if (!sent) {
            o.read_failed = error == httplib::Error::Read;
            o.error = error == httplib::Error::ConnectionTimeout ? FetchError::Timeout
                      : stopped_                                 ? FetchError::Cancelled
                                                                 : FetchError::Network;
            o.reason = httplib::to_string(error);
            return o;
        }
        result.status = res.status;
        result.content_type = res.get_header_value("Content-Type");
        o.location = res.get_header_value("Location");
        return o;
    }

    const std::string origin_;
    httplib::Client client_;
    std::atomic<bool> stopped_{false};
};

}  // namespace

std::unique_ptr<OwnClient> open_own_client(int port) { return std::make_unique<HttplibOwnClient>(port); }

}  // namespace quorl
