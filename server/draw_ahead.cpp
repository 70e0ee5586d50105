// quorl-service-draw-ahead DIR: draws the service's own ads and icon into DIR
// (server/data/drawn in the source tree), each named as LazyPng looks for
// it, after removing the drawings there before. Run it after changing an ad
// or the icon; the service tests say when it is due.
#include <cstdio>
#include <filesystem>

#include "server/ads.h"
#include "server/images.h"
#include "server/service.h"

using namespace quorl::service;

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorl-service-draw-ahead DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    try {
        fs::create_directories(out);
        for (const auto& f : fs::directory_iterator(out))
            if (f.path().extension() == ".png") fs::remove(f.path());
        const DrawnDirs dirs{"", out};
        Ads ads(default_data_folder("ads"), true, dirs);
        Pictures pictures(default_data_folder("art"), true, dirs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorl-service-draw-ahead: %s\n", e.what());
        return 1;
    }
    return 0;
}
