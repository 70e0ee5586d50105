// The question banks: fifty four-choice entries for each category, shipped as
// plain files under content/questions/.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/interfaces.h"

namespace quorl {

class Game;

inline constexpr int kBankEntries = 50;
inline constexpr int kRunQuestions = 30;
inline constexpr int kPictureFrames = 110;

struct QuestionEntry {
    int Picture = 0;
    std::string Question, CorrectAnswer, A, B, C, D;
    std::string Note;  // what the fact rests on; never shown
};

struct QuestionBank {
    std::string name;
    std::vector<QuestionEntry> entries;  // entry n at index n - 1
};

// Each bank's key and the file it ships in.
struct BankFile {
    const char* name;
    const char* file;
};
extern const std::array<BankFile, 7> kBankFiles;

// Reads a bank file; a problem with its form goes into `errors`.
QuestionBank parse_bank(const std::string& text, std::vector<std::string>& errors);

// The banks of one run: those that passed the checks for play, by category.
struct QuestionBanks {
    std::map<std::string, QuestionBank> playable;
};

// Reads and checks the seven banks, once a run (at start-up); a damaged one is
// not offered, and the debug log gets one line naming it and why.
void check_banks(Game& game);

// The bank of a category, or null when it is damaged or unknown.
const QuestionBank* find_bank(Game& game, const std::string& name);

// The loaded bank and the run's draw order, held by the run's controller,
// indexed as the game counts: entries 1 to 50, questions 1 to 30.
struct QuestionFields {
    std::array<int, kBankEntries + 1> Picture{};
    std::array<std::string, kBankEntries + 1> Question, CorrectAnswer, A, B, C, D;
    std::array<int, kRunQuestions + 1> Order{};
};

// Loads the bank named by `quiz` and draws 30 distinct entries in random order.
void fun_Questions(Game& game, QuestionFields& into);

}  // namespace quorl
