#include "ui/save_notice.h"

#include "runtime/controls.h"
#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl {

namespace {

constexpr const char* kTitle = "Progress not loaded";
constexpr const char* kBody =
    "Your saved progress could not be read. Nothing will be saved until this is fixed, "
    "so your stars and best scores stay safe.";

}  // namespace

SaveNotice::SaveNotice() : Entity(kKind, art_ids().notice_shade) { depth = -1000; }

// It is made in the start-up's last frame; it shows from the first screen on.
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
    c.draw_text(384, kCardY + 196, kTitle, {Font::Bold, 38, rgb(0x0099CC), Align::Center, true});
    c.draw_text(384, kCardY + 246, kBody, {Font::Regular, 28, rgb(0x808080), Align::Center, false, 500, 40});
    c.draw_image(art.button_small, ok_pressed_ ? 1 : 0, kOkX, kOkY);
    c.draw_text(kOkX + 130, kOkY + 24, "OK", {Font::Bold, 28, kWhite, Align::Center});
}

void SaveNotice::dump_fields(Json& out) const {
    out["text"] = std::string(kTitle) + "#" + kBody;
    out["ok"] = {kOkX + 130, kOkY + 40};
}

void register_save_notice_kinds() { Game::register_kind<SaveNotice>(); }

}  // namespace quorl
