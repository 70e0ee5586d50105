// An entity: a live object of one kind, whose hooks the frame loop runs.
#pragma once

#include <array>
#include <memory>

#include "platform/canvas.h"
#include "platform/interfaces.h"
#include "platform/keys.h"
#include "runtime/game_state.h"
#include "runtime/kinds.h"

namespace quorl {

class Game;

class Entity {
public:
    Entity(Kind kind, ImageId image);
    virtual ~Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Hooks. A kind overrides the ones it has; the rest do nothing.
    virtual void on_create() {}
    virtual void on_step() {}
    virtual void on_alarm(int /*n*/) {}
    virtual void on_press() {}
    virtual void on_release() {}
    virtual void on_any_press() {}
    virtual void on_any_release() {}
    virtual void on_held() {}
    virtual void on_back() {}
    // A key of the keyboard other than Back, in the frame it was pressed.
    virtual void on_key(Key /*key*/) {}
    virtual void on_animation_end() {}
    // The world layer's hook; by default the entity draws itself.
    virtual void draw_world(Canvas& c) { draw_self(c); }
    // Kinds that draw in the screen layer say so, and are drawn only there.
    virtual bool screen_layer() const { return false; }
    virtual void draw_screen(Canvas& /*c*/) {}
    virtual void on_reply(const Reply& /*r*/) {}
    // Kinds that live for the whole run survive screen switches.
    virtual bool lives_whole_run() const { return false; }
    // Claimed-tap controls take the accepted claim here.
    virtual void set_click(double) {}
    // Whether a touch over the entity stays with it instead of reaching what
    // lies under it: every control does, and so does all of the screen layer.
    virtual bool takes_touch() const { return screen_layer(); }
    // Whether a gesture that the entity follows (a scroll, a slide) has made
    // the current touch its own, so that it is no tap on any control.
    virtual bool gesture_holds_touch() const { return false; }
    // Whether the keyboard's focus stops at the entity (ui/focus.h): every
    // control a tap acts on.
    virtual bool takes_focus() const { return false; }
    // The kind's own fields by name, for `dump entities`.
    virtual void dump_fields(Json& /*out*/) const {}

    // The bounds: from (x, y), as wide and high as the scaled image.
    double width() const;
    double height() const;
    bool contains(double px, double py) const;
    bool contains_strictly(double px, double py) const;
    int frame_count() const;

    void hold_frame(int n);
    void play() { image_speed = 1; }
    int frame() const { return int(image_index); }
    // Alarm counts round to the nearest whole frame (0.45 s is 27 frames at 60).
    void set_alarm(int n, double frames);
    // Exactly what the default drawing does.
    void draw_self(Canvas& c) const;

    Game& game() const { return *game_; }
    GameState& gs() const;

    EntityId id = 0;
    Kind kind;
    double x = 0, y = 0;
    double xstart = 0, ystart = 0;
    ImageId image;
    double image_index = 0;
    double image_speed = 1;
    double alpha = 1;
    Color tint = kWhite;
    double xscale = 1, yscale = 1;
    bool visible = true;
    // Frames left on each alarm; -1 while it is off.
    std::array<int, 2> alarm{-1, -1};
    // Stacking: higher depths draw first, behind lower ones.
    int depth = 0;

private:
    friend class Game;
    Game* game_ = nullptr;
    bool dead_ = false;
};

}  // namespace quorl
