// The game's fonts through SDL_ttf: Roboto in four weights, and behind it a
// chain of the system's fonts for the characters Roboto lacks, so that a
// player's name in any script, or with emoji, draws as typed. A line is cut
// into runs, each in the first font of the chain that has its characters;
// text Roboto covers whole is one run in Roboto, exactly as before.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/text_layout.h"

namespace quorl {

std::string default_font_dir();

// The fonts behind Roboto, in the order they are asked, among those this
// machine has: colour emoji first (the wide fonts have some emoji too, in
// black and white), then wide coverage, then CJK.
std::vector<std::string> default_fallback_fonts();

class SdlFonts final : public TextMeasure {
public:
    explicit SdlFonts(std::string font_dir, std::vector<std::string> fallbacks = default_fallback_fonts());
    ~SdlFonts() override;
    bool ok() const { return ok_; }
    TTF_Font* font(Font f, int pixel_size);
    double text_width(std::string_view line, Font font, int size) override;
    double line_height(Font font, int size) override;

    // One line at `pixel_size`: its width in pixels, and its picture, the
    // letters in `ink` and emoji in their own colours, or null.
    int line_width(const std::string& line, Font f, int pixel_size);
    SDL_Surface* render_line(const std::string& line, Font f, int pixel_size,
                             SDL_Color ink = {255, 255, 255, 255});
    // Whether a line draws any glyph in colours of its own (an emoji), which
    // tinting would spoil.
    bool has_own_colours(const std::string& line, Font f, int pixel_size);
    // The characters of a line that no font of the chain has, which would
    // draw as empty boxes.
    std::u32string missing(const std::string& line, Font f);

private:
    struct Run {
        std::string text;
        TTF_Font* font;
        double scale;  // a bitmap font's glyphs, scaled to the line's size
        bool colour;
    };
    std::vector<Run> runs(const std::string& line, Font f, int pixel_size);
    TTF_Font* fallback(std::size_t index, int pixel_size);

    std::string dir_;
    std::vector<std::string> fallbacks_;
    bool ok_ = false;
    std::map<std::pair<int, int>, TTF_Font*> open_;
    std::map<std::pair<std::size_t, int>, TTF_Font*> open_fallbacks_;
    std::unordered_map<std::string, double> widths_;
};

}  // namespace quorl
