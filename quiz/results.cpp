#include "quiz/results.h"

#include <cmath>
#include <numeric>

#include "online/usage.h"
#include "platform/number_text.h"
#include "quiz/quiz_run.h"
#include "quiz/review.h"
#include "runtime/game.h"
#include "runtime/game_art.h"
#include "runtime/save_file.h"

namespace quorl {

namespace {

constexpr MedalTier kTiers[] = {
    {1, 0, "Na Wa For You O", "JJC"},
    {2, 50, "You No Try Sha", "LOCAL CHAMPION"},
    {3, 100, "Well Done", "GOVERNOR"},
    {4, 150, "Correct Guy", "OGA AT THE TOP"},
    {5, 200, "Congratulations!", "CHAIRMAN"},
};

constexpr double kStarScore = 200;

}  // namespace

const MedalTier& medal_tier(double points) {
    const MedalTier* found = &kTiers[0];
    for (const MedalTier& t : kTiers)
        if (points >= t.from) found = &t;
    return *found;
}

// The rewards, in this order: the star (judged on the best from before this
// run, so a category gives one star at most), the best score, the medal, the
// total, the leaderboard, the save.
bool settle_run(Game& g) {
    GameState& s = g.state;
    std::size_t slot = std::size_t(std::clamp(int(s.quizno), 0, kCategorySlots - 1));
    double& best = s.CategoryScore[slot];
    double& best_medal = s.CategoryMedal[slot];
    bool star = s.points >= kStarScore && best < kStarScore;
    if (star) s.stars += 1;
    if (s.points > best) best = s.points;
    const MedalTier& t = medal_tier(s.points);
    if (best_medal < t.tier) best_medal = t.tier;
    s.totalpts = std::accumulate(s.CategoryScore.begin(), s.CategoryScore.end(), 0.0);
    if (s.online == 1 && g.platform.game->available())
        g.platform.game->post_score(g.settings.leaderboard_id, s.totalpts);
    fun_save(g);
    return star;
}

// A run that went by the house ad was settled before it; Results shows it.
void FunResults::on_create() {
    Game& g = game();
    GameState& s = gs();
    bool star = g.settled_run ? *g.settled_run : settle_run(g);
    g.settled_run.reset();
    if (star) g.create(Kind::BigStar, 0, 0);
    Right = s.points / points_per_answer(s.difficulty);
    const MedalTier& t = medal_tier(s.points);
    tier = t.tier;
    toptext = t.toptext;
    ranktext = t.ranktext;
    medal = art_ids().medals[t.tier - 1];
}

void FunResults::draw_world(Canvas& c) {
    const GameState& s = gs();
    double best = s.CategoryScore[std::size_t(std::clamp(int(s.quizno), 0, kCategorySlots - 1))];
    c.fill_round_rect(44, 120, 724, 380, 30, kWhite);
    c.draw_text(220, 140, "New Score", {Font::Regular, 30, rgb(0x669900), Align::Center});
    c.draw_text(540, 140, "Best Score", {Font::Regular, 30, rgb(0x0099CC), Align::Center});
    c.draw_text(220, 182, number_text(s.points), {Font::Black, 44, rgb(0x99CC00), Align::Center});
    c.draw_text(540, 182, number_text(best), {Font::Black, 44, rgb(0x33B5E5), Align::Center});
    c.draw_text(384, 262, toptext, {Font::Bold, 34, rgb(0x669900), Align::Center});
    c.draw_text(384, 314, "You got " + number_text(Right) + " correct",
                {Font::Regular, 24, rgb(0x99CC00), Align::Center});
    c.draw_text(384, 314, "#You are ranked as a", {Font::Regular, 24, rgb(0x669900), Align::Center});
    c.draw_text(384, 710, ranktext, {Font::Light, 34, rgb(0x33B5E5), Align::Center});
}

// The controller is made before the top bar's back arrow, so it hears the
// key first, and keeps it from leaving the screen.
void FunResults::on_back() {
    auto* card = game().first<ReviewCard>();
    if (!card) return;
    card->back();
    game().discard_input();
}

void FunResults::dump_fields(Json& out) const {
    out["Right"] = Right;
    out["toptext"] = toptext;
    out["ranktext"] = ranktext;
    out["tier"] = tier;
}

void Medal::on_create() {
    if (auto* results = game().first<FunResults>()) image = results->medal;
    hold_frame(0);
    xscale = yscale = 0.1;
}

// Grows in over 18 frames, then plays, rests 100 frames, and plays again.
void Medal::on_step() {
    if (xscale < 1) {
        xscale = yscale = std::round((xscale + 0.05) * 1e9) / 1e9;
    } else if (!grown_) {
        grown_ = true;
        play();
    }
}

void Medal::on_animation_end() {
    image_speed = 0;
    set_alarm(0, 100);
}

void Medal::on_alarm(int n) {
    if (n == 0) play();
}

BigStar::BigStar() : Entity(kKind, art_ids().big_star) { depth = -50; }

void BigStar::on_animation_end() { game().destroy(this); }

BtnResultLeader::BtnResultLeader()
    : PlainButton(kKind, art_ids().button_small, "Leaderboard", LabelStyle::Small) {}

void BtnResultLeader::on_create() {
    PlainButton::on_create();
    // Guests have no leaderboard.
    visible = gs().mode != 1;
}

void BtnResultLeader::act() {
    if (!visible) return;
    UsageEvent(game(), "Leaderboard Click");
    if (game().platform.game->available()) game().platform.game->show_leaderboards();
}

BtnPlayAgain::BtnPlayAgain() : PlainButton(kKind, art_ids().button_large, "Play Again", LabelStyle::Large) {}

void BtnPlayAgain::act() {
    UsageEvent(game(), "Replay Click");
    gs().points = 0;
    game().switch_to(Screen::Quiz);
}

void register_results_kinds() {
    Game::register_kind<FunResults>();
    Game::register_kind<Medal>();
    Game::register_kind<BigStar>();
    Game::register_kind<BtnResultLeader>();
    Game::register_kind<BtnPlayAgain>();
}

}  // namespace quorl
