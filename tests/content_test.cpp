// The question banks: the shipped ones pass the checker, every broken form is
// caught with the entry named, and draws cover the bank without repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "categories/category_list.h"
#include "platform/content_paths.h"
#include "platform/sdl/sdl_canvas.h"
#include "quiz/content_check.h"
#include "quiz/give_aways.h"
#include "quiz/repeats.h"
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
std::string fixture_bank(const std::string& name = "Fixture") {
    std::string text = "[bank]\nname = " + name + "\n";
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
        {"question names another entry's answer", replace(fixture_bank(), "Question number 9?", "After Gamma 10, question 9?"),
         "entry 9: the question names \"Gamma 10\", the answer of entry 10"},
        {"question holds its own answer", replace(fixture_bank(), "Question number 5?", "Is it Beta 5?"),
         "entry 5: the question holds its own answer \"Beta 5\""},
        {"an allowed pair no longer found", fixture_bank(allowed_give_aways().front().bank),
         "the allowed pair of entries " + std::to_string(allowed_give_aways().front().pair.question) + " and " +
             std::to_string(allowed_give_aways().front().pair.answer) + " is no longer found"},
        {"an allowed subject no longer found", fixture_bank(allowed_subjects().front().bank),
         std::string("the allowed subject \"") + allowed_subjects().front().subject + "\" is no longer"},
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

// A bank file that cannot be read whole, in each way that happens.
TEST(Content, ABankDamagedInAnyWayFailsTheChecksForPlay) {
    ContentPaths paths = default_content_paths();
    ContentStorage content(paths);
    const BankFile& football = kBankFiles[0];
    std::string whole = *content.read(football.file);
    std::size_t last_answer = whole.rfind("CorrectAnswer = ");
    struct Case {
        const char* what;
        std::optional<std::string> text;
        std::string expected;  // "" for a bank that may be played
    } cases[] = {
        {"whole", whole, ""},
        {"missing", std::nullopt, "file missing"},
        {"empty", "", "entry 1: no Picture"},
        {"cut in half", whole.substr(0, whole.size() / 2), "no Note"},
        {"cut inside the last correct answer", whole.substr(0, last_answer + 18), "entry 50: no Note"},
        {"another category's bank", replace(whole, "name = Football", "name = Food"), "[bank] name is \"Food\""},
        {"an empty correct answer", replace(whole, "CorrectAnswer = Spain", "CorrectAnswer ="), ": an empty text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestionBank bank;
        std::vector<std::string> problems = check_bank_for_play(football, c.text, bank);
        if (c.expected.empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        ASSERT_FALSE(problems.empty());
        bool found = false;
        for (const auto& p : problems) found = found || p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "first problem: " << problems.front();
    }
}

// A damaged bank among the shipped ones: the game says so once at start-up,
// offers that category nowhere, and every other one plays.
TEST(Content, ADamagedBankIsNotOfferedAndTheOthersPlay) {
    TestWorld w;
    MemoryStorage damaged;
    for (const BankFile& f : kBankFiles) damaged.files[f.file] = *w.content.read(f.file);
    std::string& food = damaged.files["questions/food.ini"];
    food = food.substr(0, food.size() * 2 / 3);  // cut short
    damaged.files["questions/nollywood.ini"] = "";
    w.platform.content = &damaged;
    w.game.start(Screen::Splash);
    while (w.game.screen() != Screen::Mode) w.frame();
    std::vector<std::string> logged;
    for (const Json& c : w.services.take_calls())
        // The banner's own lines aside.
        if (c["service"] == "log" && c["line"] != "Add banner" &&
            c["line"].get<std::string>().rfind("Moving banner: ", 0) != 0)
            logged.push_back(c["line"]);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].rfind("Question bank \"Food\" (questions/food.ini) is damaged and not offered: ", 0), 0u)
        << logged[0];
    EXPECT_NE(logged[1].find("\"Nollywood\""), std::string::npos) << logged[1];

    w.enter(Screen::Categories);
    w.frame();
    std::set<std::string> offered;
    for (Entity* e : w.game.live())
        if (e->kind == Kind::CategoryPlay) offered.insert(static_cast<CategoryPlay*>(e)->Quiz);
    EXPECT_EQ(offered, (std::set<std::string>{"Easter Special", "Football", "Politics & History"}));
    for (Entity* e : w.game.live())
        if (auto* row = e->kind == Kind::Category ? static_cast<Category*>(e) : nullptr) {
            bool broken = row->Quiz == "Food" || row->Quiz == "Nollywood";
            EXPECT_EQ(row->damaged, broken) << row->Quiz;
            // Nor can a damaged row be unlocked.
            if (broken) {
                EXPECT_EQ(row->unlock, 0u) << row->Quiz;
            }
        }
    for (const BankFile& f : kBankFiles) {
        bool broken = std::string(f.name) == "Food" || std::string(f.name) == "Nollywood";
        EXPECT_EQ(find_bank(w.game, f.name) == nullptr, broken) << f.name;
    }
}

// What a question may say without giving another entry's answer away, and
// what it may not: entry 10's answer is "Gamma 10" unless a case sets it.
TEST(Content, GiveAwaysAreWholeWordsAndSpareWhatTellsNothing) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        bool given_away;
    } cases[] = {
        {"named, in other case", {{"Question number 9?", "Was it gamma 10?"}}, true},
        {"inside a longer number", {{"Question number 9?", "Was it Gamma 100?"}}, false},
        {"beside a wrong option of that entry", {{"Question number 9?", "Gamma 10 or Alpha 10?"}}, false},
        {"in three questions", {{"Question number 9?", "Gamma 10?"}, {"Question number 8?", "Gamma 10!"},
                                {"Question number 7?", "Gamma 10."}}, true},
        {"in four questions, a word of the whole bank", {{"Question number 9?", "Gamma 10?"}, {"Question number 8?", "Gamma 10!"},
                                {"Question number 7?", "Gamma 10."}, {"Question number 6?", "Gamma 10;"}}, false},
        {"a short word", {{"C = Gamma 10\n", "C = Aba\n"}, {"CorrectAnswer = Gamma 10\n", "CorrectAnswer = Aba\n"},
                          {"Question number 9?", "Which club of Aba?"}}, false},
        {"a short number", {{"C = Gamma 10\n", "C = 36\n"}, {"CorrectAnswer = Gamma 10\n", "CorrectAnswer = 36\n"},
                            {"Question number 9?", "Which of the 36 states?"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = fixture_bank();
        for (const auto& [from, to] : c.edits) text = replace(text, from, to);
        std::vector<std::string> errors;
        QuestionBank bank = parse_bank(text, errors);
        ASSERT_TRUE(errors.empty());
        std::vector<GiveAway> found = find_give_aways(bank);
        bool entry_10 = std::any_of(found.begin(), found.end(),
                                    [](GiveAway g) { return g.answer == 10 && g.question != 10; });
        EXPECT_EQ(entry_10, c.given_away);
    }
}

// What a bank may repeat and what it may not: one set of four options for
// two entries, one name in three questions.
TEST(Content, RepeatsOfOptionsAndNamesAreFoundWhole) {
    auto same_options = [](int n) {
        std::string k = std::to_string(n);
        return std::vector<std::pair<std::string, std::string>>{
            {"A = Alpha " + k + "\n", "A = Udu\n"}, {"B = Beta " + k + "\n", "B = Ogene\n"},
            {"C = Gamma " + k + "\n", "C = Ekwe\n"}, {"D = Delta " + k + "\n", "D = Oja\n"},
            {"CorrectAnswer = " + std::string(n % 4 == 1 ? "Beta " : n % 4 == 2 ? "Gamma " : n % 4 == 3 ? "Delta " : "Alpha ") + k + "\n",
             "CorrectAnswer = Udu\n"}};
    };
    auto asks = [](std::initializer_list<std::pair<int, const char*>> questions) {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto [n, q] : questions) out.push_back({"Question number " + std::to_string(n) + "?", q});
        return out;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        std::vector<Repeat> expected;
    } cases[] = {
        {"one set of options twice", [&] { auto e = same_options(3); auto f = same_options(9); e.insert(e.end(), f.begin(), f.end()); return e; }(), {}},
        {"one set of options three times", [&] { auto e = same_options(3); for (int n : {9, 20}) { auto f = same_options(n); e.insert(e.end(), f.begin(), f.end()); } return e; }(),
         {{"", {3, 9, 20}}}},
        {"a name in three questions", asks({{4, "Who directed Lionheart?"}, {5, "When was Lionheart made?"}, {6, "Where is Lionheart set?"}}), {}},
        {"a name in four, one opening its question",
         asks({{4, "Who directed Lionheart?"}, {5, "When was Lionheart made?"}, {6, "Where is Lionheart set?"},
               {7, "Lionheart was entered for which award?"}}),
         {{"Lionheart", {4, 5, 6, 7}}}},
        {"a possessive ends a name; a name joins with of",
         asks({{1, "Kunle Afolayan's October 1?"}, {2, "Who won the Africa Cup of Nations?"}, {3, "Kunle Afolayan's Anikulapo?"},
               {4, "When did Kunle Afolayan start?"}, {5, "Kunle Afolayan's father?"}, {6, "The Africa Cup of Nations in Lagos?"}}),
         {{"Kunle Afolayan", {1, 3, 4, 5}}}},
        {"the scene is no name", asks({{4, "In Nigeria?"}, {5, "Was Nigeria first?"}, {6, "Nigeria's best?"}, {7, "Where in Nigeria?"}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = fixture_bank();
        for (const auto& [from, to] : c.edits) text = replace(text, from, to);
        std::vector<std::string> errors;
        QuestionBank bank = parse_bank(text, errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(find_repeats(bank), c.expected);
    }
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
