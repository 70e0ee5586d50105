// The desktop's banner ads, from the studio service's banner paths: the
// picture is fetched, checked and decoded within the fetcher's bounds, and
// the window draws it over the game at its place in window pixels. No SDL
// here: the window reads place() and draws the picture kept under
// picture_key().
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/image_fetch.h"
#include "platform/interfaces.h"

namespace quorl {

// The window's inside in pixels and the game's scale in it (pixels per
// design unit), which a banner's size follows.
struct WindowMetrics {
    int w = 0, h = 0;
    double scale = 1;
};

// A rectangle in window pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
    bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class DesktopAds final : public Ads {
public:
    struct Options {
        std::string studio_host;
        KeyedImageDecoder decode;
        // Lets a picture no longer shown go.
        std::function<void(const std::string& key)> forget;
    };
    using Metrics = std::function<WindowMetrics()>;
    DesktopAds(Fetcher& fetcher, Browser& browser, Log& log, std::vector<Reply>& replies, Options options,
               Metrics metrics);

    void start(const std::string& app_id) override;
    void add_banner(const std::string& unit_id, int size_type) override;
    void move_banner(double x, double y) override;
    void remove_banner() override;
    std::pair<double, double> banner_size() override;

    // Where the banner stands while it is shown and its picture has arrived.
    std::optional<PixelRect> place() const;
    const std::string& picture_key() const { return key_; }
    // A click on the banner opens its target in the browser.
    void click();
    // Whether what the window shows of the banner changed since the last
    // call: shown, hidden, a new picture, moved, or the window resized.
    bool take_changed();

    // Size type 1 in design units, the shape of the studio's 640 x 100 banners.
    static constexpr double kDesignW = 448, kDesignH = 70;
    static constexpr std::size_t kMaxTarget = 2048;

private:
    void fetch(const std::string& unit);
    void answer(bool loaded);

    Fetcher& fetcher_;
    Browser& browser_;
    Log& log_;
    std::vector<Reply>& replies_;
    Options options_;
    Metrics metrics_;
    bool shown_ = false, fetching_ = false;
    // The banner's distance from the window's right and bottom edges, which
    // it keeps as the window is resized.
    double right_ = 0, bottom_ = 0;
    std::string key_, target_;
    int generation_ = 0;
    std::optional<PixelRect> last_place_;
    std::string last_key_;
};

// A unit id goes into the banner's query as it is: letters, digits, ".", "_", "-".
bool valid_unit_id(const std::string& unit);

}  // namespace quorl
