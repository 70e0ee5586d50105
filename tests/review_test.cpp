// The run's questions on Results, and players' reports of them.
#include <gtest/gtest.h>

#include "quiz/question_report.h"
#include "quiz/report_review.h"
#include "quiz/review.h"
#include "tests/quiz_world.h"
#include "tests/script_run.h"
#include "ui/focus.h"

namespace quorl::test {
namespace {

// A run of three questions: the first answered right, the second wrong, the
// third left to its clock; then the run is ended and Results entered.
struct ReviewWorld : QuizWorld {
    ReviewWorld() : QuizWorld("Hard", "Football", 0) {
        answer(true);
        answer(false);
        for (int i = 0; i < 11 * R && run().QuestionId == 3; ++i) frame();
        run().end_run(false);
        frame();
        services.take_calls();
    }
    ReviewCard* card() { return game.first<ReviewCard>(); }
    void tap_kind(Kind k, int n = 1) {
        Entity* e = nullptr;
        int seen = 0;
        for (Entity* live : game.live())
            if (live->kind == k && ++seen == n) e = live;
        ASSERT_TRUE(e && e->visible) << kind_name(k);
        press(e->x + 20, e->y + 20);
        release(e->x + 20, e->y + 20);
    }
    Json calls_of(const char* op) {
        Json out = Json::array();
        for (const Json& c : services.take_calls())
            if (c.value("op", "") == op) out.push_back(c);
        return out;
    }
    // Reports question `q` for the reason `reason` (0 to 3) with the line typed.
    void report(int q, int reason, const std::string& typed) {
        if (!card()) tap_kind(Kind::BtnAnswers);
        while (card()->Question != q) tap_kind(Kind::ReviewNext);
        tap_kind(Kind::ReviewReport);
        tap_kind(Kind::ReviewReason, reason + 1);
        int id = card()->request;
        ASSERT_NE(id, 0);
        services.replies.push_back({Channel::Dialog, {{"id", id}, {"status", true}, {"text", typed}}});
        frame();
    }
};

TEST(Review, TheRunIsRecordedAsAskedOutsideTheSavedProgress) {
    ReviewWorld w;
    ASSERT_EQ(w.game.screen(), Screen::Results);
    ASSERT_TRUE(w.game.run_record);
    const RunRecord& r = *w.game.run_record;
    EXPECT_EQ(r.bank, "Football");
    ASSERT_EQ(r.asked.size(), 4u);  // the fourth was on screen when the run ended
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(r.asked[i].question.empty());
    EXPECT_TRUE(r.asked[0].answered);
    EXPECT_EQ(r.asked[0].given, r.asked[0].correct);
    EXPECT_TRUE(r.asked[1].answered);
    EXPECT_NE(r.asked[1].given, r.asked[1].correct);
    EXPECT_FALSE(r.asked[2].answered);
    EXPECT_FALSE(r.asked[3].answered);
    // Four different entries of the bank, each the one the run drew.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GE(r.asked[i].entry, 1);
        EXPECT_LE(r.asked[i].entry, 50);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(r.asked[i].entry, r.asked[j].entry);
    }
    // Nothing of it is saved progress.
    const std::string& saved = w.storage.files.at("data.ini");
    EXPECT_EQ(saved.find(r.asked[0].question), std::string::npos);
    EXPECT_EQ(w.storage.files.count(kReportsFile), 0u);
    // Play Again starts a record of its own.
    w.tap_kind(Kind::BtnPlayAgain);
    w.frame();
    ASSERT_EQ(w.game.screen(), Screen::Quiz);
    EXPECT_EQ(w.game.run_record->asked.size(), 1u);
}

TEST(Review, TheCardPagesThroughTheRunAndBackClosesItFirst) {
    ReviewWorld w;
    w.game.state.mode = 1;  // a guest sees it too
    w.enter(Screen::Results);
    auto* button = w.game.first(Kind::BtnAnswers);
    ASSERT_TRUE(button && button->visible);
    w.tap_kind(Kind::BtnAnswers);
    ASSERT_TRUE(w.card());
    EXPECT_EQ(w.card()->Question, 1);
    w.tap_kind(Kind::ReviewPrev);
    EXPECT_EQ(w.card()->Question, 4);  // round to the last
    w.tap_kind(Kind::ReviewNext);
    w.tap_kind(Kind::ReviewNext);
    EXPECT_EQ(w.card()->Question, 2);
    EXPECT_EQ(w.game.first(Kind::ReviewNext)->frame(), 0);  // no pressed look left behind
    // A tap on the card beside its buttons, or on Play Again under it, does nothing.
    w.press(400, 1000);
    w.release(400, 1000);
    w.press(600, 855);
    w.release(600, 855);
    EXPECT_EQ(w.game.screen(), Screen::Results);
    EXPECT_EQ(w.card()->Question, 2);
    w.tap_kind(Kind::ReviewReport);
    EXPECT_TRUE(w.card()->choosing);
    EXPECT_FALSE(w.game.first(Kind::ReviewNext)->visible);
    EXPECT_EQ(w.card()->request, 0);  // the tap that showed the reasons chose none
    w.back();
    ASSERT_TRUE(w.card());
    EXPECT_FALSE(w.card()->choosing);
    w.back();
    EXPECT_FALSE(w.card());
    EXPECT_EQ(w.game.screen(), Screen::Results);
    w.back();
    w.frame();
    EXPECT_NE(w.game.screen(), Screen::Results);
}

TEST(Review, TheFocusRingReachesTheButtonAndKeepsToTheOpenCard) {
    ReviewWorld w;
    auto focused = [&] { return w.game.find(w.game.focus)->kind; };
    w.key(Key::Tab);
    for (int i = 0; i < 10 && focused() != Kind::BtnAnswers; ++i) w.key(Key::Tab);
    ASSERT_EQ(focused(), Kind::BtnAnswers);
    w.key(Key::Enter);
    ASSERT_TRUE(w.card());
    w.frame();
    std::vector<Kind> ring;
    for (Entity* e : focus_order(w.game)) ring.push_back(e->kind);
    EXPECT_EQ(ring, (std::vector<Kind>{Kind::ReviewPrev, Kind::ReviewNext, Kind::ReviewReport, Kind::ReviewClose}));
    // The ring went from the button, gone under the card, to "Next".
    EXPECT_EQ(focused(), Kind::ReviewNext);
    w.key(Key::Enter);
    EXPECT_EQ(w.card()->Question, 2);
    w.key(Key::Tab);
    EXPECT_EQ(focused(), Kind::ReviewReport);
    w.key(Key::Enter);
    ASSERT_TRUE(w.card()->choosing);
    w.frame();
    ring.clear();
    for (Entity* e : focus_order(w.game)) ring.push_back(e->kind);
    EXPECT_EQ(ring, (std::vector<Kind>{Kind::ReviewReason, Kind::ReviewReason, Kind::ReviewReason,
                                       Kind::ReviewReason, Kind::ReviewClose}));
    EXPECT_EQ(focused(), Kind::ReviewReason);
    w.key(Key::Enter);
    EXPECT_EQ(w.services.take_calls().back()["op"], "text_input");
    w.key(Key::Back);
    EXPECT_FALSE(w.card()->choosing);
    w.key(Key::Back);
    EXPECT_FALSE(w.card());
    EXPECT_EQ(w.game.screen(), Screen::Results);
}

// Offline the report waits in its file; online it is sent, one at a time,
// and leaves the file once the service has it.
TEST(Review, AReportWaitsOfflineAndIsSentWhenTheServiceIsBack) {
    ReviewWorld w;
    w.game.state.online = 0;
    w.report(2, 0, "The answer is <b>wrong</b>\nreally");
    const RunRecord& r = *w.game.run_record;
    EXPECT_EQ(r.asked[1].reported, "wrong_answer");
    EXPECT_FALSE(w.game.first(Kind::ReviewReport)->visible);  // once a question
    EXPECT_EQ(w.calls_of("report").size(), 0u);
    Json file = Json::parse(w.storage.files.at(kReportsFile));
    ASSERT_EQ(file["reports"].size(), 1u);
    const Json& kept = file["reports"][0];
    EXPECT_EQ(kept["bank"], "Football");
    EXPECT_EQ(kept["entry"], r.asked[1].entry);
    EXPECT_EQ(kept["question"], r.asked[1].question);
    EXPECT_EQ(kept["given"], r.asked[1].given);
    EXPECT_EQ(kept["correct"], r.asked[1].correct);
    EXPECT_EQ(kept["reason"], "wrong_answer");
    EXPECT_EQ(kept["text"], "The answer is <b>wrong</b> really");
    // A question the clock took reports an empty answer.
    w.report(3, 2, "");
    EXPECT_EQ(Json::parse(w.storage.files.at(kReportsFile))["reports"][1]["given"], "");

    // Online, and the service answers: the oldest goes first.
    w.game.state.online = 1;
    w.frame();
    Json sent = w.calls_of("report");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["report"], kept);
    w.frames(5);
    EXPECT_EQ(w.calls_of("report").size(), 0u);  // one at a time
    // A failure keeps it for a later try.
    w.services.replies.push_back({Channel::Social, {{"type", "report_sent"}, {"id", sent[0]["id"]}, {"ok", false}, {"keep", true}}});
    w.frame();
    EXPECT_EQ(Json::parse(w.storage.files.at(kReportsFile))["reports"].size(), 2u);
    w.frames(10);
    EXPECT_EQ(w.calls_of("report").size(), 0u);
    w.frames(30 * R);
    Json again = w.calls_of("report");
    ASSERT_EQ(again.size(), 1u);
    // An answer to another id is not this one's.
    w.services.replies.push_back({Channel::Social, {{"type", "report_sent"}, {"id", 9999}, {"ok", true}}});
    w.frame();
    EXPECT_EQ(Json::parse(w.storage.files.at(kReportsFile))["reports"].size(), 2u);
    w.services.set("game", "reports", "ok");
    w.services.replies.push_back({Channel::Social, {{"type", "report_sent"}, {"id", again[0]["id"]}, {"ok", true}}});
    w.frames(3);
    EXPECT_EQ(w.calls_of("report").size(), 1u);  // the second, answered at once
    EXPECT_EQ(Json::parse(w.storage.files.at(kReportsFile))["reports"].size(), 0u);
}

TEST(Review, ARefusedReportIsDroppedAndACancelledLineReportsNothing) {
    ReviewWorld w;
    w.game.state.online = 1;
    w.services.set("game", "reports", "refuse");
    w.report(1, 3, "x");
    w.frames(2);
    EXPECT_EQ(Json::parse(w.storage.files.at(kReportsFile))["reports"].size(), 0u);
    // Cancelling the text input leaves the question unreported.
    w.tap_kind(Kind::ReviewNext);
    w.tap_kind(Kind::ReviewReport);
    w.tap_kind(Kind::ReviewReason, 2);
    w.services.replies.push_back({Channel::Dialog, {{"id", w.card()->request}, {"status", false}, {"text", "no"}}});
    w.frame();
    EXPECT_FALSE(w.card()->choosing);
    EXPECT_TRUE(w.game.run_record->asked[1].reported.empty());
    EXPECT_TRUE(w.game.first(Kind::ReviewReport)->visible);
}

TEST(Review, WaitingReportsSurviveARestartAndADamagedFileIsKeptAside) {
    ReviewWorld w;
    w.storage.files[kReportsFile] = R"({"reports": [{"bank": "Food", "entry": 12, "question": "Q", "given": "",
        "correct": "A", "reason": "unclear", "text": ""}, "junk", {"bank": 3}]})";
    w.game.state.online = 1;
    w.frame();
    Json sent = w.calls_of("report");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["report"]["bank"], "Food");

    ReviewWorld damaged;
    damaged.storage.files[kReportsFile] = "{not json";
    damaged.game.state.online = 0;
    damaged.report(1, 1, "");
    EXPECT_EQ(damaged.storage.files.at(std::string(kReportsFile) + ".bad"), "{not json");
    EXPECT_EQ(Json::parse(damaged.storage.files.at(kReportsFile))["reports"].size(), 1u);

    // An unreadable file is never written over; the report waits in memory.
    ReviewWorld unreadable;
    unreadable.storage.unreadable.insert(kReportsFile);
    unreadable.game.state.online = 0;
    unreadable.report(1, 1, "");
    EXPECT_EQ(unreadable.storage.files.count(kReportsFile), 0u);
    EXPECT_EQ(unreadable.game.reports->waiting.size(), 1u);
}

TEST(Review, ThePlayersLineIsOneCappedLine) {
    std::string yoruba200, yoruba201;
    for (int i = 0; i < 200; ++i) yoruba200 += "ẹ";
    yoruba201 = yoruba200 + "ẹ";
    struct Case {
        std::string typed, kept;
    } cases[] = {
        {"  plain  ", "plain"},
        {"two\nlines\r\n\tand a tab", "two lines and a tab"},
        {"sep\xE2\x80\xA8" "arated\xE2\x80\xA9" "paras", "sep arated paras"},
        {"nul\x01" "byte\x7F", "nul byte"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"\n\n", ""},
        {yoruba201, yoruba200},
        {"日本語の問題", "日本語の問題"},
        {"<b>markup</b> & all", "<b>markup</b> & all"},
    };
    for (const Case& c : cases) EXPECT_EQ(report_line(c.typed), c.kept) << c.typed;
}

// The script of docs/driver.md: a report from Results reaches the scripted
// game service with the entry as shown.
TEST(Review, TheDriverScriptReportsAQuestionFromResults) {
    const std::string script =
        "service game signed-in 1\nservice game reports ok\nuntil-screen Mode\ntap-kind BtnSign\n"
        "until-screen Main 200\ntap-kind BtnPlay\nuntil-screen Categories 10\nframes 3\ntap-kind CategoryPlay\n"
        "until-screen Difficulty 10\ntap-kind DiffHard\ntap-kind BtnStart\nuntil-screen Quiz 10\n"
        "tap-kind QuizB\nframes 45\nuntil-screen Results 4000\nframes 30\ntap-kind BtnAnswers\n"
        "tap-kind ReviewNext\ntap-kind ReviewReport\ntap-kind ReviewReason 1\ndump calls\n"
        "reply dialog {\"id\": 2, \"status\": true, \"text\": \"The <answer> is wrong\"}\n"
        "frames 2\ndump calls\ndump entities\n";
    std::string dir = fresh_dir("report-script");
    ScriptRun r = run_script(script, dir, 7);
    ASSERT_TRUE(r.ok) << r.err;
    std::vector<Json> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) out.push_back(Json::parse(line));
    ASSERT_EQ(out.size(), 3u);
    auto find = [](const Json& calls, const char* op) {
        for (const Json& c : calls)
            if (c.value("op", "") == op) return c;
        return Json();
    };
    EXPECT_EQ(find(out[0], "text_input")["id"], 2);
    Json report = find(out[1], "report");
    ASSERT_TRUE(report.is_object()) << out[1].dump();
    Json card;
    for (const Json& e : out[2])
        if (e["kind"] == "ReviewCard") card = e["fields"];
    EXPECT_EQ(card["Question"], 2);
    EXPECT_EQ(report["report"]["entry"], card["entry"]);
    EXPECT_EQ(report["report"]["question"], card["question"]);
    EXPECT_EQ(report["report"]["correct"], card["correct"]);
    EXPECT_EQ(report["report"]["reason"], "wrong_answer");
    EXPECT_EQ(report["report"]["text"], "The <answer> is wrong");
    EXPECT_EQ(card["reported"], "wrong_answer");
}

// The studio's export read back: the most reported entries first, each with
// its reasons and notes, and a note of an entry changed since.
TEST(ReportExport, TheMostReportedEntriesComeFirstWithTheirReasons) {
    const std::string text = R"({"reports": [
        {"bank": "Food", "entry": 12, "question": "Q12", "given": "", "correct": "Urhobo", "reason": "unclear", "text": "", "at": 5},
        {"bank": "Music", "entry": 2, "question": "Q2", "given": "x", "correct": "y", "reason": "typo", "text": "the quote", "at": 4},
        {"bank": "Food", "entry": 12, "question": "Q12 old", "given": "Ijaw", "correct": "Urhobo", "reason": "wrong_answer", "text": "<i>no</i>", "at": 3},
        {"bank": "Food", "entry": 12, "question": "Q12 old", "given": "Ijaw", "correct": "Urhobo", "reason": "unclear", "text": "", "at": 2}]})";
    std::string error;
    auto entries = read_report_export(text, error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 2u);
    const EntryReports& food = (*entries)[0];
    EXPECT_EQ(food.bank, "Food");
    EXPECT_EQ(food.entry, 12);
    EXPECT_EQ(food.count, 3);
    EXPECT_EQ(food.question, "Q12");  // as the newest report saw it
    EXPECT_EQ(food.notes, std::vector<std::string>{"<i>no</i>"});
    QuestionBank bank;
    bank.name = "Food";
    bank.entries.resize(12);
    bank.entries[11].Question = "Q12";
    bank.entries[11].CorrectAnswer = "Urhobo";
    QuestionBank music;
    music.name = "Music";
    music.entries.resize(2);
    music.entries[1].Question = "Q2 mended";
    music.entries[1].CorrectAnswer = "y";
    auto lines = report_review_lines(*entries, {bank, music});
    const std::vector<std::string> want = {
        "4 reports of 2 entries, the most reported first",
        "Food entry 12: 3 reports (Wrong answer 1, Unclear 2)",
        "  asked:  \"Q12\"",
        "  answer: \"Urhobo\"",
        "  note:   \"<i>no</i>\"",
        "Music entry 2: 1 report (A typo 1)",
        "  asked:  \"Q2\"",
        "  answer: \"y\"",
        "  note:   \"the quote\"",
        "  edited since: now \"Q2 mended\", answer \"y\"",
    };
    EXPECT_EQ(lines, want);
}

TEST(ReportExport, ABadFileSaysWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"not json", "not JSON"},
        {"[]", "not an export of reports: no \"reports\" list"},
        {R"({"reports": [3]})", "report 1 is not an object"},
        {R"({"reports": [{"bank": "Food", "entry": "12", "reason": "typo", "question": "q", "correct": "a"}]})",
         "report 1 has no entry number"},
        {R"({"reports": [{"bank": "Food", "entry": 12, "reason": "spam", "question": "q", "correct": "a"}]})",
         "report 1 has no known reason"},
        {R"({"reports": [{"entry": 12, "reason": "typo", "question": "q", "correct": "a"}]})", "report 1 has no bank"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(read_report_export(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    auto none = read_report_export(R"({"reports": []})", error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace quorl::test
