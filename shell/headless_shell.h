// The game without a window or audio device: frames run back to back against
// scripted services, and screenshots are drawn offscreen by SDL's software
// renderer.
#pragma once

#include <memory>
#include <string>

#include "platform/file_storage.h"
#include "platform/headless/scripted_services.h"
#include "platform/sdl/sdl_canvas.h"
#include "shell/shell.h"

namespace quorl {

struct HeadlessOptions {
    std::string data_dir;
    std::optional<std::uint64_t> seed;
    Settings settings;
    // Another game has the data folder (FolderLock): every save is refused.
    bool folder_in_use = false;
};

class HeadlessShell final : public Shell {
public:
    explicit HeadlessShell(const HeadlessOptions& options);
    ~HeadlessShell() override;

    Game& game() override { return *game_; }
    void frame(const InputFrame& input) override;
    bool screenshot(const std::string& path) override;
    ScriptedServices* services() override { return &services_; }
    bool fonts_ok() const { return fonts_.ok(); }

private:
    ScriptedServices services_;
    FileStorage storage_;
    Platform platform_;
    SdlFonts fonts_;
    ContentPaths content_;
    ContentStorage content_files_{content_};
    NullCanvas null_canvas_;
    std::unique_ptr<Game> game_;
};

// Fills the design space with the active screen's background and draws a frame.
void draw_frame(Game& game, SDL_Renderer* renderer, SdlCanvas& canvas, bool redraw_only,
                const InputFrame* input);

}  // namespace quorl
