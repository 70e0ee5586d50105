#include "platform/sdl/art_ahead.h"

#include <algorithm>
#include <map>

namespace quorl {

namespace {

using Names = std::vector<AheadArt>;

// What each screen draws as it opens (animations beyond their first frames
// are made ahead as they start playing).
const Names kSplash = {"logo_studio", "logo_game"};
const Names kMode = {"topbar", "menu_button", "mode_welcome", "button_large", "logo_small"};
const Names kMain = {"topbar", "menu_button", "logo_big", "social_tab", "player_stop", "player_switch",
                     "player_play", "button_large"};
const Names kCategories = {"topbar", "back_arrow", "category_row", "category_icons", "category_play",
                           "category_unlock", "category_medals", "list_footer"};
const Names kDifficulty = {"topbar", "back_arrow", "diff_choice", "btn_start"};
const Names kQuiz = {"answer_button", "pips", "clock_face", "clock_hand", "ef_correct", "ef_correct2", "ef_wrong"};
// Which medal a run earns is known only at its end: the first frame of each.
const Names kResults = {"button_large", "button_small", {"medal_1", 1}, {"medal_2", 1}, {"medal_3", 1},
                        {"medal_4", 1}, {"medal_5", 1}};
const Names kInfo = {"back_arrow", "info_icons"};
// The waiting card shows only when the house ad has not come, and the run
// goes by the Ad screen only once it has: it is not worth its raster here.
const Names kAd = {"ad_close"};
const Names kRate = {"topbar", "back_arrow", "logo_big", "rate_panel", "button_small"};

Names join(std::initializer_list<const Names*> parts) {
    Names all;
    for (const Names* p : parts)
        for (const AheadArt& a : *p)
            if (std::none_of(all.begin(), all.end(), [&](const AheadArt& b) { return b.name == a.name; }))
                all.push_back(a);
    return all;
}

}  // namespace

const std::vector<AheadArt>& art_ahead(std::string_view screen) {
    static const std::map<std::string_view, Names, std::less<>> plans = {
        {"Splash", join({&kSplash, &kMode, &kMain})},
        {"Mode", join({&kMode, &kMain})},
        {"Main", join({&kMain, &kCategories, &kInfo})},
        {"Instructions", join({&kInfo, &kMain})},
        {"About", join({&kInfo, &kMain})},
        {"Categories", join({&kCategories, &kDifficulty, &kMain})},
        {"Difficulty", join({&kDifficulty, &kQuiz, &kCategories})},
        {"Quiz", join({&kQuiz, &kResults, &kAd})},
        {"Results", join({&kResults, &kRate, &kCategories, &kDifficulty})},
        {"Ad", join({&kAd, &kResults, &kRate})},
        {"Rate", join({&kRate, &kCategories, &kResults})},
    };
    static const Names none;
    auto it = plans.find(screen);
    return it == plans.end() ? none : it->second;
}

}  // namespace quorl
