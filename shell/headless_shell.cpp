#include "shell/headless_shell.h"

#include <SDL_image.h>

#include "quiz/question_report.h"
#include "runtime/game_art.h"
#include "runtime/save_file.h"

namespace quorl {

HeadlessShell::HeadlessShell(const HeadlessOptions& o)
    : storage_(o.data_dir), fonts_(default_font_dir()), content_(default_content_paths()) {
    services_.attach(platform_);
    // What saves killed part-way in earlier runs left behind.
    storage_.remove_stale_temporaries(kSaveFile);
    storage_.remove_stale_temporaries(kReportsFile);
    if (o.folder_in_use) storage_.keep_nothing();
    platform_.storage = &storage_;
    platform_.content = &content_files_;
    game_ = std::make_unique<Game>(platform_, game_art(), fonts_, o.settings);
    if (o.seed) game_->rng.fix_seed(*o.seed);
    game_->start();
}

HeadlessShell::~HeadlessShell() = default;

void HeadlessShell::frame(const InputFrame& input) {
    game_->run_frame(input, null_canvas_);
    game_->deliver_replies();
}

void draw_frame(Game& game, SDL_Renderer* r, SdlCanvas& canvas, bool redraw_only,
                const InputFrame* input) {
    Color bg = game.background();
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r);
    canvas.begin_frame();
    if (redraw_only || !input)
        game.redraw(canvas);
    else
        game.run_frame(*input, canvas);
}

bool HeadlessShell::screenshot(const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 768, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    bool ok = false;
    if (r) {
        {
            SdlCanvas canvas(r, game_art(), content_, fonts_, 1.0);
            draw_frame(*game_, r, canvas, true, nullptr);
            SDL_RenderPresent(r);
        }
        ok = IMG_SavePNG(surface, path.c_str()) == 0;
        SDL_DestroyRenderer(r);
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace quorl
