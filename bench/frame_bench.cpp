// What one frame costs: the game's logic alone (all hooks, drawing to
// nothing), and the same frame rendered offscreen by SDL's software renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "quiz/quiz_run.h"
#include "runtime/game_art.h"
#include "shell/driver.h"
#include "shell/headless_shell.h"

using namespace quorl;

namespace {

// A shell standing on a busy screen: the quiz run, or the category list.
std::unique_ptr<HeadlessShell> shell_on(const char* screen) {
    static std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / "quorl-bench";
        std::filesystem::create_directories(d);
        return d.string();
    }();
    std::filesystem::remove(dir + "/data.ini");
    auto shell = std::make_unique<HeadlessShell>(HeadlessOptions{dir, 3, {}});
    std::FILE* sink = std::fopen("/dev/null", "w");
    Driver driver(*shell, sink, sink);
    std::string script = "until-screen Mode\ntap-kind BtnGuest\ntap-kind BtnPlay\nframes 2\n";
    if (std::string(screen) == "Quiz") script += "tap-kind CategoryPlay 2\ntap-kind BtnStart\nframes 2\n";
    std::istringstream in(script);
    driver.run(in);
    std::fclose(sink);
    return shell;
}

// Keeps a quiz run from ending: both clocks stay topped up.
void keep_running(Game& g) {
    if (g.state.totaltimer) g.state.totaltimer = 30.0 * R;
    if (auto* clock = g.first<Clock>()) clock->QuestionTimer = 10.0 * R;
}

void BM_FrameLogic(benchmark::State& state, const char* screen) {
    auto shell = shell_on(screen);
    NullCanvas canvas;
    Game& g = shell->game();
    InputFrame idle;
    for (auto _ : state) {
        g.run_frame(idle, canvas);
        keep_running(g);
    }
    state.counters["entities"] = double(g.live().size());
}

void BM_FrameRender(benchmark::State& state, const char* screen) {
    auto shell = shell_on(screen);
    Game& g = shell->game();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 768, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ContentPaths paths = default_content_paths();
    SdlFonts fonts(default_font_dir());
    {
        SdlCanvas canvas(r, game_art(), paths, fonts, 1.0);
        InputFrame idle;
        for (auto _ : state) {
            draw_frame(g, r, canvas, false, &idle);
            SDL_RenderPresent(r);
            keep_running(g);
        }
        state.counters["textures"] = double(canvas.cached_textures());
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

}  // namespace

BENCHMARK_CAPTURE(BM_FrameLogic, quiz, "Quiz")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameLogic, categories, "Categories")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameRender, quiz, "Quiz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameRender, categories, "Categories")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TTF_Quit();
    return 0;
}
