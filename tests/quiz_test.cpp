// A quiz run: the clocks, the answers, their effects and the end.
#include <gtest/gtest.h>

#include <set>

#include "tests/quiz_world.h"

namespace quorl::test {
namespace {

TEST(QuizRun, RightAnswersScoreByDifficulty) {
    struct Case {
        const char* difficulty;
        double points;
    } cases[] = {{"Easy", 15}, {"Medium", 22.5}, {"Hard", 30}};
    for (const Case& c : cases) {
        QuizWorld w(c.difficulty);
        for (int i = 0; i < 3; ++i) w.answer(true);
        w.answer(false);
        EXPECT_EQ(w.game.state.points, c.points) << c.difficulty;
        EXPECT_EQ(w.run().Mini[1], 1);
        EXPECT_EQ(w.run().Mini[4], 2);
        EXPECT_EQ(w.run().QuestionId, 5);
    }
}

TEST(QuizRun, TheClockBarAndTextStartByDifficultyAndEmptyAtTimeUp) {
    struct Case {
        const char* difficulty;
        const char* text;
        double bar;
    } cases[] = {{"Easy", "60 Seconds Left", 557}, {"Medium", "45 Seconds Left", 557 * 0.75},
                 {"Hard", "30 Seconds Left", 557 * 0.5}};
    for (const Case& c : cases) {
        QuizWorld w(c.difficulty);
        // The first step has already taken one frame off.
        EXPECT_EQ(w.run().seconds_text(), c.text) << c.difficulty;
        EXPECT_NEAR(w.run().bar_width(), c.bar, 0.2) << c.difficulty;
        w.game.state.totaltimer = 1;
        w.frame();
        EXPECT_EQ(w.run().seconds_text(), "0 Seconds Left");
        EXPECT_EQ(w.run().bar_width(), 0);
        EXPECT_TRUE(w.game.exists(Kind::Timesup));
    }
}

TEST(QuizRun, EveryQuestionUsesTheRunsArrangement) {
    const int expected[6][4] = {{}, {0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}, {0, 2, 3, 1}};
    QuizWorld w;
    for (int r = 1; r <= 5; ++r) {
        w.run().RandomAnswers = r;
        for (int q = 0; q < 2; ++q) {
            w.frame();
            int entry = w.run().bank.Order[std::size_t(w.run().QuestionId)];
            const std::string* options[4] = {&w.run().bank.A[entry], &w.run().bank.B[entry],
                                             &w.run().bank.C[entry], &w.run().bank.D[entry]};
            for (int b = 0; b < 4; ++b) EXPECT_EQ(w.button(b)->Answer, *options[expected[r][b]]) << r;
            w.answer(false);
        }
    }
}

TEST(QuizRun, AWrongAnswerRevealsEveryOptionWithTheCorrectText) {
    QuizWorld w;
    int entry = w.run().bank.Order[1];
    auto& bank = w.run().bank;
    std::string correct = bank.CorrectAnswer[entry];
    // Two options carry the correct text.
    bank.A[entry] = correct;
    bank.B[entry] = correct;
    bank.C[entry] = "Not it";
    bank.D[entry] = "Not it either";
    w.frame();
    w.tap(w.wrong_button());
    int revealed = 0;
    for (Entity* e : w.game.live()) revealed += e->kind == Kind::EfCorrect2;
    EXPECT_EQ(revealed, 2);
    EXPECT_TRUE(w.game.exists(Kind::EfWrong));
    EXPECT_EQ(w.wrong_button()->Wrong, rgb(0xFF0000));
    w.frames(27);
    EXPECT_EQ(w.wrong_button()->Wrong, kWhite);
}

TEST(QuizRun, WithNoCorrectOptionEveryAnswerIsWrongAndNothingIsRevealed) {
    QuizWorld w;
    int entry = w.run().bank.Order[1];
    w.run().bank.CorrectAnswer[entry] = "None of these";
    w.frame();
    w.tap(w.button(0));
    EXPECT_FALSE(w.game.exists(Kind::EfCorrect2));
    EXPECT_EQ(w.run().Mini[1], 2);
    EXPECT_EQ(w.game.state.points, 0);
}

TEST(QuizRun, AnswersAreIgnoredWhileAnEffectOrTheOverlayLives) {
    QuizWorld w;
    w.tap(w.right_button());
    double points = w.game.state.points;
    w.tap(w.right_button());  // during the effects
    EXPECT_EQ(w.game.state.points, points);
    w.answer(false);
    w.game.state.totaltimer = 1;
    w.frame();
    ASSERT_TRUE(w.game.exists(Kind::Timesup));
    points = w.game.state.points;
    int question = w.run().QuestionId;
    w.tap(w.right_button());
    EXPECT_EQ(w.game.state.points, points);
    EXPECT_EQ(w.run().Mini[std::size_t(question)], 0);
}

TEST(QuizRun, QuestionThirtyEndsByAnAnswerAfterThePauseOrByTimeOutAtOnce) {
    {
        QuizWorld w;
        w.run().QuestionId = 30;
        w.frame();
        w.tap(w.right_button());
        w.frames(26);
        EXPECT_EQ(w.game.screen(), Screen::Quiz);
        w.frame();  // the 27th frame after the answer
        EXPECT_EQ(w.game.screen(), Screen::Results);
    }
    {
        QuizWorld w;
        w.run().QuestionId = 30;
        w.game.first<Clock>()->QuestionTimer = 0;
        QuizFun* run = &w.run();
        int mini30 = -1;
        w.game.first<Clock>()->on_step();  // the time-out, as the step hook runs it
        mini30 = run->Mini[30];
        EXPECT_EQ(mini30, 2);
        w.frame();
        EXPECT_EQ(w.game.screen(), Screen::Results);
    }
}

TEST(QuizRun, TheQuestionClockTimesOutToTheNextQuestion) {
    QuizWorld w;
    Clock* clock = w.game.first<Clock>();
    EXPECT_EQ(clock->hand_frame(), 0);
    while (clock->QuestionTimer > 5 * R) w.frame();
    EXPECT_EQ(clock->hand_frame(), 36);
    while (clock->QuestionTimer > 0) w.frame();
    EXPECT_EQ(clock->hand_frame(), 72);
    w.frame();
    EXPECT_EQ(w.run().QuestionId, 2);
    EXPECT_EQ(w.run().Mini[1], 2);
    EXPECT_EQ(clock->QuestionTimer, 10 * R);
}

// A right answer with less than the pause left on the question clock keeps
// its pip, and the next question is asked rather than passed over, at
// question 29 too. The total clock runs on through the pause.
TEST(QuizRun, TheQuestionClockStandsStillThroughTheAnswerPause) {
    for (int question : {1, 29}) {
        SCOPED_TRACE(question);
        QuizWorld w;
        w.run().ask(question);
        Clock* clock = w.game.first<Clock>();
        clock->QuestionTimer = 10;
        double total = *w.game.state.totaltimer;
        w.tap(w.right_button());
        EXPECT_EQ(clock->QuestionTimer, 9);  // the press frame ran before the answer
        w.frames(26);
        EXPECT_EQ(clock->QuestionTimer, 9);
        w.frame();  // the pause ends 27 frames after the release
        EXPECT_EQ(w.run().QuestionId, question + 1);
        EXPECT_EQ(w.run().Mini[std::size_t(question)], 1);
        EXPECT_EQ(w.run().Mini[std::size_t(question) + 1], 0);
        EXPECT_EQ(clock->QuestionTimer, 10 * R - 1);
        EXPECT_EQ(*w.game.state.totaltimer, total - 29);
        EXPECT_EQ(w.game.screen(), Screen::Quiz);
    }
}

// The frame that times a question out shows the next one on every button, so
// a release in the frame after is judged against the question it was given
// on, whichever of the clock and the run's controller steps first.
TEST(QuizRun, ATimeOutMovesTheButtonsWithTheQuestion) {
    for (bool clock_first : {false, true}) {
        SCOPED_TRACE(clock_first ? "Clock placed before QuizFun" : "as placed");
        QuizWorld w;
        if (clock_first) {
            w.game.destroy(&w.run());
            w.game.create(Kind::QuizFun, 0, 0);
            w.frame();
        }
        QuizFun& run = w.run();
        AnswerButton* was_right = w.right_button();
        w.game.first<Clock>()->QuestionTimer = 0;
        w.press(was_right->x + 300, was_right->y + 40);  // the time-out frame
        ASSERT_EQ(run.QuestionId, 2);
        int entry = run.bank.Order[2];
        EXPECT_EQ(run.Correct, run.bank.CorrectAnswer[std::size_t(entry)]);
        std::set<std::string> shown, options = {run.bank.A[std::size_t(entry)], run.bank.B[std::size_t(entry)],
                                                run.bank.C[std::size_t(entry)], run.bank.D[std::size_t(entry)]};
        for (int b = 0; b < 4; ++b) shown.insert(w.button(b)->Answer);
        EXPECT_EQ(shown, options);
        bool right_now = was_right->Answer == run.Correct;
        w.release(was_right->x + 300, was_right->y + 40);
        EXPECT_EQ(run.Mini[1], 2);
        EXPECT_EQ(run.Mini[2], right_now ? 1 : 2);
    }
}

TEST(QuizRun, TimeUpEndsTheRunAfterTheOverlayAndTurnsTheAdCounterOnline) {
    for (double online : {0.0, 1.0}) {
        QuizWorld w("Hard");
        w.game.state.online = online;
        int frames = 0;
        while (w.game.screen() == Screen::Quiz && frames < 5000) w.frame(), ++frames;
        EXPECT_EQ(w.game.screen(), Screen::Results);
        // 30 s of run, then the overlay's 16 frames and 30 more.
        EXPECT_EQ(frames, 30 * R - 1 + 16 + 30);
        EXPECT_EQ(w.game.state.adshow, online == 1 ? 3 : 0);
    }
}

TEST(QuizRun, EffectsFadeInHoldAndGoIn41Frames) {
    QuizWorld w;
    w.tap(w.right_button());
    Entity* glow = w.game.first(Kind::EfCorrect2);
    ASSERT_NE(glow, nullptr);
    EntityId id = glow->id;
    int frames = 1;  // the frame of the release ran its first step
    while (w.game.find(id)) w.frame(), ++frames;
    EXPECT_EQ(frames, 41);
}

}  // namespace
}  // namespace quorl::test
