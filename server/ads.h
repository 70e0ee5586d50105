// The studio's own ads, from the service's ads folder: ads.json lists the
// house ads and the banners (an SVG each and the address it leads to) and the
// pages about the game's categories that they lead to.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/images.h"
#include "server/store.h"

namespace quorl::service {

struct Ad {
    std::shared_ptr<LazyPng> picture;
    // A path on this host ("/about/music") or an address without scheme.
    std::string target;
};

struct AboutPage {
    std::string title, text;
};

class Ads {
public:
    // Reads the whole folder, and draws every ad too with draw_now (else each
    // is drawn when first asked for, or read from the DrawnDirs as LazyPng
    // does); throws std::runtime_error.
    Ads(const std::string& dir, bool draw_now, const DrawnDirs& dirs = {});
    // Every ad, house ads first, for drawing them all ahead.
    std::vector<const Ad*> all() const;
    // The house ad of the day: its image and its target agree all day.
    const Ad& house(Seconds now) const;
    // The banner of a unit: each unit starts at its own banner and moves on
    // every ten minutes.
    const Ad& banner(const std::string& unit, Seconds now) const;
    const AboutPage* about(const std::string& slug) const;

private:
    std::vector<Ad> house_, banners_;
    std::map<std::string, AboutPage> about_;
};

// The target as the game receives it: a path gets the host the request came
// to in front of it.
std::string target_text(const Ad& ad, const std::string& host);

}  // namespace quorl::service
