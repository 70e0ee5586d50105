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
// 1 to 64 characters of [A-Za-z0-9._-]: devices and leaderboards.
bool valid_key(std::string_view s);
// "p" and 16 lower-case hex digits.
bool valid_player_id(std::string_view s);
// 64 lower-case hex digits.
bool valid_token(std::string_view s);
bool valid_score(double score);

}  // namespace quorl::service
