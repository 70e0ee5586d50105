// The banner ad drawn over the game, in the window's own pixels, wherever
// the letterbox puts the game; a click on it is the banner's, never the
// game's.
#pragma once

#include <SDL.h>

#include "platform/desktop/desktop_ads.h"
#include "platform/sdl/sdl_pictures.h"

namespace quorl {

class SdlBannerLayer {
public:
    SdlBannerLayer(DesktopAds& ads, SdlPictureTextures& textures, SDL_Window* window, SDL_Renderer* renderer)
        : ads_(ads), textures_(textures), window_(window), renderer_(renderer) {}

    // After the game's frame, before the cards, which stand over it.
    void draw();
    // A press on the banner and its release are taken here; a release over
    // it after a press on it opens its target.
    bool take(const SDL_Event& e);

private:
    // Whether a point in the renderer's logical units (as SDL gives mouse
    // events and fingers while the design size is set) lies on the banner.
    bool over(double lx, double ly) const;

    DesktopAds& ads_;
    SdlPictureTextures& textures_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool pressed_ = false;
};

}  // namespace quorl
