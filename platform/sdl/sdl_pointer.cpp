#include "platform/sdl/sdl_pointer.h"

#include "platform/sdl/sdl_keys.h"

namespace quorl {

InputFrame SdlPointer::next() {
    InputFrame in;
    if (!events_.empty()) {
        Event e = events_.front();
        events_.pop_front();
        x_ = e.x, y_ = e.y;
        in.pressed = e.down && !down_;
        in.released = !e.down && down_;
        down_ = e.down;
    }
    in.x = x_, in.y = y_;
    in.down = down_;
    in.back = back_;
    back_ = false;
    if (!keys_.empty()) in.key = keys_.front(), keys_.pop_front();
    in.wheel = wheel_;
    wheel_ = 0;
    return in;
}

bool SdlPointer::handle(const SDL_Event& e, SDL_Renderer* renderer) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as their own finger events.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                events_.push_back({e.type == SDL_MOUSEBUTTONDOWN, double(e.button.x),
                                   double(e.button.y)});
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && events_.empty())
                x_ = e.motion.x, y_ = e.motion.y;
            return true;
        case SDL_MOUSEWHEEL:
            wheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: finger(e.tfinger, e.type, renderer); return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (Key key = key_from_sdl(e.key); key != Key::None) keys_.push_back(key);
            return true;
        default: return false;
    }
}

// The first finger is the pointer; the others are ignored.
void SdlPointer::finger(const SDL_TouchFingerEvent& f, Uint32 type, SDL_Renderer* renderer) {
    if (type == SDL_FINGERDOWN && finger_id_ < 0) finger_id_ = f.fingerId;
    if (f.fingerId != finger_id_) return;
    // With a logical size set, SDL gives a finger's place as a fraction of
    // the letterboxed design space itself.
    int lw, lh;
    SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    if (lw == 0 || lh == 0) SDL_GetRendererOutputSize(renderer, &lw, &lh);
    double lx = f.x * lw, ly = f.y * lh;
    if (type == SDL_FINGERMOTION) {
        if (events_.empty()) x_ = lx, y_ = ly;
        return;
    }
    events_.push_back({type == SDL_FINGERDOWN, lx, ly});
    if (type == SDL_FINGERUP) finger_id_ = -1;
}

}  // namespace quorl
