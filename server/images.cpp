#include "server/images.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "server/crypto.h"
#include "server/modules.h"

namespace quorl::service {

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const DrawingModule& drawing() {
    std::string why;
    const DrawingModule* m = drawing_module(&why);
    if (!m) throw std::runtime_error("cannot draw pictures: " + why);
    return *m;
}

// A drawing of the module's: its PNG, or its reason thrown.
template <class Draw>
std::string drawn(Draw draw) {
    std::string out;
    if (!draw(drawing(), &out)) throw std::runtime_error(out);
    return out;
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
    return drawn([&](const DrawingModule& m, std::string* out) { return m.svg_to_png(svg, w, h, out); });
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

Png Pictures::cached(BoundedCache<std::string>& cache, const std::string& key,
                     std::string (Pictures::*draw)(const std::string&)) {
    if (Png png = cache.find(key)) return png;
    Png png = std::make_shared<const std::string>((this->*draw)(key));
    cache.put(key, png, png->size());
    return png;
}

std::string Pictures::draw_avatar(const std::string& id) {
    return drawn([&](const DrawingModule& m, std::string* out) { return m.avatar(sha256_hex(id), out); });
}

std::string Pictures::draw_card(const std::string& text) {
    return drawn([&](const DrawingModule& m, std::string* out) { return m.share_card(card_svg_, text, out); });
}

}  // namespace quorl::service
