// Playing with the keyboard. On Quiz, 1 to 4 and A to D answer the buttons
// from the top. On every other screen the focus ring moves through the
// controls in reading order (Tab, Down and Right forward; Shift+Tab, Up and
// Left back) and Enter or Space taps the one it is on, through the same
// hooks and touch rules as a finger's tap (Game::key_tap). M is the menu's
// music toggle and F11 full screen; Escape and Backspace stay the Back key
// (Game::back_released). While a dialog has the keyboard, no key acts
// (Game::key).
#pragma once

#include <vector>

#include "runtime/entity.h"

namespace quorl {

// The keyboard's focus and its ring, for the whole run. The ring shows once
// the player uses the keys and goes with the first touch of the pointer.
class FocusRing final : public Entity {
public:
    static constexpr Kind kKind = Kind::FocusRing;
    FocusRing() : Entity(kKind, kNoImage) { depth = -10000; }
    bool lives_whole_run() const override { return true; }
    bool screen_layer() const override { return true; }
    // It is drawn over everything, but a touch goes to what lies under it.
    bool takes_touch() const override { return false; }
    void on_key(Key key) override;
    void on_any_press() override;
    void on_step() override;
    void draw_screen(Canvas& c) override;
    void dump_fields(Json& out) const override;

    // The frame in which the focus last moved.
    std::uint64_t moved_frame = 0;

private:
    void settle();
    void move(int step);
    void tap_focused();
    void answer(int button);
    void focus_on(Entity* control);

    // The player is playing with the keys: a new screen, or a control gone
    // from under the ring, puts the ring on the screen's first control.
    bool keys_in_use_ = false;
};

// The controls the focus stops at on the active screen, in reading order:
// the screen layer (the top bar, the open menu) first, then the world, each
// top to bottom and left to right as they stand on the screen now. While the
// save notice shows, only its "OK"; on Quiz, none.
std::vector<Entity*> focus_order(Game& g);
// The control the focus went to in this frame, for a list to scroll it into
// view; null when it stayed.
Entity* focus_moved_to(Game& g);

void register_focus_kinds();

}  // namespace quorl
