#include "platform/desktop/desktop_ads.h"

#include <cmath>

#include "platform/desktop/link_gate.h"
#include "platform/desktop/service_requests.h"

namespace quorl {

bool valid_unit_id(const std::string& unit) {
    if (unit.empty() || unit.size() > 64) return false;
    for (char c : unit)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

DesktopAds::DesktopAds(Fetcher& fetcher, Browser& browser, Log& log, std::vector<Reply>& replies,
                       Options options, Metrics metrics)
    : fetcher_(fetcher),
      browser_(browser),
      log_(log),
      replies_(replies),
      options_(std::move(options)),
      metrics_(std::move(metrics)) {}

// The studio's banners need no start-up of their own.
void DesktopAds::start(const std::string&) {}

// Every add asks for the unit's current banner, so that they take turns as
// the service changes them; the one shown stays until the new one is in.
void DesktopAds::add_banner(const std::string& unit_id, int) {
    shown_ = true;
    if (!valid_unit_id(unit_id)) {
        log_.line("Banner unit refused: " + loggable_link(unit_id));
        return answer(false);
    }
    if (!fetching_) fetch(unit_id);
}

void DesktopAds::fetch(const std::string& unit) {
    fetching_ = true;
    std::string key = "banner:" + std::to_string(++generation_);
    auto decode = [decode = options_.decode, key](std::string_view bytes, const ImageHeader& h) {
        return decode && decode(key, bytes, h);
    };
    std::string query = "?unit=" + unit;
    fetcher_.submit(image_request(studio_link(options_.studio_host, "/brolt/banner.png" + query), decode,
                                  [this, key](FetchResult& r) {
                                      fetching_ = false;
                                      if (!r.ok()) {
                                          log_.line("Banner not loaded: " + failure_text(r));
                                          return answer(false);
                                      }
                                      if (!key_.empty() && options_.forget) options_.forget(key_);
                                      key_ = key;
                                      answer(true);
                                  }));
    FetchRequest t;
    t.url = studio_link(options_.studio_host, "/brolt/banner.php" + query);
    t.limits.max_bytes = kMaxTarget;
    t.done = [this](FetchResult& r) {
        if (r.ok() && valid_utf8(r.body)) target_ = r.body;
    };
    fetcher_.submit(std::move(t));
}

void DesktopAds::answer(bool loaded) {
    Json j = {{"type", "banner_load"}, {"loaded", loaded}};
    if (loaded) {
        auto [w, h] = banner_size();
        j["width"] = w, j["height"] = h;
    }
    replies_.push_back({Channel::Social, std::move(j)});
}

void DesktopAds::move_banner(double x, double y) {
    WindowMetrics m = metrics_();
    auto [w, h] = banner_size();
    right_ = m.w - (x + w);
    bottom_ = m.h - (y + h);
}

void DesktopAds::remove_banner() { shown_ = false; }

std::pair<double, double> DesktopAds::banner_size() {
    double scale = metrics_().scale;
    return {std::round(kDesignW * scale), std::round(kDesignH * scale)};
}

std::optional<PixelRect> DesktopAds::place() const {
    if (!shown_ || key_.empty()) return std::nullopt;
    WindowMetrics m = metrics_();
    int w = int(std::round(kDesignW * m.scale)), h = int(std::round(kDesignH * m.scale));
    return PixelRect{int(std::round(m.w - right_ - w)), int(std::round(m.h - bottom_ - h)), w, h};
}

void DesktopAds::click() {
    if (!target_.empty()) browser_.open_page("http://" + target_, "the ad's page");
}

bool DesktopAds::take_changed() {
    std::optional<PixelRect> now = place();
    bool changed = now != last_place_ || (now && key_ != last_key_);
    last_place_ = now;
    last_key_ = key_;
    return changed;
}

}  // namespace quorl
