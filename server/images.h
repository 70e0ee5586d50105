// Pictures the service draws: player avatars, share cards and the art of the
// studio web paths. Drawn with cairo, pango (Roboto) and librsvg in the
// drawing module, loaded on the first picture that must be drawn
// (server/modules.h), and kept in bounded caches since the same ones are
// asked for again and again.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/bounded_cache.h"

namespace quorl::service {

using Png = std::shared_ptr<const std::string>;

// An SVG document drawn at w x h, as PNG bytes. Throws std::runtime_error
// (also when the drawing module cannot be loaded).
std::string svg_to_png(const std::string& svg, int w, int h);

// Where drawings are looked for before drawing, each named by a digest of
// the SVG and the size: `shipped`, drawn when the pictures were made and
// installed with them (read only), then `kept`, where what is drawn is put
// for the next start. Empty: not used.
struct DrawnDirs {
    std::string shipped, kept;
};

// An SVG document drawn at w x h once, on the first get(), then kept; a
// drawing found in the DrawnDirs is read instead, so that the SVG renderer
// and its fonts are not loaded at all. Safe to share between threads.
class LazyPng {
public:
    LazyPng(std::string svg, int w, int h, DrawnDirs dirs = {})
        : svg_(std::move(svg)), w_(w), h_(h), dirs_(std::move(dirs)) {}
    // Throws std::runtime_error when the SVG cannot be drawn (then again on
    // the next call).
    Png get();

private:
    std::mutex mutex_;
    std::string svg_;
    int w_, h_;
    DrawnDirs dirs_;
    Png png_;
};

inline constexpr std::size_t kShareTextMax = 200;  // characters drawn on a card

class Pictures {
public:
    // art_dir holds share_card.svg and icon.svg. Throws when they are missing
    // (or, with draw_now, when the icon cannot be drawn). dirs: as for
    // LazyPng, for the icon.
    Pictures(const std::string& art_dir, bool draw_now, const DrawnDirs& dirs = {});
    ~Pictures();
    // 128 x 128, the same for the same id every time.
    Png avatar(const std::string& player_id);
    // 1200 x 630: the text (cut to kShareTextMax characters) over our art.
    Png share_card(const std::string& text);
    Png icon() { return icon_.get(); }

    // What each cache keeps at most: the count and the bytes.
    static constexpr std::size_t kAvatarsKept = 1024, kAvatarBytes = 8 << 20;
    static constexpr std::size_t kCardsKept = 256, kCardBytes = 16 << 20;
    std::size_t cached_bytes() const { return avatars_.bytes() + cards_.bytes(); }

private:
    Png cached(BoundedCache<std::string>& cache, const std::string& key, std::string (Pictures::*draw)(const std::string&));
    std::string draw_avatar(const std::string& id);
    std::string draw_card(const std::string& text);

    BoundedCache<std::string> avatars_{kAvatarsKept, kAvatarBytes}, cards_{kCardsKept, kCardBytes};
    std::string card_svg_;
    LazyPng icon_;
};

}  // namespace quorl::service
