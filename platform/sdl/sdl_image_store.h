// Pictures fetched over the network, decoded by SDL_image off the frame
// thread once their header has been checked, and kept within a byte budget
// until the game draws them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/desktop/image_fetch.h"

namespace quorl {

class SdlImageStore {
public:
    explicit SdlImageStore(std::size_t budget_bytes = 16u << 20);
    ~SdlImageStore();
    SdlImageStore(const SdlImageStore&) = delete;
    SdlImageStore& operator=(const SdlImageStore&) = delete;

    // Decodes bytes as the format their header claims and keeps the picture
    // under key, dropping the oldest ones past the budget. Any thread.
    bool decode(const std::string& key, std::string_view bytes, const ImageHeader& header);
    // The kept picture's size, or nothing.
    std::optional<std::pair<int, int>> size(const std::string& key) const;
    // A texture of the kept picture for the renderer, or null. Frame thread.
    SDL_Texture* make_texture(const std::string& key, SDL_Renderer* renderer) const;
    void drop(const std::string& key);
    std::size_t bytes() const;

private:
    struct Kept {
        SDL_Surface* surface = nullptr;
        std::size_t bytes = 0;
        std::uint64_t stamp = 0;
    };
    void trim();

    std::size_t budget_;
    mutable std::mutex mutex_;
    std::map<std::string, Kept> kept_;
    std::size_t total_ = 0;
    std::uint64_t clock_ = 0;
};

}  // namespace quorl
