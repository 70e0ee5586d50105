#include "platform/sdl/sdl_image_store.h"

#include <SDL_image.h>

namespace quorl {

SdlImageStore::SdlImageStore(std::size_t budget_bytes) : budget_(budget_bytes) {
    // Before any decoding thread needs them.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

SdlImageStore::~SdlImageStore() {
    for (auto& [key, k] : kept_) SDL_FreeSurface(k.surface);
}

bool SdlImageStore::decode(const std::string& key, std::string_view bytes, const ImageHeader& header) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, header.format == ImageFormat::Png ? "PNG" : "JPG");
    // Decoding runs on the network thread, which SDL did not start: the error
    // text a failed decode leaves in its thread storage would outlive it.
    SDL_TLSCleanup();
    // A picture whose body disagrees with its header is not trusted either.
    if (!s || s->w != header.width || s->h != header.height) {
        if (s) SDL_FreeSurface(s);
        return false;
    }
    Kept k{s, std::size_t(s->pitch) * std::size_t(s->h), 0};
    std::lock_guard lock(mutex_);
    k.stamp = ++clock_;
    auto it = kept_.find(key);
    if (it != kept_.end()) {
        total_ -= it->second.bytes;
        SDL_FreeSurface(it->second.surface);
        it->second = k;
    } else {
        kept_.emplace(key, k);
    }
    total_ += k.bytes;
    trim();
    return true;
}

void SdlImageStore::trim() {
    while (total_ > budget_ && kept_.size() > 1) {
        auto oldest = kept_.begin();
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->second.stamp < oldest->second.stamp) oldest = it;
        total_ -= oldest->second.bytes;
        SDL_FreeSurface(oldest->second.surface);
        kept_.erase(oldest);
    }
}

std::optional<std::pair<int, int>> SdlImageStore::size(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = kept_.find(key);
    if (it == kept_.end()) return std::nullopt;
    return std::pair{it->second.surface->w, it->second.surface->h};
}

SDL_Texture* SdlImageStore::make_texture(const std::string& key, SDL_Renderer* renderer) const {
    std::lock_guard lock(mutex_);
    auto it = kept_.find(key);
    return it == kept_.end() ? nullptr : SDL_CreateTextureFromSurface(renderer, it->second.surface);
}

void SdlImageStore::drop(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = kept_.find(key);
    if (it == kept_.end()) return;
    total_ -= it->second.bytes;
    SDL_FreeSurface(it->second.surface);
    kept_.erase(it);
}

std::size_t SdlImageStore::bytes() const {
    std::lock_guard lock(mutex_);
    return total_;
}

}  // namespace quorl
