#include "online/rating.h"

#include "runtime/game.h"
#include "runtime/game_art.h"
#include "runtime/save_file.h"

namespace quorl {

namespace {

// 3 means never ask again: rated, or put off three times.
constexpr double kDone = 3;

}  // namespace

RateApp::RateApp() : Entity(kKind, art_ids().rate_panel) {}

void RateApp::draw_world(Canvas& c) {
    draw_self(c);
    c.draw_text(384, 850, "Please take a moment#to rate our app.",
                {Font::Regular, 30, rgb(0x808080), Align::Center, true});
}

Later::Later() : PlainButton(kKind, art_ids().button_small, "Later", LabelStyle::Small) {}

void Later::act() {
    game().switch_to(Screen::Categories);
    if (gs().rate < kDone) {
        gs().rate += 1;
        fun_save(game());
    }
}

BtnRate::BtnRate() : PlainButton(kKind, art_ids().button_small, "Rate", LabelStyle::Small) {}

void BtnRate::act() {
    game().platform.browser->open(game().settings.store_page);
    game().switch_to(Screen::Categories);
    if (gs().rate < kDone) {
        gs().rate = kDone;
        fun_save(game());
    }
}

void register_rating_kinds() {
    Game::register_kind<RateApp>();
    Game::register_kind<Later>();
    Game::register_kind<BtnRate>();
}

}  // namespace quorl
