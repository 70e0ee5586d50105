// The Main screen's buttons, the two link buttons, the big logo, and the
// pages of the Instructions and About screens.
#pragma once

#include "runtime/controls.h"

namespace quorl {

#define QUORL_MAIN_BUTTON(KindName)                 \
    class KindName final : public PlainButton {     \
    public:                                         \
        static constexpr Kind kKind = Kind::KindName; \
        KindName();                                 \
                                                    \
    protected:                                      \
        void act() override;                        \
    };

QUORL_MAIN_BUTTON(BtnPlay)
QUORL_MAIN_BUTTON(BtnInstructions)
QUORL_MAIN_BUTTON(BtnAbout)
QUORL_MAIN_BUTTON(MoreGames)
QUORL_MAIN_BUTTON(BtnOpen)
#undef QUORL_MAIN_BUTTON

// The big logo, and on Main the social tab under the buttons.
class LogoBig final : public Entity {
public:
    static constexpr Kind kKind = Kind::LogoBig;
    LogoBig();
    void draw_world(Canvas& c) override;

    static constexpr double kTabX = 24, kTabY = 1044;
    static constexpr const char* kShareLine = "Share Quorl Quiz with your friends";
    static constexpr const char* kGuestLine = "Play Online to share your scores";
};

// The content of Instructions or About, whichever screen it stands on.
class InfoPage final : public Entity {
public:
    static constexpr Kind kKind = Kind::InfoPage;
    InfoPage() : Entity(kKind, kNoImage) {}
    void draw_world(Canvas& c) override;
};

void register_main_menu_kinds();

}  // namespace quorl
