#include "platform/sdl/sdl_keys.h"

namespace quorl {

Key key_from_sdl(const SDL_KeyboardEvent& e) {
    if (e.repeat || (e.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) return Key::None;
    Key key = key_from_name(SDL_GetKeyName(e.keysym.sym));
    // The digits by their place on the keyboard, so that layouts whose top
    // row types other signs (AZERTY) still answer with 1 to 4.
    SDL_Scancode code = e.keysym.scancode;
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_4)
        key = Key(int(Key::Digit1) + (code - SDL_SCANCODE_1));
    if (key == Key::Tab && (e.keysym.mod & KMOD_SHIFT)) key = Key::ShiftTab;
    bool released = e.type == SDL_KEYUP;
    if (key == Key::Back) return released ? key : Key::None;
    return released ? Key::None : key;
}

}  // namespace quorl
