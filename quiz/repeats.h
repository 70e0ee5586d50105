// What a bank asks again and again. A run asks 30 of the 50 entries, so
// entries that share their four options, or a subject, meet in most runs:
// the answer shown for one gives the next away, and the run feels samey.
#pragma once

#include <string>
#include <vector>

#include "quiz/question_bank.h"

namespace quorl {

// The most entries of a bank that may share one set of four options, and
// that may name one subject (a title, a name) in their questions.
inline constexpr int kMaxSameOptions = 2;
inline constexpr int kMaxSameSubject = 3;

// One repeat the rule finds: the options of `entries` are one set, or
// `subject` stands in each of their questions.
struct Repeat {
    std::string subject;  // empty for a set of options
    std::vector<int> entries;
    bool operator==(const Repeat&) const = default;
};

// A subject that runs through a bank and tells nothing of any one answer,
// kept with the reason.
struct AllowedSubject {
    const char* bank;
    const char* subject;
    const char* reason;
};
const std::vector<AllowedSubject>& allowed_subjects();

// Every repeat of the bank, allowed or not, options first.
std::vector<Repeat> find_repeats(const QuestionBank& bank);

// Problems "<label> entries N, M, ...: ...", allowed subjects left out; an
// allowed subject that is no longer found over the limit is a problem too.
std::vector<std::string> check_repeats(const std::string& label, const QuestionBank& bank);

}  // namespace quorl
