// The content checker: every rule of the question banks and their pictures
// that a machine can check, with a message naming the bank and entry.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/interfaces.h"
#include "quiz/question_bank.h"

namespace quorl {

// The picture frames each bank uses: frame -> number of entries.
struct PictureAllocation {
    const char* bank;
    int entries_with_picture;
    std::vector<std::pair<int, int>> frames;
};
const std::vector<PictureAllocation>& picture_allocation();

// Problems of one bank, each "<label> entry N: ...".
std::vector<std::string> check_bank(const std::string& label, const QuestionBank& bank,
                                    const PictureAllocation* allocation, TextMeasure& measure);

// Problems of all seven banks and the 110 pictures, read from `content`.
std::vector<std::string> check_content(Storage& content, TextMeasure& measure);

// The widest an option may be, in Roboto 24 units, to fit its answer button.
inline constexpr double kOptionWidth = 520;

}  // namespace quorl

namespace quorl {

// Problems that keep the game from offering a bank read from `file` (none when
// it may be played); `bank` receives what was read.
std::vector<std::string> check_bank_for_play(const BankFile& file, const std::optional<std::string>& text,
                                             QuestionBank& bank);

}  // namespace quorl
