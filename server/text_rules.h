// What the service accepts from a client: names, ids, boards, scores. Each
// check says yes or no and never repairs; a refused value changes nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorl::service {

inline constexpr int kNameMaxChars = 24;
inline constexpr double kScoreMax = 2100;  // seven categories of at most 300 points

bool valid_utf8(std::string_view s);
// Code points in valid UTF-8 text.
std::size_t count_chars(std::string_view s);
// The name with blanks trimmed from both ends, or nothing when it breaks a
// rule: 1 to 24 characters, valid UTF-8, no control characters, no markup
// (a '<' that starts a tag). Pages escape every name all the same.
std::optional<std::string> clean_name(std::string_view raw);
// Free text of the usage events (category, label): 1 to 64 characters, valid
// UTF-8, no control characters.
bool valid_event_text(std::string_view s);
// A report of a question. Its texts are what the game showed: the bank's name
// (as an event text), the question (1 to 600 characters), the answer given
// (empty when time ran out) and the right one (0 to 200 each), all without
// control characters. The reason is one of kReportReasons. The player's own
// line is 0 to kReportTextMaxChars characters on one line (no control
// characters, no line or paragraph separator); markup in any of them is kept
// as text, and pages escape it.
inline constexpr int kReportTextMaxChars = 200;
inline constexpr int kReportEntryMax = 999;
inline constexpr const char* kReportReasons[] = {"wrong_answer", "unclear", "typo", "other"};
bool valid_report_reason(std::string_view s);
bool valid_report_question(std::string_view s);
bool valid_report_answer(std::string_view s);
bool valid_report_text(std::string_view s);
// 1 to 64 characters of [A-Za-z0-9._-]: devices and leaderboards.
bool valid_key(std::string_view s);
// "p" and 16 lower-case hex digits.
bool valid_player_id(std::string_view s);
// 64 lower-case hex digits.
bool valid_token(std::string_view s);
bool valid_score(double score);

}  // namespace quorl::service
