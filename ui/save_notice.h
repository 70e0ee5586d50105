// The notice shown when data.ini is there but cannot be read (the progress in
// it is neither loaded nor saved over), or when a save could not be written:
// either way the player is told once.
#pragma once

#include "runtime/entity.h"

namespace quorl {

// A card over a shade that takes every touch until "OK" (or the Back key)
// closes it. For an unreadable file it is made at start-up, before the first
// screen's controls, so its input hooks run first and can withhold the input
// from them. After a failed save it is made where the save was; lying over
// every control, it still owns every touch (runtime/controls.h).
class SaveNotice final : public Entity {
public:
    static constexpr Kind kKind = Kind::SaveNotice;
    SaveNotice();
    void on_create() override;
    void on_step() override;
    void on_press() override;
    void on_release() override;
    void on_held() override;
    void on_back() override;
    bool lives_whole_run() const override { return true; }
    // Its "OK" (ui/focus.cpp), while it shows.
    bool takes_focus() const override { return visible; }
    bool screen_layer() const override { return true; }
    void draw_screen(Canvas& c) override;
    void dump_fields(Json& out) const override;

    // Where the card and its "OK" button stand on the screen.
    static constexpr double kCardX = 84, kCardY = 360;
    static constexpr double kOkX = 254, kOkY = 796;
    // Its title and its words.
    struct Text;

private:
    const Text& text() const;
    bool over_ok() const;
    bool ok_pressed_ = false;
};

void register_save_notice_kinds();

}  // namespace quorl
