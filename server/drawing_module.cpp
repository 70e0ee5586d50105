// quorl-drawing.so: the service's pictures drawn with cairo, pango (Roboto)
// and librsvg, loaded the first time a picture must be drawn
// (server/modules.h).
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>

#include <mutex>
#include <stdexcept>
#include <string>

#include "server/modules.h"

namespace quorl::service {

namespace {

// cairo's image surfaces, pango layouts and librsvg are drawn one picture at
// a time, whichever kind.
std::mutex g_drawing;

struct Rgb {
    double r, g, b;
};
Rgb rgb(unsigned hex) { return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0}; }

// The game's blues and greens, and its gold.
const unsigned kAvatarColours[] = {0x0099CC, 0x669900, 0x007399, 0x4D7300, 0x33B5E5, 0x99CC00, 0xF5B400, 0x23414F};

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

std::string svg_png(const std::string& svg, int w, int h) {
    Canvas c(w, h);
    draw_svg(c.cr(), svg, w, h);
    return c.png();
}

// A disc in one of the game's colours with a mirrored 5 x 5 pattern of
// rounded tiles, both chosen by the digest.
std::string avatar_png(const std::string& digest) {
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

std::string card_png(const std::string& card_svg, const std::string& text) {
    const int w = 1200, h = 630;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    draw_svg(cr, card_svg, w, h);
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

// One picture under the drawing lock; what it throws becomes the reason.
template <class Draw>
bool drawn(std::string* out, Draw draw) {
    try {
        std::lock_guard lock(g_drawing);
        // pango keeps a font map per thread, each with its own font caches:
        // every thread that draws is given the one map, which the lock
        // keeps to one thread at a time (librsvg's text uses it too).
        static PangoFontMap* const shared = pango_cairo_font_map_new();
        thread_local bool given = false;
        if (!given) {
            pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(shared));
            given = true;
        }
        *out = draw();
        return true;
    } catch (const std::exception& e) {
        *out = e.what();
        return false;
    }
}

const DrawingModule kTable{
    [](const std::string& svg, int w, int h, std::string* out) {
        return drawn(out, [&] { return svg_png(svg, w, h); });
    },
    [](const std::string& digest, std::string* out) { return drawn(out, [&] { return avatar_png(digest); }); },
    [](const std::string& card_svg, const std::string& text, std::string* out) {
        return drawn(out, [&] { return card_png(card_svg, text); });
    },
};

}  // namespace

}  // namespace quorl::service

QUORL_MODULE_ENTRY const void* quorl_drawing_module(int abi) {
    return abi == quorl::service::kModuleAbi ? &quorl::service::kTable : nullptr;
}
