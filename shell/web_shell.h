// The browser: the 768 x 1280 design space letterboxed in a canvas that
// follows the page's size, the mouse or first finger as the pointer, Escape
// and the browser's Back as the Back key, and frames at the game's fixed rate
// on the browser's animation frames, none while the tab is hidden.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/content_paths.h"
#include "platform/headless/scripted_services.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_canvas.h"
#include "platform/sdl/sdl_pointer.h"
#include "platform/web/web_game_service.h"
#include "platform/web/web_services.h"
#include "platform/web/web_social.h"
#include "runtime/game.h"

namespace quorl {

struct WebOptions {
    std::optional<std::uint64_t> seed;
    Settings settings;
    // The studio service's origin for its API, e.g. "http://127.0.0.1:8080".
    std::string api;
    // SDL's software renderer instead of WebGL.
    bool software = false;
    // The page's own address, without its query.
    std::string page;
};

class WebShell {
public:
    explicit WebShell(const WebOptions& options);
    ~WebShell();
    bool ok() const { return renderer_ != nullptr; }

    // One animation frame of the browser: runs the game frames now due.
    void tick(double now_ms);
    // The tab was hidden or shown again.
    void visible(bool shown);

    // What the page's hooks reach.
    Game& game() { return *game_; }
    WebFetch& fetch() { return fetch_; }
    WebServices& page() { return page_; }
    WebGameService& game_service() { return game_service_; }
    void back() { pointer_.back(); }

private:
    void open_window();
    double output_scale() const;
    void handle(const SDL_Event& e);
    void run_one_frame();

    ScriptedServices services_;
    WebFetch fetch_;
    WebServices page_;
    SyncedStorage storage_;
    WebGameService game_service_;
    WebAds ads_{services_.replies};
    WebSocial social_;
    Platform platform_;
    SdlFonts fonts_;
    ContentPaths content_;
    ContentStorage content_files_{content_};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<Game> game_;

    SdlPointer pointer_;
    double next_frame_ms_ = 0;
    bool hidden_ = false, presented_ = false, software_ = false;
};

}  // namespace quorl
