// The art's rasters, made off the frame thread: an image frame is
// rasterised at its output size and trimmed to the pixels it really covers,
// and a worker rasterises ahead what the game will draw soon, so that
// entering a screen finds its art ready. Textures are the frame thread's
// business: this side only ever makes CPU surfaces.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorl {

// One image frame's raster, trimmed of its fully transparent margins.
struct ArtRaster {
    SDL_Surface* surface = nullptr;  // the kept part; null when nothing shows or it failed
    int full_w = 0, full_h = 0;      // the untrimmed raster, in pixels
    SDL_Rect kept{0, 0, 0, 0};       // where the kept part lies in it
    bool opaque = false;             // every kept pixel is fully opaque
    // Otherwise, the largest box of the kept part whose pixels are all fully
    // opaque, when it is a good share of it; else empty.
    SDL_Rect core{0, 0, 0, 0};
    bool loaded = false;             // the file was read and decoded
};

// The largest box of fully opaque pixels in a 32-bit surface with alpha
// (empty when there is none).
SDL_Rect opaque_core(const SDL_Surface* s);

// Reads and rasterises one art file (SVG at pw x ph pixels, or a bitmap at
// its own size) and, unless told not to, trims it. Any thread.
ArtRaster rasterise_art(const std::string& path, int pw, int ph, bool trim = true);
// Trims a raster of its own: takes the surface, keeping a pixel of
// transparent margin so that filtering at the edges stays as it was.
ArtRaster trim_raster(SDL_Surface* full, bool trim = true);
void free_raster(ArtRaster& r);

// Rasterises art ahead on a thread of its own, in the order asked.
class RasterAhead {
public:
    struct Job {
        std::uint64_t key = 0;  // the caller's name for the frame
        std::string path;
        int pw = 0, ph = 0;
        bool trim = true;
    };
    RasterAhead();
    ~RasterAhead();
    RasterAhead(const RasterAhead&) = delete;
    RasterAhead& operator=(const RasterAhead&) = delete;

    // Replaces what is still to do; what is done stays to be taken.
    void plan(std::vector<Job> jobs);
    // Puts jobs before everything else still to do, unless planned already.
    void hurry(std::vector<Job> jobs);
    // A finished raster of key at pw x ph, handed over; false while there is
    // none. One being made just then is waited for, as the quickest way to it.
    bool take(std::uint64_t key, int pw, int ph, ArtRaster& out);
    // Any one finished raster, handed over with its job; false when none is ready.
    bool take_any(Job& job, ArtRaster& out);
    // Stops rasterising key, wanted now by the frame thread.
    void forget(std::uint64_t key);
    // Jobs left to do or finished but not taken.
    std::size_t pending() const;
    // Waits until every job planned is done (tests, and nothing else).
    void wait_idle();

private:
    void run();
    void clear_done();
    bool known(const Job& job) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_, made_;
    std::deque<Job> todo_;
    std::map<std::uint64_t, std::pair<Job, ArtRaster>> done_;
    bool busy_ = false;
    Job running_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace quorl
