// The note the window shows when the game opens a link: what opened in the
// browser, or that nothing could, with the link so that the player can type
// it. It sits below the top bar over the game and the banner, under any
// card, takes no input and goes by itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/desktop/desktop_clients.h"

namespace quorl {

class LinkNoteLayer {
public:
    explicit LinkNoteLayer(TextMeasure& measure) : measure_(measure) {}

    // Shown at once, in place of any note still showing.
    void show(const LinkNote& note);
    bool showing() const { return left_ > 0; }
    // Once a frame.
    void step() {
        if (left_ > 0) --left_;
    }
    void draw(Canvas& canvas);

    // How long a note stays, in frames: one that something opened, and one
    // that nothing could, which the player may need to read the link from.
    static constexpr int kOpenedFrames = 240, kFailedFrames = 600;
    static constexpr int kMaxLinkLines = 3;
    // The note's text, and the link's lines as drawn.
    const std::string& headline() const { return headline_; }
    const std::vector<std::string>& link_lines() const { return link_lines_; }

private:
    TextMeasure& measure_;
    std::string headline_;
    std::vector<std::string> link_lines_;
    int head_lines_ = 1;
    bool failed_ = false;
    int left_ = 0;
};

}  // namespace quorl
