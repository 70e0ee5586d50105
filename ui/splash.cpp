#include "ui/splash.h"

#include <cmath>

#include "quiz/question_bank.h"
#include "runtime/game.h"
#include "runtime/game_art.h"
#include "runtime/save_file.h"

namespace quorl {

namespace {

// Fades step by 0.05; rounding each step keeps the sums exact, so the fade
// takes the same number of frames on every machine.
double fade(double alpha, double step) { return std::round((alpha + step) * 1e9) / 1e9; }

}  // namespace

beforeSplash::beforeSplash() : Entity(kKind, art_ids().logo_studio) {}

void beforeSplash::on_create() {
    hold_frame(0);
    alpha = 0;
    change = 1;
}

void beforeSplash::on_step() {
    if (change == 1) {
        if (alpha < 2)
            alpha = fade(alpha, 0.05);
        else
            change = 2;
    }
    if (change == 2) {
        if (alpha > -1) {
            alpha = fade(alpha, -0.05);
        } else {
            change = 3;
            game().change_kind(this, Kind::SplashCtl);
        }
    }
}

void beforeSplash::dump_fields(Json& out) const { out["change"] = change; }

SplashCtl::SplashCtl() : Entity(kKind, art_ids().logo_game) {}

void SplashCtl::on_create() {
    Game& g = game();
    g.create(Kind::Banner, x, y + 100);
    g.rng.reseed(*g.platform.clock);
    if (g.platform.social) g.platform.social->init();
    set_startup_values(g.state, g.platform.clock->now());
    check_banks(g);
    set_alarm(0, 80);
    alpha = 0;
}

void SplashCtl::on_step() {
    if (alpha < 1) alpha = fade(alpha, 0.05);
}

void SplashCtl::on_alarm(int n) {
    if (n != 0) return;
    fun_load(game());
    game().switch_to(Screen::Mode);
}

void register_splash_kinds() {
    Game::register_kind<beforeSplash>();
    Game::register_kind<SplashCtl>();
}

}  // namespace quorl
