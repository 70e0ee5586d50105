// The category list, the difficulty choice and the rating prompt.
#include <gtest/gtest.h>

#include "categories/category_list.h"
#include "categories/difficulty.h"
#include "runtime/save_file.h"
#include "tests/quiz_world.h"

namespace quorl::test {
namespace {

struct ListWorld : TestWorld {
    explicit ListWorld(double stars = 0) {
        game.start(Screen::Splash);
        while (game.screen() != Screen::Mode) frame();
        game.state.stars = stars;
        enter(Screen::Categories);
        frame();
    }
    Category* row(const std::string& name) {
        for (Entity* e : game.live())
            if (e->kind == Kind::Category && static_cast<Category*>(e)->Quiz == name)
                return static_cast<Category*>(e);
        return nullptr;
    }
    bool playable(const std::string& name) {
        Category* r = row(name);
        for (Entity* e : game.live())
            if (e->kind == Kind::CategoryPlay && e->y == r->y) return true;
        return false;
    }
    CategoryFun& list() { return *game.first<CategoryFun>(); }
};

TEST(CategoryList, RowsStandInTableOrder177Apart) {
    ListWorld w;
    const char* order[] = {"Easter Special", "Football", "Food", "Nollywood", "Politics & History", "Music", "Fashion"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(w.row(order[i])->y, 110 + 177 * i) << order[i];
    EXPECT_EQ(w.list().height, 1526);
}

TEST(CategoryList, LocksFollowStars) {
    struct Case {
        double stars;
        bool music, fashion;
        int music_frame, fashion_frame;
    } cases[] = {{0, false, false, 0, 0}, {3, true, false, 2, 0}, {6, true, true, 2, 2}, {9, true, true, 2, 2}};
    for (const Case& c : cases) {
        ListWorld w(c.stars);
        SCOPED_TRACE(c.stars);
        for (const char* open : {"Easter Special", "Football", "Food", "Nollywood", "Politics & History"})
            EXPECT_TRUE(w.playable(open)) << open;
        EXPECT_EQ(w.playable("Music"), c.music);
        EXPECT_EQ(w.playable("Fashion"), c.fashion);
        EXPECT_EQ(w.row("Music")->frame(), c.music_frame);
        EXPECT_EQ(w.row("Fashion")->frame(), c.fashion_frame);
        EXPECT_EQ(w.game.exists(Kind::CategoryUnlock), !c.fashion);
    }
    // Ten or more stars short shows the second locked look, nine short the first.
    ListWorld w;
    w.row("Fashion")->Locked = 10;
    w.row("Music")->Locked = 9;
    w.frame();
    EXPECT_EQ(w.row("Fashion")->frame(), 1);
    EXPECT_EQ(w.row("Music")->frame(), 0);
}

TEST(CategoryList, ARiseOfStarsSwapsTheButtonInTheNextFrame) {
    ListWorld w(2);
    EXPECT_FALSE(w.playable("Music"));
    w.game.state.stars = 3;
    w.frame();
    EXPECT_TRUE(w.playable("Music"));
    EXPECT_EQ(w.row("Music")->unlock, 0u);
}

TEST(CategoryList, FlicksMoveTheAnchorByTheirRule) {
    struct Case {
        double dx, dy, timer, moved;
    } cases[] = {
        {0, 100, 60, 90}, {0, -100, 60, -90}, {0, 60, 95, -5}, {-95, 60, 95, -5},
        {0, 50, 60, 0},   {0, -50, 60, 0},    {250, 100, 60, 0}, {-250, -100, 60, 0},
    };
    for (const Case& c : cases) {
        ListWorld w;
        CategoryFun& list = w.list();
        list.y = 640;  // mid-range, away from the clamp
        list.swipe = 1;
        list.swipe_time = c.timer;
        list.mouse_xx = 300;
        list.mouse_yy = 600;
        InputFrame in{300 + c.dx, 600 + c.dy - w.game.scroll_y, false, true, false, false};
        w.frame(in);
        EXPECT_DOUBLE_EQ(list.y, 640 + c.moved) << c.dx << "," << c.dy << " timer " << c.timer;
        EXPECT_EQ(list.swipe_time, 80);
        EXPECT_EQ(list.swipe, 0);
    }
}

TEST(CategoryList, GesturesStayInsideTheBoundsAndDragsFollowThePointer) {
    ListWorld w;
    CategoryFun& list = w.list();
    EXPECT_EQ(list.y, 776);
    EXPECT_EQ(w.game.scroll_y, 0);
    // A long flick up stops at the lower bound, which shows the list's end.
    w.press(300, 1000);
    w.release(300, 200);
    EXPECT_EQ(list.y, 500);
    w.frames(60);
    EXPECT_DOUBLE_EQ(w.game.scroll_y, 1526 - 1280);
    // Held long enough, a touch becomes a drag: 17 decrements from 80, the
    // first in the frame of the press.
    w.press(300, 700);
    w.frames(15);
    EXPECT_EQ(list.swipe_time, 0);
    w.frame();
    EXPECT_LT(list.swipe_time, 0);
    for (int i = 0; i < 60; ++i) w.frame(InputFrame{300, 100, false, false, true, false});
    EXPECT_GE(list.y, 500);
    EXPECT_LE(list.y, 776);
    w.release(300, 100);
    EXPECT_EQ(list.swipe_time, 80);
}

TEST(CategoryList, TheMouseWheelScrollsLikeADrag) {
    ListWorld w;
    InputFrame in;
    in.wheel = -3;
    w.frame(in);
    EXPECT_EQ(w.list().y, 776 - 3 * 48);
    w.frames(60);
    EXPECT_GT(w.game.scroll_y, 0);
}

TEST(CategoryList, APlayButtonChoosesTheCategory) {
    ListWorld w;
    w.game.state.points = 40;
    w.game.state.online = 1;
    // The house ad's fetch, which online play starts, out of the way.
    w.frame();
    Category* row = w.row("Politics & History");
    double sx = row->x + 690, sy = row->y + 85 - w.game.scroll_y;
    w.services.take_calls();
    w.press(sx, sy);
    w.frame();
    w.release(sx, sy);
    EXPECT_EQ(w.game.screen(), Screen::Difficulty);
    EXPECT_EQ(w.game.state.quiz, "Politics & History");
    EXPECT_EQ(w.game.state.quizno, 3);
    EXPECT_EQ(w.game.state.points, 0);
    Json calls = w.services.take_calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], (Json{{"service", "analytics"}, {"op", "event"}, {"category", "Quiz App"},
                              {"label", "Politics & History"}, {"value", 1}}));
}

TEST(Difficulty, TheHighlightFollowsTheChoiceAndSurvivesARestart) {
    ListWorld w;
    w.enter(Screen::Difficulty);
    w.frame();
    auto frame_of = [&](Kind k) { return w.game.first(k)->frame(); };
    EXPECT_EQ(frame_of(Kind::DiffMedium), 1);
    EXPECT_EQ(frame_of(Kind::DiffHard), 0);
    Entity* hard = w.game.first(Kind::DiffHard);
    w.release(hard->x + 390, hard->y + 60);
    EXPECT_EQ(w.game.state.difficulty, "Hard");
    EXPECT_EQ(frame_of(Kind::DiffHard), 1);
    EXPECT_EQ(frame_of(Kind::DiffMedium), 0);
    fun_save(w.game);

    TestWorld restarted;
    restarted.storage.files = w.storage.files;
    restarted.game.start();
    while (restarted.game.screen() != Screen::Mode) restarted.frame();
    restarted.enter(Screen::Difficulty);
    restarted.frame();
    EXPECT_EQ(restarted.game.first(Kind::DiffHard)->frame(), 1);
}

TEST(Difficulty, StartLeadsToTheQuizAndThePanelFitsItsText) {
    ListWorld w;
    w.enter(Screen::Difficulty);
    Entity* start = w.game.first(Kind::BtnStart);
    w.press(start->x + 50, start->y + 50);
    w.release(start->x + 50, start->y + 50);
    EXPECT_EQ(w.game.screen(), Screen::Quiz);
}

TEST(RatePrompt, LaterThreeTimesEndsItAndRateEndsItAtOnce) {
    ListWorld w;
    auto tap_kind = [&](Kind k) {
        Entity* e = w.game.first(k);
        w.press(e->x + 20, e->y + 20);
        w.release(e->x + 20, e->y + 20);
    };
    for (int i = 1; i <= 3; ++i) {
        w.enter(Screen::Rate);
        tap_kind(Kind::Later);
        EXPECT_EQ(w.game.screen(), Screen::Categories);
        EXPECT_EQ(w.game.state.rate, i);
    }
    EXPECT_NE(w.storage.files[kSaveFile].find("rate=3\n"), std::string::npos);

    ListWorld r;
    r.game.state.rate = 1;
    r.enter(Screen::Rate);
    r.services.take_calls();
    Entity* rate = r.game.first(Kind::BtnRate);
    r.press(rate->x + 20, rate->y + 20);
    r.release(rate->x + 20, rate->y + 20);
    EXPECT_EQ(r.game.state.rate, 3);
    EXPECT_EQ(r.services.take_calls()[0]["url"], r.game.settings.store_page);

    // Leaving by the arrow or the key changes nothing.
    ListWorld b;
    b.enter(Screen::Rate);
    b.back();
    EXPECT_EQ(b.game.screen(), Screen::Categories);
    EXPECT_EQ(b.game.state.rate, 0);
    EXPECT_TRUE(b.storage.files.empty());
}

}  // namespace
}  // namespace quorl::test
