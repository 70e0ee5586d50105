// The keyboard's SDL events as the game's keys: one small mapping that every
// shell built on SDL (the desktop window, the browser canvas) uses alike.
#pragma once

#include <SDL.h>

#include "platform/keys.h"

namespace quorl {

// The game's key for one SDL key event, or None. Back acts on its release,
// as a phone's Back key does; every other key on its first press, never on
// the repeats of a held key. A key held with Ctrl, Alt or the logo key is the
// desktop's, not the game's.
Key key_from_sdl(const SDL_KeyboardEvent& e);

}  // namespace quorl
