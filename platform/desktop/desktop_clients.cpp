#include "platform/desktop/desktop_clients.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/desktop/link_gate.h"
#include "platform/file_storage.h"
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

namespace {

// The name with only letters, digits, blanks, '-' and '_' of ASCII, so that
// it is a plain file name anywhere.
std::string file_stem(const std::string& name) {
    std::string stem;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_') stem += c;
    return stem.empty() ? "picture" : stem.substr(0, 64);
}

bool is_dir(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string pictures_folder(const std::string& fallback) {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && is_dir(xdg)) return xdg;
    if (const char* home = std::getenv("HOME"); home && is_dir(std::string(home) + "/Pictures"))
        return std::string(home) + "/Pictures";
    return fallback;
}

int DesktopHttp::save_picture(const std::string& url, const std::string& name) {
    if (pictures_dir_.empty()) return 0;
    int id = ++next_id_;
    FetchRequest r;
    r.url = url;
    r.limits.max_bytes = kMaxPicture;
    r.done = [this, id, stem = file_stem(name)](FetchResult& res) {
        static const char kPng[] = "\x89PNG\r\n\x1a\n";
        if (res.ok() && res.body.compare(0, 8, kPng, 8) != 0) {
            res.error = FetchError::BadContent;
            res.reason = "the answer is not a PNG picture";
        }
        Json j = {{"id", id}};
        std::string file = stem + ".png";
        for (int n = 2; exists(pictures_dir_ + "/" + file) && n < 1000; ++n) file = stem + " " + std::to_string(n) + ".png";
        if (!res.ok()) {
            j["status"] = res.error == FetchError::None && res.status ? res.status : -1;
            j["error"] = failure_text(res);
        } else if (!replace_file_atomic(pictures_dir_, file, res.body, 0644)) {
            j["status"] = -1;
            j["error"] = "the picture could not be written in " + pictures_dir_;
        } else {
            j["status"] = 0;
            j["path"] = pictures_dir_ + "/" + file;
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
