// Fixed values of the build. The frame rate is a compile-time constant since
// every duration in the game is counted against it.
#pragma once

#include <string>

#include "platform/public_host.h"

namespace quorl {

// Frames per second of the loop.
inline constexpr int R = 60;

struct Settings {
    std::string leaderboard_id = "CgkQuorlQuizTotalPoints";
    std::string ad_app_id = "quorl-quiz-desktop";
    std::string banner_unit_id = "quorl-quiz-banner-1";
    // Host of the studio's web service; --studio-host replaces it.
    std::string studio_web_host = "apps.quorlstudio.com.ng";
    // The studio's service in public, built in (QUORL_PUBLIC_STUDIO_HOST):
    // what another person receives (the share card, the invitation's icon)
    // names it. When it is empty those links name the studio web host,
    // unless that is the player's own computer or network (the game's own
    // service), and a share then carries its text without the picture.
    std::string public_studio_host = built_in_public_studio_host();
    std::string sponsor_social_page = "https://www.facebook.com/vantelquorl";
    std::string sponsor_twitter = "VantelQuorl";
    std::string short_store_link = "https://qrl.ng/quiz";
    std::string sponsor_site = "https://www.vantelquorl.com.ng";
    std::string store_page = "https://play.google.com/store/apps/details?id=ng.quorlstudio.quiz";
    std::string studio_store_page = "https://play.google.com/store/apps/developer?id=Quorl+Studio";
    std::string sponsor_account_page = "https://www.vantelquorl.com.ng/accounts";

    // The social network's web dialogs (login, feed post, invitations) and
    // its token endpoint, and the path of the game's loopback redirect on the
    // desktop. --social-origin points both origins at a stand-in.
    std::string social_app_id = "5180246371903";
    std::string social_dialog_origin = "https://www.facebook.com";
    std::string social_graph_origin = "https://graph.facebook.com";
    std::string social_redirect_path = "/quorl-quiz/social";
};

}  // namespace quorl
