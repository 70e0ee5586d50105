// One quiz run on the Quiz screen: the run's controller with the bank and the
// total clock, the question clock, the four answer buttons and their effects.
#pragma once

#include <array>

#include "quiz/question_bank.h"
#include "runtime/entity.h"

namespace quorl {

// Seconds of a run and points of a right answer, by difficulty.
double total_seconds(const std::string& difficulty);
double points_per_answer(const std::string& difficulty);

class QuizFun final : public Entity {
public:
    static constexpr Kind kKind = Kind::QuizFun;
    QuizFun() : Entity(kKind, kNoImage) {}
    void on_create() override;
    void on_step() override;
    void on_alarm(int n) override;
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override;

    // The seconds text over the time bar, and the width of its time-left part.
    std::string seconds_text() const;
    double bar_width() const;
    // Gives each answer button its option of entry `entry` by the arrangement.
    void show_entry(int entry);
    // Moves on to question `question`: its number, correct text, picture and
    // the buttons' options change together, whichever entity moves the run on.
    void ask(int question);
    // While the answer pause runs, the question clock stands still.
    bool pausing() const { return alarm[0] > 0; }
    // The end of the run; `turns_ad_counter` for the ends that count.
    void end_run(bool turns_ad_counter);

    QuestionFields bank;
    int QuestionId = 1;
    std::array<int, kRunQuestions + 1> Mini{};
    int RandomAnswers = 1;
    std::string Correct;
    int QuizPic = 0;

private:
    bool timesup_made_ = false;
};

class Clock final : public Entity {
public:
    static constexpr Kind kKind = Kind::Clock;
    Clock();
    void on_create() override;
    void on_step() override;
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override { out["QuestionTimer"] = QuestionTimer; }
    // The hand's frame: 0 with the full 10 seconds left, 72 at none.
    int hand_frame() const;

    double QuestionTimer = 0;
};

// QuizA to QuizD behave alike; each shows one option of the question.
class AnswerButton final : public Entity {
public:
    explicit AnswerButton(Kind kind);
    void on_create() override;
    bool takes_touch() const override { return true; }
    void on_press() override;
    void on_any_release() override {
        if (frame() != 0) hold_frame(0);
    }
    void on_release() override;
    void on_alarm(int n) override;
    void draw_world(Canvas& c) override;
    void dump_fields(Json& out) const override;

    std::string Answer;
    Color Wrong = kWhite;
};

// The fading highlight of a right (EfCorrect2) or wrong (EfWrong) answer.
class AnswerHighlight final : public Entity {
public:
    explicit AnswerHighlight(Kind kind);
    void on_create() override;
    void on_step() override;
    void dump_fields(Json& out) const override { out["value"] = value; }

    double value = 0;
    bool rising = true;
};

class EfCorrect final : public Entity {
public:
    static constexpr Kind kKind = Kind::EfCorrect;
    EfCorrect();
    void on_create() override { image_index = 0, image_speed = 1; }
    void on_animation_end() override;
};

class Timesup final : public Entity {
public:
    static constexpr Kind kKind = Kind::Timesup;
    Timesup();
    void on_animation_end() override;
    void on_alarm(int n) override;
    void draw_world(Canvas& c) override;
};

void register_quiz_kinds();

}  // namespace quorl
