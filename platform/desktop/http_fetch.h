// Bounded HTTP transfers on a network thread of their own (with the game's
// own service's on another: OwnOrigin below). A request is handed in from
// the frame thread and returns at once; its answer waits in a queue until the
// frame thread collects it with pump() between frames. Every transfer has a
// connect and a total deadline, a floor on its speed, a cap on the bytes it
// may bring, and may speak and be redirected to http and https only.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorl {

struct FetchLimits {
    long connect_timeout_ms = 4000;
    long total_timeout_ms = 15000;
    // A transfer slower than this many bytes a second for this many seconds ends.
    long low_speed_bytes = 256;
    long low_speed_seconds = 5;
    std::size_t max_bytes = 256 * 1024;
    long max_redirects = 3;
};

enum class FetchError {
    None,
    Refused,     // the link, a redirect or the protocol was not allowed
    Timeout,     // a deadline or the speed floor
    TooLarge,    // more bytes than the cap, whatever the headers claimed
    Network,     // no connection, a reset, a TLS failure
    BadContent,  // the answer arrived but is not what was asked for
    Busy,        // too many transfers outstanding; not sent
    Cancelled,
};

const char* fetch_error_name(FetchError e);

struct FetchResult {
    FetchError error = FetchError::None;
    std::string reason;  // readable; never holds a header or a token
    long status = 0;     // the HTTP status when an answer arrived
    std::string content_type;
    std::string body;
    bool ok() const { return error == FetchError::None && status >= 200 && status < 300; }
};

struct FetchRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;
    std::string body;
    bool follow_redirects = true;
    FetchLimits limits;
    // The certificate authorities (a PEM file) its https server is verified
    // against instead of the system's; empty: the system's. Set by the
    // fetcher for the origin it was told to trust them for.
    std::string authorities;
    // Runs on the network thread once the answer is whole: the place for work
    // too slow for a frame (checking and decoding a picture). It may turn the
    // result into a failure.
    std::function<void(FetchResult&)> finish;
    // Runs on the frame thread, from pump().
    std::function<void(FetchResult&)> done;
};

struct CurlApi;
class OwnClient;

// The studio service the game runs itself. Requests to its origin go to a
// client of its own (own_client.h) on a thread of their own, one at a time,
// so that libcurl is not opened for them.
struct OwnOrigin {
    std::string origin;  // "http://127.0.0.1:PORT"; empty for none
    // Called on that thread before its first request; nullptr with the
    // reason, and every request to the origin fails with it.
    std::function<std::unique_ptr<OwnClient>(std::string* why)> connect;
};

// libcurl is opened by the network thread with the first request that needs
// it. Requests made meanwhile wait their turn as usual; if it cannot be
// opened, every such request fails at once with the reason, as when the
// network is down.
class Fetcher {
public:
    // `curl_library` names the library to open instead of libcurl's soname
    // (tests give one that is not there).
    explicit Fetcher(std::size_t max_outstanding = 160, const char* curl_library = nullptr, OwnOrigin own = {});
    // Ends every transfer still running, without waiting for any server.
    ~Fetcher();
    Fetcher(const Fetcher&) = delete;
    Fetcher& operator=(const Fetcher&) = delete;

    // Requests to `origin` ("https://HOST[:PORT]") verify its certificate
    // against the authorities in `pem_file` instead of the system's (a
    // deployment of its own, or a test's); verification stays on. Before the
    // first submit.
    void trust(std::string origin, std::string pem_file);
    // Returns at once. A refused link or a full queue is answered at the next pump.
    void submit(FetchRequest request);
    // Runs the done handlers of the answers that have arrived. Frame thread only.
    std::size_t pump();
    // Submitted and not yet pumped.
    std::size_t outstanding() const;

private:
    struct Transfer;
    bool is_own(const std::string& url) const;
    void submit_own(FetchRequest request);
    void run_own();
    bool open_curl();
    void run();
    void start_new_transfers();
    void finish_done_transfers();
    void end_overdue_transfers();
    void complete(std::unique_ptr<Transfer> t);
    void answer_now(FetchRequest request, FetchError error, std::string reason);

    const char* curl_library_;
    std::unique_ptr<CurlApi> curl_;  // set by the network thread before multi_
    void* multi_ = nullptr;  // CURLM*, kept out of this header; set under mutex_
    std::size_t max_outstanding_;
    mutable std::mutex mutex_;
    std::deque<FetchRequest> inbox_;
    std::vector<std::pair<FetchRequest, FetchResult>> outbox_;
    std::size_t outstanding_ = 0;
    bool stopping_ = false;
    std::string unavailable_;  // why libcurl could not be opened, once known
    std::vector<std::unique_ptr<Transfer>> running_;  // network thread only
    std::condition_variable wake_;  // the network thread, until libcurl is open
    std::thread thread_;

    // Requests to the own origin; the rest under mutex_, the client made by
    // its thread and stopped by the destructor.
    OwnOrigin own_;
    std::string trusted_origin_, trusted_pem_;
    std::deque<FetchRequest> own_inbox_;
    std::condition_variable own_wake_;
    std::unique_ptr<OwnClient> own_client_;
    std::string own_unavailable_;
    bool own_running_ = false;
    std::thread own_thread_;
};

}  // namespace quorl
