// Drawing as the game sees it: image strips, filled shapes and text in the
// 768 x 1280 design space. The SDL shell and the offscreen renderer implement
// it; game code never learns which one it talks to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorl {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color&) const = default;
};

constexpr Color rgb(std::uint32_t hex) {
    return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex)};
}
inline constexpr Color kWhite = rgb(0xFFFFFF);

// "#RRGGBB", the form colours take in dumps.
std::string color_text(Color c);

enum class Font : std::uint8_t { Regular, Bold, Light, Black };
enum class Align : std::uint8_t { Left, Center, Right };

struct TextStyle {
    Font font = Font::Regular;
    int size = 24;
    Color color = kWhite;
    Align align = Align::Left;
    bool middle = false;   // y names the text's vertical middle, not its top
    double wrap = -1;      // wrap width in units; < 0 breaks only at '#'
    double sep = -1;       // line separation in units; < 0 uses the font's line height
};

using ImageId = int;
inline constexpr ImageId kNoImage = -1;
// Pictures loaded from links (Pictures, platform/interfaces.h) have ids of
// their own, from here on, drawn at one design unit a pixel with their
// origin at their top-left corner.
inline constexpr ImageId kFirstPictureId = 1 << 24;
inline constexpr bool is_picture(ImageId id) { return id >= kFirstPictureId; }

// Measuring needs real fonts even where nothing is drawn, since layout
// (title panels, the content checker) depends on it.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual double text_width(std::string_view line, Font font, int size) = 0;
    virtual double line_height(Font font, int size) = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    // World draw hooks draw relative to the scroll origin; the runtime moves
    // the origin between the two layers.
    virtual void set_origin(double x, double y) = 0;
    virtual void draw_image(ImageId image, int frame, double x, double y, double xscale = 1,
                            double yscale = 1, Color tint = kWhite, double alpha = 1) = 0;
    virtual void fill_rect(double x1, double y1, double x2, double y2, Color color,
                           double alpha = 1) = 0;
    virtual void fill_round_rect(double x1, double y1, double x2, double y2, double radius,
                                 Color color, double alpha = 1) = 0;
    virtual void draw_text(double x, double y, std::string_view text, const TextStyle& style,
                           double alpha = 1) = 0;
};

// Draws nothing: the headless frame loop runs every draw hook against it.
class NullCanvas final : public Canvas {
public:
    void set_origin(double, double) override {}
    void draw_image(ImageId, int, double, double, double, double, Color, double) override {}
    void fill_rect(double, double, double, double, Color, double) override {}
    void fill_round_rect(double, double, double, double, double, Color, double) override {}
    void draw_text(double, double, std::string_view, const TextStyle&, double) override {}
};

}  // namespace quorl
