// The keys the game answers to, as the shells hand them over: one key a
// frame, already freed of the platform's own codes.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorl {

enum class Key : std::uint8_t {
    None,
    Digit1, Digit2, Digit3, Digit4,  // the keypad's too
    A, B, C, D,
    Tab, ShiftTab,
    Up, Down, Left, Right,
    Enter,  // Return or the keypad's Enter
    Space,
    M,
    Back,        // Escape, Backspace, the Android Back key
    FullScreen,  // F11
};

// A key by its SDL key name ("Return", "Escape", "Keypad 1", "A" or "a"),
// plus "Shift+Tab" and "Enter"; None for a key the game does not use.
Key key_from_name(std::string_view name);
// The SDL key name of a key ("Return" for Enter).
std::string_view key_name(Key key);

}  // namespace quorl
