// quorl-contact-sheet OUT.png: all 110 question pictures on one sheet, each
// with its frame number, drawn by the game's own renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <string>

#include "platform/content_paths.h"
#include "platform/sdl/sdl_canvas.h"
#include "runtime/game_art.h"

using namespace quorl;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorl-contact-sheet OUT.png\n");
        return 2;
    }
    constexpr int kColumns = 10, kRows = 11;
    constexpr double kScale = 0.5, kCellW = 212, kCellH = 160;
    TTF_Init();
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, int(kColumns * kCellW) + 12,
                                                        int(kRows * kCellH) + 12, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = sheet ? SDL_CreateSoftwareRenderer(sheet) : nullptr;
    if (!r) {
        std::fprintf(stderr, "quorl-contact-sheet: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 0xF3, 0xFA, 0xFD, 255);
    SDL_RenderClear(r);
    ContentPaths paths = default_content_paths();
    {
        SdlFonts fonts(default_font_dir());
        SdlCanvas sdl_canvas(r, game_art(), paths, fonts, 1.0);
        Canvas& canvas = sdl_canvas;
        const ImageId pictures = art_ids().question_pictures;
        for (int frame = 1; frame <= 110; ++frame) {
            double x = 12 + ((frame - 1) % kColumns) * kCellW;
            double y = 12 + ((frame - 1) / kColumns) * kCellH;
            canvas.draw_image(pictures, frame, x, y, kScale, kScale);
            canvas.draw_text(x + 99, y + 124, std::to_string(frame),
                             {Font::Bold, 22, rgb(0x23414F), Align::Center});
        }
    }
    int status = IMG_SavePNG(sheet, argv[1]) == 0 ? 0 : 1;
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(sheet);
    TTF_Quit();
    return status;
}
