// The game's own image strips, by the names the code draws them with.
#pragma once

#include "platform/art_catalog.h"

namespace quorl {

struct ArtIds {
    ImageId logo_studio, logo_game;
    ImageId topbar, back_arrow, menu_button, menu_entry;
    ImageId button_large, button_small, logo_big, social_tab;
    ImageId player_play, player_stop, player_switch;
    ImageId info_icons, mode_welcome;
    ImageId question_pictures;
    ImageId answer_button, pips, clock_face, clock_hand;
    ImageId ef_correct, ef_correct2, ef_wrong, timesup;
    ImageId medals[5], big_star;
    ImageId category_row, category_icons, category_medals, category_play, category_unlock;
    ImageId list_footer;
    ImageId diff_choice, btn_start, rate_panel;
    ImageId notice_shade, notice_card;
    ImageId logo_small, form_field, form_selector, button_plain, card_signs;
    ImageId ad_close, ad_waiting;
    // The keyboard's focus rings, one for each shape of control.
    ImageId focus_large, focus_small, focus_start, focus_row, focus_diff, focus_icon, focus_tab,
        focus_entry;
    // Sharing: the social tab's share badge, the overlay's card, its network
    // buttons and close mark, and the ring round a network button.
    ImageId share_badge, share_card, share_facebook, share_twitter, share_plus, share_close,
        focus_badge;
};

// Built once, on first use.
const ArtCatalog& game_art();
const ArtIds& art_ids();

}  // namespace quorl
