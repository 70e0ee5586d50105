// Background music: two looping tracks, on or off for the whole game, and the
// slide-out panel that toggles and switches them.
#pragma once

#include "runtime/entity.h"

namespace quorl {

class Game;

// The sound of track 1 or 2 ("music1", "music2"); "" for any other number.
std::string Track(double number);

void music_toggle(Game& g);
void track_switch(Game& g);

// Starts the screen's music when a screen opens.
class PlayerFun final : public Entity {
public:
    static constexpr Kind kKind = Kind::PlayerFun;
    PlayerFun() : Entity(kKind, kNoImage) {}
    void on_create() override;
};

// One tab of the slide-out panel, resting `rest_y` below the scroll origin.
class PanelTab : public Entity {
public:
    PanelTab(Kind kind, ImageId image, double rest_y);
    void on_create() override;
    void on_any_press() override;
    void on_held() override;
    void on_step() override;
    bool takes_touch() const override { return true; }
    // Only while shown: hidden, the panel lies off the screen.
    bool takes_focus() const override { return show == 1; }
    // A slide that opens or closes the panel is no tap on anything.
    bool gesture_holds_touch() const override { return slid_; }
    void dump_fields(Json& out) const override;

    double show = 0;
    double xx = 0, yy = 0;
    double mouse_xx = 0, mouse_yy = 0;

private:
    double rest_y_;
    bool slid_ = false;
};

class PlayerPlay final : public PanelTab {
public:
    static constexpr Kind kKind = Kind::PlayerPlay;
    PlayerPlay();
    void on_step() override;
    void on_release() override;
};

class PlayerPrev final : public PanelTab {
public:
    static constexpr Kind kKind = Kind::PlayerPrev;
    PlayerPrev();
    void on_release() override;
};

void register_music_kinds();

}  // namespace quorl
