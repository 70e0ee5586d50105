#include "platform/desktop/http_fetch.h"

#include <chrono>

#include "platform/desktop/curl_api.h"
#include "platform/desktop/link_gate.h"
#include "platform/desktop/own_client.h"

namespace quorl {

namespace {

using Clock = std::chrono::steady_clock;

// curl's own deadlines end every transfer; this one is the backstop for a
// state curl does not time, and leaves curl the first word.
constexpr auto kBackstopGrace = std::chrono::seconds(2);

CURLM* as_multi(void* p) { return static_cast<CURLM*>(p); }

}  // namespace

const char* fetch_error_name(FetchError e) {
    switch (e) {
        case FetchError::None: return "none";
        case FetchError::Refused: return "refused";
        case FetchError::Timeout: return "timeout";
        case FetchError::TooLarge: return "too_large";
        case FetchError::Network: return "network";
        case FetchError::BadContent: return "bad_content";
        case FetchError::Busy: return "busy";
        case FetchError::Cancelled: return "cancelled";
    }
    return "?";
}

struct Fetcher::Transfer {
    explicit Transfer(const CurlApi& api) : curl(api) {}
    const CurlApi& curl;
    FetchRequest request;
    FetchResult result;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool over_cap = false;
    Clock::time_point backstop;
    char error_text[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl.easy_cleanup(easy);
        if (headers) curl.slist_free_all(headers);
    }

    // The cap is counted here, on the bytes that actually arrive, so neither a
    // missing nor a lying Content-Length can get past it.
    static size_t on_body(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        if (t->result.body.size() + n > t->request.limits.max_bytes) {
            t->over_cap = true;
            return 0;
        }
        t->result.body.append(data, n);
        return n;
    }

    bool configure() {
        easy = curl.easy_init();
        if (!easy) return false;
        const FetchLimits& l = request.limits;
        curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl.easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Ending a transfer whose host name is still being looked up would
        // otherwise wait for the lookup: shutdown must not.
        curl.easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
        curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
        curl.easy_setopt(easy, CURLOPT_MAXREDIRS, l.max_redirects);
        curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, l.connect_timeout_ms);
        curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, l.total_timeout_ms);
        curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, l.low_speed_bytes);
        curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, l.low_speed_seconds);
        // An honest Content-Length over the cap is refused before any body.
        curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(l.max_bytes));
        curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
        curl.easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);
        curl.easy_setopt(easy, CURLOPT_USERAGENT, "QuorlQuiz/0.1");
        if (!request.authorities.empty()) curl.easy_setopt(easy, CURLOPT_CAINFO, request.authorities.c_str());
        // The embedded service is on loopback: a desktop proxy must not sit between.
        curl.easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        for (const std::string& h : request.headers) headers = curl.slist_append(headers, h.c_str());
        if (request.method != "GET") {
            // Our bodies are small: no 100-continue round trip.
            headers = curl.slist_append(headers, "Expect:");
            curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            if (!request.body.empty() || request.method == "POST") {
                curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
                curl.easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
            }
        }
        if (headers) curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        backstop = Clock::now() + std::chrono::milliseconds(l.total_timeout_ms) + kBackstopGrace;
        return true;
    }

    void settle(CURLcode code) {
        long status = 0;
        curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        result.status = status;
        char* type = nullptr;
        if (curl.easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            result.content_type = type;
        if (code == CURLE_OK) {
            if (status < 200 || status >= 300) result.reason = "the server answered " + std::to_string(status);
            return;
        }
        result.body.clear();
        result.reason = error_text[0] ? error_text : curl.easy_strerror(code);
        switch (code) {
            case CURLE_OPERATION_TIMEDOUT: result.error = FetchError::Timeout; break;
            case CURLE_FILESIZE_EXCEEDED: result.error = FetchError::TooLarge; break;
            case CURLE_WRITE_ERROR:
                result.error = over_cap ? FetchError::TooLarge : FetchError::Network;
                if (over_cap) result.reason = "the answer is larger than " + std::to_string(request.limits.max_bytes) + " bytes";
                break;
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_TOO_MANY_REDIRECTS:
            case CURLE_URL_MALFORMAT: result.error = FetchError::Refused; break;
            default: result.error = FetchError::Network; break;
        }
    }
};

Fetcher::Fetcher(std::size_t max_outstanding, const char* curl_library, OwnOrigin own)
    : curl_library_(curl_library ? curl_library : kCurlSoname),
      max_outstanding_(max_outstanding),
      own_(std::move(own)) {
    thread_ = std::thread([this] { run(); });
}

Fetcher::~Fetcher() {
    void* multi = nullptr;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        multi = multi_;
    }
    wake_.notify_all();
    own_wake_.notify_all();
    if (multi) curl_->multi_wakeup(as_multi(multi));
    // The own client's request ends as it is stopped; one that was just
    // starting as the stop came is stopped again.
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (!own_running_) break;
            if (own_client_) own_client_->stop();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (own_thread_.joinable()) own_thread_.join();
    thread_.join();
    if (multi_) curl_->multi_cleanup(as_multi(multi_));
}

bool Fetcher::is_own(const std::string& url) const {
    const std::string& o = own_.origin;
    return !o.empty() && url.compare(0, o.size(), o) == 0 && (url.size() == o.size() || url[o.size()] == '/');
}

void Fetcher::submit_own(FetchRequest request) {
    {
        std::lock_guard lock(mutex_);
        if (outstanding_ < max_outstanding_ && !stopping_) {
            ++outstanding_;
            own_inbox_.push_back(std::move(request));
            if (!own_thread_.joinable()) {
                own_running_ = true;
                own_thread_ = std::thread([this] { run_own(); });
            }
            own_wake_.notify_one();
            return;
        }
    }
    answer_now(std::move(request), FetchError::Busy, "too many requests are waiting");
}

void Fetcher::run_own() {
    std::unique_lock lock(mutex_);
    for (;;) {
        own_wake_.wait(lock, [&] { return stopping_ || !own_inbox_.empty(); });
        if (stopping_) break;
        FetchRequest request = std::move(own_inbox_.front());
        own_inbox_.pop_front();
        if (!own_client_ && own_unavailable_.empty()) {
            lock.unlock();
            std::string why;
            std::unique_ptr<OwnClient> client = own_.connect ? own_.connect(&why) : nullptr;
            lock.lock();
            if (client) own_client_ = std::move(client);
            else own_unavailable_ = why.empty() ? "the game's own service cannot be reached" : why;
            if (stopping_) break;
        }
        FetchResult result;
        if (own_client_) {
            OwnClient* client = own_client_.get();
            lock.unlock();
            client->send(request, result);
            if (request.finish && result.error == FetchError::None) request.finish(result);
            lock.lock();
            if (stopping_) break;
        } else {
            result.error = FetchError::Network;
            result.reason = own_unavailable_;
        }
        outbox_.emplace_back(std::move(request), std::move(result));
    }
    own_running_ = false;
}

void Fetcher::answer_now(FetchRequest request, FetchError error, std::string reason) {
    FetchResult r;
    r.error = error;
    r.reason = std::move(reason);
    std::lock_guard lock(mutex_);
    ++outstanding_;
    outbox_.emplace_back(std::move(request), std::move(r));
}

void Fetcher::trust(std::string origin, std::string pem_file) {
    trusted_origin_ = std::move(origin);
    trusted_pem_ = std::move(pem_file);
}

void Fetcher::submit(FetchRequest request) {
    if (auto why = refuse_link(request.url)) return answer_now(std::move(request), FetchError::Refused, *why);
    if (!trusted_origin_.empty() && request.url.rfind(trusted_origin_ + "/", 0) == 0) request.authorities = trusted_pem_;
    if (is_own(request.url)) return submit_own(std::move(request));
    bool accepted = false;
    std::string unavailable;
    void* multi = nullptr;
    {
        std::lock_guard lock(mutex_);
        unavailable = unavailable_;
        multi = multi_;
        if (unavailable.empty() && outstanding_ < max_outstanding_ && !stopping_) {
            ++outstanding_;
            inbox_.push_back(std::move(request));
            accepted = true;
        }
    }
    if (!unavailable.empty()) return answer_now(std::move(request), FetchError::Network, unavailable);
    if (!accepted) return answer_now(std::move(request), FetchError::Busy, "too many requests are waiting");
    // Before libcurl is open the request waits in the inbox, which the thread
    // reads first thing once it is.
    if (multi) curl_->multi_wakeup(as_multi(multi));
    else wake_.notify_one();
}

std::size_t Fetcher::pump() {
    std::vector<std::pair<FetchRequest, FetchResult>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(outbox_);
        outstanding_ -= ready.size();
    }
    for (auto& [request, result] : ready)
        if (request.done) request.done(result);
    return ready.size();
}

std::size_t Fetcher::outstanding() const {
    std::lock_guard lock(mutex_);
    return outstanding_;
}

void Fetcher::complete(std::unique_ptr<Transfer> t) {
    if (t->request.finish && t->result.error == FetchError::None) t->request.finish(t->result);
    std::lock_guard lock(mutex_);
    outbox_.emplace_back(std::move(t->request), std::move(t->result));
}

void Fetcher::start_new_transfers() {
    std::deque<FetchRequest> fresh;
    {
        std::lock_guard lock(mutex_);
        fresh.swap(inbox_);
    }
    for (FetchRequest& r : fresh) {
        auto t = std::make_unique<Transfer>(*curl_);
        t->request = std::move(r);
        if (!t->configure() || curl_->multi_add_handle(as_multi(multi_), t->easy) != CURLM_OK) {
            t->result.error = FetchError::Network;
            t->result.reason = "the transfer could not be started";
            complete(std::move(t));
            continue;
        }
        running_.push_back(std::move(t));
    }
}

void Fetcher::finish_done_transfers() {
    int left = 0;
    while (CURLMsg* m = curl_->multi_info_read(as_multi(multi_), &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        CURL* easy = m->easy_handle;
        CURLcode code = m->data.result;
        curl_->multi_remove_handle(as_multi(multi_), easy);
        for (auto it = running_.begin(); it != running_.end(); ++it) {
            if ((*it)->easy != easy) continue;
            std::unique_ptr<Transfer> t = std::move(*it);
            running_.erase(it);
            t->settle(code);
            complete(std::move(t));
            break;
        }
    }
}

void Fetcher::end_overdue_transfers() {
    Clock::time_point now = Clock::now();
    for (std::size_t i = 0; i < running_.size();) {
        if (running_[i]->backstop > now) {
            ++i;
            continue;
        }
        std::unique_ptr<Transfer> t = std::move(running_[i]);
        running_.erase(running_.begin() + long(i));
        curl_->multi_remove_handle(as_multi(multi_), t->easy);
        t->result.error = FetchError::Timeout;
        t->result.reason = "the transfer ran past its deadline";
        complete(std::move(t));
    }
}

// Opens libcurl, or answers everything that waits, and all that comes
// later, with the reason it could not be opened.
bool Fetcher::open_curl() {
    std::string error;
    std::optional<CurlApi> api = load_curl(curl_library_, error);
    if (!api) {
        std::deque<FetchRequest> waiting;
        {
            std::lock_guard lock(mutex_);
            unavailable_ = error;
            waiting.swap(inbox_);
            for (FetchRequest& r : waiting) {
                FetchResult result;
                result.error = FetchError::Network;
                result.reason = error;
                outbox_.emplace_back(std::move(r), std::move(result));
            }
        }
        return false;
    }
    curl_ = std::make_unique<CurlApi>(*api);
    CURLM* multi = curl_->multi_init();
    curl_->multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    curl_->multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 12L);
    std::lock_guard lock(mutex_);
    multi_ = multi;
    return true;
}

void Fetcher::run() {
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !inbox_.empty(); });
        if (stopping_) return;
    }
    if (!open_curl()) return;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        start_new_transfers();
        int running = 0;
        curl_->multi_perform(as_multi(multi_), &running);
        finish_done_transfers();
        end_overdue_transfers();
        // Woken at once by a new request or by shutdown.
        curl_->multi_poll(as_multi(multi_), nullptr, 0, running_.empty() ? 1000 : 100, nullptr);
    }
    for (auto& t : running_) curl_->multi_remove_handle(as_multi(multi_), t->easy);
    running_.clear();
}

}  // namespace quorl
