#include "runtime/game_art.h"

#include <string>

namespace quorl {

namespace {

struct Built {
    ArtCatalog catalog;
    ArtIds ids{};
};

Built build() {
    Built b;
    auto& c = b.catalog;
    auto& i = b.ids;
    auto one = [&](const char* name, const char* file, double w, double h, double ox = 0,
                   double oy = 0) { return c.add({name, file, 1, w, h, ox, oy}); };
    auto strip = [&](const char* name, const char* pattern, int frames, double w, double h,
                     double ox = 0, double oy = 0) {
        return c.add({name, pattern, frames, w, h, ox, oy});
    };
    i.logo_studio = one("logo_studio", "art/logo_studio.svg", 520, 520, 260, 260);
    i.logo_game = one("logo_game", "art/logo_game.svg", 560, 560, 280, 280);
    i.topbar = one("topbar", "art/topbar.svg", 768, 96);
    i.back_arrow = strip("back_arrow", "art/back_arrow_%d.svg", 2, 96, 96);
    i.menu_button = strip("menu_button", "art/menu_button_%d.svg", 2, 96, 96);
    i.menu_entry = strip("menu_entry", "art/menu_entry_%d.svg", 2, 376, 90);
    i.button_large = strip("button_large", "art/button_large_%d.svg", 2, 560, 88);
    i.button_small = strip("button_small", "art/button_small_%d.svg", 2, 260, 80);
    i.logo_big = one("logo_big", "art/logo_big.svg", 560, 330);
    i.social_tab = one("social_tab", "art/social_tab.svg", 720, 110);
    i.player_play = one("player_play", "art/player_play.svg", 140, 190);
    i.player_stop = one("player_stop", "art/player_stop.svg", 140, 190);
    i.player_switch = one("player_switch", "art/player_switch.svg", 140, 190);
    i.info_icons = strip("info_icons", "art/info_icons_%d.svg", 9, 96, 96);
    i.mode_welcome = one("mode_welcome", "art/mode_welcome.svg", 640, 420);
    i.question_pictures = c.add({"question_pictures", "pictures/%03d.svg", 111, 396, 240});
    i.answer_button = strip("answer_button", "art/answer_button_%d.svg", 2, 720, 84);
    i.pips = strip("pips", "art/pips_%d.svg", 3, 16, 16);
    i.clock_face = one("clock_face", "art/clock_face.svg", 104, 104);
    // The hand's 73 frames are one drawing turned 5 degrees a frame.
    i.clock_hand = c.add({"clock_hand", "art/clock_hand.svg", 73, 84, 104, 0, 0, 0, 5});
    i.ef_correct = strip("ef_correct", "art/ef_correct_%02d.svg", 12, 200, 200);
    i.ef_correct2 = one("ef_correct2", "art/ef_correct2.svg", 720, 92);
    i.ef_wrong = one("ef_wrong", "art/ef_wrong.svg", 720, 92);
    i.timesup = strip("timesup", "art/timesup_%02d.svg", 16, 768, 300);
    static const char* const medal_files[5] = {"art/medal_1_%02d.svg", "art/medal_2_%02d.svg",
                                               "art/medal_3_%02d.svg", "art/medal_4_%02d.svg",
                                               "art/medal_5_%02d.svg"};
    for (int t = 0; t < 5; ++t)
        i.medals[t] = strip(("medal_" + std::to_string(t + 1)).c_str(), medal_files[t], 12, 260, 260, 130, 130);
    i.big_star = strip("big_star", "art/big_star_%02d.svg", 20, 768, 700);
    i.category_row = strip("category_row", "art/category_row_%d.svg", 3, 768, 170);
    // Drawn at a row's position; each covers only its own part of the row.
    i.category_icons = strip("category_icons", "art/category_icons_%d.svg", 8, 166, 162, -40, -4);
    i.category_medals = strip("category_medals", "art/category_medals_%d.svg", 5, 76, 86, -552, -22);
    i.category_play = strip("category_play", "art/category_play_%d.svg", 2, 768, 170);
    i.category_unlock = strip("category_unlock", "art/category_unlock_%d.svg", 2, 768, 170);
    i.list_footer = one("list_footer", "art/list_footer.svg", 768, 80);
    i.diff_choice = strip("diff_choice", "art/diff_choice_%d.svg", 2, 780, 130);
    i.btn_start = strip("btn_start", "art/btn_start_%d.svg", 2, 400, 120);
    i.rate_panel = one("rate_panel", "art/rate_panel.svg", 600, 460);
    i.notice_shade = one("notice_shade", "art/notice_shade.svg", 768, 1280);
    i.notice_card = one("notice_card", "art/notice_card.svg", 600, 560);
    i.logo_small = one("logo_small", "art/logo_studio.svg", 120, 120);
    i.form_field = one("form_field", "art/form_field.svg", 560, 80);
    i.form_selector = one("form_selector", "art/form_selector.svg", 560, 80);
    i.button_plain = strip("button_plain", "art/button_plain_%d.svg", 2, 260, 80);
    i.card_signs = strip("card_signs", "art/card_signs_%d.svg", 3, 124, 124);
    i.ad_close = one("ad_close", "art/ad_close.svg", 96, 96);
    i.ad_waiting = one("ad_waiting", "art/ad_waiting.svg", 768, 900);
    // Each ring is drawn at its control's position: its origin puts it 12
    // units round the shape it fits (tools/art/gen_ui_art.py, FOCUS_RINGS),
    // which lies that far into the control's own image.
    auto ring = [&](const char* name, double shape_w, double shape_h, double shape_x, double shape_y) {
        return one(name, (std::string("art/") + name + ".svg").c_str(), shape_w + 24, shape_h + 24,
                   12 - shape_x, 12 - shape_y);
    };
    i.focus_large = ring("focus_large", 560, 88, 0, 0);
    i.focus_small = ring("focus_small", 260, 80, 0, 0);
    i.focus_start = ring("focus_start", 376, 96, 12, 12);
    i.focus_row = ring("focus_row", 720, 158, 24, 6);
    i.focus_diff = ring("focus_diff", 596, 116, 92, 7);
    i.focus_icon = ring("focus_icon", 68, 68, 14, 14);
    i.focus_tab = ring("focus_tab", 160, 174, 4, 6);
    // Inside the entry, which stands edge to edge with the next one.
    i.focus_entry = one("focus_entry", "art/focus_entry.svg", 376, 90);
    // The badge and the close mark have the top bar's icon shape, and its ring.
    i.share_badge = strip("share_badge", "art/share_badge_%d.svg", 2, 96, 96);
    i.share_close = one("share_close", "art/share_close.svg", 64, 64);
    i.share_card = one("share_card", "art/share_card.svg", 460, 300);
    // A network button is its round badge with its caption under it.
    i.share_facebook = one("share_facebook", "art/share_facebook.svg", 64, 96);
    i.share_twitter = one("share_twitter", "art/share_twitter.svg", 64, 96);
    i.share_plus = one("share_plus", "art/share_plus.svg", 64, 96);
    i.focus_badge = ring("focus_badge", 64, 64, 0, 0);
    return b;
}

const Built& built() {
    static const Built b = build();
    return b;
}

}  // namespace

const ArtCatalog& game_art() { return built().catalog; }
const ArtIds& art_ids() { return built().ids; }

}  // namespace quorl
