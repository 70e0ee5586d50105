#include "shell/desktop_shell.h"

#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <glob.h>

#include "online/player_name.h"
#include "platform/desktop/desktop_net.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/draw_list.h"
#include "platform/sdl/desktop_dialogs.h"
#include "platform/sdl/frame_gate.h"
#include "platform/desktop/link_launcher.h"
#include "platform/sdl/frame_log.h"
#include "platform/sdl/link_note.h"
#include "platform/sdl/sdl_banner.h"
#include "platform/sdl/sdl_image_store.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_pointer.h"
#include "platform/sdl/sign_in_card.h"
#include "platform/sdl/window_place.h"
#include "quiz/question_report.h"
#include "runtime/game_art.h"
#include "runtime/save_file.h"
#include "shell/driver.h"

namespace quorl {

namespace {

// The launcher entry's name without ".desktop", the same as the AppStream id.
constexpr const char* kDesktopId = "ng.quorlstudio.quiz";

constexpr const char* kFolderInUse =
    "Quorl Quiz is already open, playing with your progress. Play on in that window: this one keeps nothing.";

class DesktopServices final : public Log, public Display {
public:
    void line(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    // The game's display is the window: its inside, in pixels.
    std::pair<int, int> size() override {
        int w = 0, h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        return {w, h};
    }
    bool windows_desktop() override { return false; }
    void set_window_size(int, int) override {}
    // Full screen at the desktop's own resolution, so the picture letterboxes
    // into it as into any window.
    void toggle_full_screen() override {
        if (!window) return;
        bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// The window's icon is the game's logo, drawn at the size a task bar asks
// of an icon.
void set_window_icon(SDL_Window* window, const std::string& logo_svg) {
    SDL_RWops* rw = SDL_RWFromFile(logo_svg.c_str(), "rb");
    if (!rw) return;
    SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 128, 128);
    SDL_RWclose(rw);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Without a GPU, OpenGL is drawn by the CPU at several times the cost of SDL's
// own software renderer; a render node is the sign of a real GPU.
bool has_gpu() {
    glob_t g{};
    bool found = ::glob("/dev/dri/renderD*", 0, nullptr, &g) == 0 && g.gl_pathc > 0;
    globfree(&g);
    return found;
}

class DesktopShell final : public Shell {
public:
    explicit DesktopShell(const DesktopOptions& o)
        : after_first_present_(o.after_first_present), storage_(o.data_dir), fonts_(default_font_dir()), content_(default_content_paths()) {
        services_.recording = false;
        services_.log_echo = nullptr;
        services_.attach(platform_);
        // The clock stays the scripted one, which is the machine's own until
        // a script's `service clock` line moves it (to show the reminder).
        platform_.log = &desktop_;
        platform_.display = &desktop_;
        // What saves killed part-way in earlier runs left behind.
        storage_.remove_stale_temporaries(kSaveFile);
        storage_.remove_stale_temporaries(kRemindersFile);
        storage_.remove_stale_temporaries(kReportsFile);
        if (o.folder_in_use) storage_.keep_nothing();
        platform_.storage = &storage_;
        platform_.content = &content_files_;
        open_window(o);
        // The device opens after the first present (render), not before it.
        audio_ = std::make_unique<SdlAudio>(content_, false);
        platform_.audio = audio_.get();
        game_ = std::make_unique<Game>(platform_, game_art(), fonts_, o.settings);
        attach_network(o.data_dir, o.own, o.studio_authorities);
        attach_banner();
        attach_dialogs();
        if (o.folder_in_use) say_folder_in_use();
        notifications_ = std::make_unique<DesktopNotifications>(storage_, services_, desktop_, services_.replies,
                                                                libnotify_desk());
        platform_.notifications = notifications_.get();
        attach_gate();
        frame_log_ = FrameLog::from_env();
        if (o.seed) game_->rng.fix_seed(*o.seed);
        game_->start();
    }

    ~DesktopShell() override {
        if (place_) place_->save(storage_);
        modals_.reset();
        canvas_.reset();
        banner_.reset();
        picture_watch_.reset();
        pictures_.reset();
        game_.reset();
        net_.reset();
        audio_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    bool ok() const { return renderer_ != nullptr; }
    Game& game() override { return *game_; }
    ScriptedServices* services() override { return &services_; }

    bool screenshot(const std::string& path) override {
        int w, h;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return false;
        // What the renderer holds after a present need not be the frame on
        // screen: the frame shown is drawn again, whole, to be read (at the
        // window's size now, should it have changed since).
        follow_output();
        paint(shown_, shown_cards_at_);
        gate_.force();
        // Pixels are read from the viewport, which is the letterbox: for the
        // whole window with its bars, the logical size is set aside meanwhile.
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
                  IMG_SavePNG(s, path.c_str()) == 0;
        SDL_RenderSetLogicalSize(renderer_, 768, 1280);
        SDL_FreeSurface(s);
        return ok;
    }

    // One paced frame with the given input (the script's or the player's).
    void frame(const InputFrame& input) override {
        using Clock = std::chrono::steady_clock;
        // The frame's work leaves out the waits: hidden, and to the tick.
        Clock::time_point start = Clock::now();
        pump();
        Clock::time_point pumped = Clock::now();
        wait_while_hidden();
        pace();
        Clock::time_point woke = Clock::now();
        bool drawn = render(input);
        audio_->pump();
        net_->pump();
        for (const LinkLauncher::Outcome& o : links_.poll()) net_->browser().settled(o.url, o.why);
        notifications_->pump();
        game_->deliver_replies();
        watch_sign_in();
        if (frame_log_)
            frame_log_->frame(game_->frame_number(), screen_name(game_->screen()),
                              std::chrono::duration<double, std::milli>(Clock::now() - woke + (pumped - start)).count(),
                              drawn);
    }

    // Polls the window; false once it is closed.
    bool pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        if (keys_after_card_ > 0) --keys_after_card_;
        return !quit_;
    }

    // The player's input: the pointer's next transition and the next key,
    // each taking a frame of its own.
    void play_frame() { frame(pointer_.next()); }
    bool live_frame() override {
        play_frame();
        return true;
    }

    // As the player would by dragging the window's border.
    bool resize_window(int w, int h) override {
        if (w < 1 || h < 1) return false;
        SDL_SetWindowSize(window_, w, h);
        return true;
    }

private:
    // The game service, HTTP, usage events, browser and social client are the
    // real desktop clients, at the studio web host the game was given.
    void attach_network(const std::string& data_dir, OwnOrigin own, const std::string& studio_authorities) {
        DesktopNetOptions n;
        n.own = std::move(own);
        n.studio_authorities = studio_authorities;
        n.studio_host = game_->settings.studio_web_host;
        n.leaderboard = game_->settings.leaderboard_id;
        n.data_dir = data_dir;
        n.decode_picture = [this](const std::string& key, std::string_view bytes,
                                  const ImageHeader& h) { return images_.decode(key, bytes, h); };
        // The link goes to the desktop's URL handler as one argument, never
        // through a shell; what became of it is known between frames.
        n.open_link = [this](const std::string& url) { links_.open(url); };
        n.picture_kept = [this](const std::string& key) { return images_.size(key).has_value(); };
        n.forget_picture = [this](const std::string& key) { images_.drop(key); };
        n.window = [this] {
            WindowMetrics m;
            if (renderer_) SDL_GetRendererOutputSize(renderer_, &m.w, &m.h), m.scale = output_scale();
            return m;
        };
        n.tell = [this](const std::string& text) {
            if (dialogs_) dialogs_->message(text);
        };
        const Settings& s = game_->settings;
        n.social = {s.social_app_id, s.social_dialog_origin, s.social_graph_origin, s.social_redirect_path};
        net_ = std::make_unique<DesktopNet>(std::move(n), desktop_, services_.replies);
        net_->attach(platform_);
        net_->browser().on_note([this](const LinkNote& note) {
            if (link_note_) link_note_->show(note);
        });
        // The other game's sign-in is its own to renew.
        if (!storage_.keeps_nothing()) net_->game_service().resume();
    }

    // Pictures from links are drawn from the image store's keeping, the
    // house ad by the game's canvas and the banner over the game.
    void attach_banner() {
        if (!renderer_) return;
        pictures_ = std::make_unique<SdlPictureTextures>(images_, renderer_);
        picture_watch_ = std::make_unique<PictureWatch>(*pictures_);
        canvas_->set_pictures(picture_watch_.get());
        banner_ = std::make_unique<SdlBannerLayer>(net_->ads(), *pictures_, window_, renderer_);
    }

    // The text input and message box are cards in the window.
    void attach_dialogs() {
        if (!renderer_) return;
        const ArtIds& art = art_ids();
        modals_ = std::make_unique<ModalLayer>(window_, renderer_, fonts_,
                                               ModalArt{art.button_small, art.button_plain, art.card_signs});
        dialogs_ = std::make_unique<DesktopDialogs>(*modals_, services_.replies, kMaxNameChars);
        link_note_ = std::make_unique<LinkNoteLayer>(fonts_);
        platform_.dialogs = dialogs_.get();
    }

    // A second game on a data folder another one has: the card says why it
    // keeps nothing, and the window closes when it is read (render).
    void say_folder_in_use() {
        if (!modals_) return;
        modals_->open(std::make_unique<MessageCard>(kFolderInUse));
        closes_with_card_ = true;
    }

    // What draws into the window beside the game's draw list, each asked
    // every frame whether it changed what the window shows.
    void attach_gate() {
        if (!renderer_) return;
        // The banner: shown, hidden, moved, a new picture, or its picture's
        // texture made or let go.
        gate_.join([this] {
            bool changed = net_->ads().take_changed();
            int w = 0, h = 0;
            SDL_Texture* t = pictures_->texture(net_->ads().picture_key(), w, h);
            changed = changed || t != banner_texture_;
            banner_texture_ = t;
            return changed;
        });
        // A card is drawn into the list too, but an open one keeps its caret,
        // composition and input method live: every frame is drawn.
        gate_.join([this] { return modals_->active(); });
        gate_.join([this] { return picture_watch_->changed(); });
    }

    // The game service asked for the player's name: the sign-in card opens,
    // offering the name the game already knows them by.
    void watch_sign_in() {
        DesktopGameService& service = net_->game_service();
        if (!service.sign_in_wanted() || !modals_) return;
        service.clear_sign_in_wanted();
        const std::string& known = game_->state.name;
        std::string pick = known == "Guest" ? "" : kept_name(known);
        modals_->open(std::make_unique<SignInCard>(service, pick, kMaxNameChars,
                                                   [](const std::string& typed) { return kept_name(typed); }));
    }

    void open_window(const DesktopOptions& o) {
        int w = o.window_w, h = o.window_h;
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        // A size asked for on the command line is for this start only: it
        // neither uses nor replaces the place the player left the window in.
        bool remember = w <= 0 || h <= 0;
        std::optional<WindowPlace> saved = remember ? load_window_place(storage_) : std::nullopt;
        if (saved) {
            x = saved->x, y = saved->y, w = saved->w, h = saved->h;
        } else if (w <= 0 || h <= 0) {
            // Fill most of the screen's height at the design's 3:5 shape.
            SDL_Rect usable{0, 0, 1280, 1024};
            SDL_GetDisplayUsableBounds(0, &usable);
            h = std::max(480, int(usable.h * 0.9));
            w = h * 3 / 5;
            if (w > usable.w) w = usable.w, h = w * 5 / 3;
        }
        bool software = o.renderer == RendererChoice::Software ||
                        (o.renderer == RendererChoice::Auto && !has_gpu());
        // Otherwise SDL sends its software renderer through an OpenGL texture.
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        // A click on the window while another one has the focus acts, as a
        // tap on a phone does: SDL drops it by default, and the player
        // clicks again.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        window_ = SDL_CreateWindow("Quorl Quiz", x, y, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return;
        desktop_.window = window_;
        // SDL starts with text input on; left on, a desktop's input method
        // would take the letters (A to D answer). A dialog typed into turns
        // it on for its own time.
        SDL_StopTextInput();
        set_window_icon(window_, content_.resolve("art/logo_game.svg"));
        if (remember) place_ = std::make_unique<WindowPlaceKeeper>(window_);
        if (saved && saved->maximized) SDL_MaximizeWindow(window_);
        renderer_ = SDL_CreateRenderer(window_, -1,
                                       software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
        if (!renderer_ && !software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return;
        desktop_.renderer = renderer_;
        SDL_RenderSetLogicalSize(renderer_, 768, 1280);
        canvas_ = std::make_unique<SdlCanvas>(renderer_, game_art(), content_, fonts_, output_scale());
        canvas_->start(screen_name(Screen::Splash));
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0)
            std::fprintf(stderr, "Renderer: %s\n", info.name);
    }

    double output_scale() const {
        int w, h;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return std::min(w / 768.0, h / 1280.0);
    }

    // A card has the keyboard and the pointer while it is open. A press the
    // game already had ends away from every control, so that nothing acts.
    bool card_takes(const SDL_Event& e) {
        if (!modals_) return false;
        if (e.type == SDL_KEYUP && card_keys_.erase(e.key.keysym.scancode)) return true;
        if (!modals_->active() && card_keeps(e)) return true;
        if (!modals_->take(e)) return false;
        if (e.type == SDL_KEYDOWN) card_keys_.insert(e.key.keysym.scancode);
        if (e.type == SDL_MOUSEBUTTONUP) pointer_.cancel_press();
        return true;
    }

    // What stays a closed card's: a key that went down on it, until it comes
    // up (its repeats, its text and its release: Escape that cancels is no
    // Back key after it), and every key that comes in the two frames after
    // the one a card closed in, before the player can have seen it go: those
    // were typed at the card (a space of a name is no press of the control
    // the focus ring is on).
    bool card_keeps(const SDL_Event& e) {
        switch (e.type) {
            case SDL_KEYDOWN:
                if (card_keys_.count(e.key.keysym.scancode)) return true;
                if (keys_after_card_ == 0) return false;
                card_keys_.insert(e.key.keysym.scancode);
                return true;
            case SDL_TEXTINPUT:
            case SDL_TEXTEDITING: return keys_after_card_ > 0 || !card_keys_.empty();
            default: return false;
        }
    }

    // Input, and anything the window system did to the window (exposed,
    // resized, focus, shown), draws the next frame whole.
    void force_on(const SDL_Event& e) {
        switch (e.type) {
            case SDL_WINDOWEVENT:
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_TEXTINPUT:
            case SDL_TEXTEDITING:
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL:
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: gate_.force(); break;
            default: break;
        }
    }

    void handle(const SDL_Event& e) {
        force_on(e);
        if (card_takes(e)) return;
        if (banner_ && banner_->take(e)) return;
        if (pointer_.handle(e, renderer_)) return;
        if (e.type == SDL_QUIT) quit_ = true;
        if (e.type == SDL_WINDOWEVENT) {
            if (place_) place_->track();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                follow_output();
        }
    }

    // Like a phone app in the background: while the window cannot be seen,
    // no frame runs, so no clock of the game runs on.
    void wait_while_hidden() {
        while (!quit_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))) {
            SDL_Event e;
            if (SDL_WaitEvent(&e)) handle(e);
            schedule_start_ = 0;
        }
    }

    // Frames keep their fixed rate: sleep to the next tick, and after a long
    // stall start the schedule afresh rather than racing to catch up.
    // The wait is one sleep to the tick's own instant on the monotonic
    // clock, with no spin; ticks are counted from the schedule's start, so
    // a 60th of a second that is no whole number of nanoseconds never drifts.
    void pace() {
        constexpr std::int64_t kSecond = 1'000'000'000;
        std::int64_t now = monotonic_ns();
        std::int64_t due = schedule_start_ + ticks_ * kSecond / R;
        if (schedule_start_ == 0 || now > due + kSecond / 4) {
            schedule_start_ = now, ticks_ = 0;
            due = now;
        }
        if (now < due) {
            timespec at{time_t(due / kSecond), long(due % kSecond)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
            }
        }
        ++ticks_;
    }

    static std::int64_t monotonic_ns() {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }

    // The letterbox and the art's raster size follow the output's pixels. A
    // move to a screen of another scale changes those without always sending
    // a size event, so every frame looks.
    void follow_output() {
        if (!canvas_) return;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        if (w == output_w_ && h == output_h_) return;
        output_w_ = w, output_h_ = h;
        gate_.force();
        // Setting the logical size again has SDL work out the letterbox anew.
        SDL_RenderSetLogicalSize(renderer_, 768, 1280);
        canvas_->set_scale(output_scale());
    }

    // The banner ad over the game, in window pixels, under any card (its
    // changes reach the gate: attach_gate).
    void draw_banner() {
        if (banner_) banner_->draw();
    }

    // The game's frame runs, every frame, into the draw list, and the cards
    // after it; the window is drawn and presented only when that picture is
    // not the one on screen (FrameGate). Returns whether it was.
    bool render(const InputFrame& input) {
        follow_output();
        frame_.clear(game_->background());
        game_->run_frame(input, frame_);
        std::size_t cards_at = frame_.mark();
        // The note of a link over the banner, the cards over both.
        if (link_note_) {
            link_note_->step();
            link_note_->draw(frame_);
        }
        if (modals_) {
            modals_->step();
            if (modals_->just_closed()) keys_after_card_ = kKeysAfterCard;
            if (modals_->just_closed() && closes_with_card_) quit_ = true;
            modals_->draw(frame_);
        }
        bool draw = gate_.must_draw(frame_, shown_);
        // Equal when not drawn: either way the list is now the one on screen.
        std::swap(frame_, shown_);
        shown_cards_at_ = cards_at;
        if (draw) {
            paint(shown_, cards_at);
            SDL_RenderPresent(renderer_);
        }
        // Still frames are the best time to make the next screens' art.
        canvas_->idle(screen_name(game_->screen()));
        if (!draw) return false;
        if (!first_presented_) {
            first_presented_ = true;
            if (std::getenv("QUORL_REPORT_FIRST_FRAME")) std::printf("FIRST_FRAME\n"), std::fflush(stdout);
            // The picture is up: now the sound device, whose opening takes
            // long enough to be seen, and the music the game has started.
            // Its library loads meanwhile; the device opens in the frame
            // it is ready.
            audio_->open_device_soon();
            if (after_first_present_) after_first_present_();
        }
        return true;
    }

    // Draws a frame's list whole: the bars, the background, the game, the
    // banner over it and the cards over both.
    void paint(const DrawList& list, std::size_t cards_at) {
        // The clear paints the bars: it covers the whole output whatever the
        // viewport, which stays the letterbox SDL set (resetting it would pin
        // the picture to the top-left corner of a window of another shape).
        // At the design's own shape there are none, and the background
        // covers every pixel.
        if (output_w_ * 1280 != output_h_ * 768) {
            SDL_SetRenderDrawColor(renderer_, 12, 40, 52, 255);
            SDL_RenderClear(renderer_);
        }
        // Opaque, whatever blend mode the last frame's drawing left.
        Color bg = list.background();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_Rect design{0, 0, 768, 1280};
        SDL_RenderFillRect(renderer_, &design);
        canvas_->begin_frame();
        if (picture_watch_) picture_watch_->begin_draw();
        list.replay(*canvas_, 0, cards_at);
        draw_banner();
        list.replay(*canvas_, cards_at);
    }

    ScriptedServices services_;
    DesktopServices desktop_;
    std::function<void()> after_first_present_;
    FileStorage storage_;
    Platform platform_;
    SdlFonts fonts_;
    ContentPaths content_;
    ContentStorage content_files_{content_};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<WindowPlaceKeeper> place_;
    int output_w_ = 0, output_h_ = 0;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<Game> game_;
    // Outlives the network clients: their threads decode pictures into it.
    SdlImageStore images_;
    // Before the clients, whose browser hands it links.
    LinkLauncher links_;
    std::unique_ptr<DesktopNet> net_;
    std::unique_ptr<SdlPictureTextures> pictures_;
    std::unique_ptr<PictureWatch> picture_watch_;
    std::unique_ptr<SdlBannerLayer> banner_;
    std::unique_ptr<ModalLayer> modals_;
    std::unique_ptr<DesktopNotifications> notifications_;
    std::unique_ptr<DesktopDialogs> dialogs_;
    std::unique_ptr<LinkNoteLayer> link_note_;
    SdlPointer pointer_;
    std::set<SDL_Scancode> card_keys_;
    // The polls after a card closed whose keys are still the card's.
    static constexpr int kKeysAfterCard = 2;
    int keys_after_card_ = 0;
    // The frame being drawn and the one on screen, with where its cards begin.
    DrawList frame_, shown_;
    std::size_t shown_cards_at_ = 0;
    FrameGate gate_;
    SDL_Texture* banner_texture_ = nullptr;
    std::unique_ptr<FrameLog> frame_log_;
    std::int64_t schedule_start_ = 0, ticks_ = 0;
    bool quit_ = false;
    bool closes_with_card_ = false;
    bool first_presented_ = false;
};

}  // namespace

std::unique_ptr<Shell> make_desktop_shell(const DesktopOptions& options) {
    auto shell = std::make_unique<DesktopShell>(options);
    if (!shell->ok()) return nullptr;
    return shell;
}

int run_desktop(const DesktopOptions& options, std::istream* script) {
#ifdef __GLIBC__
    // Pixels, a texture's or a raster's, go back to the system as they are
    // freed. Left to itself, glibc raises this bar after the first such
    // free and keeps later ones in its heap, where a screen's art outlives it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // The desktop matches the window to its launcher entry by this name (the
    // X11 window class, the Wayland app id); a player's own choice stands.
    ::setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Cannot start the display: %s\n", SDL_GetError());
        return 1;
    }
    int status = 0;
    {
        DesktopShell shell(options);
        if (!shell.ok()) {
            std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
            status = 1;
        } else if (script) {
            Driver driver(shell, stdout, stderr);
            status = driver.run(*script) ? 0 : 1;
        } else {
            while (shell.pump()) shell.play_frame();
        }
    }
    SDL_Quit();
    return status;
}

}  // namespace quorl
