// Textures of the pictures loaded from links, made on the frame thread from
// what the image store keeps, and let go with the picture.
#pragma once

#include <SDL.h>

#include <map>
#include <string>

#include "platform/sdl/sdl_canvas.h"
#include "platform/sdl/sdl_image_store.h"

namespace quorl {

class SdlPictureTextures final : public PictureSource {
public:
    SdlPictureTextures(SdlImageStore& store, SDL_Renderer* renderer) : store_(store), renderer_(renderer) {}
    ~SdlPictureTextures() override;
    SdlPictureTextures(const SdlPictureTextures&) = delete;
    SdlPictureTextures& operator=(const SdlPictureTextures&) = delete;

    // A handle of DesktopPictures.
    SDL_Texture* picture(ImageId handle, int& w, int& h) override;
    // The picture kept under key, or null while there is none.
    SDL_Texture* texture(const std::string& key, int& w, int& h);

private:
    struct Made {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    SdlImageStore& store_;
    SDL_Renderer* renderer_;
    std::map<std::string, Made> made_;
};

}  // namespace quorl
