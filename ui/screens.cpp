// What each screen places when it is entered, in placement order.
#include "categories/category_list.h"
#include "runtime/game.h"
#include "ui/navigation.h"

namespace quorl {

namespace {

struct Placed {
    Kind kind;
    double x, y;
};

void place(Game& g, std::initializer_list<Placed> list) {
    for (const Placed& p : list) g.create(p.kind, p.x, p.y);
}

}  // namespace

// Every screen but Splash has the top bar and the menu; those with a back
// target the arrow; the music follows the player onto most screens.
void place_frame(Game& g, Screen s, bool panel) {
    place(g, {{Kind::Topbar, 0, 0}});
    if (back_target(s)) place(g, {{Kind::BtnTopBack, 0, 0}});
    place(g, {{Kind::BtnMenu, 672, 0}});
    if (s != Screen::Ad) place(g, {{Kind::PlayerFun, 0, 0}});
    if (panel) place(g, {{Kind::PlayerPlay, 776, 322}, {Kind::PlayerPrev, 776, 528}});
}

void place_screen(Game& g, Screen s) {
    switch (s) {
        case Screen::Splash:
            // A resumed run keeps its one persistent entity, and its keyboard focus.
            if (!g.exists(Kind::persistent)) g.create(Kind::persistent, 0, 0);
            if (!g.exists(Kind::FocusRing)) g.create(Kind::FocusRing, 0, 0);
            place(g, {{Kind::beforeSplash, 384, 620}});
            // The Splash screen's entry code sizes the window on Windows desktops.
            if (g.platform.display && g.platform.display->windows_desktop())
                g.platform.display->set_window_size(360, 600);
            return;
        case Screen::Mode:
            place(g, {{Kind::ModeTitle, 64, 140},
                      {Kind::BtnSign, 104, 700},
                      {Kind::BtnGuest, 104, 820},
                      {Kind::LogoSm, 324, 960}});
            place_frame(g, s, false);
            return;
        case Screen::Main:
            place(g, {{Kind::LogoBig, 104, 118},
                      {Kind::BtnPlay, 104, 480},
                      {Kind::BtnInstructions, 104, 585},
                      {Kind::BtnAbout, 104, 690},
                      {Kind::MoreGames, 104, 795},
                      {Kind::BtnOpen, 104, 900},
                      // Over the share badge of the social tab.
                      {Kind::BtnShare, 66, 1046},
                      // Bottom left: the banner ad comes and goes in the right corner.
                      {Kind::LogoSm, 40, 1152}});
            place_frame(g, s, true);
            return;
        case Screen::Instructions:
        case Screen::About:
            place(g, {{Kind::InfoPage, 0, 0}});
            place_frame(g, s, false);
            return;
        case Screen::Quiz:
            // The buttons come first: the run's controller fills in their texts.
            place(g, {{Kind::QuizA, 24, 690},
                      {Kind::QuizB, 24, 790},
                      {Kind::QuizC, 24, 890},
                      {Kind::QuizD, 24, 990},
                      {Kind::QuizFun, 0, 0},
                      {Kind::Clock, 632, 128}});
            place_frame(g, s, true);
            return;
        case Screen::Results:
            // The controller before the medal, which takes its tier's animation.
            place(g, {{Kind::FunResults, 0, 0},
                      {Kind::Medal, 384, 540},
                      {Kind::BtnPlayAgain, 104, 800},
                      {Kind::BtnResultLeader, 104, 910},
                      {Kind::BtnShare, 404, 910},
                      {Kind::BtnAnswers, 254, 1010}});
            place_frame(g, s, true);
            return;
        case Screen::Categories:
            // The controller's place is the scroll anchor: here, the list's top.
            place(g, {{Kind::CategoryFun, 0, 776}, {Kind::ListFooter, 0, kListFooterTop}});
            place_frame(g, s, true);
            return;
        case Screen::Difficulty:
            place(g, {{Kind::FunDifficulty, 0, 0},
                      {Kind::DiffEasy, -6, 300},
                      {Kind::DiffMedium, -6, 460},
                      {Kind::DiffHard, -6, 620},
                      {Kind::BtnStart, 184, 820}});
            place_frame(g, s, true);
            return;
        case Screen::Rate:
            place(g, {{Kind::LogoBig, 104, 150},
                      {Kind::RateApp, 84, 555},
                      {Kind::Later, 104, 1050},
                      {Kind::BtnRate, 404, 1050}});
            place_frame(g, s, false);
            return;
        case Screen::Ad:
            // The ad makes its close button.
            place(g, {{Kind::AdView, 0, 110}});
            place_frame(g, s, false);
            return;
        case Screen::Profile:
            // Each control's label stands 60 units above it.
            place(g, {{Kind::LogoSm, 324, 104},
                      {Kind::TxtName, 104, 330},
                      {Kind::SelGender, 104, 510},
                      {Kind::SelAge, 104, 690},
                      {Kind::BtnContinue, 104, 860}});
            place_frame(g, s, false);
            return;
    }
}

}  // namespace quorl

namespace quorl {

Color Game::background() const {
    return screen() == Screen::Splash ? kWhite : rgb(0xF3FAFD);
}

}  // namespace quorl
