// The rewards of a finished run and the Results screen.
#include <gtest/gtest.h>

#include "quiz/results.h"
#include "runtime/save_file.h"
#include "tests/quiz_world.h"

namespace quorl::test {
namespace {

// Enters Results as the end of a run would, with this score.
struct ResultsWorld : QuizWorld {
    ResultsWorld(const std::string& difficulty = "Hard", double quizno = 0)
        : QuizWorld(difficulty, "Football", quizno) {}
    FunResults& finish(double points) {
        game.state.points = points;
        enter(Screen::Results);
        return *game.first<FunResults>();
    }
};

TEST(Results, TiersFollowTheirBands) {
    struct Case {
        double points;
        int tier;
        const char* toptext;
        const char* ranktext;
    } cases[] = {{0, 1, "Na Wa For You O", "JJC"},           {49.5, 1, "Na Wa For You O", "JJC"},
                 {50, 2, "You No Try Sha", "LOCAL CHAMPION"}, {100, 3, "Well Done", "GOVERNOR"},
                 {150, 4, "Correct Guy", "OGA AT THE TOP"},   {199.5, 4, "Correct Guy", "OGA AT THE TOP"},
                 {200, 5, "Congratulations!", "CHAIRMAN"},    {300, 5, "Congratulations!", "CHAIRMAN"}};
    for (const Case& c : cases) {
        const MedalTier& t = medal_tier(c.points);
        EXPECT_EQ(t.tier, c.tier) << c.points;
        EXPECT_STREQ(t.toptext, c.toptext);
        EXPECT_STREQ(t.ranktext, c.ranktext);
    }
}

TEST(Results, AStarComesOnceAndBestAndMedalNeverFall) {
    ResultsWorld w("Hard", 3);
    FunResults& first = w.finish(200);
    EXPECT_EQ(first.Right, 20);
    EXPECT_EQ(first.tier, 5);
    EXPECT_EQ(w.game.state.stars, 1);
    EXPECT_TRUE(w.game.exists(Kind::BigStar));
    EXPECT_EQ(w.game.state.CategoryScore[3], 200);
    EXPECT_EQ(w.game.state.CategoryMedal[3], 5);

    FunResults& second = w.finish(210);
    EXPECT_EQ(second.Right, 21);
    EXPECT_EQ(w.game.state.stars, 1);
    EXPECT_FALSE(w.game.exists(Kind::BigStar));
    EXPECT_EQ(w.game.state.CategoryScore[3], 210);

    FunResults& low = w.finish(40);
    EXPECT_EQ(low.toptext, "Na Wa For You O");
    EXPECT_EQ(w.game.state.CategoryScore[3], 210);
    EXPECT_EQ(w.game.state.CategoryMedal[3], 5);
}

TEST(Results, ZeroPointsGiveTierOneAndAMedalButNoScore) {
    ResultsWorld w("Easy", 4);
    FunResults& r = w.finish(0);
    EXPECT_EQ(r.Right, 0);
    EXPECT_EQ(w.game.state.CategoryMedal[4], 1);
    EXPECT_EQ(w.game.state.CategoryScore[4], 0);
}

TEST(Results, MediumRightAnswersAndTheTotalOverAllFiftySlots) {
    ResultsWorld w("Medium", 2);
    w.game.state.CategoryScore[49] = 10;  // a slot no row shows still counts
    w.game.state.CategoryScore[0] = 100;
    FunResults& r = w.finish(22.5);
    EXPECT_EQ(r.Right, 3);
    EXPECT_EQ(w.game.state.totalpts, 132.5);
    EXPECT_EQ(w.game.state.CategoryScore[2], 22.5);
}

TEST(Results, EntrySavesAll159KeysAndPostsOnlyOnline) {
    for (double online : {0.0, 1.0}) {
        ResultsWorld w("Medium", 1);
        w.game.state.online = online;
        w.finish(22.5);
        const std::string& file = w.storage.files[kSaveFile];
        EXPECT_EQ(std::count(file.begin(), file.end(), '='), 159);
        EXPECT_NE(file.find("CategoryScore1=22.5\n"), std::string::npos);
        Json posts = Json::array();
        for (const Json& c : w.services.take_calls())
            if (c["op"] == "post_score") posts.push_back(c);
        ASSERT_EQ(posts.size(), online == 1 ? 1u : 0u);
        if (online == 1) {
            EXPECT_EQ(posts[0]["value"], 22.5);
        }
    }
}

TEST(Results, TheMedalGrowsPlaysRestsAndPlaysAgain) {
    ResultsWorld w("Hard");
    w.finish(120);
    Entity* medal = w.game.first(Kind::Medal);
    EXPECT_EQ(medal->image, art_ids().medals[2]);
    EXPECT_DOUBLE_EQ(medal->xscale, 0.1);
    w.frames(18);
    EXPECT_DOUBLE_EQ(medal->xscale, 1.0);
    EXPECT_EQ(medal->image_speed, 0);
    w.frame();
    EXPECT_EQ(medal->image_speed, 1);
    w.frames(11);
    EXPECT_EQ(medal->image_speed, 0);
    EXPECT_EQ(medal->alarm[0], 100);
    w.frames(100);
    EXPECT_EQ(medal->image_speed, 1);
}

TEST(Results, PlayAgainKeepsCategoryAndDifficultyDrawsAnewAndTellsUsageOnline) {
    for (double online : {0.0, 1.0}) {
        SCOPED_TRACE(online);
        ResultsWorld w("Hard", 0);
        w.game.state.mode = online == 1 ? 2 : 1;
        w.game.state.online = online;
        std::vector<int> before(w.run().bank.Order.begin(), w.run().bank.Order.end());
        w.finish(50);
        w.services.take_calls();
        Entity* again = w.game.first(Kind::BtnPlayAgain);
        w.press(again->x + 20, again->y + 20);
        w.release(again->x + 20, again->y + 20);
        ASSERT_EQ(w.game.screen(), Screen::Quiz);
        EXPECT_EQ(w.game.state.points, 0);
        EXPECT_EQ(w.game.state.quiz, "Football");
        EXPECT_EQ(w.game.state.difficulty, "Hard");
        std::vector<int> after(w.run().bank.Order.begin(), w.run().bank.Order.end());
        EXPECT_NE(before, after);
        int replays = 0;
        for (const Json& c : w.services.take_calls())
            if (c.value("label", "") == "Replay Click") ++replays;
        EXPECT_EQ(replays, online == 1 ? 1 : 0);
    }
}

TEST(Results, TheLeaderboardButtonIsHiddenForGuests) {
    ResultsWorld guest;
    guest.finish(10);
    EXPECT_FALSE(guest.game.first(Kind::BtnResultLeader)->visible);
    ResultsWorld online;
    online.game.state.mode = 2;
    online.game.state.online = 1;
    online.finish(10);
    Entity* leader = online.game.first(Kind::BtnResultLeader);
    ASSERT_TRUE(leader->visible);
    online.services.take_calls();
    online.press(leader->x + 10, leader->y + 10);
    online.release(leader->x + 10, leader->y + 10);
    Json calls = online.services.take_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["label"], "Leaderboard Click");
    EXPECT_EQ(calls[1]["op"], "show_leaderboards");
}

}  // namespace
}  // namespace quorl::test
