#include "audio/music_player.h"
#include "categories/category_list.h"
#include "categories/difficulty.h"
#include "online/advertising.h"
#include "online/name_form.h"
#include "online/rating.h"
#include "online/sharing.h"
#include "online/sign_in.h"
#include "quiz/quiz_run.h"
#include "quiz/results.h"
#include "quiz/review.h"
#include "runtime/game.h"
#include "ui/focus.h"
#include "ui/main_menu.h"
#include "ui/navigation.h"
#include "ui/save_notice.h"
#include "ui/splash.h"
#include "ui/topbar.h"

namespace quorl {

void register_all_kinds() {
    static bool done = false;
    if (done) return;
    done = true;
    register_splash_kinds();
    register_topbar_kinds();
    register_navigation_kinds();
    register_main_menu_kinds();
    register_sign_in_kinds();
    register_name_form_kinds();
    register_music_kinds();
    register_quiz_kinds();
    register_results_kinds();
    register_review_kinds();
    register_category_kinds();
    register_difficulty_kinds();
    register_rating_kinds();
    register_save_notice_kinds();
    register_focus_kinds();
    register_sharing_kinds();
    register_advertising_kinds();
}

}  // namespace quorl
