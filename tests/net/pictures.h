// Pictures a stand-in server sends: headers that claim a size, and real PNGs.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/file_storage.h"

namespace quorl::test {

inline std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A PNG signature and header chunk claiming this size, then junk.
inline std::string png_header(std::uint32_t w, std::uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0) + std::string(64, '\x55');
}

// A real PNG of this size, as SDL_image writes it.
inline std::string real_png(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 153, 204, 255));
    // Tests run side by side in separate processes.
    std::string path = ::testing::TempDir() + "/real-" + std::to_string(::getpid()) + ".png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    std::string bytes = read_whole_file(path).value_or("");
    std::remove(path.c_str());
    return bytes;
}

// Bytes that are no picture at all.
inline std::string garbage(std::size_t n) {
    std::string g(n, '\0');
    for (std::size_t i = 0; i < n; ++i) g[i] = char(i * 2654435761u >> 13);
    return g;
}

}  // namespace quorl::test
