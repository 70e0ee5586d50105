// The SDL canvas drawn offscreen by SDL's software renderer: trimmed art
// lands where the whole raster would and is copied at its own size with its
// opaque middle unblended, nothing wholly off screen is made or drawn, art
// made ahead is the art made on the spot, and pictures from links never
// reach the art's rasteriser.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/content_paths.h"
#include "platform/sdl/art_ahead.h"
#include "platform/sdl/sdl_canvas.h"
#include "runtime/game_art.h"
#include "runtime/screens.h"

namespace quorl::test {
namespace {

SdlFonts& fonts() {
    static bool init = TTF_Init() == 0;
    static SdlFonts f(default_font_dir());
    (void)init;
    return f;
}

struct Surface {
    explicit Surface(int w = 768, int h = 1280) {
        s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        r = SDL_CreateSoftwareRenderer(s);
        SDL_SetRenderDrawColor(r, 20, 40, 60, 255);
        SDL_RenderClear(r);
    }
    ~Surface() {
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
    }
    Uint32 at(int x, int y) const { return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x]; }
    SDL_Surface* s;
    SDL_Renderer* r;
};

// Pixels whose channels differ by more than `tolerance`.
int differing(const Surface& a, const Surface& b, int tolerance) {
    int n = 0;
    for (int y = 0; y < a.s->h; ++y)
        for (int x = 0; x < a.s->w; ++x) {
            Uint32 p = a.at(x, y), q = b.at(x, y);
            for (int sh = 0; sh < 32; sh += 8)
                if (std::abs(int((p >> sh) & 255) - int((q >> sh) & 255)) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}

int changed(const Surface& a) {
    Surface blank(a.s->w, a.s->h);
    return differing(a, blank, 0);
}

// The box of what was drawn over the cleared surface.
SDL_Rect drawn_box(const Surface& a) {
    Surface blank(a.s->w, a.s->h);
    int x0 = a.s->w, y0 = a.s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < a.s->h; ++y)
        for (int x = 0; x < a.s->w; ++x)
            if (a.at(x, y) != blank.at(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = y;
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The centre of what was drawn, each pixel weighed by how far it moved
// from the cleared colour.
SDL_FPoint drawn_centre(const Surface& a) {
    Surface blank(a.s->w, a.s->h);
    double sx = 0, sy = 0, sum = 0;
    for (int y = 0; y < a.s->h; ++y)
        for (int x = 0; x < a.s->w; ++x) {
            Uint32 p = a.at(x, y), q = blank.at(x, y);
            double d = 0;
            for (int sh = 0; sh < 24; sh += 8) d += std::abs(int((p >> sh) & 255) - int((q >> sh) & 255));
            sx += d * x, sy += d * y, sum += d;
        }
    return {float(sx / sum), float(sy / sum)};
}

struct Draw {
    bool exact;  // copied pixel for pixel, with no resampling to differ in
    const char* name;
    int frame;
    double x, y, xscale, yscale;
    Color tint;
    double alpha;
};

// The art as it was drawn before trimming: the whole raster over the whole box.
void draw_untrimmed(SDL_Renderer* r, const ContentPaths& paths, const Draw& d, double scale) {
    const ArtCatalog& art = game_art();
    const ImageDef& def = art[art.find(d.name)];
    int file_frame = def.rotate_step != 0 ? 0 : d.frame;
    SDL_RWops* rw = SDL_RWFromFile(paths.resolve(art.frame_file(art.find(d.name), file_frame)).c_str(), "rb");
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, int(std::lround(def.w * scale)), int(std::lround(def.h * scale)));
    SDL_RWclose(rw);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, d.tint.r, d.tint.g, d.tint.b);
    SDL_SetTextureAlphaMod(t, Uint8(std::lround(d.alpha * 255)));
    double ax = std::abs(d.xscale), ay = std::abs(d.yscale);
    SDL_FRect dst{float(d.x - def.origin_x * ax), float(d.y - def.origin_y * ay), float(def.w * ax),
                  float(def.h * ay)};
    int flip = (d.xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (d.yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(r, t, nullptr, &dst, def.rotate_step * d.frame, nullptr, SDL_RendererFlip(flip));
    SDL_DestroyTexture(t);
}

const Draw kDraws[] = {
    // The play button: a circle at the right end of a row-wide image.
    {true, "category_play", 0, 0, 300, 1, 1, kWhite, 1},
    {true, "category_unlock", 1, 13.25, 77.5, 1, 1, kWhite, 1},
    {true, "category_play", 0, 0, 300, -1, 1, kWhite, 1},
    {false, "category_medals", 2, 0, 500, 0.5, 1.5, rgb(0xFF8800), 0.6},
    {true, "ef_correct", 3, 200.5, 600, 1, -1, kWhite, 1},
    // Turned about the whole drawing's centre, not the trimmed part's.
    {false, "clock_hand", 7, 300, 900, 1, 1, kWhite, 1},
    {false, "clock_hand", 50, 310.5, 880.25, 1, 1, kWhite, 0.8},
    // Half off the left edge and half off the bottom.
    {true, "medal_2", 4, 40, 1240, 1, 1, kWhite, 1},
};

TEST(Canvas, TrimmedArtDrawsWhereTheWholeRasterWould) {
    ContentPaths paths = default_content_paths();
    // At one pixel a unit and at the window scale a 576 x 960 window has.
    for (double scale : {1.0, 0.75}) {
        for (const Draw& d : kDraws) {
            int w = int(768 * scale), h = int(1280 * scale);
            Surface trimmed(w, h), whole(w, h);
            SDL_RenderSetScale(trimmed.r, float(scale), float(scale));
            SDL_RenderSetScale(whole.r, float(scale), float(scale));
            SdlCanvas canvas(trimmed.r, game_art(), paths, fonts(), scale);
            canvas.draw_image(game_art().find(d.name), d.frame, d.x, d.y, d.xscale, d.yscale, d.tint, d.alpha);
            draw_untrimmed(whole.r, paths, d, scale);
            SCOPED_TRACE(std::string(d.name) + " frame " + std::to_string(d.frame) + " at scale " +
                         std::to_string(scale));
            ASSERT_GT(changed(whole), 50);
            if (d.exact && scale == 1.0) {
                EXPECT_EQ(differing(trimmed, whole, 0), 0);
                continue;
            }
            // Resampled (scaled, turned, or copied at a fraction of a
            // pixel), edges may fall a pixel or two apart; the drawing as a
            // whole is where it was, to a fraction of a pixel.
            SDL_Rect a = drawn_box(trimmed), b = drawn_box(whole);
            EXPECT_NEAR(a.x, b.x, 2);
            EXPECT_NEAR(a.y, b.y, 2);
            EXPECT_NEAR(a.x + a.w, b.x + b.w, 2);
            EXPECT_NEAR(a.y + a.h, b.y + b.h, 2);
            SDL_FPoint ca = drawn_centre(trimmed), cb = drawn_centre(whole);
            EXPECT_NEAR(ca.x, cb.x, 0.6);
            EXPECT_NEAR(ca.y, cb.y, 0.6);
        }
    }
}

TEST(Canvas, OnlyWhatReachesTheScreenIsMadeAndDrawn) {
    ContentPaths paths = default_content_paths();
    const ImageId arrow = game_art().find("back_arrow");  // 96 x 96, origin at its corner
    const ImageId hand = game_art().find("clock_hand");   // 84 x 104, turned about its centre
    struct Case {
        const char* what;
        ImageId image;
        int frame;
        double x, y;
        bool shows;
    } cases[] = {
        {"left of the screen", arrow, 0, -96, 500, false},
        {"partly into the left edge", arrow, 0, -60, 500, true},
        {"right of the screen", arrow, 0, 768, 500, false},
        {"above", arrow, 0, 300, -96, false},
        {"below", arrow, 0, 300, 1280, false},
        {"across the bottom edge", arrow, 0, 300, 1240, true},
        {"whole", arrow, 0, 300, 500, true},
        // Upright it lies just off the right edge; turned 270 degrees its
        // box reaches in (whether the needle does is the drawing's business).
        {"turned into the screen", hand, 54, 770, 400, true},
        {"turned, still far off", hand, 54, 900, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface s;
        SdlCanvas canvas(s.r, game_art(), paths, fonts(), 1.0);
        canvas.draw_image(c.image, c.frame, c.x, c.y, 1, 1, kWhite, 1);
        EXPECT_EQ(canvas.cached_textures(), c.shows ? 1u : 0u);
        if (c.image == arrow) {
            EXPECT_EQ(changed(s) > 0, c.shows);
        }
    }
    // The scroll origin counts: a row scrolled out of view is not made.
    Surface s;
    SdlCanvas sdl(s.r, game_art(), paths, fonts(), 1.0);
    Canvas& canvas = sdl;
    canvas.set_origin(0, 2000);
    canvas.draw_image(game_art().find("category_row"), 0, 0, 500, 1, 1, kWhite, 1);
    canvas.draw_text(100, 600, "Far below", {Font::Bold, 30});
    canvas.fill_round_rect(20, 300, 700, 400, 20, kWhite);
    canvas.fill_rect(0, 0, 768, 700, kWhite);
    EXPECT_EQ(sdl.cached_textures(), 0u);
    EXPECT_EQ(changed(s), 0);
    canvas.set_origin(0, 0);
    canvas.draw_text(-40, 600, "Half off the left", {Font::Bold, 30});
    canvas.fill_round_rect(-20, 1270, 700, 1400, 20, kWhite);
    EXPECT_EQ(sdl.cached_textures(), 2u);
}

TEST(Canvas, FillsLeaveNoBlendingBehind) {
    ContentPaths paths = default_content_paths();
    Surface s;
    SdlCanvas sdl(s.r, game_art(), paths, fonts(), 1.0);
    Canvas& canvas = sdl;
    SDL_BlendMode mode;
    // Half through: blended over the cleared colour, and no blending left on.
    canvas.fill_rect(0, 0, 100, 100, rgb(0xFF0000), 0.5);
    EXPECT_NEAR(int(s.at(50, 50) >> 16 & 255), (255 + 20) / 2, 1);
    SDL_GetRenderDrawBlendMode(s.r, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
    // A raw fill after it, as the shell's background fill, is not blended.
    SDL_SetRenderDrawColor(s.r, 0, 0, 255, 128);
    SDL_Rect raw{200, 0, 10, 10};
    SDL_RenderFillRect(s.r, &raw);
    EXPECT_EQ(s.at(205, 5), 0x800000FFu);
    canvas.fill_rect(0, 0, 100, 100, rgb(0x00FF00), 1);
    SDL_GetRenderDrawBlendMode(s.r, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
    EXPECT_EQ(s.at(50, 50) & 0xFFFFFF, 0x00FF00u);
}

TEST(Canvas, TrimmingKeepsAPixelOfMarginAndKnowsOpaqueArt) {
    struct Case {
        const char* what;
        SDL_Rect painted, also;  // in a 10 x 8 raster, alpha 255 there and 0 elsewhere
        Uint8 alpha_elsewhere;
        SDL_Rect kept;
        bool opaque, empty;
        SDL_Rect core;  // in the kept part; empty when not worth drawing apart
    } cases[] = {
        {"inside", {3, 2, 3, 3}, {}, 0, {2, 1, 5, 5}, false, false, {1, 1, 3, 3}},
        {"at a corner", {0, 0, 2, 2}, {}, 0, {0, 0, 3, 3}, false, false, {0, 0, 2, 2}},
        {"everywhere", {0, 0, 10, 8}, {}, 0, {0, 0, 10, 8}, true, false, {}},
        {"faint everywhere else", {3, 2, 3, 3}, {}, 1, {0, 0, 10, 8}, false, false, {}},
        {"nowhere", {0, 0, 0, 0}, {}, 0, {0, 0, 0, 0}, false, true, {}},
        // An L: its wider arm is the larger box.
        {"an L", {0, 0, 10, 4}, {0, 0, 3, 8}, 0, {0, 0, 10, 8}, false, false, {0, 0, 10, 4}},
        // A frame with a hole: the box is one side of it, too little to gain by.
        {"a frame", {0, 0, 10, 8}, {}, 0, {0, 0, 10, 8}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 9, 9, 9, c.alpha_elsewhere));
        if (c.painted.w) SDL_FillRect(s, &c.painted, SDL_MapRGBA(s->format, 200, 100, 50, 255));
        if (c.also.w) SDL_FillRect(s, &c.also, SDL_MapRGBA(s->format, 200, 100, 50, 255));
        if (std::string(c.what) == "a frame") {
            SDL_Rect hole{2, 2, 6, 4};
            SDL_FillRect(s, &hole, SDL_MapRGBA(s->format, 0, 0, 0, 0));
        }
        ArtRaster r = trim_raster(s);
        EXPECT_EQ(r.surface == nullptr, c.empty);
        EXPECT_EQ(r.full_w, 10);
        if (!c.empty) {
            EXPECT_EQ(r.kept.x, c.kept.x);
            EXPECT_EQ(r.kept.y, c.kept.y);
            EXPECT_EQ(r.kept.w, c.kept.w);
            EXPECT_EQ(r.kept.h, c.kept.h);
            EXPECT_EQ(r.surface->w, c.kept.w);
            EXPECT_EQ(r.opaque, c.opaque);
            EXPECT_EQ(r.core.x, c.core.x);
            EXPECT_EQ(r.core.y, c.core.y);
            EXPECT_EQ(r.core.w, c.core.w);
            EXPECT_EQ(r.core.h, c.core.h);
        }
        free_raster(r);
    }
}

// SDL's software renderer stretches a copy whose box comes to a pixel more
// or less than its raster, and blends every pixel of art that is not wholly
// opaque. Art is copied at its raster's own size, and the opaque middle of a
// card or a button is copied rather than blended: the pixels are exactly
// those of the raster blended whole at one corner, with no seam.
TEST(Canvas, ArtIsCopiedAtItsOwnSizeWithItsOpaqueMiddleUnblended) {
    ContentPaths paths = default_content_paths();
    const double scale = 0.75;  // a 576 x 960 window
    const int w = 576, h = 960;
    struct Case {
        const char* name;
        int frame;
        double x, y;
    } cases[] = {
        {"category_row", 2, 0, 300},
        {"category_row", 0, 0, 417.37},  // the list scrolled by a fraction
        {"category_row", 1, 0, -61.8},   // partly above the top
        {"answer_button", 0, 24, 700.5},
    };
    for (const Case& d : cases) {
        SCOPED_TRACE(std::string(d.name) + " at y " + std::to_string(d.y));
        const ArtCatalog& art = game_art();
        const ImageId id = art.find(d.name);
        const ImageDef& def = art[id];
        ArtRaster raster = rasterise_art(paths.resolve(art.frame_file(id, d.frame)),
                                         int(std::lround(def.w * scale)), int(std::lround(def.h * scale)));
        ASSERT_TRUE(raster.surface);
        ASSERT_FALSE(raster.opaque);
        ASSERT_GT(raster.core.w * raster.core.h * 2, raster.surface->w * raster.surface->h);

        Surface drawn(w, h);
        SDL_RenderSetScale(drawn.r, float(scale), float(scale));
        SdlCanvas canvas(drawn.r, art, paths, fonts(), scale);
        canvas.draw_image(id, d.frame, d.x, d.y, 1, 1, kWhite, 1);

        // The raster blended whole, one pixel for a pixel, at the corner
        // that matches best near where the trimmed part belongs.
        const int cx = int(std::floor((d.x - def.origin_x) * scale)) + raster.kept.x;
        const int cy = int(std::floor((d.y - def.origin_y) * scale)) + raster.kept.y;
        int best = w * h;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                Surface whole(w, h);
                SDL_Texture* wt = SDL_CreateTextureFromSurface(whole.r, raster.surface);
                SDL_SetTextureBlendMode(wt, SDL_BLENDMODE_BLEND);
                SDL_Rect at{cx + dx, cy + dy, raster.surface->w, raster.surface->h};
                SDL_RenderCopy(whole.r, wt, nullptr, &at);
                SDL_DestroyTexture(wt);
                best = std::min(best, differing(drawn, whole, 0));
            }
        EXPECT_GT(changed(drawn), 1000);
        EXPECT_EQ(best, 0);
        free_raster(raster);
    }
}

TEST(Canvas, ArtMadeAheadIsTheArtMadeOnTheSpot) {
    ContentPaths paths = default_content_paths();
    const ArtCatalog& art = game_art();
    RasterAhead ahead;
    std::vector<RasterAhead::Job> jobs;
    const char* names[] = {"category_play", "diff_choice", "clock_hand", "medal_3"};
    for (std::uint64_t k = 0; k < 4; ++k) {
        const ImageDef& def = art[art.find(names[k])];
        jobs.push_back({k, paths.resolve(art.frame_file(art.find(names[k]), 0)), int(def.w * 0.75), int(def.h * 0.75)});
    }
    ahead.plan(jobs);
    ahead.wait_idle();
    for (const RasterAhead::Job& j : jobs) {
        SCOPED_TRACE(names[j.key]);
        ArtRaster made, now = rasterise_art(j.path, j.pw, j.ph);
        // Asked at another size, it is not handed over.
        EXPECT_FALSE(ahead.take(j.key, j.pw + 1, j.ph, made));
        ahead.plan({j});
        ahead.wait_idle();
        ASSERT_TRUE(ahead.take(j.key, j.pw, j.ph, made));
        ASSERT_TRUE(made.surface && now.surface);
        EXPECT_EQ(made.kept.x, now.kept.x);
        EXPECT_EQ(made.kept.y, now.kept.y);
        ASSERT_EQ(made.kept.w, now.kept.w);
        ASSERT_EQ(made.kept.h, now.kept.h);
        EXPECT_EQ(0, std::memcmp(made.surface->pixels, now.surface->pixels, std::size_t(now.surface->pitch) * now.kept.h));
        free_raster(made), free_raster(now);
    }
    EXPECT_EQ(ahead.pending(), 0u);
}

// However far the worker has got, a screen's first frame draws the same.
TEST(Canvas, AScreenDrawsTheSameBeforeAndAfterItsArtIsReady) {
    ContentPaths paths = default_content_paths();
    auto draw_row = [](SdlCanvas& c) {
        const ArtCatalog& art = game_art();
        for (int i = 0; i < 6; ++i) {
            c.draw_image(art.find("category_row"), i % 3, 0, 100 + 170 * i, 1, 1, kWhite, 1);
            c.draw_image(art.find("category_icons"), i, 0, 100 + 170 * i, 1, 1, kWhite, 1);
            c.draw_image(art.find(i < 3 ? "category_play" : "category_unlock"), 0, 0, 100 + 170 * i, 1, 1, kWhite, 1);
        }
    };
    Surface at_once(576, 960), early(576, 960), late(576, 960);
    for (Surface* s : {&at_once, &early, &late}) SDL_RenderSetScale(s->r, 0.75f, 0.75f);
    {
        SdlCanvas canvas(at_once.r, game_art(), paths, fonts(), 0.75);
        draw_row(canvas);
    }
    {
        SdlCanvas canvas(early.r, game_art(), paths, fonts(), 0.75);
        canvas.idle("Main");  // plans Categories' art, which has hardly started
        draw_row(canvas);
        canvas.finish_ahead();
    }
    {
        SdlCanvas canvas(late.r, game_art(), paths, fonts(), 0.75);
        canvas.idle("Main");
        canvas.finish_ahead();
        std::size_t made = canvas.cached_textures();
        EXPECT_GT(made, 10u);
        draw_row(canvas);
        EXPECT_EQ(canvas.cached_textures(), made);  // nothing was left to make
    }
    EXPECT_GT(changed(at_once), 1000);
    EXPECT_EQ(differing(early, at_once, 0), 0);
    EXPECT_EQ(differing(late, at_once, 0), 0);
}

// Art a screen no longer draws goes a few drawn frames after, strip by
// strip: a medal resting on its last frame keeps the frames it grew in by.
TEST(Canvas, ArtLeftBehindGoesStripByStrip) {
    ContentPaths paths = default_content_paths();
    Surface s;
    SdlCanvas canvas(s.r, game_art(), paths, fonts(), 0.5);
    const ArtCatalog& art = game_art();
    const ImageId medal = art.find("medal_1"), row = art.find("category_row");
    const int frames = art[medal].frames;
    auto frame = [&](std::string_view screen, ImageId image, int f) {
        canvas.begin_frame();
        canvas.draw_image(image, f, 384, 600, 1, 1, kWhite, 1);
        canvas.idle(screen);
    };
    for (int f = 0; f < frames; ++f) frame("Results", medal, f);
    for (int i = 0; i < 60; ++i) frame("Results", medal, frames - 1);
    EXPECT_EQ(canvas.cached_frames(medal), std::size_t(frames));
    // Categories' plan leaves the medals out, and its rows stay while drawn.
    for (int i = 0; i < 30; ++i) frame("Categories", row, 0);
    EXPECT_EQ(canvas.cached_frames(medal), 0u);
    EXPECT_GE(canvas.cached_frames(row), 1u);
    // Planned art stays however long it goes undrawn: Results leads back here.
    for (int i = 0; i < 60; ++i) frame("Results", medal, 0);
    EXPECT_GE(canvas.cached_frames(row), 1u);
}

// A still screen draws nothing, so what the last screen left behind cannot
// age by drawn frames: it goes once the picture has held a moment, and what
// the picture shows, or a plan wants, stays however long it holds.
TEST(Canvas, StillScreenLetsGoWhatItDoesNotShow) {
    ContentPaths paths = default_content_paths();
    Surface s;
    SdlCanvas canvas(s.r, game_art(), paths, fonts(), 0.5);
    const ArtCatalog& art = game_art();
    const ImageId medal = art.find("medal_1"), row = art.find("category_row"), choice = art.find("diff_choice");
    const int frames = art[medal].frames;
    auto drawn = [&](std::string_view screen, ImageId image, int f) {
        canvas.begin_frame();
        canvas.draw_image(image, f, 384, 600, 1, 1, kWhite, 1);
        canvas.idle(screen);
    };
    auto still = [&](std::string_view screen, int n) {
        for (int i = 0; i < n; ++i) canvas.idle(screen);
    };
    for (int f = 0; f < frames; ++f) drawn("Results", medal, f);
    still("Results", 300);
    EXPECT_EQ(canvas.cached_frames(medal), std::size_t(frames)) << "the resting medal's strip is on screen";
    drawn("Categories", row, 0);
    canvas.finish_ahead();
    still("Categories", 3);
    EXPECT_EQ(canvas.cached_frames(medal), std::size_t(frames)) << "a moment's stillness lets nothing go";
    still("Categories", 60);
    EXPECT_EQ(canvas.cached_frames(medal), 0u);
    EXPECT_GE(canvas.cached_frames(row), 1u);
    EXPECT_GE(canvas.cached_frames(choice), 1u) << "Difficulty's art is planned from Categories";
}

class OnePicture final : public PictureSource {
public:
    explicit OnePicture(SDL_Renderer* r) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xFFFF00FF);
        texture = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
    }
    ~OnePicture() override { SDL_DestroyTexture(texture); }
    SDL_Texture* picture(ImageId handle, int& w, int& h) override {
        asked = handle;
        w = 40, h = 30;
        return texture;
    }
    SDL_Texture* texture;
    ImageId asked = kNoImage;
};

TEST(Canvas, PicturesFromLinksNeverReachTheArt) {
    ContentPaths paths = default_content_paths();
    Surface s;
    OnePicture pictures(s.r);
    SdlCanvas canvas(s.r, game_art(), paths, fonts(), 1.0);
    canvas.set_pictures(&pictures);
    canvas.idle("Quiz");
    canvas.finish_ahead();
    std::size_t made = canvas.cached_textures();
    for (ImageId id : {kFirstPictureId, kFirstPictureId + 3, kFirstPictureId + (1 << 20)}) {
        ASSERT_TRUE(is_picture(id));
        canvas.draw_image(id, 0, 100, 100, 1, 1, kWhite, 1);
        EXPECT_EQ(pictures.asked, id);
        canvas.idle("Quiz");
        canvas.finish_ahead();
        EXPECT_EQ(canvas.cached_textures(), made);
    }
    EXPECT_EQ(s.at(120, 110), 0xFFFF00FFu);
    // Off screen, it is not drawn either.
    Surface off;
    OnePicture other(off.r);
    SdlCanvas far(off.r, game_art(), paths, fonts(), 1.0);
    far.set_pictures(&other);
    far.draw_image(kFirstPictureId, 0, 768, 100, 1, 1, kWhite, 1);
    EXPECT_EQ(changed(off), 0);
}

// The art made ahead is named by hand, screen by screen: a name the
// catalogue does not know would be passed over without a word.
TEST(Canvas, EveryArtMadeAheadIsInTheCatalogue) {
    for (int s = int(Screen::Splash); s <= int(Screen::Profile); ++s) {
        std::string_view screen = screen_name(Screen(s));
        for (const AheadArt& a : art_ahead(screen))
            EXPECT_GE(game_art().find(std::string(a.name)), 0) << screen << ": " << a.name;
    }
    EXPECT_FALSE(art_ahead("Quiz").empty());
}

// Players' names in Yoruba, Igbo and Hausa letters, other scripts and emoji
// draw in the font chain behind Roboto, emoji in their own colours; text
// Roboto covers draws exactly as Roboto alone draws it.
TEST(Canvas, NamesInEveryScriptDraw) {
    const char* names[] = {
        "Ọlájúwọ̀n Ṣàngó",       // Yoruba: dots below and tones
        "Chidịnma Ụzọ Ọ̀ṅụ",       // Igbo
        "Ɓalarabe Ɗanƙwai",        // Hausa hooked letters
        "Ada \xF0\x9F\x98\x80\xF0\x9F\x8E\x89",  // emoji
        "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD Tolu",   // a thumb with a skin tone
        "Тимур", "سعيد", "王芳", "Σοφία",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fonts().missing(name, Font::Bold).empty());
        EXPECT_GT(fonts().line_width(name, Font::Bold, 40), 40);
    }
    // The emoji keep their colours under dark ink.
    Surface s(400, 100);
    SdlCanvas canvas(s.r, game_art(), default_content_paths(), fonts(), 1.0);
    canvas.draw_text(10, 10, "Ada \xF0\x9F\x98\x80", {Font::Bold, 48, rgb(0x202020)}, 1);
    int coloured = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(s.at(x, y), s.s->format, &r, &g, &b);
            coloured += r > 180 && g > 120 && b < 80;  // the face's yellow
        }
    EXPECT_GT(coloured, 50);
    // A name Roboto covers whole is Roboto's own picture, byte for byte.
    const std::string plain = "Adé Ọlá";
    SDL_Surface* chain = fonts().render_line(plain, Font::Regular, 30);
    SDL_Surface* alone = TTF_RenderUTF8_Blended(fonts().font(Font::Regular, 30), plain.c_str(), {255, 255, 255, 255});
    ASSERT_TRUE(chain && alone);
    ASSERT_EQ(chain->w, alone->w);
    ASSERT_EQ(chain->h, alone->h);
    for (int y = 0; y < chain->h; ++y)
        EXPECT_EQ(std::memcmp(static_cast<Uint8*>(chain->pixels) + y * chain->pitch,
                              static_cast<Uint8*>(alone->pixels) + y * alone->pitch, std::size_t(chain->w) * 4), 0);
    SDL_FreeSurface(chain);
    SDL_FreeSurface(alone);
}

}  // namespace
}  // namespace quorl::test
