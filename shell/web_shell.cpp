#include "shell/web_shell.h"

#include <emscripten.h>

#include <algorithm>

#include "quiz/question_report.h"
#include "runtime/game_art.h"
#include "runtime/save_file.h"

extern "C" void quorl_js_first_frame();

namespace quorl {

namespace {

// Where the page packs the game's files (see web.cmake).
constexpr const char* kContentDir = "/content";
constexpr const char* kFontDir = "/fonts";
constexpr const char* kDataDir = "/data";

// The page's size in CSS pixels, which the canvas fills.
std::pair<int, int> page_size() {
    int w = EM_ASM_INT({ return window.innerWidth; });
    int h = EM_ASM_INT({ return window.innerHeight; });
    return {std::max(w, 1), std::max(h, 1)};
}

}  // namespace

WebShell::WebShell(const WebOptions& o)
    : page_(fetch_, services_.replies),
      storage_(kDataDir),
      game_service_(o.api, o.settings.leaderboard_id, fetch_, page_, storage_, services_.replies),
      social_({o.settings.social_app_id, o.settings.social_dialog_origin, o.settings.social_graph_origin,
               o.settings.social_redirect_path},
              page_, o.page),
      fonts_(kFontDir),
      content_{{kContentDir}} {
    // The stand-ins answer for the services a browser has no counterpart of
    // (notifications); the page's own take the rest.
    services_.recording = false;
    services_.attach(platform_);
    platform_.ads = &ads_;
    platform_.pictures = &ads_;
    platform_.log = &page_;
    platform_.browser = &page_;
    platform_.http = &page_;
    platform_.dialogs = &page_;
    platform_.game = &game_service_;
    platform_.analytics = &game_service_;
    platform_.social = &social_;
    platform_.storage = &storage_;
    platform_.content = &content_files_;
    // A save cut short by a closed tab leaves its temporary file behind.
    storage_.remove_stale_temporaries(kSaveFile);
    storage_.remove_stale_temporaries(kReportsFile);
    software_ = o.software;
    open_window();
    if (!renderer_) return;
    audio_ = std::make_unique<SdlAudio>(content_);
    platform_.audio = audio_.get();
    game_service_.resume();
    game_ = std::make_unique<Game>(platform_, game_art(), fonts_, o.settings);
    if (o.seed) game_->rng.fix_seed(*o.seed);
    game_->start();
}

WebShell::~WebShell() {
    canvas_.reset();
    game_.reset();
    audio_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void WebShell::open_window() {
    auto [w, h] = page_size();
    // Resizable: SDL then keeps the canvas at the page's size as it changes.
    window_ = SDL_CreateWindow("Quorl Quiz", 0, 0, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (!software_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    // Without WebGL the software renderer draws into the canvas.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return;
    SDL_RenderSetLogicalSize(renderer_, 768, 1280);
    canvas_ = std::make_unique<SdlCanvas>(renderer_, game_art(), content_, fonts_, output_scale());
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        page_.line(std::string("Renderer: ") + info.name);
}

double WebShell::output_scale() const {
    int w, h;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return std::min(w / 768.0, h / 1280.0);
}

void WebShell::handle(const SDL_Event& e) {
    if (pointer_.handle(e, renderer_)) return;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && canvas_)
        canvas_->set_scale(output_scale());
}

void WebShell::visible(bool shown) {
    hidden_ = !shown;
    // Back from the background the game goes on where it stopped, with no
    // frames to catch up.
    if (shown) next_frame_ms_ = 0;
}

// The browser's animation frames come at the display's rate; the game's
// frames keep its own fixed rate R. A frame is due when its time is less than
// half a frame away, so a 60 Hz display runs one game frame per animation
// frame despite jitter, and a 120 Hz one every second.
void WebShell::tick(double now_ms) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (hidden_ || !game_) return;
    const double step = 1000.0 / R;
    if (next_frame_ms_ == 0 || now_ms > next_frame_ms_ + 250) next_frame_ms_ = now_ms;
    for (int n = 0; n < 4 && now_ms + step / 2 >= next_frame_ms_; ++n) {
        run_one_frame();
        next_frame_ms_ += step;
    }
}

void WebShell::run_one_frame() {
    // The clear covers the bars beside the letterboxed design space too.
    SDL_SetRenderDrawColor(renderer_, 12, 40, 52, 255);
    SDL_RenderClear(renderer_);
    Color bg = game_->background();
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_Rect design{0, 0, 768, 1280};
    SDL_RenderFillRect(renderer_, &design);
    canvas_->begin_frame();
    game_->run_frame(pointer_.next(), *canvas_);
    SDL_RenderPresent(renderer_);
    if (!presented_) {
        presented_ = true;
        quorl_js_first_frame();
    }
    game_->deliver_replies();
}

}  // namespace quorl
