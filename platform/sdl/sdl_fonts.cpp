#include "platform/sdl/sdl_fonts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorl {

namespace {

bool file_exists(const std::string& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0;
}

const char* font_file(Font f) {
    switch (f) {
        case Font::Regular: return "Roboto-Regular.ttf";
        case Font::Bold: return "Roboto-Bold.ttf";
        case Font::Light: return "Roboto-Light.ttf";
        case Font::Black: return "Roboto-Black.ttf";
    }
    return "Roboto-Regular.ttf";
}

bool plain_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The code point at `i` and its length in bytes; a stray byte is U+FFFD.
char32_t next_code_point(const std::string& s, std::size_t i, std::size_t& len) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char lead = b(0);
    len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    if (i + len > s.size()) len = 1;
    if (len == 1) return lead < 0x80 ? lead : 0xFFFD;
    char32_t cp = lead & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) {
            len = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    return cp;
}

// Joiners, variation selectors and skin-tone marks ride with the character
// before them, in its font, and never start a run of their own.
bool rides_along(char32_t cp) {
    return cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0xE0020 && cp <= 0xE007F);
}

}  // namespace

std::string default_font_dir() {
    if (const char* env = std::getenv("QUORL_FONT_DIR")) return env;
    for (const char* dir : {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF",
                            "/usr/share/fonts/truetype/roboto/unhinted",
                            "/usr/share/fonts/truetype/roboto/hinted",
                            "/usr/share/fonts/truetype/roboto"})
        if (file_exists(std::string(dir) + "/Roboto-Regular.ttf")) return dir;
    return "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";
}

std::vector<std::string> default_fallback_fonts() {
    std::vector<std::string> out;
    for (const char* f : {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                          "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"})
        if (file_exists(f)) out.push_back(f);
    return out;
}

SdlFonts::SdlFonts(std::string font_dir, std::vector<std::string> fallbacks)
    : dir_(std::move(font_dir)), fallbacks_(std::move(fallbacks)) {
    ok_ = (TTF_WasInit() || TTF_Init() == 0) && font(Font::Regular, 24) != nullptr;
}

SdlFonts::~SdlFonts() {
    for (auto& [key, f] : open_)
        if (f) TTF_CloseFont(f);
    for (auto& [key, f] : open_fallbacks_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* SdlFonts::font(Font f, int pixel_size) {
    auto key = std::make_pair(int(f), pixel_size);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* opened = TTF_OpenFont((dir_ + "/" + font_file(f)).c_str(), pixel_size);
    open_[key] = opened;
    return opened;
}

// A font of the chain at a size. A font of bitmaps only (the colour emoji)
// comes in the sizes it has: SDL_ttf then takes the size asked for as the
// index of one of them, and its glyphs are scaled when drawn (runs()).
TTF_Font* SdlFonts::fallback(std::size_t index, int pixel_size) {
    auto key = std::make_pair(index, pixel_size);
    auto it = open_fallbacks_.find(key);
    if (it != open_fallbacks_.end()) return it->second;
    TTF_Font* opened = TTF_OpenFont(fallbacks_[index].c_str(), pixel_size);
    open_fallbacks_[key] = opened;
    return opened;
}

std::vector<SdlFonts::Run> SdlFonts::runs(const std::string& line, Font f, int pixel_size) {
    TTF_Font* main = font(f, pixel_size);
    if (!main || plain_ascii(line)) return {{line, main, 1, false}};
    std::vector<Run> out;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t len = 1;
        char32_t cp = next_code_point(line, i, len);
        std::string piece = line.substr(i, len);
        i += len;
        if (!out.empty() && rides_along(cp)) {
            out.back().text += piece;
            continue;
        }
        TTF_Font* use = main;
        double scale = 1;
        bool colour = false;
        if (!TTF_GlyphIsProvided32(main, cp)) {
            for (std::size_t k = 0; k < fallbacks_.size(); ++k) {
                TTF_Font* fb = fallback(k, pixel_size);
                if (!fb || !TTF_GlyphIsProvided32(fb, cp)) continue;
                use = fb;
                int h = TTF_FontHeight(fb);
                // A bitmap face answers at its own size whatever was asked.
                if (h > 2 * TTF_FontHeight(main)) {
                    scale = double(TTF_FontHeight(main)) / h;
                    colour = true;
                }
                break;
            }
        }
        if (!out.empty() && out.back().font == use)
            out.back().text += piece;
        else
            out.push_back({piece, use, scale, colour});
    }
    return out;
}

int SdlFonts::line_width(const std::string& line, Font f, int pixel_size) {
    int total = 0;
    for (const Run& r : runs(line, f, pixel_size)) {
        int w = 0;
        if (r.font) TTF_SizeUTF8(r.font, r.text.c_str(), &w, nullptr);
        total += int(std::lround(w * r.scale));
    }
    return total;
}

bool SdlFonts::has_own_colours(const std::string& line, Font f, int pixel_size) {
    if (plain_ascii(line)) return false;
    for (const Run& r : runs(line, f, pixel_size))
        if (r.colour) return true;
    return false;
}

std::u32string SdlFonts::missing(const std::string& line, Font f) {
    std::u32string out;
    TTF_Font* main = font(f, 24);
    for (std::size_t i = 0; i < line.size();) {
        std::size_t len = 1;
        char32_t cp = next_code_point(line, i, len);
        i += len;
        if (rides_along(cp) || (main && TTF_GlyphIsProvided32(main, cp))) continue;
        bool found = false;
        for (std::size_t k = 0; k < fallbacks_.size() && !found; ++k) {
            TTF_Font* fb = fallback(k, 24);
            found = fb && TTF_GlyphIsProvided32(fb, cp);
        }
        if (!found) out += cp;
    }
    return out;
}

SDL_Surface* SdlFonts::render_line(const std::string& line, Font f, int pixel_size, SDL_Color ink) {
    std::vector<Run> parts = runs(line, f, pixel_size);
    if (parts.size() == 1 && parts[0].scale == 1)
        return parts[0].font ? TTF_RenderUTF8_Blended(parts[0].font, line.c_str(), ink) : nullptr;
    TTF_Font* main = font(f, pixel_size);
    if (!main) return nullptr;
    int ascent = TTF_FontAscent(main), height = TTF_FontHeight(main);
    std::vector<SDL_Surface*> drawn;
    int width = 0;
    for (const Run& r : parts) {
        SDL_Surface* s = r.font ? TTF_RenderUTF8_Blended(r.font, r.text.c_str(), ink) : nullptr;
        drawn.push_back(s);
        if (s) width += int(std::lround(s->w * r.scale));
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), height, 32, SDL_PIXELFORMAT_ARGB8888);
    int x = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        SDL_Surface* s = drawn[k];
        if (!s) continue;
        if (out) {
            const Run& r = parts[k];
            int w = int(std::lround(s->w * r.scale)), h = int(std::lround(s->h * r.scale));
            // Each run stands on the line's baseline; a scaled emoji fills the line.
            int y = r.scale == 1 ? ascent - TTF_FontAscent(r.font) : (height - h) / 2;
            SDL_Rect dst{x, y, w, h};
            // Runs never overlap: each is copied as drawn, its edges' alpha kept.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            if (r.scale == 1)
                SDL_BlitSurface(s, nullptr, out, &dst);
            else
                SDL_BlitScaled(s, nullptr, out, &dst);
            x += w;
        }
        SDL_FreeSurface(s);
    }
    return out;
}

double SdlFonts::text_width(std::string_view line, Font f, int size) {
    std::string key;
    key.reserve(line.size() + 8);
    key += char('0' + int(f));
    key += std::to_string(size);
    key += '|';
    key += line;
    auto it = widths_.find(key);
    if (it != widths_.end()) return it->second;
    int w = line_width(std::string(line), f, size);
    if (widths_.size() > 20000) widths_.clear();
    widths_.emplace(std::move(key), double(w));
    return w;
}

double SdlFonts::line_height(Font f, int size) {
    TTF_Font* font_ptr = font(f, size);
    return font_ptr ? TTF_FontHeight(font_ptr) : size * 1.17;
}

}  // namespace quorl
