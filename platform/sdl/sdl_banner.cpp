#include "platform/sdl/sdl_banner.h"

namespace quorl {

void SdlBannerLayer::draw() {
    std::optional<PixelRect> place = ads_.place();
    if (!place) return;
    int w = 0, h = 0;
    SDL_Texture* t = textures_.texture(ads_.picture_key(), w, h);
    if (!t) return;
    // Window pixels: the design's scale and letterbox are set aside meanwhile.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_Rect dst{place->x, place->y, place->w, place->h};
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
    SDL_RenderSetLogicalSize(renderer_, 768, 1280);
}

bool SdlBannerLayer::over(double lx, double ly) const {
    std::optional<PixelRect> place = ads_.place();
    if (!place) return false;
    // Logical units to window units, then to the renderer's pixels, which
    // differ on a screen that scales windows.
    int wx = 0, wy = 0, ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_RenderLogicalToWindow(renderer_, float(lx), float(ly), &wx, &wy);
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    return place->contains(wx * double(pw) / ww, wy * double(ph) / wh);
}

bool SdlBannerLayer::take(const SDL_Event& e) {
    bool mouse = (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) &&
                 e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID;
    bool finger = e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP;
    if (!mouse && !finger) return false;
    bool down = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN;
    // Fingers come as fractions of the logical size.
    int lw = 768, lh = 1280;
    double lx = mouse ? e.button.x : e.tfinger.x * lw, ly = mouse ? e.button.y : e.tfinger.y * lh;
    if (down) {
        pressed_ = over(lx, ly);
        return pressed_;
    }
    if (!pressed_) return false;
    pressed_ = false;
    if (over(lx, ly)) ads_.click();
    return true;
}

}  // namespace quorl
