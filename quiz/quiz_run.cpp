#include "quiz/quiz_run.h"

#include <cmath>

#include "online/advertising.h"
#include "platform/number_text.h"
#include "quiz/question_report.h"
#include "quiz/results.h"
#include "runtime/controls.h"
#include "runtime/game.h"
#include "runtime/game_art.h"

namespace quorl {

namespace {

// The answer pause: 0.45 s, 27 frames at 60 a second.
constexpr double kPause = 0.45 * R;
constexpr double kQuestionTime = 10.0 * R;

constexpr Kind kAnswerKinds[4] = {Kind::QuizA, Kind::QuizB, Kind::QuizC, Kind::QuizD};

// Which option (0 A .. 3 D) each of QuizA..QuizD shows, by RandomAnswers.
constexpr int kArrangement[6][4] = {
    {0, 1, 2, 3},  // unused
    {0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}, {0, 2, 3, 1},
};

QuizFun* quiz_fun(Game& g) { return g.first<QuizFun>(); }

bool answers_locked(const Game& g) {
    return g.exists(Kind::EfCorrect2) || g.exists(Kind::EfWrong) || g.exists(Kind::Timesup);
}

}  // namespace

double total_seconds(const std::string& difficulty) {
    return difficulty == "Easy" ? 60 : difficulty == "Hard" ? 30 : 45;
}

double points_per_answer(const std::string& difficulty) {
    return difficulty == "Easy" ? 5 : difficulty == "Hard" ? 10 : 7.5;
}

void QuizFun::on_create() {
    GameState& s = gs();
    s.totaltimer = total_seconds(s.difficulty) * R;
    fun_Questions(game(), bank);
    QuestionId = 1;
    Mini.fill(0);
    Correct = bank.CorrectAnswer[std::size_t(bank.Order[1])];
    RandomAnswers = game().rng.below(5) + 1;
    show_entry(bank.Order[1]);
    record_run_start(game(), s.quiz);
    record_asked(game(), 1, bank.Order[1], bank.Question[std::size_t(bank.Order[1])], Correct);
}

void QuizFun::show_entry(int entry) {
    const std::string* options[4] = {&bank.A[std::size_t(entry)], &bank.B[std::size_t(entry)],
                                     &bank.C[std::size_t(entry)], &bank.D[std::size_t(entry)]};
    for (int b = 0; b < 4; ++b)
        if (auto* button = static_cast<AnswerButton*>(game().first(kAnswerKinds[b])))
            button->Answer = *options[kArrangement[RandomAnswers][b]];
}

void QuizFun::on_step() {
    GameState& s = gs();
    double& left = *s.totaltimer;
    if (left > 0) left -= 1;
    if (left <= 0 && !timesup_made_) {
        timesup_made_ = true;
        game().create(Kind::Timesup, 0, 282);
    }
    ask(QuestionId);
}

void QuizFun::ask(int question) {
    QuestionId = question;
    int entry = bank.Order[std::size_t(QuestionId)];
    Correct = bank.CorrectAnswer[std::size_t(entry)];
    QuizPic = bank.Picture[std::size_t(entry)];
    show_entry(entry);
    record_asked(game(), QuestionId, entry, bank.Question[std::size_t(entry)], Correct);
}

// The end of the answer pause.
void QuizFun::on_alarm(int n) {
    if (n != 0) return;
    if (Clock* clock = game().first<Clock>()) clock->QuestionTimer = kQuestionTime;
    if (QuestionId < kRunQuestions)
        ask(QuestionId + 1);
    else
        end_run(true);
}

// The run goes on to Results, or by the house ad when the counter says one
// is due (online/advertising.h). The ad comes first, so the run is settled
// and saved before it: whatever way the player leaves the ad, or closes the
// game during it, nothing of the run is lost.
void QuizFun::end_run(bool turns_ad_counter) {
    Game& g = game();
    GameState& s = gs();
    bool counted = turns_ad_counter && s.online == 1;
    if (counted) s.adshow = s.adshow == 0 ? 3 : s.adshow - 1;
    g.settled_run.reset();
    if (counted && house_ad_due(g)) {
        g.settled_run = settle_run(g);
        g.switch_to(Screen::Ad);
        return;
    }
    g.switch_to(Screen::Results);
}

std::string QuizFun::seconds_text() const {
    double left = std::max(0.0, gs().totaltimer.value_or(0));
    return number_text(std::round(left / R)) + " Seconds Left";
}

// The bar's full width is a minute, whatever the run's own length.
double QuizFun::bar_width() const {
    return 557 * std::max(0.0, gs().totaltimer.value_or(0)) / (60.0 * R);
}

void QuizFun::draw_world(Canvas& c) {
    c.fill_rect(60, 163, 617, 203, rgb(0x0C92BE));
    c.fill_rect(60, 159, 60 + bar_width(), 199, rgb(0x39ACD6));
    c.draw_text(332, 158, seconds_text(), {Font::Regular, 24, kWhite, Align::Center});
    for (int k = 1; k <= kRunQuestions; ++k)
        c.draw_image(art_ids().pips, Mini[std::size_t(k)], 63 + 20 * k, 242);
    const std::string& question = bank.Question[std::size_t(bank.Order[std::size_t(QuestionId)])];
    if (QuizPic == 0) {
        c.draw_text(384, 475, question,
                    {Font::Light, 34, rgb(0x000000), Align::Center, true, 680, 48});
    } else {
        c.draw_image(art_ids().question_pictures, QuizPic, 186, 290);
        c.draw_text(384, 610, question,
                    {Font::Light, 28, rgb(0x000000), Align::Center, true, 680, 42});
    }
}

void QuizFun::dump_fields(Json& out) const {
    out["QuestionId"] = QuestionId;
    out["Mini"] = std::vector<int>(Mini.begin() + 1, Mini.end());
    out["RandomAnswers"] = RandomAnswers;
    out["Correct"] = Correct;
    out["QuizPic"] = QuizPic;
    out["Order"] = std::vector<int>(bank.Order.begin() + 1, bank.Order.end());
}

Clock::Clock() : Entity(kKind, art_ids().clock_face) {}

void Clock::on_create() { QuestionTimer = kQuestionTime; }

// The question clock stands still through the answer pause, so that an
// answer given in a question's last half second is neither marked missed
// nor followed by a skipped question. The total clock runs on.
void Clock::on_step() {
    QuizFun* run = quiz_fun(game());
    if (run && run->pausing()) return;
    if (QuestionTimer > 0) {
        QuestionTimer -= 1;
        return;
    }
    QuestionTimer = kQuestionTime;
    if (!run) return;
    if (run->QuestionId < kRunQuestions) {
        run->Mini[std::size_t(run->QuestionId)] = 2;
        run->ask(run->QuestionId + 1);
    } else {
        run->Mini[kRunQuestions] = 2;
        run->end_run(false);
    }
}

int Clock::hand_frame() const {
    double p = QuestionTimer / kQuestionTime * 100;
    return int(std::lround(72 - 0.72 * p));
}

void Clock::draw_world(Canvas& c) {
    draw_self(c);
    c.draw_image(art_ids().clock_hand, hand_frame(), x + 10, y);
}

AnswerButton::AnswerButton(Kind kind) : Entity(kind, art_ids().answer_button) {}

void AnswerButton::on_create() {
    Answer = "";
    Wrong = kWhite;
    hold_frame(0);
}

void AnswerButton::on_press() {
    if (touch_is_for(*this)) hold_frame(1);
}

void AnswerButton::on_release() {
    Game& g = game();
    QuizFun* run = quiz_fun(g);
    if (!run || answers_locked(g) || !touch_is_for(*this)) return;
    GameState& s = gs();
    if (!Answer.empty()) record_answer(g, run->QuestionId, Answer);
    // An empty text is no answer, even where it equals an empty correct one.
    if (!Answer.empty() && Answer == run->Correct) {
        s.points += points_per_answer(s.difficulty);
        g.create(Kind::EfCorrect2, x, y - 4);
        g.create(Kind::EfCorrect, x - 20, y - 70);
        run->Mini[std::size_t(run->QuestionId)] = 1;
        run->set_alarm(0, kPause);
        g.platform.audio->play("correct", false, 1);
        return;
    }
    g.create(Kind::EfWrong, x, y - 4);
    // Reveal the right option, or every option that carries its text.
    for (Kind k : kAnswerKinds) {
        auto* other = static_cast<AnswerButton*>(g.first(k));
        if (other && other->Answer == run->Correct) g.create(Kind::EfCorrect2, other->x, other->y - 4);
    }
    Wrong = rgb(0xFF0000);
    set_alarm(0, kPause);
    run->Mini[std::size_t(run->QuestionId)] = 2;
    run->set_alarm(0, kPause);
    g.platform.audio->play("wrong", false, 1);
}

void AnswerButton::on_alarm(int n) {
    if (n == 0) Wrong = kWhite;
}

void AnswerButton::draw_world(Canvas& c) {
    c.draw_image(image, frame(), x, y, 1, 1, Wrong, 1);
    c.draw_text(x + 168, y + 22, Answer, {Font::Regular, 24, kWhite, Align::Left});
}

void AnswerButton::dump_fields(Json& out) const {
    out["Answer"] = Answer;
    out["Wrong"] = color_text(Wrong);
}

AnswerHighlight::AnswerHighlight(Kind kind)
    : Entity(kind, kind == Kind::EfWrong ? art_ids().ef_wrong : art_ids().ef_correct2) {
    depth = -10;
}

void AnswerHighlight::on_create() {
    value = 0;
    alpha = 0;
    rising = true;
}

// Rises by 0.1 to 2, then falls back; gone on the first frame that finds it
// at 0 or below: 41 frames in all. Drawn with the value as its opacity, so it
// fades in over 10 frames, holds, and fades out over the last 10.
void AnswerHighlight::on_step() {
    if (rising) {
        value = std::round((value + 0.1) * 1e9) / 1e9;
        if (value >= 2) rising = false;
    } else if (value <= 0) {
        game().destroy(this);
        return;
    } else {
        value = std::round((value - 0.1) * 1e9) / 1e9;
    }
    alpha = value;
}

EfCorrect::EfCorrect() : Entity(kKind, art_ids().ef_correct) { depth = -20; }

void EfCorrect::on_animation_end() { game().destroy(this); }

Timesup::Timesup() : Entity(kKind, art_ids().timesup) { depth = -30; }

void Timesup::on_animation_end() {
    hold_frame(frame_count() - 1);
    set_alarm(0, 30);
}

void Timesup::on_alarm(int n) {
    if (n != 0) return;
    if (QuizFun* run = quiz_fun(game())) run->end_run(true);
}

void Timesup::draw_world(Canvas& c) {
    c.fill_rect(x, y, x + 768, y + height(), kWhite);
    draw_self(c);
}

void register_quiz_kinds() {
    Game::register_kind(Kind::QuizFun, [] { return std::unique_ptr<Entity>(new QuizFun()); });
    Game::register_kind(Kind::Clock, [] { return std::unique_ptr<Entity>(new Clock()); });
    Game::register_kind(Kind::QuizA, [] { return std::unique_ptr<Entity>(new AnswerButton(Kind::QuizA)); });
    Game::register_kind(Kind::QuizB, [] { return std::unique_ptr<Entity>(new AnswerButton(Kind::QuizB)); });
    Game::register_kind(Kind::QuizC, [] { return std::unique_ptr<Entity>(new AnswerButton(Kind::QuizC)); });
    Game::register_kind(Kind::QuizD, [] { return std::unique_ptr<Entity>(new AnswerButton(Kind::QuizD)); });
    Game::register_kind(Kind::EfCorrect2, [] { return std::unique_ptr<Entity>(new AnswerHighlight(Kind::EfCorrect2)); });
    Game::register_kind(Kind::EfWrong, [] { return std::unique_ptr<Entity>(new AnswerHighlight(Kind::EfWrong)); });
    Game::register_kind<EfCorrect>();
    Game::register_kind<Timesup>();
}

}  // namespace quorl
