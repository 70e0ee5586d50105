// How long a player's name may be: at most 24 characters, which fit every
// screen that may show it, counted and cut the same way wherever a name is
// kept, the saved file included.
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

// Bytes of the UTF-8 character that starts at `i`: a well-formed sequence
// whole, or else the one byte alone.
std::size_t char_length(std::string_view s, std::size_t i);

}  // namespace quorl
