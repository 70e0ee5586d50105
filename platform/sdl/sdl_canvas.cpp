#include "platform/sdl/sdl_canvas.h"

#include "platform/sdl/art_ahead.h"

#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace quorl {

namespace {

// Unused textures are dropped after this many drawn frames; art sooner,
// since art is most of the memory textures take.
constexpr std::uint64_t kEvictAfter = 600;
constexpr std::uint64_t kEvictArtAfter = 180;
// With a plan ahead, which keeps what the next screens need, art that no
// longer shows goes this soon: a strip when none of its frames has been
// drawn for this many drawn frames.
constexpr std::uint64_t kLeftBehind = 10;
// Finished rasters are turned into textures for at most this long a frame.
constexpr double kUploadMs = 2.0;
// Strips of up to this many frames are animations, made ahead once one plays.
constexpr int kAnimationFrames = 24;

// Wholly outside the design space, where nothing drawn can show.
bool off_screen(double x, double y, double w, double h) {
    return x >= 768 || y >= 1280 || x + w <= 0 || y + h <= 0;
}

// Art that turns is kept whole: SDL's software renderer places a turned copy
// about a centre cut to whole pixels, which a trimmed part would not share.
bool trims(const ImageDef& def) { return def.rotate_step == 0; }

std::uint64_t art_key(ImageId image, int file_frame) {
    return std::uint64_t(std::uint32_t(image)) << 32 | std::uint32_t(file_frame);
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, const ArtCatalog& art, const ContentPaths& content,
                     SdlFonts& fonts, double scale)
    : r_(renderer), art_(art), content_(content), fonts_(fonts), scale_(scale) {
    SDL_RendererInfo info;
    whole_pixels_ = SDL_GetRendererInfo(r_, &info) == 0 && std::string_view(info.name) == "software";
}

SdlCanvas::~SdlCanvas() { clear_all(); }

void SdlCanvas::clear_all() {
    for (auto& [k, c] : images_) SDL_DestroyTexture(c.texture);
    for (auto& [k, c] : texts_) SDL_DestroyTexture(c.texture);
    for (auto& [k, c] : shapes_) SDL_DestroyTexture(c.texture);
    images_.clear();
    texts_.clear();
    shapes_.clear();
}

void SdlCanvas::set_scale(double scale) {
    if (std::abs(scale - scale_) < 0.01) return;
    scale_ = scale;
    clear_all();
    // Everything planned is wanted again at the new size.
    planned_screen_.clear();
}

void SdlCanvas::begin_frame() {
    ++frame_;
    drawn_ = true;
    if (ahead_ && frame_ % kLeftBehind == 0) let_go_left_behind(kLeftBehind);
    if (frame_ % 120 == 0) evict();
}

// Strip by strip, so that an animation resting on one frame, or a button
// showing its normal look, keeps the rest of its frames.
void SdlCanvas::let_go_left_behind(std::uint64_t after) {
    // The map keeps a strip's frames side by side: one pass, run by run.
    for (auto run = images_.begin(); run != images_.end();) {
        auto end = run;
        std::uint64_t last_drawn = 0;
        for (; end != images_.end() && end->first.first == run->first.first; ++end)
            last_drawn = std::max(last_drawn, end->second.used);
        if (frame_ - last_drawn <= after) {
            run = end;
            continue;
        }
        for (auto it = run; it != end; ++it) SDL_DestroyTexture(it->second.texture);
        run = images_.erase(run, end);
        ++since_trim_;
    }
}

void SdlCanvas::evict() {
    auto sweep = [&](auto& map, std::uint64_t after) {
        for (auto it = map.begin(); it != map.end();) {
            if (frame_ - it->second.used > after) {
                SDL_DestroyTexture(it->second.texture);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(images_, kEvictArtAfter);
    sweep(texts_, kEvictAfter);
    sweep(shapes_, kEvictAfter);
}

SDL_Texture* SdlCanvas::rasterise_svg(const std::string& svg, int pw, int ph) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, pw, ph);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

std::pair<int, int> SdlCanvas::raster_size(const ImageDef& def) const {
    return {std::max(1, int(std::lround(def.w * scale_))), std::max(1, int(std::lround(def.h * scale_)))};
}

// The trimmed part's place is kept in design units of this raster, so that it
// draws exactly where the whole raster's same pixels would.
SdlCanvas::Cached SdlCanvas::art_texture(ArtRaster& raster, const ImageDef& def) {
    Cached c;
    c.full_w = def.w, c.full_h = def.h;
    c.used = frame_;
    if (raster.surface) {
        double sx = def.w / raster.full_w, sy = def.h / raster.full_h;
        c.dx = raster.kept.x * sx, c.dy = raster.kept.y * sy;
        c.w = raster.kept.w * sx, c.h = raster.kept.h * sy;
        c.kept = raster.kept;
        c.full_pw = raster.full_w, c.full_ph = raster.full_h;
        c.opaque = raster.opaque;
        c.core = raster.core;
        c.texture = SDL_CreateTextureFromSurface(r_, raster.surface);
    }
    free_raster(raster);
    return c;
}

RasterAhead::Job SdlCanvas::job(ImageId image, int file_frame) const {
    auto [pw, ph] = raster_size(art_[image]);
    return {art_key(image, file_frame), content_.resolve(art_.frame_file(image, file_frame)), pw, ph,
            trims(art_[image])};
}

SdlCanvas::Cached* SdlCanvas::image_frame(ImageId image, int frame) {
    if (image < 0 || std::size_t(image) >= art_.size()) return nullptr;
    const ImageDef& def = art_[image];
    frame = std::clamp(frame, 0, def.frames - 1);
    int file_frame = def.rotate_step != 0 ? 0 : frame;
    auto key = std::make_pair(int(image), file_frame);
    auto it = images_.find(key);
    if (it == images_.end()) {
        // Made ahead, or made now: the same raster either way.
        auto [pw, ph] = raster_size(def);
        ArtRaster raster;
        bool ready = ahead_ && ahead_->take(art_key(image, file_frame), pw, ph, raster);
        if (!ready) {
            if (ahead_) ahead_->forget(art_key(image, file_frame));
            raster = rasterise_art(content_.resolve(art_.frame_file(image, file_frame)), pw, ph, trims(def));
        }
        it = images_.emplace(key, art_texture(raster, def)).first;
        hurry_strip(image);
    }
    it->second.used = frame_;
    return &it->second;
}

// An animation that has started to play wants its other frames soon.
void SdlCanvas::hurry_strip(ImageId image) {
    const ImageDef& def = art_[image];
    if (!ahead_ || def.rotate_step != 0 || def.frames < 2 || def.frames > kAnimationFrames) return;
    std::vector<RasterAhead::Job> jobs;
    for (int f = 0; f < def.frames; ++f)
        if (!images_.count({int(image), f})) jobs.push_back(job(image, f));
    ahead_->hurry(std::move(jobs));
}

void SdlCanvas::idle(std::string_view screen) {
    if (!ahead_) ahead_ = std::make_unique<RasterAhead>();
    const bool changed = screen != planned_screen_;
    if (changed) plan_ahead(screen), entering_ = true;
    pin_planned();
    // What the last screen left behind goes once the new one has drawn a
    // picture of its own, unless that picture shows it or a plan wants it.
    // A still screen draws nothing, so drawn frames cannot age it either:
    // once the picture has held a moment, the same goes.
    if (drawn_) {
        drawn_ = false;
        still_ = 0;
        if (entering_ && !changed) {
            entering_ = false;
            let_go_left_behind(0);
        }
    } else if (++still_ == kLeftBehind) {
        let_go_left_behind(0);
    }
    upload_ready(kUploadMs);
}

void SdlCanvas::finish_ahead() {
    if (!ahead_) return;
    ahead_->wait_idle();
    upload_ready(-1);
}

void SdlCanvas::plan_ahead(std::string_view screen) {
    planned_screen_ = screen;
    planned_.clear();
    std::vector<RasterAhead::Job> jobs;
    for (const AheadArt& a : art_ahead(screen)) {
        ImageId image = art_.find(std::string(a.name));
        if (image < 0) continue;
        const ImageDef& def = art_[image];
        int frames = def.rotate_step != 0 ? 1 : a.frames > 0 ? std::min(a.frames, def.frames) : def.frames;
        for (int f = 0; f < frames; ++f) {
            planned_.push_back(art_key(image, f));
            if (!images_.count({int(image), f})) jobs.push_back(job(image, f));
        }
    }
    ahead_->plan(std::move(jobs));
    pin_planned();
    let_go_left_behind(kLeftBehind);
}

// A few finished rasters a frame, so that no frame runs long for them
// (all of them for a budget below 0).
void SdlCanvas::upload_ready(double budget_ms) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 budget = Uint64(SDL_GetPerformanceFrequency() * std::max(0.0, budget_ms) / 1000);
    RasterAhead::Job done;
    ArtRaster raster;
    while ((budget_ms < 0 || SDL_GetPerformanceCounter() - start < budget) && ahead_->take_any(done, raster)) {
        ImageId image = ImageId(done.key >> 32);
        int file_frame = int(done.key & 0xFFFFFFFFu);
        auto [pw, ph] = raster_size(art_[image]);
        auto key = std::make_pair(int(image), file_frame);
        if (done.pw != pw || done.ph != ph || images_.count(key)) {
            free_raster(raster);
            continue;
        }
        images_.emplace(key, art_texture(raster, art_[image]));
        ++since_trim_;
    }
    if (since_trim_ > 0 && ahead_->pending() == 0) give_back_memory();
}

// The rasters a plan made are freed once uploaded, and what a screen left
// behind once let go; without this their pages would stay the process's.
void SdlCanvas::give_back_memory() {
    since_trim_ = 0;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// What the next screens need stays, however long it has waited unused.
void SdlCanvas::pin_planned() {
    for (std::uint64_t k : planned_) {
        auto it = images_.find({int(k >> 32), int(k & 0xFFFFFFFFu)});
        if (it != images_.end()) it->second.used = frame_;
    }
}

// Where the trimmed part of art goes, given the whole image's box. A
// flipped image has it mirrored within the whole. SDL's software renderer
// copies to whole pixels, cutting the fractions off the box's corner and
// size apart (and, for a flipped or turned copy, off the design units
// first): the part is put on the pixels the whole raster's copy would have
// given it.
SDL_FRect SdlCanvas::art_box(const Cached& c, double fx, double fy, double fw, double fh, bool flip_x,
                             bool flip_y, bool turned) const {
    if (c.kept.x == 0 && c.kept.y == 0 && c.kept.w == c.full_pw && c.kept.h == c.full_ph)
        return SDL_FRect{float(fx), float(fy), float(fw), float(fh)};
    const double kx = flip_x ? c.full_w - c.dx - c.w : c.dx;
    const double ky = flip_y ? c.full_h - c.dy - c.h : c.dy;
    const double ax = fw / c.full_w, ay = fh / c.full_h;
    SDL_FRect box{float(fx + kx * ax), float(fy + ky * ay), float(c.w * ax), float(c.h * ay)};
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r_, &sx, &sy);
    if (!whole_pixels_ || sx <= 0 || sy <= 0) return box;
    const bool units_first = turned || flip_x || flip_y;
    auto cut = [&](double v, float scale) {
        return std::trunc(float(units_first ? std::trunc(v) : v) * scale);
    };
    // The design length SDL cuts to `pixels`: a whole number of units for
    // a flipped or turned copy, else a hair past it.
    auto length_for = [&](double pixels, float scale) {
        if (!units_first) return pixels / scale + (pixels < 0 ? -0.01 : 0.01) / scale;
        double best = std::round(pixels / scale);
        for (double u = std::floor(pixels / scale) - 1; u <= std::ceil(pixels / scale) + 1; ++u)
            if (std::trunc(float(u) * scale) == pixels) return u;
        return best;
    };
    auto snap = [&](double whole_at, double whole_size, int full_px, int kept_at, int kept_size, bool flip,
                    float scale, float& at, float& size) {
        const double px0 = cut(whole_at, scale), per = cut(whole_size, scale) / full_px;
        const double from = flip ? full_px - kept_at - kept_size : kept_at;
        const double first = std::round(from * per), end = std::round((from + kept_size) * per);
        at = float(length_for(px0 + first, scale));
        size = float(length_for(end - first, scale));
    };
    snap(fx, fw, c.full_pw, c.kept.x, c.kept.w, flip_x, sx, box.x, box.w);
    snap(fy, fh, c.full_ph, c.kept.y, c.kept.h, flip_y, sy, box.y, box.h);
    return box;
}

void SdlCanvas::draw_image(ImageId image, int frame, double x, double y, double xscale,
                           double yscale, Color tint, double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha <= 0) return;
    if (is_picture(image)) return draw_picture(image, x, y, xscale, yscale, alpha);
    if (image < 0 || std::size_t(image) >= art_.size()) return;
    const ImageDef& def = art_[image];
    const double ax = std::abs(xscale), ay = std::abs(yscale);
    // The whole image's box; a turned one may reach as far as its diagonal.
    const double fx = x - ox_ - def.origin_x * ax, fy = y - oy_ - def.origin_y * ay;
    const double fw = def.w * ax, fh = def.h * ay;
    const double angle = def.rotate_step * std::clamp(frame, 0, def.frames - 1);
    const double reach = angle == 0 ? 0 : std::hypot(fw, fh) / 2;
    if (angle == 0 ? off_screen(fx, fy, fw, fh)
                   : off_screen(fx + fw / 2 - reach, fy + fh / 2 - reach, 2 * reach, 2 * reach))
        return;
    Cached* c = image_frame(image, frame);
    if (!c || !c->texture) return;
    SDL_FRect dst = art_box(*c, fx, fy, fw, fh, xscale < 0, yscale < 0, angle != 0);
    if (angle == 0 && off_screen(dst.x, dst.y, dst.w, dst.h)) return;
    SDL_SetTextureColorMod(c->texture, tint.r, tint.g, tint.b);
    Uint8 a8 = Uint8(std::lround(alpha * 255));
    SDL_SetTextureAlphaMod(c->texture, a8);
    SDL_SetTextureBlendMode(c->texture, c->opaque && a8 == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    if (angle == 0 && flip == 0) {
        int px = 0, py = 0;
        const bool own_size = at_raster_size(*c, dst, &px, &py);
        if (own_size && a8 == 255 && !c->opaque && c->core.w > 0)
            copy_core_apart(*c, px, py);
        else
            SDL_RenderCopyF(r_, c->texture, nullptr, &dst);
    } else {
        // Turned about the whole image's centre, as the untrimmed one would be.
        SDL_FPoint centre{float(fx + fw / 2 - dst.x), float(fy + fh / 2 - dst.y)};
        bool whole = dst.w == float(fw) && dst.h == float(fh);
        SDL_RenderCopyExF(r_, c->texture, nullptr, &dst, angle, angle == 0 || whole ? nullptr : &centre,
                          SDL_RendererFlip(flip));
    }
}

namespace {

// A design length or place that SDL's software renderer cuts to exactly
// `pixels` at `scale`.
float units_for(int pixels, float scale) { return (float(pixels) + (pixels < 0 ? -0.5f : 0.5f)) / scale; }

}  // namespace

// A copy that comes within a pixel of the raster's own size is made at
// exactly that size, from the corner SDL would have cut it to: else SDL
// stretches it by a pixel, which is slow and a little blurred. The corner's
// pixel in *px, *py; false (dst untouched) for any other copy.
bool SdlCanvas::at_raster_size(const Cached& c, SDL_FRect& dst, int* px, int* py) const {
    if (!whole_pixels_) return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r_, &sx, &sy);
    if (sx <= 0 || sy <= 0) return false;
    if (std::abs(dst.w * sx - float(c.kept.w)) >= 1 || std::abs(dst.h * sy - float(c.kept.h)) >= 1) return false;
    *px = int(dst.x * sx), *py = int(dst.y * sy);
    dst = SDL_FRect{units_for(*px, sx), units_for(*py, sy), units_for(c.kept.w, sx), units_for(c.kept.h, sy)};
    return true;
}

// SDL's software renderer blends a pixel several times slower than it
// copies one: art whose middle is opaque (a card, a button) has that middle
// copied and only the edges around it blended, on the pixels from (px, py)
// that the whole copy at its own size would cover.
void SdlCanvas::copy_core_apart(const Cached& c, int px, int py) {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r_, &sx, &sy);
    auto copy = [&](const SDL_Rect& part) {
        if (part.w <= 0 || part.h <= 0) return;
        SDL_FRect to{units_for(px + part.x, sx), units_for(py + part.y, sy), units_for(part.w, sx),
                     units_for(part.h, sy)};
        SDL_RenderCopyF(r_, c.texture, &part, &to);
    };
    const SDL_Rect& k = c.core;
    const int w = c.kept.w, h = c.kept.h;
    copy({0, 0, w, k.y});
    copy({0, k.y + k.h, w, h - k.y - k.h});
    copy({0, k.y, k.x, k.h});
    copy({k.x + k.w, k.y, w - k.x - k.w, k.h});
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
    copy(k);
}

// A loaded picture has one design unit a pixel and its origin at its corner.
void SdlCanvas::draw_picture(ImageId handle, double x, double y, double xscale, double yscale, double alpha) {
    int w = 0, h = 0;
    SDL_Texture* t = pictures_ ? pictures_->picture(handle, w, h) : nullptr;
    if (!t) return;
    SDL_FRect dst{float(x - ox_), float(y - oy_), float(w * std::abs(xscale)), float(h * std::abs(yscale))};
    if (off_screen(dst.x, dst.y, dst.w, dst.h)) return;
    SDL_SetTextureAlphaMod(t, Uint8(std::lround(alpha * 255)));
    SDL_RenderCopyF(r_, t, nullptr, &dst);
}

void SdlCanvas::fill_rect(double x1, double y1, double x2, double y2, Color color,
                          double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha <= 0 || x2 <= x1 || y2 <= y1) return;
    SDL_FRect rect{float(x1 - ox_), float(y1 - oy_), float(x2 - x1), float(y2 - y1)};
    if (off_screen(rect.x, rect.y, rect.w, rect.h)) return;
    // Blending only for what shows through, and never left on for whoever
    // fills next (SDL's own default is none).
    Uint8 a8 = Uint8(std::lround(alpha * 255));
    SDL_SetRenderDrawBlendMode(r_, a8 == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, color.r, color.g, color.b, a8);
    SDL_RenderFillRectF(r_, &rect);
    if (a8 != 255) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
}

SdlCanvas::Cached* SdlCanvas::shape_texture(double w, double h, double radius) {
    auto key = std::make_tuple(int(std::lround(w)), int(std::lround(h)), int(std::lround(radius)));
    auto it = shapes_.find(key);
    if (it == shapes_.end()) {
        char svg[256];
        std::snprintf(svg, sizeof svg,
                      "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d'>"
                      "<rect width='%d' height='%d' rx='%d' fill='#FFFFFF'/></svg>",
                      std::get<0>(key), std::get<1>(key), std::get<0>(key), std::get<1>(key),
                      std::get<2>(key));
        Cached c;
        c.w = w;
        c.h = h;
        c.texture = rasterise_svg(svg, std::max(1, int(std::lround(w * scale_))),
                                  std::max(1, int(std::lround(h * scale_))));
        it = shapes_.emplace(key, c).first;
    }
    it->second.used = frame_;
    return &it->second;
}

void SdlCanvas::fill_round_rect(double x1, double y1, double x2, double y2, double radius,
                                Color color, double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha <= 0 || x2 <= x1 || y2 <= y1) return;
    if (off_screen(x1 - ox_, y1 - oy_, x2 - x1, y2 - y1)) return;
    Cached* c = shape_texture(x2 - x1, y2 - y1, radius);
    if (!c || !c->texture) return;
    SDL_SetTextureColorMod(c->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(c->texture, Uint8(std::lround(alpha * 255)));
    SDL_FRect dst{float(x1 - ox_), float(y1 - oy_), float(x2 - x1), float(y2 - y1)};
    SDL_RenderCopyF(r_, c->texture, nullptr, &dst);
}

SdlCanvas::Cached* SdlCanvas::find_text(std::string_view text, const TextStyle& st) {
    key_.clear();
    key_ += char('0' + int(st.font));
    key_ += std::to_string(st.size);
    key_ += '|';
    key_ += std::to_string(int(st.wrap));
    key_ += '|';
    key_ += std::to_string(int(st.sep));
    key_ += char('0' + int(st.align));
    // Text that may hold emoji is drawn in its colour, not tinted after.
    if (std::any_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0xF0; }))
        key_ += color_text(st.color);
    key_ += text;
    auto it = texts_.find(key_);
    if (it == texts_.end()) return nullptr;
    it->second.used = frame_;
    return &it->second;
}

// Made under the key find_text last looked for.
SdlCanvas::Cached* SdlCanvas::make_text(const TextLayout& layout, const TextStyle& st) {
    Cached c;
    c.w = layout.width;
    c.h = layout.height();
    const int px = std::max(1, int(std::lround(st.size * scale_)));
    TTF_Font* font = fonts_.font(st.font, px);
    // The font at the output's pixel size is rounded to a whole size, so its
    // lines can be a little wider than the design measure: the sheet is as
    // wide as the widest line really drawn, and lines are placed by it.
    std::vector<int> drawn(layout.lines.size(), 0);
    int widest = 0;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        if (font && !layout.lines[i].empty()) drawn[i] = fonts_.line_width(layout.lines[i], st.font, px);
        widest = std::max(widest, drawn[i]);
        c.own_colours = c.own_colours || (font && fonts_.has_own_colours(layout.lines[i], st.font, px));
    }
    const SDL_Color ink = c.own_colours ? SDL_Color{st.color.r, st.color.g, st.color.b, 255}
                                        : SDL_Color{255, 255, 255, 255};
    int pw = std::max(1, std::max(int(std::ceil(layout.width * scale_)), widest) + 2);
    int ph = std::max(1, int(std::ceil(layout.height() * scale_)) + 2);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
    if (font && sheet) {
        SDL_FillRect(sheet, nullptr, 0);
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            if (layout.lines[i].empty()) continue;
            SDL_Surface* line = fonts_.render_line(layout.lines[i], st.font, px, ink);
            if (!line) continue;
            int room = pw - 2, lw = line->w;
            int lx = st.align == Align::Left ? 0 : st.align == Align::Center ? (room - lw) / 2 : room - lw;
            SDL_Rect dst{lx, int(std::lround(layout.line_step * i * scale_)), line->w, line->h};
            SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(line, nullptr, sheet, &dst);
            SDL_FreeSurface(line);
        }
        c.texture = SDL_CreateTextureFromSurface(r_, sheet);
        if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    }
    if (sheet) SDL_FreeSurface(sheet);
    c.w = pw / scale_;
    c.h = ph / scale_;
    c.used = frame_;
    return &texts_.emplace(key_, c).first->second;
}

void SdlCanvas::draw_text(double x, double y, std::string_view text, const TextStyle& st,
                          double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha <= 0 || text.empty()) return;
    // The sheet carries a pixel of margin; the text box is the sheet less it.
    auto place = [&](double box_w, double box_h) {
        double left = st.align == Align::Left ? x : st.align == Align::Center ? x - box_w / 2 : x - box_w;
        return std::make_pair(left, st.middle ? y - box_h / 2 : y);
    };
    Cached* c = find_text(text, st);
    if (!c) {
        // Text off screen is not even rasterised; the sheet can come out a
        // few pixels wider than the layout, hence the slack.
        TextLayout layout = layout_text(text, st, fonts_);
        auto [left, top] = place(layout.width, layout.height());
        const double slack = 8;
        if (off_screen(left - ox_ - slack, top - oy_ - slack, layout.width + 2 * slack, layout.height() + 2 * slack))
            return;
        c = make_text(layout, st);
    }
    if (!c || !c->texture) return;
    double w = c->w, h = c->h;
    auto [left, top] = place(w - 2 / scale_, h - 2 / scale_);
    if (off_screen(left - ox_, top - oy_, w, h)) return;
    if (c->own_colours)
        SDL_SetTextureColorMod(c->texture, 255, 255, 255);
    else
        SDL_SetTextureColorMod(c->texture, st.color.r, st.color.g, st.color.b);
    SDL_SetTextureAlphaMod(c->texture, Uint8(std::lround(alpha * 255)));
    SDL_FRect dst{float(left - ox_), float(top - oy_), float(w), float(h)};
    SDL_RenderCopyF(r_, c->texture, nullptr, &dst);
}

}  // namespace quorl
