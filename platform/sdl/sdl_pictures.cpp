#include "platform/sdl/sdl_pictures.h"

#include "platform/desktop/desktop_pictures.h"

namespace quorl {

SdlPictureTextures::~SdlPictureTextures() {
    for (auto& [key, m] : made_) SDL_DestroyTexture(m.texture);
}

SDL_Texture* SdlPictureTextures::picture(ImageId handle, int& w, int& h) {
    return texture(DesktopPictures::key(handle), w, h);
}

SDL_Texture* SdlPictureTextures::texture(const std::string& key, int& w, int& h) {
    std::optional<std::pair<int, int>> kept = store_.size(key);
    auto it = made_.find(key);
    if (!kept) {
        // Let go by the store (a newer banner, or its budget): so goes the texture.
        if (it != made_.end()) SDL_DestroyTexture(it->second.texture), made_.erase(it);
        return nullptr;
    }
    if (it == made_.end()) {
        SDL_Texture* t = store_.make_texture(key, renderer_);
        if (!t) return nullptr;
        it = made_.emplace(key, Made{t, kept->first, kept->second}).first;
    }
    w = it->second.w, h = it->second.h;
    return it->second.texture;
}

}  // namespace quorl
