// The web build's entry. The page (page.js) has restored the saved folder from
// IndexedDB before main runs, and passes the page's options as arguments:
//   --seed N  --studio-host HOST[:PORT]  --api ORIGIN  --renderer software|accelerated
//   --page ADDRESS (the page's own, where the social network's dialogs return)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/screens.h"
#include "shell/driver.h"
#include "shell/web_shell.h"

using namespace quorl;

namespace {

WebShell* g_shell = nullptr;

void on_animation_frame() { g_shell->tick(emscripten_get_now()); }

WebOptions parse(int argc, char** argv) {
    WebOptions o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--seed") {
            char* end = nullptr;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (!v.empty() && !*end) o.seed = n;
        } else if (a == "--studio-host") {
            o.settings.studio_web_host = v;
        } else if (a == "--api") {
            o.api = v;
        } else if (a == "--renderer") {
            o.software = v == "software";
        } else if (a == "--page") {
            o.page = v;
        }
    }
    return o;
}

}  // namespace

// The page's hooks: what page.js calls.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* quorl_web_screen() {
    static std::string name;
    name = g_shell ? std::string(screen_name(g_shell->game().screen())) : "";
    return name.c_str();
}

// Every live entity as `dump entities` of the scripted driver prints them.
EMSCRIPTEN_KEEPALIVE const char* quorl_web_entities() {
    static std::string text;
    Json all = Json::array();
    if (g_shell)
        for (const Entity* e : g_shell->game().live())
            all.push_back(Driver::entity_json(*e, g_shell->game()));
    text = all.dump(-1, ' ', false, Json::error_handler_t::replace);
    return text.c_str();
}

// The scroll origin, which `dump entities` positions are relative to.
EMSCRIPTEN_KEEPALIVE double quorl_web_scroll_x() { return g_shell ? g_shell->game().scroll_x : 0; }
EMSCRIPTEN_KEEPALIVE double quorl_web_scroll_y() { return g_shell ? g_shell->game().scroll_y : 0; }

EMSCRIPTEN_KEEPALIVE double quorl_web_frame() {
    return g_shell ? double(g_shell->game().frame_number()) : 0;
}

// Whether a sound is playing now ("music1", "tap", ...).
EMSCRIPTEN_KEEPALIVE int quorl_web_playing(const char* sound) {
    return g_shell && g_shell->game().platform.audio->is_playing(sound);
}

EMSCRIPTEN_KEEPALIVE void quorl_web_back() {
    if (g_shell) g_shell->back();
}

EMSCRIPTEN_KEEPALIVE void quorl_web_visible(int shown) {
    if (g_shell) g_shell->visible(shown != 0);
}

EMSCRIPTEN_KEEPALIVE void quorl_web_fetch_done(int id, int status, const char* body) {
    if (g_shell) g_shell->fetch().finish(id, status, body ? body : "");
}

EMSCRIPTEN_KEEPALIVE void quorl_web_dialog_done(int id, int ok, const char* text) {
    if (g_shell) g_shell->page().dialog_done(id, ok != 0, text ? text : "");
}

// The game service and usage events as the game would call them, for tests
// of the page against a running studio service.
EMSCRIPTEN_KEEPALIVE void quorl_web_sign_in() {
    if (g_shell) g_shell->game_service().sign_in();
}

EMSCRIPTEN_KEEPALIVE int quorl_web_signed_in() {
    return g_shell && g_shell->game_service().signed_in();
}

EMSCRIPTEN_KEEPALIVE void quorl_web_post_score(const char* board, double value) {
    if (g_shell) g_shell->game_service().post_score(board, value);
}

EMSCRIPTEN_KEEPALIVE void quorl_web_usage(const char* label) {
    if (g_shell) g_shell->game_service().event("Quiz App", label, 1);
}

}  // extern "C"

int main(int argc, char** argv) {
    // The page's own script watches the keyboard for Escape; SDL listens on
    // the canvas alone, so the page's text field gets every key.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Cannot start the display: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    // The shell lives as long as the page.
    g_shell = new WebShell(parse(argc, argv));
    if (!g_shell->ok()) {
        std::fprintf(stderr, "Cannot draw on the page: %s\n", SDL_GetError());
        return 1;
    }
    emscripten_set_main_loop(on_animation_frame, 0, false);
    return 0;
}
