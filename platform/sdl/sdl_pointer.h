// The one pointer and the keyboard from SDL's events, as the desktop window
// and the browser canvas both receive them: the left mouse button or the
// first finger, the mouse wheel, and the game's keys (sdl_keys.h), Back among
// them.
#pragma once

#include <SDL.h>

#include <deque>

#include "platform/input.h"

namespace quorl {

class SdlPointer {
public:
    // Takes the event when it is the pointer's or a key's; false otherwise.
    bool handle(const SDL_Event& e, SDL_Renderer* renderer);
    // The input of the next frame. A press and a release that arrived in the
    // same frame reach the game in two frames, as a finger would.
    InputFrame next();
    // The Back key from elsewhere (the browser's history).
    void back() { back_ = true; }
    // True while the game holds a press, or one is on its way to it.
    bool pressing() const { return events_.empty() ? down_ : events_.back().down; }
    // Ends the game's press away from every control, so that nothing acts on
    // it: for a release that something drawn over the game took.
    void cancel_press() {
        if (pressing()) events_.push_back({false, -10000, -10000});
    }

private:
    struct Event {
        bool down;
        double x, y;
    };
    void finger(const SDL_TouchFingerEvent& f, Uint32 type, SDL_Renderer* renderer);

    std::deque<Event> events_;
    std::deque<Key> keys_;
    double x_ = 0, y_ = 0, wheel_ = 0;
    bool down_ = false, back_ = false;
    SDL_FingerID finger_id_ = -1;
};

}  // namespace quorl
