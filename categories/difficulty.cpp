#include "categories/difficulty.h"

#include "platform/text_layout.h"
#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl {

void fun_RoundRect2(Game& game, Canvas& c, double y, const std::string& text) {
    TextStyle style{Font::Regular, 30, rgb(0x0099CC), Align::Center, false, -1, -1};
    // The box counts the text's '#' lines but not its wrapping.
    double h = layout_text(text, style, game.measure).height();
    c.fill_round_rect(44, y - 5, 724, y + 35 + h, 24, rgb(0xE5F8FF));
    style.wrap = 640;
    style.sep = 46;
    c.draw_text(384, y + 14, text, style);
}

DifficultyChoice::DifficultyChoice(Kind kind, std::string label)
    : Entity(kind, art_ids().diff_choice), label_(std::move(label)) {}

void DifficultyChoice::on_create() {
    hold_frame(0);
    text = label_;
}

// The highlight follows the choice held in the game state.
void DifficultyChoice::on_step() { hold_frame(gs().difficulty == text ? 1 : 0); }

void DifficultyChoice::on_release() {
    if (touch_is_for(*this)) gs().difficulty = text;
}

void DifficultyChoice::draw_world(Canvas& c) {
    draw_self(c);
    c.draw_text(x + 390, y + 35, text, {Font::Regular, 46, rgb(0xAAAAAA), Align::Center});
}

BtnStart::BtnStart() : PlainButton(kKind, art_ids().btn_start, "", LabelStyle::None) {}

void BtnStart::act() { game().switch_to(Screen::Quiz); }

void FunDifficulty::draw_world(Canvas& c) { fun_RoundRect2(game(), c, 188, "Select Difficulty"); }

void register_difficulty_kinds() {
    Game::register_kind(Kind::DiffEasy, [] { return std::unique_ptr<Entity>(new DifficultyChoice(Kind::DiffEasy, "Easy")); });
    Game::register_kind(Kind::DiffMedium, [] { return std::unique_ptr<Entity>(new DifficultyChoice(Kind::DiffMedium, "Medium")); });
    Game::register_kind(Kind::DiffHard, [] { return std::unique_ptr<Entity>(new DifficultyChoice(Kind::DiffHard, "Hard")); });
    Game::register_kind<BtnStart>();
    Game::register_kind<FunDifficulty>();
}

}  // namespace quorl
