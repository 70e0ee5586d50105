// The player's progress in "data.ini", read once at start-up and rewritten
// whole at each save.
#pragma once

#include <cstddef>

#include "runtime/save_text.h"

namespace quorl {

class Game;

inline constexpr const char* kSaveFile = "data.ini";
// Far above any real save (about 4 KB); a larger file is not read at all.
inline constexpr std::size_t kMaxSaveBytes = 1 << 20;

// Writes every saved field; a save that cannot be written keeps the old file,
// and the first such save of a run tells the player. Nothing is written in a
// run whose load found a file it could not read.
void fun_save(Game& game);
// Overlays the saved fields; a missing key keeps the field's current value.
// A file that is there but cannot be read is left as it is for the whole run,
// and the player is told once.
void fun_load(Game& game);

}  // namespace quorl
