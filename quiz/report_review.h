// The studio's side of players' reports: an export of the service's reports
// (GET /studio/reports.json) read back into the entries to look at first.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quiz/question_bank.h"

namespace quorl {

struct EntryReports {
    std::string bank;
    int entry = 0;
    int count = 0;
    std::vector<std::pair<std::string, int>> reasons;  // by the card's order
    std::string question, correct;  // as the newest report saw them
    std::vector<std::string> notes;
};

// The export's entries, most reported first (then by bank and entry); or
// nothing, with `error` saying what is wrong with the text.
std::optional<std::vector<EntryReports>> read_report_export(const std::string& json_text, std::string& error);

// The lines to print: each entry with its count and reasons, its question and
// answer as reported, the players' notes, and whether the bank has changed
// the entry since (when `banks` has it).
std::vector<std::string> report_review_lines(const std::vector<EntryReports>& entries,
                                             const std::vector<QuestionBank>& banks);

}  // namespace quorl
