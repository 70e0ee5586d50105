// quorl-icon SVG OUTDIR NAME SIZE...
// Draws the logo at each size into OUTDIR/SIZExSIZE/apps/NAME.png, the
// layout of the hicolor icon theme. Drawn with the same SVG renderer as the
// game, so the icon matches what the game shows.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool make_dir(const std::string& dir) {
    std::string partial;
    for (std::size_t i = 0; i <= dir.size(); ++i) {
        if ((i == dir.size() || dir[i] == '/') && !partial.empty() &&
            ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (i < dir.size()) partial += dir[i];
    }
    return true;
}

bool render(const char* svg, const std::string& out_dir, const char* name, int size) {
    SDL_RWops* rw = SDL_RWFromFile(svg, "rb");
    if (!rw) return false;
    SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, size, size);
    SDL_RWclose(rw);
    if (!icon) return false;
    std::string dir = out_dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    bool ok = make_dir(dir) && IMG_SavePNG(icon, (dir + "/" + name + ".png").c_str()) == 0;
    SDL_FreeSurface(icon);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: quorl-icon SVG OUTDIR NAME SIZE...\n");
        return 2;
    }
    for (int i = 4; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024 || !render(argv[1], argv[2], argv[3], size)) {
            std::fprintf(stderr, "quorl-icon: cannot draw %s at %s: %s\n", argv[1], argv[i],
                         SDL_GetError());
            return 1;
        }
    }
    return 0;
}
