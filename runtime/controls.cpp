#include "runtime/controls.h"

#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl {

void draw_label(Canvas& c, const Entity& e, const std::string& text, LabelStyle style) {
    if (style == LabelStyle::None || text.empty()) return;
    bool large = style == LabelStyle::Large;
    c.draw_text(e.x + e.width() / 2, e.y + (large ? 20 : 24), text,
                {Font::Bold, large ? 34 : 28, kWhite, Align::Center});
}

PlainButton::PlainButton(Kind kind, ImageId image, std::string label, LabelStyle style)
    : Entity(kind, image), label_(std::move(label)), style_(style) {}

void PlainButton::on_create() {
    text = label_;
    hold_frame(0);
}

void PlainButton::draw_world(Canvas& c) {
    draw_self(c);
    draw_label(c, *this, text, style_);
}

Entity* touch_owner(Game& g) {
    // A key's tap is for the focused control alone, whatever lies over it.
    if (Entity* target = g.key_target()) return target;
    Entity* top = nullptr;
    // In creation order, so that of two at the same depth the later one,
    // drawn over the earlier, wins.
    for (Entity* e : g.live()) {
        if (!e->visible || !e->takes_touch() || !e->contains(g.mouse_x(), g.mouse_y())) continue;
        bool over = !top || (e->screen_layer() != top->screen_layer() ? e->screen_layer()
                                                                       : e->depth <= top->depth);
        if (over) top = e;
    }
    return top;
}

bool gesture_holds_touch(Game& g) {
    for (Entity* e : g.live())
        if (e->gesture_holds_touch()) return true;
    return false;
}

bool touch_is_for(const Entity& control) {
    Game& g = control.game();
    if (touch_owner(g) != &control) return false;
    // A key's tap is no gesture, whatever the pointer is doing meanwhile.
    if (g.key_target()) return true;
    return !g.released() || !gesture_holds_touch(g);
}

void end_look_in_gesture(Entity& control) {
    if (control.frame() != 0 && gesture_holds_touch(control.game())) control.hold_frame(0);
}

void ClaimedButton::claim_test() {
    if (game().pressed() && touch_is_for(*this)) gs().on_click = id;
}

// An accepted claim is spent by the next release over the control: a tap
// acts, a release that is no tap for it (a scroll's end, or one over a
// control lying on top of it) only disarms it. A claim not yet accepted (a
// release in the frame right after the press) is left alone.
void ClaimedButton::on_release() {
    if (click != 1) return;
    if (touch_is_for(*this)) act();
    click = 0;
}

MenuEntry::MenuEntry(Kind kind, std::string label)
    : ClaimedButton(kind, art_ids().menu_entry), initial_(std::move(label)) {}

void MenuEntry::on_create() {
    click = 0;
    text = initial_;
    hold_frame(0);
}

void MenuEntry::on_step() {
    Game& g = game();
    if (g.pressed() && contains_strictly(g.mouse_x(), g.mouse_y()) && touch_is_for(*this)) hold_frame(1);
    if (g.released() && frame() != 0) hold_frame(0);
}

void MenuEntry::draw_screen(Canvas& c) {
    y = game().scroll_y + ystart;
    c.draw_image(image, frame(), xstart, ystart);
    c.draw_text(xstart + width() - 20, ystart + 18, label(), {Font::Regular, 30, kWhite, Align::Right});
    claim_test();
}

void MenuEntry::dump_fields(Json& out) const {
    out["text"] = text;
    out["click"] = click;
}

void draw_veil(Canvas& c, double x, double y) { c.fill_rect(x, y, x + 768, y + 1280, rgb(0x23414F), 0.55); }

}  // namespace quorl
