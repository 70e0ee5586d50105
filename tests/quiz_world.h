// A game standing on the Quiz screen with the shipped question banks.
#pragma once

#include "quiz/quiz_run.h"
#include "tests/test_world.h"

namespace quorl::test {

struct QuizWorld : TestWorld {
    explicit QuizWorld(const std::string& difficulty = "Medium", const std::string& quiz = "Football",
                       double quizno = 0) {
        game.rng.fix_seed(7);
        game.start(Screen::Splash);
        while (game.screen() != Screen::Mode) frame();
        game.state.quiz = quiz;
        game.state.quizno = quizno;
        game.state.difficulty = difficulty;
        game.state.points = 0;
        enter(Screen::Quiz);
        services.take_calls();
    }
    QuizFun& run() { return *game.first<QuizFun>(); }
    AnswerButton* button(int b) {
        static constexpr Kind kinds[4] = {Kind::QuizA, Kind::QuizB, Kind::QuizC, Kind::QuizD};
        return static_cast<AnswerButton*>(game.first(kinds[b]));
    }
    AnswerButton* right_button() {
        for (int b = 0; b < 4; ++b)
            if (button(b)->Answer == run().Correct) return button(b);
        return nullptr;
    }
    AnswerButton* wrong_button() {
        for (int b = 0; b < 4; ++b)
            if (button(b)->Answer != run().Correct) return button(b);
        return nullptr;
    }
    void tap(Entity* e) {
        press(e->x + 300, e->y + 40);
        release(e->x + 300, e->y + 40);
    }
    // Answers the current question and waits until the next can be answered.
    void answer(bool right) {
        tap(right ? right_button() : wrong_button());
        for (int i = 0; i < 60 && (game.exists(Kind::EfCorrect2) || game.exists(Kind::EfWrong)); ++i) frame();
    }
};

}  // namespace quorl::test
