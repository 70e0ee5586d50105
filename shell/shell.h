// What the scripted driver needs from whichever shell runs the game.
#pragma once

#include <string>

#include "runtime/game.h"

namespace quorl {

class ScriptedServices;

class Shell {
public:
    virtual ~Shell() = default;
    virtual Game& game() = 0;
    // Runs one frame with this input, then delivers the replies that arrived.
    virtual void frame(const InputFrame& input) = 0;
    virtual bool screenshot(const std::string& path) = 0;
    // Resizes the desktop window; false where there is none.
    virtual bool resize_window(int w, int h) { return false; }
    // Runs one frame on the input of the shell's own window (a player's mouse,
    // or a tool's that moves it); false for a shell without a window.
    virtual bool live_frame() { return false; }
    // The scripted services, or null where the real ones run.
    virtual ScriptedServices* services() = 0;
};

}  // namespace quorl
