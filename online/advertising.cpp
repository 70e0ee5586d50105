#include "online/advertising.h"

#include <algorithm>

#include "online/reply_fields.h"
#include "online/usage.h"
#include "platform/number_text.h"
#include "runtime/game.h"
#include "runtime/game_art.h"
#include "ui/topbar.h"

namespace quorl {

namespace {

constexpr double kAdW = 768, kAdH = 900;
constexpr double kCloseX = 650, kCloseY = 1016;

std::string studio_link(const Game& g, const char* path) {
    return "http://" + g.settings.studio_web_host + path;
}

}  // namespace

void Banner::on_create() {
    Game& g = game();
    g.platform.ads->start(g.settings.ad_app_id);
    gs().bannerId = g.settings.banner_unit_id;
    set_alarm(0, kBannerFirst);
}

// Alarm 0 shows the banner flush in the display's bottom-right corner, alarm
// 1 hides it again.
void Banner::on_alarm(int n) {
    Game& g = game();
    Ads& ads = *g.platform.ads;
    if (n == 0) {
        g.platform.log->line("Add banner");
        ads.add_banner(gs().bannerId.value_or(""), kBannerSizeType);
        auto [w, h] = ads.banner_size();
        auto [display_w, display_h] = g.platform.display->size();
        double x = display_w - w, y = display_h - h;
        ads.move_banner(x, y);
        g.platform.log->line("Moving banner: " + number_text(x) + "," + number_text(y));
        set_alarm(1, kBannerCycle);
    } else {
        ads.remove_banner();
        set_alarm(0, kBannerCycle);
    }
}

void Banner::on_reply(const Reply& r) {
    if (r.channel != Channel::Social) return;
    Log& log = *game().platform.log;
    log.line("Social async event...");
    std::string type = text_field(r.body, "type");
    bool loaded = flag_field(r.body, "loaded");
    if (type == "banner_load") {
        if (loaded)
            log.line("Banner loaded: size=" + number_text(number_field(r.body, "width").value_or(0)) + "," +
                     number_text(number_field(r.body, "height").value_or(0)));
        else
            log.line("Banner failed to load!");
    } else if (type == "interstitial_load") {
        log.line(loaded ? "Interstitial loaded" : "Interstitial failed to load!");
    }
}

void house_ad_step(persistent& p) {
    Game& g = p.game();
    GameState& s = g.state;
    if (g.screen() == Screen::Splash || s.online != 1 || p.ads != 0) return;
    p.ads = 1;
    s.ad = g.platform.pictures->load(studio_link(g, "/brolt/ads/ad.png"));
    p.ad_request = g.platform.http->get(studio_link(g, "/brolt/get.php?adurl=''"));
}

void house_ad_reply(persistent& p, const Reply& r) {
    if (r.channel != Channel::Http || !p.ad_request) return;
    std::optional<double> id = number_field(r.body, "id");
    if (!id || *id != *p.ad_request) return;
    p.ad_request.reset();
    std::optional<double> status = number_field(r.body, "status");
    GameState& s = p.gs();
    if (status && *status == 0)
        s.adurl = text_field(r.body, "body");
    else
        s.adurl = p.game().settings.studio_web_host;
}

bool house_ad_ready(const Game& g) {
    const GameState& s = g.state;
    return s.ad && s.adurl && !s.adurl->empty() && g.platform.pictures &&
           g.platform.pictures->loaded_size(*s.ad);
}

bool house_ad_due(const Game& g) { return g.state.online == 1 && g.state.adshow == 0 && house_ad_ready(g); }

std::string closing_text(double seconds) { return "Closing in " + number_text(seconds) + " seconds"; }

AdView::AdView() : ClaimedButton(kKind, art_ids().ad_waiting) {}

void AdView::on_create() {
    click = 0;
    seconds = 10;
    hold_frame(0);
    set_alarm(0, R);
    game().create(Kind::CloseAd, kCloseX, kCloseY);
}

void AdView::on_alarm(int n) {
    if (n != 0) return;
    seconds -= 1;
    set_alarm(0, R);
}

void AdView::on_step() {
    if (seconds < 1) game().switch_to(Screen::Results);
}

// The picture fills the ad's box as far as its shape allows, centred in it.
void AdView::draw_world(Canvas& c) {
    Game& g = game();
    if (house_ad_ready(g)) {
        auto [w, h] = *g.platform.pictures->loaded_size(*gs().ad);
        double scale = std::min(kAdW / w, kAdH / h);
        c.draw_image(*gs().ad, 0, x + (kAdW - w * scale) / 2, y + (kAdH - h * scale) / 2, scale, scale);
    } else {
        draw_waiting(c);
    }
    c.draw_text(384, 1180, closing_text(seconds), {Font::Regular, 24, rgb(0x808080), Align::Center});
    claim_test();
}

void AdView::draw_waiting(Canvas& c) const {
    draw_self(c);
    c.draw_text(384, y + 676, "Thanks for playing!", {Font::Bold, 40, rgb(0x0099CC), Align::Center});
    c.draw_text(384, y + 760, "Your results are next", {Font::Regular, 28, rgb(0x2F5562), Align::Center});
}

// Only a ready ad counts a click and opens its target; a tap on the game's
// own card just goes on.
void AdView::act() {
    Game& g = game();
    if (house_ad_ready(g)) {
        UsageEvent(g, "Ad Click");
        g.platform.browser->open("http://" + *gs().adurl);
    }
    g.switch_to(Screen::Results);
}

void AdView::dump_fields(Json& out) const {
    ClaimedButton::dump_fields(out);
    out["seconds"] = seconds;
    out["ready"] = house_ad_ready(game());
}

CloseAd::CloseAd() : ClaimedButton(kKind, art_ids().ad_close) {}

void CloseAd::on_create() {
    click = 0;
    hold_frame(0);
}

void CloseAd::draw_screen(Canvas& c) {
    y = game().scroll_y + ystart;
    c.draw_image(image, 0, xstart, ystart);
    claim_test();
}

void CloseAd::act() { game().switch_to(Screen::Results); }

void register_advertising_kinds() {
    Game::register_kind<Banner>();
    Game::register_kind<AdView>();
    Game::register_kind<CloseAd>();
}

}  // namespace quorl
