// The player's name as the game keeps it: at most 24 characters, which fit
// every screen that may show it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorl {

// The longest name, in characters (UTF-8 code points), that the game keeps.
// Every place a name enters (a form, a game service, the saved file) cuts it
// to this with capped_name.
inline constexpr std::size_t kMaxNameChars = 24;

// Characters in a name. A byte that does not start a well-formed UTF-8
// sequence counts as one character, so no text of N bytes has more than N.
std::size_t name_chars(std::string_view name);

// The name cut to at most kMaxNameChars characters, never inside a character.
std::string capped_name(std::string_view name);

// A name as the game keeps it wherever it comes from: well-formed UTF-8 (a
// stray byte becomes U+FFFD), each control character (a newline, a NUL) a
// space, no blanks at either end, and capped. It is what the game service
// keeps of a name too, so a kept name comes back from it exactly. Empty when
// nothing is left.
std::string kept_name(std::string_view text);

}  // namespace quorl
