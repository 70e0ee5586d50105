// The question banks: the shipped ones pass the checker, every broken form is
// caught with the entry named, and draws cover the bank without repeats.
#include <gtest/gtest.h>

#include <set>

#include "platform/content_paths.h"
#include "platform/sdl/sdl_canvas.h"
#include "quiz/content_check.h"
#include "tests/test_world.h"

namespace quorl::test {
namespace {

SdlFonts& real_fonts() {
    static bool init = TTF_Init() == 0;
    static SdlFonts fonts(default_font_dir());
    (void)init;
    return fonts;
}

TEST(Content, ShippedBanksAndPicturesPassTheChecker) {
    ASSERT_TRUE(real_fonts().ok()) << "the Roboto fonts are needed";
    ContentPaths paths = default_content_paths();
    ContentStorage content(paths);
    std::vector<std::string> problems = check_content(content, real_fonts());
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

// A small well-formed bank of 50 text questions, its answers spread evenly.
std::string fixture_bank() {
    std::string text = "[bank]\nname = Football\n";
    for (int n = 1; n <= 50; ++n) {
        std::string k = std::to_string(n);
        const char* right = "ABCD" + (n % 4);
        text += "[" + k + "]\nPicture = 0\nQuestion = Question number " + k + "?\nA = Alpha " + k +
                "\nB = Beta " + k + "\nC = Gamma " + k + "\nD = Delta " + k + "\nCorrectAnswer = " +
                (std::string(1, *right) == "A"   ? "Alpha "
                 : std::string(1, *right) == "B" ? "Beta "
                 : std::string(1, *right) == "C" ? "Gamma "
                                                  : "Delta ") +
                k + "\nNote = made up\n";
    }
    return text;
}

std::string replace(std::string text, const std::string& from, const std::string& to) {
    auto pos = text.find(from);
    EXPECT_NE(pos, std::string::npos) << from;
    return text.replace(pos, from.size(), to);
}

TEST(Content, EachBrokenFormIsCaughtAndNamed) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"correct answer matches nothing", replace(fixture_bank(), "CorrectAnswer = Beta 5\n", "CorrectAnswer = beta 5\n"),
         "entry 5: the correct answer \"beta 5\" matches 0 options"},
        {"two equal options", replace(fixture_bank(), "B = Beta 7\n", "B = Alpha 7\n"),
         "entry 7: two options are the same"},
        {"a '#' in the question", replace(fixture_bank(), "Question number 9?", "Question # 9?"),
         "entry 9: the question holds a '#'"},
        {"duplicate question", replace(fixture_bank(), "Question number 12?", "Question number 11?"),
         "entry 12: the same question as entry 11"},
        {"too long to wrap", replace(fixture_bank(), "Question number 3?", std::string(34, 'W') + " " + std::string(34, 'W') + " " + std::string(34, 'W') + " " + std::string(34, 'W') + " " + std::string(34, 'W')),
         "entry 3: the question wraps to"},
        {"option too wide", replace(fixture_bank(), "D = Delta 20\n", "D = " + std::string(60, 'W') + "\n"),
         "entry 20: option D"},
        {"missing key", replace(fixture_bank(), "Note = made up\n[31]", "[31]"), "entry 30: no Note"},
        {"wrong picture frame", replace(fixture_bank(), "[14]\nPicture = 0", "[14]\nPicture = 77"),
         "picture 77 is not this bank's"},
        {"a huge picture number", replace(fixture_bank(), "[15]\nPicture = 0", "[15]\nPicture = 1e20"),
         "entry 15: Picture must be 0 to 110"},
        {"a huge entry number", fixture_bank() + "[1e300]\nQuestion = Far away?\n",
         "section [1e300] is not an entry number 1 to 50"},
        {"correct place piled on A", [] {
             std::string t = fixture_bank();
             for (int n = 1; n <= 50; ++n) {
                 std::string k = std::to_string(n);
                 for (const char* w : {"Beta ", "Gamma ", "Delta "})
                     if (t.find("CorrectAnswer = " + std::string(w) + k + "\n") != std::string::npos)
                         t = replace(t, "CorrectAnswer = " + std::string(w) + k + "\n", "CorrectAnswer = Alpha " + k + "\n");
             }
             return t;
         }(),
         "option A holds 50 correct answers"},
    };
    PictureAllocation none{"Football", 0, {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        QuestionBank bank = parse_bank(c.text, errors);
        for (const auto& e : check_bank("fixture", bank, &none, real_fonts())) errors.push_back(e);
        bool found = false;
        for (const auto& e : errors) found = found || e.find(c.expected) != std::string::npos;
        std::string all;
        for (const auto& e : errors) all += "\n  " + e;
        EXPECT_TRUE(found) << "expected \"" << c.expected << "\" among:" << all;
    }
    std::vector<std::string> errors;
    QuestionBank good = parse_bank(fixture_bank(), errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(check_bank("fixture", good, &none, real_fonts()).empty());
}

TEST(Content, DrawsAreDistinctAndCoverTheWholeBank) {
    TestWorld w;
    ContentPaths paths = default_content_paths();
    ContentStorage content(paths);
    w.platform.content = &content;
    w.game.rng.fix_seed(2026);
    for (const BankFile& f : kBankFiles) {
        w.game.state.quiz = f.name;
        std::set<int> asked;
        QuestionFields q;
        for (int run = 0; run < 2000; ++run) {
            fun_Questions(w.game, q);
            std::set<int> this_run(q.Order.begin() + 1, q.Order.end());
            ASSERT_EQ(this_run.size(), 30u) << f.name;
            EXPECT_GE(*this_run.begin(), 1);
            EXPECT_LE(*this_run.rbegin(), 50);
            asked.insert(this_run.begin(), this_run.end());
        }
        EXPECT_EQ(asked.size(), 50u) << f.name;
        EXPECT_FALSE(q.Question[50].empty()) << f.name;
    }
}

}  // namespace
}  // namespace quorl::test
