// Whether the desktop draws and presents a frame. The game runs every frame
// and draws it into a DrawList; that list decides: a frame whose list is the
// one on screen is not drawn again. What changes the window's pixels without
// changing the list joins the gate as a source asked every frame (the
// banner, an open card, a picture from a link that arrives after it was
// drawn as nothing) or forces the next frame (an expose, a resize, a focus
// change, any input).
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sdl/sdl_canvas.h"

namespace quorl {

class FrameGate {
public:
    // QUORL_DRAW_EVERY_FRAME=1 draws every frame whole, as a check that
    // skipping changes nothing.
    FrameGate();

    // `changed` is asked once every frame, whatever the others answer.
    void join(std::function<bool()> changed) { sources_.push_back(std::move(changed)); }
    // The next frame is drawn whole, whatever its list.
    void force() { forced_ = true; }
    // Whether this frame's list is to be drawn, `shown` being the list on
    // screen. Asks every source.
    bool must_draw(const DrawList& frame, const DrawList& shown);
    bool draws_every_frame() const { return every_frame_; }

private:
    std::vector<std::function<bool()>> sources_;
    bool forced_ = true;  // the first frame
    bool every_frame_ = false;
};

// The pictures from links as the canvas last drew them. A picture that was
// drawn as nothing because it had not arrived, or one let go or replaced
// since, draws otherwise from the same list: changed() says so.
class PictureWatch final : public PictureSource {
public:
    explicit PictureWatch(PictureSource& source) : source_(source) {}
    // Before a frame is drawn: forgets the last frame's pictures.
    void begin_draw() { seen_.clear(); }
    SDL_Texture* picture(ImageId handle, int& w, int& h) override;
    bool changed();

private:
    struct Seen {
        ImageId handle;
        SDL_Texture* texture;
        int w, h;
    };
    PictureSource& source_;
    std::vector<Seen> seen_;
};

}  // namespace quorl
