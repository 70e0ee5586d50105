#include "ui/focus.h"

#include <algorithm>

#include "audio/music_player.h"
#include "online/sharing.h"
#include "quiz/review.h"
#include "runtime/game.h"
#include "runtime/game_art.h"
#include "ui/navigation.h"
#include "ui/save_notice.h"

namespace quorl {

namespace {

// Where on a control the ring goes and a key taps, in world units, and the
// art whose shape the ring follows.
struct FocusSpot {
    double x, y, w, h;
    ImageId art;
};

FocusSpot focus_spot(const Entity& e) {
    const Game& g = e.game();
    if (e.kind == Kind::SaveNotice) {
        const ImageDef& ok = g.art[art_ids().button_small];
        return {g.scroll_x + SaveNotice::kOkX, g.scroll_y + SaveNotice::kOkY, ok.w, ok.h,
                art_ids().button_small};
    }
    // The shade is tapped at its close mark.
    if (e.kind == Kind::Shade)
        return {e.x + Shade::kCloseX, e.y + Shade::kCloseY, Shade::kCloseSize, Shade::kCloseSize,
                art_ids().share_close};
    return {e.x, e.y, e.width(), e.height(), e.image};
}

// The ring that fits a control's art; none for art without a ring of its own.
ImageId ring_for(ImageId art) {
    const ArtIds& a = art_ids();
    const std::pair<ImageId, ImageId> fits[] = {
        {a.button_large, a.focus_large},   {a.button_small, a.focus_small},
        {a.btn_start, a.focus_start},      {a.category_play, a.focus_row},
        {a.category_unlock, a.focus_row},  {a.diff_choice, a.focus_diff},
        {a.back_arrow, a.focus_icon},      {a.menu_button, a.focus_icon},
        {a.ad_close, a.focus_icon},
        {a.menu_entry, a.focus_entry},     {a.player_play, a.focus_tab},
        {a.player_stop, a.focus_tab},      {a.player_switch, a.focus_tab},
        {a.share_badge, a.focus_icon},     {a.share_close, a.focus_badge},
        {a.share_facebook, a.focus_badge}, {a.share_twitter, a.focus_badge},
        {a.share_plus, a.focus_badge},
    };
    for (auto [control, ring] : fits)
        if (control == art) return ring;
    return kNoImage;
}

FocusRing* the_ring(Game& g) { return g.first<FocusRing>(); }

// Where the player starts: the open menu's first entry, the share overlay's
// first network, or else the first control of the screen's own content.
Entity* first_stop(const std::vector<Entity*>& stops) {
    for (Entity* e : stops)
        if (e->kind == Kind::BtnHome || e->kind == Kind::SaveNotice || e->kind == Kind::Facebook ||
            e->kind == Kind::ReviewNext || e->kind == Kind::ReviewReason)
            return e;
    for (Entity* e : stops)
        if (!e->screen_layer()) return e;
    return stops.empty() ? nullptr : stops.front();
}

bool in_share_overlay(const Entity& e) {
    return e.kind == Kind::Shade || e.kind == Kind::Facebook || e.kind == Kind::Twitter ||
           e.kind == Kind::Instagram || e.kind == Kind::SaveCard;
}

bool notice_shows(Game& g) {
    Entity* notice = g.first(Kind::SaveNotice);
    return notice && notice->visible;
}

}  // namespace

std::vector<Entity*> focus_order(Game& g) {
    if (notice_shows(g)) return {g.first(Kind::SaveNotice)};
    if (g.screen() == Screen::Quiz) return {};
    // The share overlay holds the focus while it is open, as it holds the touches.
    const bool overlay = g.exists(Kind::Shade);
    // So does the answers' overlay on Results.
    const bool review = review_open(g);
    std::vector<Entity*> stops;
    for (Entity* e : g.live()) {
        if (!e->visible || !e->takes_focus()) continue;
        if (overlay && !in_share_overlay(*e)) continue;
        if (review && !in_review(e->kind)) continue;
        // Left or right of the screen (the hidden music panel) is out of
        // reach; above or below it, a list scrolls the control into view.
        FocusSpot s = focus_spot(*e);
        if (s.x - g.scroll_x >= 768 || s.x + s.w - g.scroll_x <= 0) continue;
        stops.push_back(e);
    }
    std::stable_sort(stops.begin(), stops.end(), [&](Entity* a, Entity* b) {
        if (a->screen_layer() != b->screen_layer()) return a->screen_layer();
        FocusSpot sa = focus_spot(*a), sb = focus_spot(*b);
        return sa.y != sb.y ? sa.y < sb.y : sa.x < sb.x;
    });
    return stops;
}

Entity* focus_moved_to(Game& g) {
    FocusRing* ring = the_ring(g);
    if (!ring || ring->moved_frame != g.frame_number()) return nullptr;
    return g.find(g.focus);
}

void FocusRing::focus_on(Entity* control) {
    Game& g = game();
    EntityId id = control ? control->id : 0;
    if (id != g.focus) moved_frame = g.frame_number();
    g.focus = id;
}

void FocusRing::on_key(Key key) {
    Game& g = game();
    if (key == Key::FullScreen) {
        if (g.platform.display) g.platform.display->toggle_full_screen();
        return;
    }
    // Splash has no menu, and the save notice holds everything under it.
    if (key == Key::M) {
        if (g.screen() != Screen::Splash && !notice_shows(g)) music_toggle(g);
        return;
    }
    // A screen entered in this very frame has no ring yet: it goes where it would.
    settle();
    keys_in_use_ = true;
    if (g.screen() == Screen::Quiz && !notice_shows(g)) {
        if (key >= Key::Digit1 && key <= Key::Digit4) answer(int(key) - int(Key::Digit1));
        if (key >= Key::A && key <= Key::D) answer(int(key) - int(Key::A));
        return;
    }
    switch (key) {
        case Key::Tab:
        case Key::Down:
        case Key::Right: move(1); break;
        case Key::ShiftTab:
        case Key::Up:
        case Key::Left: move(-1); break;
        case Key::Enter:
        case Key::Space: tap_focused(); break;
        default: break;
    }
}

// From nowhere, any move first shows the ring on the screen's first control.
void FocusRing::move(int step) {
    Game& g = game();
    std::vector<Entity*> stops = focus_order(g);
    if (stops.empty()) return;
    auto at = std::find(stops.begin(), stops.end(), g.find(g.focus));
    if (at == stops.end()) {
        focus_on(first_stop(stops));
        return;
    }
    int n = int(stops.size());
    int next = (int(at - stops.begin()) + step % n + n) % n;
    focus_on(stops[std::size_t(next)]);
}

void FocusRing::tap_focused() {
    Game& g = game();
    std::vector<Entity*> stops = focus_order(g);
    Entity* control = g.find(g.focus);
    if (std::find(stops.begin(), stops.end(), control) == stops.end()) {
        focus_on(first_stop(stops));
        return;
    }
    FocusSpot s = focus_spot(*control);
    g.key_tap(*control, s.x + s.w / 2, s.y + s.h / 2);
    // A menu opened from the keys is walked from its first entry.
    if (auto* menu = g.find<BtnMenu>(control->id); menu && !menu->entries.empty())
        focus_on(g.find(menu->entries.front()));
}

// The answer buttons from the top down, tapped as a finger would.
void FocusRing::answer(int button) {
    Game& g = game();
    std::vector<Entity*> buttons;
    for (Kind k : {Kind::QuizA, Kind::QuizB, Kind::QuizC, Kind::QuizD})
        if (Entity* e = g.first(k); e && e->visible) buttons.push_back(e);
    std::stable_sort(buttons.begin(), buttons.end(), [](Entity* a, Entity* b) { return a->y < b->y; });
    if (button >= int(buttons.size())) return;
    Entity& e = *buttons[std::size_t(button)];
    g.key_tap(e, e.x + e.width() / 2, e.y + e.height() / 2);
}

void FocusRing::on_any_press() {
    if (game().key_target()) return;
    keys_in_use_ = false;
    focus_on(nullptr);
}

// A focus whose control has gone (its screen left, the menu closed, the
// panel slid away) goes too, or, while the keys are in use, to the screen's
// first control.
void FocusRing::on_step() { settle(); }

void FocusRing::settle() {
    Game& g = game();
    if (g.focus == 0 && !keys_in_use_) return;
    std::vector<Entity*> stops = focus_order(g);
    Entity* control = g.find(g.focus);
    if (control && std::find(stops.begin(), stops.end(), control) != stops.end()) return;
    focus_on(keys_in_use_ ? first_stop(stops) : nullptr);
}

void FocusRing::draw_screen(Canvas& c) {
    Game& g = game();
    Entity* control = g.find(g.focus);
    if (!control) return;
    FocusSpot s = focus_spot(*control);
    double x = s.x - g.scroll_x, y = s.y - g.scroll_y;
    if (ImageId ring = ring_for(s.art); ring != kNoImage) {
        c.draw_image(ring, 0, x, y);
        return;
    }
    // A control without a ring of its own gets a plain frame round its bounds.
    const Color gold = rgb(0xF5B400);
    c.fill_rect(x - 9, y - 9, x + s.w + 9, y - 4, gold);
    c.fill_rect(x - 9, y + s.h + 4, x + s.w + 9, y + s.h + 9, gold);
    c.fill_rect(x - 9, y - 4, x - 4, y + s.h + 4, gold);
    c.fill_rect(x + s.w + 4, y - 4, x + s.w + 9, y + s.h + 4, gold);
}

void FocusRing::dump_fields(Json& out) const { out["keys_in_use"] = keys_in_use_; }

void register_focus_kinds() { Game::register_kind<FocusRing>(); }

}  // namespace quorl
