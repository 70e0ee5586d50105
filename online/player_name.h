// The player's name as the game keeps it from whatever a player types or a
// game service hands over.
#pragma once

#include <string>
#include <string_view>

#include "runtime/name_length.h"

namespace quorl {

// A name as the game keeps it wherever it comes from: well-formed UTF-8 (a
// stray byte becomes U+FFFD), each control character (a newline, a NUL) a
// space, no blanks at either end, and capped. It is what the game service
// keeps of a name too, so a kept name comes back from it exactly. Empty when
// nothing is left.
std::string kept_name(std::string_view text);

}  // namespace quorl
