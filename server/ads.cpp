#include "server/ads.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "server/crypto.h"
#include "server/images.h"
#include "server/text_rules.h"

namespace quorl::service {

namespace {

constexpr int kHouseW = 768, kHouseH = 900;
constexpr int kBannerW = 640, kBannerH = 100;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<Ad> load_list(const std::string& dir, const nlohmann::json& list, int w, int h, bool draw_now,
                          const DrawnDirs& dirs) {
    std::vector<Ad> out;
    for (const auto& item : list) {
        std::string image = item.at("image").get<std::string>();
        // Only plain file names inside the ads folder.
        if (image.find('/') != std::string::npos || image.rfind(".svg") != image.size() - 4)
            throw std::runtime_error("an ad image is a .svg file of the ads folder: " + image);
        Ad ad;
        ad.picture = std::make_shared<LazyPng>(read_file(dir + "/" + image), w, h, dirs);
        if (draw_now) ad.picture->get();
        ad.target = item.at("target").get<std::string>();
        out.push_back(std::move(ad));
    }
    if (out.empty()) throw std::runtime_error("the ads folder lists no ad of a kind");
    return out;
}

}  // namespace

Ads::Ads(const std::string& dir, bool draw_now, const DrawnDirs& dirs) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(read_file(dir + "/ads.json"));
        house_ = load_list(dir, j.at("house"), kHouseW, kHouseH, draw_now, dirs);
        banners_ = load_list(dir, j.at("banners"), kBannerW, kBannerH, draw_now, dirs);
        for (const auto& [slug, page] : j.at("about").items())
            about_[slug] = {page.at("title").get<std::string>(), page.at("text").get<std::string>()};
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(dir + "/ads.json: " + e.what());
    }
}

std::vector<const Ad*> Ads::all() const {
    std::vector<const Ad*> out;
    for (const auto* list : {&house_, &banners_})
        for (const Ad& ad : *list) out.push_back(&ad);
    return out;
}

const Ad& Ads::house(Seconds now) const { return house_[std::size_t(now / 86400) % house_.size()]; }

const Ad& Ads::banner(const std::string& unit, Seconds now) const {
    std::size_t start = std::stoul(sha256_hex(unit).substr(0, 8), nullptr, 16);
    return banners_[(start + std::size_t(now / 600)) % banners_.size()];
}

const AboutPage* Ads::about(const std::string& slug) const {
    auto it = about_.find(slug);
    return it == about_.end() ? nullptr : &it->second;
}

std::string target_text(const Ad& ad, const std::string& host) {
    return ad.target.rfind('/', 0) == 0 ? host + ad.target : ad.target;
}

}  // namespace quorl::service
