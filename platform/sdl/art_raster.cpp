#include "platform/sdl/art_raster.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace quorl {

namespace {

bool is_svg(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
}

// The smallest box holding every pixel with any alpha, or an empty one.
SDL_Rect alpha_box(const SDL_Surface* s) {
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    const Uint32 amask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x)
            if (row[x] & amask) {
                first = x;
                break;
            }
        if (first < 0) continue;
        for (int x = s->w - 1; x >= first; --x)
            if (row[x] & amask) {
                last = x;
                break;
            }
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = y;
    }
    if (x1 < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool all_opaque(const SDL_Surface* s) {
    const Uint32 amask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & amask) != amask) return false;
    }
    return true;
}

}  // namespace

// Row by row, each column's run of opaque pixels ending there is a bar; the
// largest box is the largest rectangle under some row's bars (found with a
// stack of rising bars).
SDL_Rect opaque_core(const SDL_Surface* s) {
    const Uint32 amask = s->format->Amask;
    std::vector<int> height(std::size_t(s->w) + 1, 0);  // the last stays 0
    std::vector<int> rising;
    rising.reserve(height.size());
    SDL_Rect best{0, 0, 0, 0};
    long best_area = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) height[x] = (row[x] & amask) == amask ? height[x] + 1 : 0;
        rising.clear();
        for (int x = 0; x <= s->w; ++x) {
            while (!rising.empty() && height[rising.back()] >= height[x]) {
                const int h = height[rising.back()];
                rising.pop_back();
                const int left = rising.empty() ? 0 : rising.back() + 1;
                if (long(h) * (x - left) > best_area) {
                    best_area = long(h) * (x - left);
                    best = SDL_Rect{left, y - h + 1, x - left, h};
                }
            }
            rising.push_back(x);
        }
    }
    return best;
}

void free_raster(ArtRaster& r) {
    if (r.surface) SDL_FreeSurface(r.surface);
    r.surface = nullptr;
}

ArtRaster trim_raster(SDL_Surface* full, bool trim) {
    ArtRaster r;
    if (!full) return r;
    r.loaded = true;
    r.full_w = full->w, r.full_h = full->h;
    // Trimming reads alpha a 32-bit pixel at a time.
    if (full->format->BytesPerPixel != 4 || full->format->Amask == 0) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(full, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(full);
        if (!(full = conv)) return r;
    }
    SDL_Rect box = trim ? alpha_box(full) : SDL_Rect{0, 0, full->w, full->h};
    if (box.w == 0) {
        SDL_FreeSurface(full);
        return r;
    }
    // A pixel of margin, where there is room for it.
    int x0 = std::max(0, box.x - 1), y0 = std::max(0, box.y - 1);
    int x1 = std::min(full->w, box.x + box.w + 1), y1 = std::min(full->h, box.y + box.h + 1);
    r.kept = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    if (r.kept.w == full->w && r.kept.h == full->h) {
        r.surface = full;
    } else {
        r.surface = SDL_CreateRGBSurfaceWithFormat(0, r.kept.w, r.kept.h, 32, full->format->format);
        if (r.surface) {
            const int bytes = r.kept.w * 4;
            for (int y = 0; y < r.kept.h; ++y)
                std::memcpy(static_cast<Uint8*>(r.surface->pixels) + y * r.surface->pitch,
                            static_cast<const Uint8*>(full->pixels) + (y0 + y) * full->pitch + x0 * 4, bytes);
        }
        SDL_FreeSurface(full);
    }
    if (r.surface) r.opaque = all_opaque(r.surface);
    // Worth drawing apart when it saves blending a good share of the part.
    if (r.surface && !r.opaque) {
        SDL_Rect core = opaque_core(r.surface);
        if (long(core.w) * core.h * 3 >= long(r.surface->w) * r.surface->h) r.core = core;
    }
    return r;
}

ArtRaster rasterise_art(const std::string& path, int pw, int ph, bool trim) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return {};
    SDL_Surface* s = is_svg(path) ? IMG_LoadSizedSVG_RW(rw, pw, ph) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    return trim_raster(s, trim);
}

// The page's build runs without threads: there nothing is made ahead, and
// art is rasterised when it is first drawn.
#ifdef __EMSCRIPTEN__
constexpr bool kWorker = false;
#else
constexpr bool kWorker = true;
#endif

RasterAhead::RasterAhead() {
    if (kWorker) worker_ = std::thread([this] { run(); });
}

RasterAhead::~RasterAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        todo_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    clear_done();
}

void RasterAhead::clear_done() {
    for (auto& [key, d] : done_) free_raster(d.second);
    done_.clear();
}

void RasterAhead::plan(std::vector<Job> jobs) {
    if (!kWorker) return;
    {
        std::lock_guard lock(mutex_);
        todo_.clear();
        for (Job& j : jobs)
            if (!known(j)) todo_.push_back(std::move(j));
    }
    wake_.notify_all();
}

void RasterAhead::hurry(std::vector<Job> jobs) {
    if (!kWorker) return;
    {
        std::lock_guard lock(mutex_);
        std::vector<Job> first;
        for (Job& j : jobs) {
            std::erase_if(todo_, [&](const Job& t) { return t.key == j.key; });
            if (!known(j)) first.push_back(std::move(j));
        }
        todo_.insert(todo_.begin(), std::make_move_iterator(first.begin()), std::make_move_iterator(first.end()));
    }
    wake_.notify_all();
}

// Done already at that size, or being done.
bool RasterAhead::known(const Job& j) const {
    auto it = done_.find(j.key);
    if (it != done_.end() && it->second.first.pw == j.pw && it->second.first.ph == j.ph) return true;
    return busy_ && running_.key == j.key && running_.pw == j.pw && running_.ph == j.ph;
}

bool RasterAhead::take(std::uint64_t key, int pw, int ph, ArtRaster& out) {
    std::unique_lock lock(mutex_);
    made_.wait(lock, [&] { return !(busy_ && running_.key == key && running_.pw == pw && running_.ph == ph); });
    auto it = done_.find(key);
    if (it == done_.end()) return false;
    bool fits = it->second.first.pw == pw && it->second.first.ph == ph;
    if (fits) out = it->second.second;
    else free_raster(it->second.second);
    done_.erase(it);
    return fits;
}

bool RasterAhead::take_any(Job& job, ArtRaster& out) {
    std::lock_guard lock(mutex_);
    if (done_.empty()) return false;
    auto it = done_.begin();
    job = std::move(it->second.first);
    out = it->second.second;
    done_.erase(it);
    return true;
}

void RasterAhead::forget(std::uint64_t key) {
    std::lock_guard lock(mutex_);
    std::erase_if(todo_, [&](const Job& j) { return j.key == key; });
    auto it = done_.find(key);
    if (it != done_.end()) free_raster(it->second.second), done_.erase(it);
}

std::size_t RasterAhead::pending() const {
    std::lock_guard lock(mutex_);
    return todo_.size() + done_.size() + (busy_ ? 1 : 0);
}

void RasterAhead::wait_idle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return todo_.empty() && !busy_; });
}

void RasterAhead::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !todo_.empty(); });
        if (stop_) break;
        Job job = std::move(todo_.front());
        todo_.pop_front();
        busy_ = true;
        running_ = job;
        lock.unlock();
        ArtRaster r = rasterise_art(job.path, job.pw, job.ph, job.trim);
        lock.lock();
        busy_ = false;
        // Planned afresh meanwhile: this one stands for the same job again.
        auto again = std::find_if(todo_.begin(), todo_.end(), [&](const Job& j) {
            return j.key == job.key && j.pw == job.pw && j.ph == job.ph;
        });
        if (again != todo_.end()) todo_.erase(again);
        if (stop_) {
            free_raster(r);
        } else {
            auto& slot = done_[job.key];
            free_raster(slot.second);
            slot = {std::move(job), r};
        }
        made_.notify_all();
        if (todo_.empty()) idle_.notify_all();
    }
    lock.unlock();
    // The error text a failed load leaves in this thread's storage.
    SDL_TLSCleanup();
}

}  // namespace quorl
