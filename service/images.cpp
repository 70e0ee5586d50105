#include "service/images.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "service/crypto.h"

namespace quorl::service {

namespace {

constexpr std::size_t kCacheMax = 1024;

// cairo's image surfaces, pango layouts and librsvg are drawn one picture at
// a time, whichever kind.
std::mutex g_drawing;

struct Rgb {
    double r, g, b;
};
Rgb rgb(unsigned hex) { return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0}; }

// The game's blues and greens, and its gold.
const unsigned kAvatarColours[] = {0x0099CC, 0x669900, 0x007399, 0x4D7300, 0x33B5E5, 0x99CC00, 0xF5B400, 0x23414F};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Canvas {
public:
    Canvas(int w, int h) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(surface_)) {}
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    cairo_t* cr() { return cr_; }
    std::string png() {
        cairo_surface_flush(surface_);
        std::string out;
        auto write = [](void* closure, const unsigned char* data, unsigned int n) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
            return CAIRO_STATUS_SUCCESS;
        };
        if (cairo_surface_write_to_png_stream(surface_, write, &out) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot encode a PNG");
        return out;
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void draw_svg(cairo_t* cr, const std::string& svg, int w, int h) {
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!handle) {
        std::string why = err ? err->message : "unknown";
        if (err) g_error_free(err);
        throw std::runtime_error("bad SVG: " + why);
    }
    RsvgRectangle viewport{0, 0, double(w), double(h)};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    g_object_unref(handle);
    if (!ok) {
        std::string why = err ? err->message : "unknown";
        if (err) g_error_free(err);
        throw std::runtime_error("cannot draw SVG: " + why);
    }
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -G_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, G_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, G_PI / 2, G_PI);
    cairo_arc(cr, x + r, y + r, r, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
}

// The first n characters of valid UTF-8 text.
std::string first_chars(const std::string& text, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == n) return text.substr(0, i);
    }
    return text;
}

}  // namespace

// Under LeakSanitizer (the sanitizer build of the tests): fontconfig, which
// pango, librsvg and SDL_ttf load, keeps its configuration for the whole
// process and never frees it, and neither does libdbus, which SDL's desktop
// video opens. These are not leaks of ours, and none of ours hides behind
// them. (The hook is here since the game and the service both link this.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

std::string svg_to_png(const std::string& svg, int w, int h) {
    std::lock_guard lock(g_drawing);
    Canvas c(w, h);
    draw_svg(c.cr(), svg, w, h);
    return c.png();
}

namespace {

// A whole PNG file's bytes, or nothing (a write cut short, not a PNG).
std::optional<std::string> read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    std::string k = s.str();
    if (k.size() > 16 && k.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && k.find("IEND") == k.size() - 8) return k;
    return std::nullopt;
}

}  // namespace

Png LazyPng::get() {
    std::lock_guard lock(mutex_);
    if (png_) return png_;
    const std::string name = sha256_hex(svg_ + "\n" + std::to_string(w_) + "x" + std::to_string(h_)) + ".png";
    for (const std::string* dir : {&dirs_.shipped, &dirs_.kept}) {
        if (dir->empty()) continue;
        if (auto k = read_png(*dir + "/" + name)) {
            png_ = std::make_shared<const std::string>(std::move(*k));
            break;
        }
    }
    if (!png_) {
        png_ = std::make_shared<const std::string>(svg_to_png(svg_, w_, h_));
        if (!dirs_.kept.empty()) {
            // Best effort: written beside and renamed, so never seen half made.
            std::error_code ec;
            std::filesystem::create_directories(dirs_.kept, ec);
            const std::string path = dirs_.kept + "/" + name;
            const std::string part = path + "." + std::to_string(::getpid()) + ".part";
            std::ofstream(part, std::ios::binary) << *png_;
            std::filesystem::rename(part, path, ec);
            if (ec) std::filesystem::remove(part, ec);
        }
    }
    // The source is not needed again.
    std::string().swap(svg_);
    return png_;
}

Pictures::Pictures(const std::string& art_dir, bool draw_now, const DrawnDirs& dirs)
    : card_svg_(read_file(art_dir + "/share_card.svg")), icon_(read_file(art_dir + "/icon.svg"), 256, 256, dirs) {
    if (draw_now) icon_.get();
}

Pictures::~Pictures() = default;

Png Pictures::avatar(const std::string& id) { return cached(avatars_, id, &Pictures::draw_avatar); }

Png Pictures::share_card(const std::string& text) {
    return cached(cards_, first_chars(text, kShareTextMax), &Pictures::draw_card);
}

Png Pictures::cached(std::map<std::string, Png>& cache, const std::string& key,
                     std::string (Pictures::*draw)(const std::string&)) {
    {
        std::lock_guard lock(cache_mutex_);
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    Png png;
    {
        std::lock_guard lock(g_drawing);
        png = std::make_shared<const std::string>((this->*draw)(key));
    }
    std::lock_guard lock(cache_mutex_);
    // A full cache starts again: simple, and bounded whatever is asked.
    if (cache.size() >= kCacheMax) cache.clear();
    cache.emplace(key, png);
    return png;
}

// A disc in one of the game's colours with a mirrored 5 x 5 pattern of
// rounded tiles, both chosen by the digest of the id.
std::string Pictures::draw_avatar(const std::string& id) {
    const std::string digest = sha256_hex(id);
    auto nibble = [&](std::size_t i) { return std::stoi(digest.substr(i, 1), nullptr, 16); };
    const int size = 128;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    Rgb bg = rgb(kAvatarColours[nibble(0) % 8]);
    cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0, 0, 2 * G_PI);
    cairo_set_source_rgb(cr, bg.r, bg.g, bg.b);
    cairo_fill(cr);
    const double cell = 16, gap = 3, origin = (size - 5 * cell) / 2;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (nibble(1 + row * 3 + col) % 2 == 0) continue;
            double alpha = nibble(20 + row) % 3 == 0 ? 0.7 : 0.95;
            for (int x : {col, 4 - col}) {
                rounded_rect(cr, origin + x * cell + gap / 2, origin + row * cell + gap / 2, cell - gap, cell - gap, 3);
                cairo_set_source_rgba(cr, 1, 1, 1, alpha);
                cairo_fill(cr);
            }
        }
    }
    return c.png();
}

std::string Pictures::draw_card(const std::string& text) {
    const int w = 1200, h = 630;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    draw_svg(cr, card_svg_, w, h);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Roboto Bold");
    pango_font_description_set_absolute_size(font, 64 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, 1000 * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    // At most four lines; a longer text ends in an ellipsis.
    pango_layout_set_height(layout, -4);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_text(layout, text.c_str(), int(text.size()));
    int tw, th;
    pango_layout_get_pixel_size(layout, &tw, &th);
    // The text sits in the card's white panel (y 150 to 500).
    cairo_move_to(cr, (w - 1000) / 2.0, 325 - th / 2.0);
    cairo_set_source_rgb(cr, 0x23 / 255.0, 0x41 / 255.0, 0x4F / 255.0);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    return c.png();
}

}  // namespace quorl::service
