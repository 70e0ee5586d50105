// One touch acts on one control: each case drives the headless game through
// the scripted driver to a screen, makes one gesture, and names everything
// the gesture changed. A case passes only when its one control acted and
// nothing else did.
#include <gtest/gtest.h>

#include <set>

#include "tests/script_run.h"

namespace quorl::test {
namespace {

// Ways to reach a screen from a fresh start (seed 7), and the panel's slide.
const std::string kMain = "until-screen Mode\ntap-kind BtnGuest\nframes 2\n";
const std::string kList = kMain + "tap-kind BtnPlay\nframes 30\n";
const std::string kListEnd = kList + "wheel -10\nframes 40\n";
const std::string kDifficulty = kList + "tap 693 372\nuntil-screen Difficulty 10\nframes 2\n";
const std::string kQuiz = kDifficulty + "tap-kind BtnStart\nuntil-screen Quiz 10\nframes 2\n";
const std::string kOpenPanel = "press 700 1230\nmove 560 1230\nframes 40\nrelease 560 1230\nframes 30\n";
const std::string kOpenMenu = "release 720 48\nframes 2\n";

struct TouchCase {
    const char* name;
    std::string setup;    // reaches the screen as the case needs it
    std::string gesture;  // the touch under test
    std::set<std::string> effects;  // all that the gesture may change
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

// What a gesture changed, as the player would see it.
std::set<std::string> effects(const Json& before, const Json& after, const Json& ents_before,
                              const Json& ents_after) {
    std::set<std::string> out;
    for (const char* field : {"screen", "quiz", "difficulty", "music"})
        if (before[field] != after[field]) out.insert(std::string(field) + " " + after[field].dump());
    auto find = [](const Json& ents, const char* kind) -> const Json* {
        for (const Json& e : ents)
            if (e["kind"] == kind) return &e;
        return nullptr;
    };
    if (!find(ents_before, "BtnHome") && find(ents_after, "BtnHome")) out.insert("menu opened");
    if (before["screen"] != after["screen"]) return out;
    const Json *panel0 = find(ents_before, "PlayerPlay"), *panel1 = find(ents_after, "PlayerPlay");
    if (panel0 && panel1 && panel0->at("fields")["show"] != panel1->at("fields")["show"])
        out.insert(panel1->at("fields")["show"] == 1 ? "panel shown" : "panel hidden");
    const Json *list0 = find(ents_before, "CategoryFun"), *list1 = find(ents_after, "CategoryFun");
    if (list0 && list1 && list0->at("y") != list1->at("y")) out.insert("list scrolled");
    const Json *run0 = find(ents_before, "QuizFun"), *run1 = find(ents_after, "QuizFun");
    if (run0 && run1 && run0->at("fields")["Mini"] != run1->at("fields")["Mini"]) out.insert("answered");
    return out;
}

class Touch : public testing::TestWithParam<TouchCase> {};

TEST_P(Touch, ActsOnItsOneControlAlone) {
    const TouchCase& c = GetParam();
    std::string script = c.setup + "dump state\ndump entities\n" + c.gesture +
                         "frames 2\ndump state\ndump entities\n";
    ScriptRun r = run_script(script, fresh_dir("touch"), 7);
    ASSERT_TRUE(r.ok) << r.err;
    auto out = lines(r.out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(effects(out[0], out[2], out[1], out[3]), c.effects);
}

// Points on screen: the back arrow (48, 48), the title (384, 48), the menu
// button (720, 48); with the list at its top the Football row spans y 287 to
// 457, and the shown panel's play tab x 636 on and y 322 to 512, its switch
// y 528 to 718.
const TouchCase kCases[] = {
    // The top bar and the rest of the screen layer take the touch.
    {"ArrowOverTheListsEnd", kListEnd, "tap 48 48\n", {"screen \"Main\""}},
    {"ArrowOverTheListsTop", kList, "tap 48 48\n", {"screen \"Main\""}},
    {"TitleOverTheListsEnd", kListEnd, "tap 384 48\n", {}},
    {"MenuButtonOverTheListsEnd", kListEnd, "tap 720 48\n", {"menu opened"}},
    {"MenuEntryOverARow", kListEnd + kOpenMenu, "tap 572 154\n", {"screen \"Main\""}},
    {"LogoutEntryOverTheShownPanel", kMain + kOpenPanel + kOpenMenu, "tap 700 350\n", {"screen \"Mode\""}},
    // A plain tap on a row opens it, wherever on the row it falls.
    {"RowsPlayButton", kList, "tap 693 372\n", {"screen \"Difficulty\"", "quiz \"Football\""}},
    {"RowsIcon", kList, "tap 100 372\n", {"screen \"Difficulty\"", "quiz \"Football\""}},
    {"RowAtTheListsEnd", kListEnd, "tap 384 650\n",
     {"screen \"Difficulty\"", "quiz \"Politics & History\""}},
    // A shown panel takes the touches over its tabs; hidden, what lies there acts.
    {"PanelPlayOverARow", kList + kOpenPanel, "tap 706 420\n", {"music 0.0"}},
    {"PanelSwitchOverARow", kList + kOpenPanel, "tap 706 620\n", {"music 2.0"}},
    {"PanelSwitchOverHard", kDifficulty + kOpenPanel, "tap 706 700\n", {"music 2.0"}},
    {"HardWithThePanelHidden", kDifficulty, "tap 706 700\n", {"difficulty \"Hard\""}},
    {"PanelSwitchOverAnswerA", kQuiz + kOpenPanel, "tap 700 705\n", {"music 2.0"}},
    {"AnswerAWithThePanelHidden", kQuiz, "tap 700 705\n", {"answered"}},
    {"PanelPlayOverPlay", kMain + kOpenPanel, "tap 650 500\n", {"music 0.0"}},
    {"PlayWithThePanelHidden", kMain, "tap 650 500\n", {"screen \"Categories\""}},
    // The slide that opens or closes the panel acts on nothing else.
    {"SlideOpenFromPlayToPlay", kMain, "press 640 520\nmove 560 520\nframes 5\nrelease 560 520\n",
     {"panel shown"}},
    {"SlideOpenAlongARow", kList, "press 600 380\nmove 500 380\nframes 3\nrelease 500 380\n",
     {"panel shown"}},
    {"SlideShutAcrossHard", kDifficulty + kOpenPanel,
     "press 500 700\nmove 600 700\nframes 3\nrelease 600 700\n", {"panel hidden"}},
    // A scroll is no tap.
    {"FlickWithinARow", kList, "press 384 960\nframes 4\nrelease 384 860\n", {"list scrolled"}},
    {"FlickAtTheListsEnd", kListEnd, "press 384 700\nframes 4\nrelease 384 600\n", {}},
    {"HoldStillOnARow", kList, "press 384 700\nframes 30\nrelease 384 700\n", {"list scrolled"}},
    // A drag that began on a row leaves it unarmed for a later release there.
    {"ReleaseOverARowADragBeganOn", kList + "press 384 900\nmove 384 1100\nframes 30\nrelease 384 1100\nframes 5\n",
     "press 384 991\nframes 2\nrelease 384 960\n", {}},
    // As designed, a release in the frame right after the press leaves the row
    // armed, and the next tap ending on it acts, wherever it began.
    {"QuickReleaseThenATapEndingOnTheRow", kList,
     "press 384 372\nrelease 384 372\nframes 3\npress 384 460\nframes 2\nrelease 384 440\n",
     {"screen \"Difficulty\"", "quiz \"Football\""}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Touch, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TouchCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace quorl::test
