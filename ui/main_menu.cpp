#include "ui/main_menu.h"

#include <algorithm>

#include "platform/text_layout.h"
#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl {

namespace {

struct Section {
    int icon;
    const char* heading;
    const char* body;
};

constexpr Section kInstructions[] = {
    {0, "Pick a category",
     "Seven quizzes on Naija life: Football, Food, Music, Fashion, Nollywood, Politics & History "
     "and an Easter Special. Music and Fashion open up as you earn stars."},
    {1, "Choose how hard",
     "Easy: 60 seconds in all, 5 points for each right answer. Medium: 45 seconds, 7.50 points. "
     "Hard: 30 seconds, 10 points."},
    {2, "Beat both clocks",
     "Every question has its own 10-second clock. A run asks up to 30 questions and ends when "
     "they are done or the total time runs out."},
    {4, "Win medals",
     "Under 50 points you are a JJC. 50 makes you a Local Champion, 100 a Governor, 150 Oga at "
     "the Top, and 200 or more a Chairman."},
    {5, "Earn stars",
     "Score 200 or more in a category for the first time to earn a star. 3 stars unlock Music "
     "and 6 unlock Fashion."},
    {8, "Play with the keys",
     "1 to 4 or A to D answer from the top. Tab or the arrows move the gold ring, Enter or "
     "Space presses. M: music on or off. Esc: back. F11: full screen."},
};

constexpr Section kAbout[] = {
    {7, "Quorl Quiz 0.1.0",
     "A trivia game on Nigerian popular culture, from the Super Eagles to suya, from highlife to "
     "Nollywood. Made by Quorl Studio."},
    {3, "Questions",
     "Written and fact-checked by the Quorl Studio team. Every picture in the quiz is our own "
     "drawing."},
    {6, "Music and sound",
     "Two highlife and afrobeat tracks and every sound effect, composed and synthesised by our "
     "own synthesiser."},
    {5, "Art",
     "Drawn for this game by Quorl Studio, as vector art in the game's own colours."},
    {0, "Font",
     "Roboto, by Christian Robertson, used under the Apache License, Version 2.0."},
};

// Each card is as tall as its text, so that six fit between the top bar and
// the banner ad's place at the bottom.
void draw_sections(Game& g, Canvas& c, const Section* sections, std::size_t n) {
    const ImageId icons = art_ids().info_icons;
    const TextStyle body{Font::Regular, 23, rgb(0x2F5562), Align::Left, false, 560, 29};
    double top = 118;
    for (std::size_t i = 0; i < n; ++i) {
        const Section& s = sections[i];
        double lines = double(layout_text(s.body, body, g.measure).lines.size());
        double h = std::max(150.0, 74 + 29 * lines);
        c.fill_round_rect(24, top, 744, top + h, 26, rgb(0xE5F8FF));
        c.draw_image(icons, s.icon, 44, top + 22);
        c.draw_text(160, top + 18, s.heading, {Font::Bold, 32, rgb(0x0099CC), Align::Left});
        c.draw_text(160, top + 62, s.body, body);
        top += h + 12;
    }
}

}  // namespace

BtnPlay::BtnPlay() : PlainButton(kKind, art_ids().button_large, "Play", LabelStyle::Large) {}

void BtnPlay::act() {
    gs().points = 0;
    game().switch_to(Screen::Categories);
}

BtnInstructions::BtnInstructions()
    : PlainButton(kKind, art_ids().button_large, "Instructions", LabelStyle::Large) {}

void BtnInstructions::act() { game().switch_to(Screen::Instructions); }

BtnAbout::BtnAbout() : PlainButton(kKind, art_ids().button_large, "About", LabelStyle::Large) {}

void BtnAbout::act() { game().switch_to(Screen::About); }

MoreGames::MoreGames() : PlainButton(kKind, art_ids().button_large, "More Games", LabelStyle::Large) {}

void MoreGames::act() { game().platform.browser->open(game().settings.studio_store_page); }

BtnOpen::BtnOpen()
    : PlainButton(kKind, art_ids().button_large, "Open a VantelQuorl Account", LabelStyle::Large) {}

void BtnOpen::act() { game().platform.browser->open(game().settings.sponsor_account_page); }

LogoBig::LogoBig() : Entity(kKind, art_ids().logo_big) {}

// The social tab holds one control, the share badge, and only for players
// who can share; the tab's line says what the badge does, or why a guest has
// none. Nothing in the tab looks like a button that would do nothing.
void LogoBig::draw_world(Canvas& c) {
    draw_self(c);
    if (game().screen() != Screen::Main) return;
    c.draw_image(art_ids().social_tab, 0, kTabX, kTabY);
    // Written in the middle of the tab's card.
    const double middle = kTabY + 52;
    const Entity* share = game().first(Kind::BtnShare);
    if (share && share->visible)
        c.draw_text(share->x + share->width() + 24, middle, kShareLine,
                    {Font::Regular, 28, rgb(0x2F5562), Align::Left, true});
    else
        c.draw_text(384, middle, kGuestLine, {Font::Regular, 28, rgb(0x2F5562), Align::Center, true});
}

void InfoPage::draw_world(Canvas& c) {
    if (game().screen() == Screen::About)
        draw_sections(game(), c, kAbout, std::size(kAbout));
    else
        draw_sections(game(), c, kInstructions, std::size(kInstructions));
}

void register_main_menu_kinds() {
    Game::register_kind<BtnPlay>();
    Game::register_kind<BtnInstructions>();
    Game::register_kind<BtnAbout>();
    Game::register_kind<MoreGames>();
    Game::register_kind<BtnOpen>();
    Game::register_kind<LogoBig>();
    Game::register_kind<InfoPage>();
}

}  // namespace quorl
