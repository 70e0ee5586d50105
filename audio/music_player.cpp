#include "audio/music_player.h"

#include <cmath>

#include "runtime/controls.h"
#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl {

namespace {

// Music started when a screen opens has priority 1; by the player, 2.
constexpr int kScreenMusic = 1;
constexpr int kChosenMusic = 2;

// The panel's two rest places, relative to the scroll origin.
constexpr double kShownX = 636;
constexpr double kHiddenX = 776;
constexpr double kTravel = 5;

}  // namespace

std::string Track(double number) {
    if (number == 1) return "music1";
    if (number == 2) return "music2";
    return "";
}

void music_toggle(Game& g) {
    GameState& s = g.state;
    if (s.music == 0) {
        s.music = s.lastmusic;
        g.platform.audio->play(Track(s.lastmusic), true, kChosenMusic);
    } else {
        s.music = 0;
        g.platform.audio->stop_all();
    }
}

void track_switch(Game& g) {
    GameState& s = g.state;
    s.music = s.music > 1 ? s.music - 1 : 2;
    s.lastmusic = s.music;
    g.platform.audio->stop_all();
    g.platform.audio->play(Track(s.lastmusic), true, kChosenMusic);
}

void PlayerFun::on_create() {
    Game& g = game();
    GameState& s = gs();
    if (s.music == 0) return;
    Audio& audio = *g.platform.audio;
    if (g.screen() == Screen::Quiz) {
        audio.stop_all();
        audio.play(Track(g.rng.below(2) + 1), true, kScreenMusic);
        return;
    }
    std::string track = Track(s.music);
    if (!audio.is_playing(track)) {
        audio.stop_all();
        audio.play(track, true, kScreenMusic);
    }
}

PanelTab::PanelTab(Kind kind, ImageId image, double rest_y) : Entity(kind, image), rest_y_(rest_y) {
    depth = -100;  // over the rest of the world layer
}

void PanelTab::on_create() {
    show = 0;
    x = kHiddenX;
    y = rest_y_;
    mouse_xx = game().mouse_x();
    mouse_yy = game().mouse_y();
}

void PanelTab::on_any_press() {
    mouse_xx = game().mouse_x();
    mouse_yy = game().mouse_y();
}

void PanelTab::on_held() {
    const Game& g = game();
    bool level = std::abs(g.mouse_y() - mouse_yy) < 250;
    if (level && g.mouse_x() < mouse_xx - 50) show = 1, slid_ = true;
    if (level && g.mouse_x() > mouse_xx + 50) show = 0, slid_ = true;
}

void PanelTab::on_step() {
    const Game& g = game();
    // The mark lasts as long as the touch, its release included.
    if (!g.down()) slid_ = false;
    yy = g.scroll_y + rest_y_;
    xx = g.scroll_x + (show == 1 ? kShownX : kHiddenX);
    y = yy;
    if (x > xx) x = std::max(x - kTravel, xx);
    if (x < xx) x = std::min(x + kTravel, xx);
}

void PanelTab::dump_fields(Json& out) const {
    out["show"] = show;
    out["xx"] = xx;
    out["yy"] = yy;
    out["mouse_xx"] = mouse_xx;
    out["mouse_yy"] = mouse_yy;
}

PlayerPlay::PlayerPlay() : PanelTab(kKind, art_ids().player_stop, 322) {}

void PlayerPlay::on_step() {
    PanelTab::on_step();
    image = gs().music == 0 ? art_ids().player_play : art_ids().player_stop;
}

void PlayerPlay::on_release() {
    if (touch_is_for(*this)) music_toggle(game());
}

PlayerPrev::PlayerPrev() : PanelTab(kKind, art_ids().player_switch, 528) {}

void PlayerPrev::on_release() {
    if (touch_is_for(*this)) track_switch(game());
}

void register_music_kinds() {
    Game::register_kind<PlayerFun>();
    Game::register_kind<PlayerPlay>();
    Game::register_kind<PlayerPrev>();
}

}  // namespace quorl
