// Drawing through an SDL_Renderer: the desktop window, or an offscreen surface
// for screenshots. Every image frame and every text is rasterised once and
// kept as a texture until it has gone unused for a while; art is trimmed to
// the pixels it covers, and in a window it is rasterised ahead, off the frame
// thread, for the screens a player can go to next. Nothing wholly outside the
// design space is drawn.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/art_catalog.h"
#include "platform/canvas.h"
#include "platform/content_paths.h"
#include "platform/sdl/art_raster.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/text_layout.h"

namespace quorl {

// Pictures loaded from links (platform/interfaces.h, Pictures), as textures of
// the canvas's renderer: null while a picture has not arrived.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    virtual SDL_Texture* picture(ImageId handle, int& w, int& h) = 0;
};

class SdlCanvas final : public Canvas {
public:
    // `scale` is output pixels per design unit: art is rasterised at that size.
    SdlCanvas(SDL_Renderer* renderer, const ArtCatalog& art, const ContentPaths& content,
              SdlFonts& fonts, double scale = 1);
    ~SdlCanvas() override;

    // Call once per frame: drives the eviction of unused textures.
    void begin_frame();
    // Call once per frame after the present, with the active screen's name:
    // rasterises ahead the art of the screens it leads to, and turns a few
    // finished rasters into textures.
    void idle(std::string_view screen);
    // Starts rasterising ahead for the screen the game opens on, while the
    // rest of the program starts.
    void start(std::string_view screen) { idle(screen); }
    // Waits for everything planned ahead and takes it all in (for tests).
    void finish_ahead();
    // Re-rasterises at a new output scale (after a window resize).
    void set_scale(double scale);
    // Where pictures loaded from links come from; without one, none is drawn.
    void set_pictures(PictureSource* pictures) { pictures_ = pictures; }
    std::size_t cached_textures() const { return images_.size() + texts_.size() + shapes_.size(); }
    // How many frames of one strip are held as textures (for tests).
    std::size_t cached_frames(ImageId image) const {
        return std::size_t(std::count_if(images_.begin(), images_.end(),
                                         [&](const auto& e) { return e.first.first == int(image); }));
    }

    void set_origin(double x, double y) override { ox_ = x, oy_ = y; }
    void draw_image(ImageId image, int frame, double x, double y, double xscale, double yscale,
                    Color tint, double alpha) override;
    void fill_rect(double x1, double y1, double x2, double y2, Color color,
                   double alpha) override;
    void fill_round_rect(double x1, double y1, double x2, double y2, double radius, Color color,
                         double alpha) override;
    void draw_text(double x, double y, std::string_view text, const TextStyle& style,
                   double alpha) override;

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        double w = 0, h = 0;  // design units
        std::uint64_t used = 0;
        // Art only: where the trimmed texture lies in the whole image, and
        // whether it can be drawn without blending.
        double dx = 0, dy = 0, full_w = 0, full_h = 0;
        SDL_Rect kept{0, 0, 0, 0};  // the same in the whole raster's pixels,
        int full_pw = 0, full_ph = 0;  // of this size
        bool opaque = false;
        SDL_Rect core{0, 0, 0, 0};  // ArtRaster::core
        // Text only: drawn in its colour (it holds emoji), never tinted.
        bool own_colours = false;
    };
    bool at_raster_size(const Cached& c, SDL_FRect& dst, int* px, int* py) const;
    void copy_core_apart(const Cached& c, int px, int py);
    SDL_FRect art_box(const Cached& c, double fx, double fy, double fw, double fh, bool flip_x,
                      bool flip_y, bool turned) const;
    Cached* image_frame(ImageId image, int frame);
    std::pair<int, int> raster_size(const ImageDef& def) const;
    Cached art_texture(ArtRaster& raster, const ImageDef& def);
    void plan_ahead(std::string_view screen);
    // Lets go the strips not drawn for more than `after` drawn frames and not planned.
    void let_go_left_behind(std::uint64_t after);
    void give_back_memory();
    void hurry_strip(ImageId image);
    RasterAhead::Job job(ImageId image, int file_frame) const;
    void upload_ready(double budget_ms);
    void pin_planned();
    void draw_picture(ImageId handle, double x, double y, double xscale, double yscale, double alpha);
    Cached* find_text(std::string_view text, const TextStyle& style);
    Cached* make_text(const TextLayout& layout, const TextStyle& style);
    Cached* shape_texture(double w, double h, double radius);
    SDL_Texture* rasterise_svg(const std::string& svg, int pw, int ph);
    void evict();
    void clear_all();

    SDL_Renderer* r_;
    const ArtCatalog& art_;
    const ContentPaths& content_;
    SdlFonts& fonts_;
    double scale_;
    bool whole_pixels_ = false;
    double ox_ = 0, oy_ = 0;
    std::uint64_t frame_ = 0;
    std::map<std::pair<int, int>, Cached> images_;
    std::unordered_map<std::string, Cached> texts_;
    std::map<std::tuple<int, int, int>, Cached> shapes_;
    std::string key_;
    PictureSource* pictures_ = nullptr;
    // Started by the first idle(): screenshots and tests rasterise as they draw.
    std::unique_ptr<RasterAhead> ahead_;
    std::string planned_screen_;
    std::vector<std::uint64_t> planned_;
    // Whether this frame drew, for how many frames the picture has held, and
    // whether a new screen has yet to draw its first picture.
    bool drawn_ = false;
    int still_ = 0;
    bool entering_ = false;
    // Textures made or let go since memory was last given back.
    int since_trim_ = 0;
};

}  // namespace quorl
