// What a shell hands the game for one frame: the pointer, the Back key and
// the keyboard, already freed of the platform's own events.
#pragma once

#include "platform/keys.h"

namespace quorl {

// The pointer, the Back key and the keyboard as the shell saw them for one
// frame, in design units.
struct InputFrame {
    double x = 0, y = 0;
    bool pressed = false;   // went down in this frame
    bool released = false;  // went up in this frame
    bool down = false;      // is down (false in the frame it went up)
    bool back = false;      // the device's Back key was released in this frame
    double wheel = 0;       // mouse-wheel notches, away from the player positive
    Key key = Key::None;    // the keyboard's key of this frame
};

}  // namespace quorl
