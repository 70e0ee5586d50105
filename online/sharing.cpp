#include "online/sharing.h"

#include <optional>

#include "online/reply_fields.h"
#include "online/share_links.h"
#include "online/usage.h"
#include "platform/number_text.h"
#include "quiz/results.h"
#include "runtime/controls.h"
#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl {

namespace {

// The overlay stands over everything of the world layer; the network buttons
// over their card, the card over the shade.
constexpr int kShadeDepth = -900, kCardDepth = -901, kButtonDepth = -902;

constexpr Kind kOverlay[] = {Kind::ShadeSocial, Kind::Facebook, Kind::Twitter, Kind::Instagram,
                             Kind::SaveCard, Kind::Shade};

// The finished run, while Results shows it; on any other screen, none.
std::optional<SharedRun> shared_run(Game& g) {
    if (g.screen() != Screen::Results) return std::nullopt;
    const auto* results = g.first<FunResults>();
    return SharedRun{g.state.points, g.state.quiz, results ? results->ranktext : ""};
}

}  // namespace

void open_share_overlay(Game& g) {
    if (g.exists(Kind::Shade)) return;
    g.create(Kind::Shade, 0, 0);
    g.create(Kind::ShadeSocial, 0, 0);
    g.create(Kind::Facebook, 235, 590);
    g.create(Kind::Twitter, 355, 590);
    g.create(Kind::Instagram, 475, 590);
    if (SaveCard::wanted(g)) g.create(Kind::SaveCard, SaveCard::kX, SaveCard::kY);
}

void close_share_overlay(Game& g) {
    for (Kind k : kOverlay) g.destroy_all(k);
}

BtnShare::BtnShare() : PlainButton(kKind, art_ids().button_small, "Share", LabelStyle::Small) {}

// On Main it is the share badge of the social tab, drawn over the tab's own.
void BtnShare::on_create() {
    PlainButton::on_create();
    if (game().screen() == Screen::Main) image = art_ids().share_badge;
    // Guests share nothing.
    visible = gs().mode != 1;
}

void BtnShare::draw_world(Canvas& c) {
    if (image == art_ids().share_badge)
        draw_self(c);
    else
        PlainButton::draw_world(c);
}

// Every tap counts as a share asked for, even one while the overlay is open.
void BtnShare::act() {
    if (!visible) return;
    UsageEvent(game(), "Shared");
    open_share_overlay(game());
}

Shade::Shade() : Entity(kKind, art_ids().notice_shade) { depth = kShadeDepth; }

bool Shade::over_close_mark() const {
    double px = game().mouse_x() - x, py = game().mouse_y() - y;
    return px >= kCloseX && px < kCloseX + kCloseSize && py >= kCloseY && py < kCloseY + kCloseSize;
}

void Shade::on_release() {
    if (!touch_is_for(*this)) return;
    const Entity* card = game().first(Kind::ShadeSocial);
    if (card && card->contains(game().mouse_x(), game().mouse_y()) && !over_close_mark()) return;
    close_share_overlay(game());
}

void Shade::draw_world(Canvas& c) { draw_veil(c, x, y); }

ShadeSocial::ShadeSocial() : Entity(kKind, art_ids().share_card) { depth = kCardDepth; }

// Made at the screen's corner with the rest of the overlay; its card stands
// round the network buttons.
void ShadeSocial::on_create() {
    x += kCardX;
    y += kCardY;
}

void ShadeSocial::draw_world(Canvas& c) {
    draw_self(c);
    Game& g = game();
    const double mid = x + width() / 2;
    std::optional<SharedRun> run = shared_run(g);
    std::string title = run ? "Share your score" : "Share Quorl Quiz";
    std::string line = run ? number_text(run->points) + " pts on " + run->quiz : "Challenge your friends to play";
    c.draw_text(mid, y + 34, title, {Font::Bold, 34, rgb(0x0099CC), Align::Center});
    c.draw_text(mid, y + 86, line, {Font::Regular, 24, rgb(0x669900), Align::Center, false, width() - 60});
    // Drawn here, over the card's corner; the shade under it takes its taps.
    c.draw_image(art_ids().share_close, 0, g.scroll_x + Shade::kCloseX, g.scroll_y + Shade::kCloseY);
}

NetworkButton::NetworkButton(Kind kind, ImageId image, const char* caption)
    : Entity(kind, image), caption_(caption) {
    depth = kButtonDepth;
}

void NetworkButton::on_release() {
    if (touch_is_for(*this)) share();
}

void NetworkButton::draw_world(Canvas& c) {
    draw_self(c);
    c.draw_text(x + width() / 2, y + 74, caption_, {Font::Regular, 20, rgb(0x5A7C89), Align::Center});
}

void NetworkButton::close_on_results() {
    if (game().screen() == Screen::Results) close_share_overlay(game());
}

Facebook::Facebook() : NetworkButton(kKind, art_ids().share_facebook, "Facebook") {}

void Facebook::on_create() {
    NetworkButton::on_create();
    login_.start(game());
}

void Facebook::share() {
    if (login_.ready(*this, 0)) post();
}

void Facebook::on_alarm(int n) {
    if (n == 0 && login_.poll(*this, 0)) post();
}

void Facebook::post() {
    Game& g = game();
    std::optional<SharedRun> run = shared_run(g);
    g.platform.social->feed(feed_keys(g.settings, run ? &*run : nullptr));
    close_on_results();
}

Twitter::Twitter() : NetworkButton(kKind, art_ids().share_twitter, "Twitter") {}

void Twitter::share() {
    Game& g = game();
    std::optional<SharedRun> run = shared_run(g);
    g.platform.browser->open(tweet_link(g.settings, run ? &*run : nullptr));
    close_on_results();
}

Instagram::Instagram() : NetworkButton(kKind, art_ids().share_plus, "Google+") {}

void Instagram::share() {
    Game& g = game();
    std::optional<SharedRun> run = shared_run(g);
    g.platform.browser->open(share_page_link(g.settings, run ? &*run : nullptr));
    close_on_results();
}

SaveCard::SaveCard() : PlainButton(kKind, art_ids().button_small, "Save picture", LabelStyle::Small) {
    depth = kButtonDepth;
}

bool SaveCard::wanted(Game& g) {
    return g.screen() == Screen::Results && shared_studio_host(g.settings).empty() && g.platform.http &&
           g.platform.http->saves_pictures();
}

void SaveCard::on_create() {
    PlainButton::on_create();
    request = 0;
}

// One save at a time; the overlay stays, so that the player can share the
// text next and attach the picture to it.
void SaveCard::act() {
    Game& g = game();
    std::optional<SharedRun> run = shared_run(g);
    if (request != 0 || !run) return;
    request = g.platform.http->save_picture(own_card_link(g.settings, *run), "Quorl Quiz score");
}

void SaveCard::on_reply(const Reply& r) {
    if (r.channel != Channel::Http || request == 0) return;
    std::optional<double> id = number_field(r.body, "id");
    if (!id || *id != request) return;
    request = 0;
    std::optional<double> status = number_field(r.body, "status");
    std::string path = text_field(r.body, "path");
    Game& g = game();
    if (status && *status == 0 && !path.empty()) {
        g.platform.log->line("Share picture saved: " + path);
        g.platform.dialogs->message("The picture of your score is saved as " + path + " to attach to your post.");
    } else {
        g.platform.log->line("Share picture not saved: " + text_field(r.body, "error"));
        g.platform.dialogs->message("The picture of your score could not be saved.");
    }
}

void SaveCard::dump_fields(Json& out) const {
    PlainButton::dump_fields(out);
    out["request"] = request;
}

void register_sharing_kinds() {
    Game::register_kind<BtnShare>();
    Game::register_kind<Shade>();
    Game::register_kind<ShadeSocial>();
    Game::register_kind<Facebook>();
    Game::register_kind<Twitter>();
    Game::register_kind<Instagram>();
    Game::register_kind<SaveCard>();
}

}  // namespace quorl
