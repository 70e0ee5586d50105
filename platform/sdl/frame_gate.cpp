#include "platform/sdl/frame_gate.h"

#include <cstdlib>
#include <cstring>

namespace quorl {

FrameGate::FrameGate() {
    const char* every = std::getenv("QUORL_DRAW_EVERY_FRAME");
    every_frame_ = every && *every && std::strcmp(every, "0") != 0;
}

bool FrameGate::must_draw(const DrawList& frame, const DrawList& shown) {
    bool draw = forced_ || every_frame_;
    forced_ = false;
    for (auto& changed : sources_) draw = changed() || draw;
    return draw || !(frame == shown);
}

SDL_Texture* PictureWatch::picture(ImageId handle, int& w, int& h) {
    w = h = 0;
    SDL_Texture* t = source_.picture(handle, w, h);
    if (!t) w = h = 0;
    for (const Seen& s : seen_)
        if (s.handle == handle) return t;
    seen_.push_back({handle, t, w, h});
    return t;
}

bool PictureWatch::changed() {
    bool changed = false;
    for (const Seen& s : seen_) {
        int w = 0, h = 0;
        SDL_Texture* t = source_.picture(s.handle, w, h);
        if (!t) w = h = 0;
        changed = changed || t != s.texture || w != s.w || h != s.h;
    }
    return changed;
}

}  // namespace quorl
