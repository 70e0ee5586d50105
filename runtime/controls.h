// The control patterns every touch control of the game follows.
//
// Plain button      pressed look on a press over it, normal look on any
//                   release, acts on every release over it.
// Claimed-tap       acts only on a release after a press it claimed (the
//   button          claim: see persistent::on_step).
// Menu entry        a claimed-tap button drawn in the screen layer.
// Release-only      acts on a release over it; no pressed look.
//
// Whatever the pattern, one touch acts on one control: see touch_is_for.
#pragma once

#include <string>

#include "runtime/entity.h"

namespace quorl {

// The control that a touch at the pointer goes to: of all the entities that
// take touches there, the one drawn on top (the screen layer over the world
// layer; within a layer, the one drawn last). Null over empty ground. During
// a key's tap (Game::key_tap), the tapped control.
Entity* touch_owner(Game& g);
// Whether a gesture (a scroll of the list, a slide of the music panel) has
// made the current touch its own.
bool gesture_holds_touch(Game& g);
// Whether this frame's press or release is for `control`: it is the touch's
// owner, and a release is no tap when a gesture holds the touch. Every
// control's press look, claim and action ask this first.
bool touch_is_for(const Entity& control);
// Ends a control's pressed look once a gesture has taken the touch, so that a
// row scrolled under the finger does not look pressed.
void end_look_in_gesture(Entity& control);

enum class LabelStyle { None, Large, Small };

// Draws a control's label in one of the shared styles.
void draw_label(Canvas& c, const Entity& control, const std::string& text, LabelStyle style);

// The dimmed veil over the whole screen behind a card, from (x, y): a
// filled rectangle, so that no screen-sized texture is kept for it.
void draw_veil(Canvas& c, double x, double y);

class PlainButton : public Entity {
public:
    PlainButton(Kind kind, ImageId image, std::string label, LabelStyle style);
    void on_create() override;
    bool takes_touch() const override { return true; }
    bool takes_focus() const override { return true; }
    void on_press() override {
        if (touch_is_for(*this)) hold_frame(1);
    }
    void on_any_release() override {
        if (frame() != 0) hold_frame(0);
    }
    void on_held() override { end_look_in_gesture(*this); }
    void on_release() override {
        if (touch_is_for(*this)) act();
    }
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override { out["text"] = text; }

    std::string text;

protected:
    virtual void act() = 0;

private:
    std::string label_;
    LabelStyle style_;
};

class ClaimedButton : public Entity {
public:
    using Entity::Entity;
    bool takes_touch() const override { return true; }
    bool takes_focus() const override { return true; }
    void set_click(double v) override { click = v; }
    void on_release() override;
    void dump_fields(Json& out) const override { out["click"] = click; }

    double click = 0;

protected:
    virtual void act() = 0;
    // The last line of the draw hook: claim a fresh press over the control.
    void claim_test();
};

// Claimed-tap buttons of the world layer with a pressed look.
class ClaimedWorldButton : public ClaimedButton {
public:
    using ClaimedButton::ClaimedButton;
    void on_create() override { hold_frame(0), click = 0; }
    void on_press() override {
        if (touch_is_for(*this)) hold_frame(1);
    }
    void on_any_release() override { hold_frame(0); }
    void on_held() override { end_look_in_gesture(*this); }
    void draw_world(Canvas& c) override {
        draw_extra(c);
        claim_test();
    }

protected:
    // Draws the control; by default itself.
    virtual void draw_extra(Canvas& c) { draw_self(c); }
};

class MenuEntry : public ClaimedButton {
public:
    MenuEntry(Kind kind, std::string label);
    void on_create() override;
    void on_step() override;
    bool screen_layer() const override { return true; }
    void draw_screen(Canvas& c) override;
    void dump_fields(Json& out) const override;

    std::string text;

protected:
    // The label as drawn; "Music" adds its state.
    virtual std::string label() const { return text; }

private:
    std::string initial_;
};

}  // namespace quorl
