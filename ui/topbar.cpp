#include "ui/topbar.h"

#include "online/advertising.h"
#include "online/name_form.h"
#include "quiz/question_report.h"
#include "runtime/controls.h"
#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl {

void persistent::on_create() {
    gs().on_click = 0;
    ads = 0;
}

// The tap claim, frame by frame, for a press in frame N over a claimed-tap
// control (one the press is for: see touch_is_for):
//
//   frame  | phase         | on_click | click | a release here
//   N      | draw hook     | -> id    | 0     | (none: the press is this frame)
//   N + 1  | release hooks | id       | 0     | over it: nothing, and it stays armed
//          |               |          |       | elsewhere, or a scroll: claim dropped
//   N + 1  | this step     | -> 0     | -> 1  |
//   N + 2… | release hooks | 0        | 1     | a tap on it: acts, click -> 0
//          |               |          |       | over it, no tap: click -> 0
//          | any-release   |          |       | elsewhere: claim dropped, click -> 0
//
// A control left armed by a release in frame N + 1 acts on the next tap that
// ends on it, wherever that press began. A key's tap (Game::key_tap) presses
// and releases within one frame and sets `click` to 1 before its release, so
// it acts at once, and drops any claim of the pointer's on another control.
void persistent::on_step() {
    GameState& s = gs();
    if (s.on_click != 0) {
        if (Entity* e = game().find(s.on_click)) {
            e->set_click(1);
            if (game().down()) press_claim_ = s.on_click;
        }
        s.on_click = 0;
    }
    house_ad_step(*this);
    pump_reports(game());
}

void persistent::on_reply(const Reply& r) {
    house_ad_reply(*this, r);
    take_renamed(game(), r);
    report_reply(game(), r);
}

// Runs before every other any-release hook (this entity is the first made), so
// the drop is settled before the menu may take the release for itself.
void persistent::on_any_release() {
    GameState& s = gs();
    EntityId claim = s.on_click != 0 ? s.on_click : press_claim_;
    press_claim_ = 0;
    Entity* control = game().find(claim);
    if (!control || touch_is_for(*control)) return;
    control->set_click(0);
    if (s.on_click == claim) s.on_click = 0;
}

void persistent::dump_fields(Json& out) const { out["ads"] = ads; }

Topbar::Topbar() : Entity(kKind, art_ids().topbar) { depth = 10; }

void Topbar::on_create() {
    text = "";
    fun_Topbar(*this);
}

void Topbar::draw_screen(Canvas& c) {
    // The screen layer is the fixed 768 x 1280 design space. The bar's bounds
    // follow the scroll origin, as a screen-layer control's do, so that it
    // shields the world under it from touches.
    y = game().scroll_y + ystart;
    c.draw_image(image, frame(), xstart, ystart);
    c.draw_text(384, ystart + 20, text, {Font::Bold, 34, kWhite, Align::Center});
}

std::string screen_title(const GameState& s, Screen screen) {
    switch (screen) {
        case Screen::Splash: return "";
        case Screen::Mode: return "Welcome";
        case Screen::Main: return "Quorl Quiz";
        case Screen::Categories: return "Choose a Category";
        case Screen::Difficulty:
        case Screen::Quiz: return s.quiz;
        case Screen::Results: return "Quiz Results";
        case Screen::Instructions: return "Instructions";
        case Screen::About: return "About";
        case Screen::Ad: return "Continue";
        case Screen::Rate: return "Rate App";
        case Screen::Profile: return "Your Profile";
    }
    return "";
}

void fun_Topbar(Topbar& bar) { bar.text = screen_title(bar.gs(), bar.game().screen()); }

ModeTitle::ModeTitle() : Entity(kKind, art_ids().mode_welcome) {}

void ModeTitle::draw_world(Canvas& c) {
    draw_self(c);
    c.draw_text(x + 320, y + 306, "Welcome to Quorl Quiz!", {Font::Bold, 34, rgb(0x0099CC), Align::Center});
    c.draw_text(x + 320, y + 356, "How well do you know Naija football, food, music, film and more?",
                {Font::Regular, 24, rgb(0x2F5562), Align::Center, false, 540, 32});
    // Who plays online, under the panel, once the game service knows them.
    const GameState& s = gs();
    if (s.online != 1 && !game().platform.game->signed_in()) return;
    std::string who = "Signed in as " + s.name;
    double half = game().measure.text_width(who, Font::Regular, 26) / 2 + 40;
    c.fill_round_rect(x + 320 - half, y + 444, x + 320 + half, y + 496, 26, rgb(0xE5F8FF));
    c.fill_round_rect(x + 320 - half + 20, y + 464, x + 320 - half + 32, y + 476, 6, rgb(0x99CC00));
    c.draw_text(x + 320 + 8, y + 470, who, {Font::Regular, 26, rgb(0x2F5562), Align::Center, true});
}

void register_topbar_kinds() {
    Game::register_kind<ModeTitle>();
    Game::register_kind<persistent>();
    Game::register_kind<Topbar>();
}

}  // namespace quorl
