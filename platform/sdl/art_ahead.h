// Which art to have ready on each screen, by the names of the art catalogue:
// what the screens a player can go to next draw as they open, nearest
// first. A name missing here costs only a slower first frame, never a wrong
// picture: art not ready is rasterised when it is drawn.
#pragma once

#include <string_view>
#include <vector>

namespace quorl {

struct AheadArt {
    constexpr AheadArt(const char* n, int f = 0) : name(n), frames(f) {}
    std::string_view name;
    int frames;  // its first this many frames; 0 for all of them
};

const std::vector<AheadArt>& art_ahead(std::string_view screen);

}  // namespace quorl
