#include "platform/headless/scripted_services.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/number_text.h"

namespace quorl {

const char* channel_name(Channel c) {
    switch (c) {
        case Channel::Http: return "http";
        case Channel::Dialog: return "dialog";
        case Channel::Social: return "social";
        case Channel::Notification: return "notification";
    }
    return "?";
}

std::optional<Channel> channel_from_name(const std::string& name) {
    for (Channel c : {Channel::Http, Channel::Dialog, Channel::Social, Channel::Notification})
        if (name == channel_name(c)) return c;
    return std::nullopt;
}

namespace {

// Days from 1970-01-01 to a civil date (Howard Hinnant's algorithm).
long days_from_civil(long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + long(doe) - 719468;
}

}  // namespace

std::optional<DateTime> parse_iso_local(const std::string& text) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    if (n != 3 && n != 6) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
        s > 60)
        return std::nullopt;
    return double(days_from_civil(y, unsigned(mo), unsigned(d))) * 86400.0 + h * 3600.0 +
           mi * 60.0 + s;
}

DateTime local_now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return double(days_from_civil(tm.tm_year + 1900, unsigned(tm.tm_mon + 1),
                                  unsigned(tm.tm_mday))) * 86400.0 +
           tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec;
}

ScriptedServices::ScriptedServices() = default;

void ScriptedServices::attach(Platform& p) {
    p.audio = this;
    p.clock = this;
    p.log = this;
    p.browser = this;
    p.analytics = this;
    p.game = this;
    p.social = this;
    p.ads = this;
    p.notifications = this;
    p.dialogs = this;
    p.http = this;
    p.pictures = this;
    p.display = this;
    p.replies = &replies;
}

void ScriptedServices::record(Json call) {
    if (recording) calls_.push_back(std::move(call));
}

Json ScriptedServices::take_calls() {
    Json out = Json::array();
    out.swap(calls_);
    return out;
}

int ScriptedServices::next_request_id() { return ++request_id_; }

bool ScriptedServices::set(const std::string& service, const std::string& key,
                           const std::string& value) {
    auto flag = [&](bool& target) {
        if (value != "0" && value != "1") return false;
        target = value == "1";
        return true;
    };
    if (service == "game" && key == "signed-in") return flag(signed_in_);
    if (service == "game" && key == "available") return flag(available_);
    if (service == "game" && key == "renames") return flag(renames_);
    if (service == "game" && key == "reports") {
        if (value != "ok" && value != "refuse" && value != "fail" && value != "wait") return false;
        report_answer_ = value;
        return true;
    }
    if (service == "facebook" && key == "status") {
        social_status_ = value;
        return true;
    }
    if (service == "facebook" && key == "invite-recipients") {
        auto n = parse_number(value);
        if (!n || *n < 0 || *n > 1000) return false;
        invite_recipients_ = int(*n);
        return true;
    }
    if (service == "clock" && key == "now") {
        auto t = parse_iso_local(value);
        if (!t) return false;
        clock_now_ = *t;
        clock_offset_ = 0;
        return true;
    }
    if (service == "clock" && key == "advance") {
        try {
            clock_offset_ += std::stod(value);
        } catch (...) {
            return false;
        }
        return true;
    }
    if (service == "audio" && key == "playing") {
        auto space = value.find(' ');
        if (space == std::string::npos) return false;
        std::string state = value.substr(space + 1);
        if (state != "0" && state != "1") return false;
        forced_playing_[value.substr(0, space)] = state == "1";
        return true;
    }
    if (service == "display" && key == "size") {
        int w, h;
        if (std::sscanf(value.c_str(), "%d %d", &w, &h) != 2 || w <= 0 || h <= 0) return false;
        display_w_ = w;
        display_h_ = h;
        return true;
    }
    if (service == "dialog" && key == "keyboard") return flag(dialog_keyboard_);
    if (service == "pictures" && key == "loaded") return flag(pictures_loaded_);
    return false;
}

void ScriptedServices::play(const std::string& sound, bool loop, int priority) {
    record({{"service", "audio"}, {"op", "play"}, {"sound", sound}, {"loop", loop},
            {"priority", priority}});
    forced_playing_.erase(sound);
    if (loop) looping_.insert(sound);
}

void ScriptedServices::stop_all() {
    record({{"service", "audio"}, {"op", "stop_all"}});
    looping_.clear();
    forced_playing_.clear();
}

bool ScriptedServices::is_playing(const std::string& sound) {
    if (auto f = forced_playing_.find(sound); f != forced_playing_.end()) return f->second;
    return looping_.count(sound) > 0;
}

DateTime ScriptedServices::now() { return (clock_now_ ? *clock_now_ : local_now()) + clock_offset_; }

std::uint64_t ScriptedServices::seed_ticks() {
    return std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) + ++ticks_;
}

void ScriptedServices::line(const std::string& text) {
    record({{"service", "log"}, {"line", text}});
    if (log_echo) std::fprintf(log_echo, "%s\n", text.c_str());
}

void ScriptedServices::open(const std::string& url) {
    record({{"service", "browser"}, {"op", "open"}, {"url", url}});
}

void ScriptedServices::event(const std::string& category, const std::string& label,
                             double value) {
    record({{"service", "analytics"}, {"op", "event"}, {"category", category}, {"label", label},
            {"value", value}});
}

bool ScriptedServices::signed_in() { return signed_in_; }
bool ScriptedServices::available() { return available_; }
void ScriptedServices::sign_in() { record({{"service", "game"}, {"op", "sign_in"}}); }
// Signed out is signed out, as with a real service, until the script signs
// the player in again.
void ScriptedServices::sign_out() {
    record({{"service", "game"}, {"op", "sign_out"}});
    signed_in_ = false;
}

void ScriptedServices::post_score(const std::string& leaderboard, double value) {
    record({{"service", "game"}, {"op", "post_score"}, {"leaderboard", leaderboard},
            {"value", value}});
}

void ScriptedServices::show_leaderboards() {
    record({{"service", "game"}, {"op", "show_leaderboards"}});
}

void ScriptedServices::load_leaderboard(const std::string& leaderboard, int first, int last,
                                        int filter) {
    record({{"service", "game"}, {"op", "load_leaderboard"}, {"leaderboard", leaderboard},
            {"first", first}, {"last", last}, {"filter", filter}});
}

void ScriptedServices::load_picture(const std::string& player_id) {
    record({{"service", "game"}, {"op", "load_picture"}, {"player", player_id}});
}

// The script answers, with a "renamed" reply, when it said it would.
bool ScriptedServices::rename(const std::string& name) {
    record({{"service", "game"}, {"op", "rename"}, {"name", name}});
    return renames_;
}

int ScriptedServices::send_report(const Json& report) {
    int id = next_request_id();
    record({{"service", "game"}, {"op", "report"}, {"id", id}, {"report", report}});
    if (report_answer_ != "wait")
        replies.push_back({Channel::Social,
                           {{"type", "report_sent"}, {"id", id}, {"ok", report_answer_ == "ok"},
                            {"keep", report_answer_ == "fail"}}});
    return id;
}

void ScriptedServices::init() { record({{"service", "facebook"}, {"op", "init"}}); }
std::string ScriptedServices::status() { return social_status_; }

void ScriptedServices::login(const std::vector<std::string>& permissions) {
    record({{"service", "facebook"}, {"op", "login"}, {"permissions", permissions}});
}

void ScriptedServices::feed(const Json& keys) {
    record({{"service", "facebook"}, {"op", "feed"}, {"keys", keys}});
}

void ScriptedServices::invite(const Json& args, const std::shared_ptr<Json>& result) {
    record({{"service", "facebook"}, {"op", "invite"}, {"args", args}});
    if (invite_recipients_ < 0) return;
    invite_outcomes_.emplace_back(result, invite_recipients_);
    invite_recipients_ = -1;
}

// As a real client would, the outcome lands whole between frames.
void ScriptedServices::between_frames() {
    for (auto& [weak, n] : invite_outcomes_) {
        std::shared_ptr<Json> map = weak.lock();
        if (!map) continue;
        Json to = Json::array();
        for (int i = 1; i <= n; ++i) to.push_back("1000000000000" + std::to_string(i));
        (*map)["to"] = std::move(to);
    }
    invite_outcomes_.clear();
}

void ScriptedServices::start(const std::string& app_id) {
    record({{"service", "ads"}, {"op", "start"}, {"app", app_id}});
}

void ScriptedServices::add_banner(const std::string& unit_id, int size_type) {
    record({{"service", "ads"}, {"op", "add_banner"}, {"unit", unit_id}, {"size", size_type}});
}

void ScriptedServices::move_banner(double x, double y) {
    record({{"service", "ads"}, {"op", "move_banner"}, {"x", x}, {"y", y}});
}

void ScriptedServices::remove_banner() { record({{"service", "ads"}, {"op", "remove_banner"}}); }
std::pair<double, double> ScriptedServices::banner_size() { return {320, 50}; }

void ScriptedServices::schedule(DateTime at, const std::string& title, const std::string& message,
                                const std::string& data) {
    record({{"service", "notification"}, {"op", "schedule"}, {"at", at}, {"title", title},
            {"message", message}, {"data", data}});
}

int ScriptedServices::text_input(const std::string& prompt, const std::string& initial) {
    int id = next_request_id();
    record({{"service", "dialog"}, {"op", "text_input"}, {"id", id}, {"prompt", prompt},
            {"default", initial}});
    return id;
}

int ScriptedServices::text_line(const std::string& prompt, const std::string& initial, std::size_t max_chars) {
    int id = next_request_id();
    record({{"service", "dialog"}, {"op", "text_input"}, {"id", id}, {"prompt", prompt},
            {"default", initial}, {"max_chars", max_chars}});
    return id;
}

void ScriptedServices::message(const std::string& text) {
    record({{"service", "dialog"}, {"op", "message"}, {"text", text}});
}

int ScriptedServices::get(const std::string& url) {
    int id = next_request_id();
    record({{"service", "http"}, {"op", "get"}, {"id", id}, {"url", url}});
    return id;
}

// The script answers on the http channel, as it answers a get.
int ScriptedServices::save_picture(const std::string& url, const std::string& name) {
    int id = next_request_id();
    record({{"service", "http"}, {"op", "save_picture"}, {"id", id}, {"url", url}, {"name", name}});
    return id;
}

ImageId ScriptedServices::load(const std::string& url) {
    ImageId handle = next_picture_++;
    record({{"service", "pictures"}, {"op", "load"}, {"handle", handle}, {"url", url}});
    return handle;
}

// A loaded picture is the size of the studio's house ad.
std::optional<std::pair<int, int>> ScriptedServices::loaded_size(ImageId handle) {
    if (!pictures_loaded_ || handle < kFirstPictureId || handle >= next_picture_) return std::nullopt;
    return std::pair{768, 900};
}

std::pair<int, int> ScriptedServices::size() { return {display_w_, display_h_}; }

void ScriptedServices::set_window_size(int w, int h) {
    record({{"service", "display"}, {"op", "set_window_size"}, {"w", w}, {"h", h}});
}

void ScriptedServices::toggle_full_screen() {
    record({{"service", "display"}, {"op", "toggle_full_screen"}});
}

}  // namespace quorl
