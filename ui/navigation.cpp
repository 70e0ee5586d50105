#include "ui/navigation.h"

#include "audio/music_player.h"
#include "online/sign_in.h"
#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl {

std::optional<Screen> back_target(Screen s) {
    switch (s) {
        case Screen::Categories:
        case Screen::Instructions:
        case Screen::About:
        case Screen::Profile: return Screen::Main;
        case Screen::Difficulty:
        case Screen::Quiz:
        case Screen::Results:
        case Screen::Rate: return Screen::Categories;
        case Screen::Ad: return Screen::Results;
        default: return std::nullopt;
    }
}

BtnTopBack::BtnTopBack() : Entity(kKind, art_ids().back_arrow) {}

void BtnTopBack::on_create() {
    hold_frame(0);
    if (auto target = back_target(game().screen())) gs().backroom = *target;
}

// The arrow and the Back key part ways on Results alone: the arrow asks for
// a rating while one is due. On Ad both lead on to the run's Results, which
// the house ad only put off.
void BtnTopBack::on_release() {
    if (!touch_is_for(*this)) return;
    Game& g = game();
    if (g.screen() == Screen::Results && gs().rate < 3)
        g.switch_to(Screen::Rate);
    else
        g.switch_to(gs().backroom);
}

void BtnTopBack::on_back() { game().switch_to(gs().backroom); }

void BtnTopBack::draw_screen(Canvas& c) {
    y = game().scroll_y;
    c.draw_image(image, frame(), 0, 0);
}

BtnMenu::BtnMenu() : Entity(kKind, art_ids().menu_button) {}

void BtnMenu::on_any_release() { fun_Drop(*this); }

// The Back key closes an open menu as a tap outside it does. Where the screen
// has a back arrow the key goes back as well, as it always has; on Main and
// Mode closing the menu is all it does.
void BtnMenu::on_back() {
    if (game().exists(Kind::BtnHome)) close_menu(*this);
}

void BtnMenu::draw_screen(Canvas& c) {
    y = game().scroll_y;
    c.draw_image(image, frame(), 672, 0);
}

void BtnMenu::dump_fields(Json& out) const { out["entries"] = entries; }

void close_menu(BtnMenu& menu) {
    for (EntityId id : menu.entries) menu.game().destroy(id);
    menu.entries.clear();
    menu.hold_frame(0);
}

void fun_Drop(BtnMenu& menu) {
    Game& g = menu.game();
    if (g.exists(Kind::BtnHome)) {
        close_menu(menu);
        return;
    }
    if (!menu.contains_strictly(g.mouse_x(), g.mouse_y()) || !touch_is_for(menu)) return;
    menu.hold_frame(1);
    menu.entries.push_back(g.create(Kind::BtnHome, 384, 109)->id);
    menu.entries.push_back(g.create(Kind::BtnMute, 384, 200)->id);
    if (menu.gs().online == 1 || g.screen() != Screen::Mode)
        menu.entries.push_back(g.create(Kind::BtnLogout, 384, 291)->id);
    // The name form is for players the game service knows.
    if (menu.gs().online == 1) menu.entries.push_back(g.create(Kind::BtnProfile, 384, 382)->id);
    // The release that opened the menu is spent.
    g.discard_input();
}

void BtnHome::act() {
    if (game().screen() != Screen::Mode) game().switch_to(Screen::Main);
}

void BtnMute::act() { music_toggle(game()); }

std::string BtnMute::label() const { return text + (gs().music == 0 ? ": Off" : ": On"); }

void BtnLogout::act() { logout(game()); }

void register_navigation_kinds() {
    Game::register_kind<BtnTopBack>();
    Game::register_kind<BtnMenu>();
    Game::register_kind<BtnHome>();
    Game::register_kind<BtnMute>();
    Game::register_kind<BtnLogout>();
}

}  // namespace quorl
