// Answers given away: a question that names the correct answer of another
// entry of its bank, or its own. A run asks 30 of the 50 entries, so any two
// entries meet in about a third of runs.
#pragma once

#include <string>
#include <vector>

#include "quiz/question_bank.h"

namespace quorl {

// One question naming one entry's answer; `answer` equals `question` when the
// question holds its own answer.
struct GiveAway {
    int question;
    int answer;
    bool operator==(const GiveAway&) const = default;
};

// A pair the rule finds that gives nothing away, kept with the reason.
struct AllowedGiveAway {
    const char* bank;
    GiveAway pair;
    const char* reason;
};
const std::vector<AllowedGiveAway>& allowed_give_aways();

// Every pair of the bank, allowed or not.
std::vector<GiveAway> find_give_aways(const QuestionBank& bank);

// Problems "<label> entry N: ...", allowed pairs left out; an allowed pair
// that is no longer found is a problem too, so the list stays honest.
std::vector<std::string> check_give_aways(const std::string& label, const QuestionBank& bank);

}  // namespace quorl
