// The text of "data.ini": sections "Player" and "Categories", 159 keys.
#pragma once

#include <string>
#include <string_view>

#include "runtime/game_state.h"

namespace quorl {

// The file's text for a state, and the overlay of a file's text on a state.
// The overlay takes a key from its own section, or by its name alone when its
// section header is damaged or missing (no key name is in both sections). A
// value the game could never have written keeps the field's current value.
std::string save_text(const GameState& s);
void load_text(GameState& s, std::string_view bytes);

// Text values are stored so that no byte of them can end a line or start a
// section, key or comment: such bytes are written as %XX.
std::string encode_text_value(std::string_view raw);
std::string decode_text_value(std::string_view stored);

}  // namespace quorl
