#include "ui/save_notice.h"

#include "runtime/controls.h"
#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl {

struct SaveNotice::Text {
    const char* title;
    const char* body;
};

namespace {

constexpr SaveNotice::Text kUnreadable = {
    "Progress not loaded",
    "Your saved progress could not be read. Nothing will be saved until this is fixed, "
    "so your stars and best scores stay safe."};
constexpr SaveNotice::Text kUnwritable = {
    "Progress not saved",
    "The game's data folder cannot be written to, so your latest stars and scores are not "
    "saved. Each later save tries again."};

}  // namespace

// A run whose file could not be read never tries a save, so a notice there is
// always about the read.
const SaveNotice::Text& SaveNotice::text() const { return game().save_blocked ? kUnreadable : kUnwritable; }

SaveNotice::SaveNotice() : Entity(kKind, art_ids().notice_shade) { depth = -1000; }

// Hidden until its first step: made in the start-up's last frame, it shows
// from the first screen on.
void SaveNotice::on_create() {
    hold_frame(0);
    visible = false;
}

void SaveNotice::on_step() {
    Game& g = game();
    visible = g.screen() != Screen::Splash;
    // The shade covers the screen wherever the world has scrolled to.
    x = g.scroll_x;
    y = g.scroll_y;
}

bool SaveNotice::over_ok() const {
    const Game& g = game();
    const ImageDef& button = g.art[art_ids().button_small];
    double sx = g.mouse_x() - g.scroll_x, sy = g.mouse_y() - g.scroll_y;
    return sx >= kOkX && sx < kOkX + button.w && sy >= kOkY && sy < kOkY + button.h;
}

void SaveNotice::on_press() {
    if (!visible) return;
    ok_pressed_ = over_ok();
    game().discard_input();
}

void SaveNotice::on_release() {
    if (!visible) return;
    bool close = ok_pressed_ && over_ok();
    ok_pressed_ = false;
    game().discard_input();
    if (close) game().destroy(this);
}

void SaveNotice::on_held() {
    if (visible) game().discard_input();
}

void SaveNotice::on_back() {
    if (!visible) return;
    game().discard_input();
    game().destroy(this);
}

void SaveNotice::draw_screen(Canvas& c) {
    const ArtIds& art = art_ids();
    draw_veil(c, 0, 0);
    c.draw_image(art.notice_card, 0, kCardX, kCardY);
    const Text& t = text();
    c.draw_text(384, kCardY + 196, t.title, {Font::Bold, 38, rgb(0x0099CC), Align::Center, true});
    c.draw_text(384, kCardY + 246, t.body, {Font::Regular, 28, rgb(0x808080), Align::Center, false, 500, 40});
    c.draw_image(art.button_small, ok_pressed_ ? 1 : 0, kOkX, kOkY);
    c.draw_text(kOkX + 130, kOkY + 24, "OK", {Font::Bold, 28, kWhite, Align::Center});
}

void SaveNotice::dump_fields(Json& out) const {
    out["text"] = std::string(text().title) + "#" + text().body;
    out["ok"] = {kOkX + 130, kOkY + 40};
}

void register_save_notice_kinds() { Game::register_kind<SaveNotice>(); }

}  // namespace quorl
