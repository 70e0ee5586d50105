#include "platform/desktop/desktop_clients.h"

#include <algorithm>

#include "platform/desktop/link_gate.h"
#include "platform/desktop/service_requests.h"

namespace quorl {

int DesktopHttp::get(const std::string& url) {
    int id = ++next_id_;
    FetchRequest r;
    r.url = url;
    r.limits.max_bytes = kMaxBody;
    r.done = [this, id](FetchResult& res) {
        Json j = {{"id", id}};
        // The body becomes game text, so it must be text.
        if (res.ok() && !valid_utf8(res.body)) {
            res.error = FetchError::BadContent;
            res.reason = "the answer is not UTF-8 text";
        }
        if (res.ok()) {
            j["status"] = 0;
            j["body"] = std::move(res.body);
        } else {
            j["status"] = res.error == FetchError::None && res.status ? res.status : -1;
            j["body"] = "";
            j["error"] = failure_text(res);
        }
        replies_.push_back({Channel::Http, std::move(j)});
    };
    fetcher_.submit(std::move(r));
    return id;
}

void DesktopAnalytics::event(const std::string& category, const std::string& label, double value) {
    if (in_flight_ >= kMaxInFlight || std::chrono::steady_clock::now() < paused_until_) {
        ++dropped_;
        return;
    }
    Json body = {{"category", category}, {"label", label}, {"value", value}};
    FetchRequest r = service_request("POST", studio_link(host_, "/api/v1/events"), &body, token_());
    r.limits.total_timeout_ms = 5000;
    r.done = [this](FetchResult& res) { on_done(res); };
    ++in_flight_;
    fetcher_.submit(std::move(r));
}

void DesktopAnalytics::on_done(const FetchResult& r) {
    --in_flight_;
    if (r.error == FetchError::None) {
        ++sent_;
        return;
    }
    ++dropped_;
    if (r.error == FetchError::Busy) return;
    paused_until_ = std::chrono::steady_clock::now() + kPauseAfterFailure;
    log_.line("Usage events paused: " + failure_text(r));
}

void DesktopBrowser::open_page(const std::string& url, const std::string& what) {
    if (auto why = refuse_link(url)) {
        log_.line("Link refused (" + *why + "): " + loggable_link(url));
        note({what, loggable_link(url), true});
        return;
    }
    note({what, url, false});
    if (awaited_.size() == kMaxAwaited) awaited_.erase(awaited_.begin());
    awaited_.push_back({what, url, false});
    if (opener_) opener_(url);
}

void DesktopBrowser::settled(const std::string& url, const std::string& why) {
    auto it = std::find_if(awaited_.begin(), awaited_.end(), [&](const LinkNote& n) { return n.url == url; });
    if (it == awaited_.end()) return;
    LinkNote n = *it;
    awaited_.erase(it);
    if (why.empty()) {
        log_.line("Opened in the browser: " + loggable_link(url));
        return;
    }
    log_.line("The browser did not open (" + why + "): " + loggable_link(url));
    n.failed = true;
    note(n);
}

}  // namespace quorl
