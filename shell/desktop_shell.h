// The desktop: a resizable window showing the 768 x 1280 design space
// letterboxed, the mouse or first finger as the pointer, and the keyboard
// (platform/sdl/sdl_keys.h), whose Escape, Backspace or Android Back key is
// the Back key.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "platform/desktop/http_fetch.h"
#include "platform/sdl/sdl_audio.h"
#include "shell/headless_shell.h"

namespace quorl {

enum class RendererChoice { Auto, Software, Accelerated };

struct DesktopOptions {
    std::string data_dir;
    std::optional<std::uint64_t> seed;
    Settings settings;
    RendererChoice renderer = RendererChoice::Auto;
    int window_w = 0, window_h = 0;  // 0: fit the screen
    // Called once, just after the first frame is on the screen.
    std::function<void()> after_first_present;
    // The studio service the game runs itself, when it does.
    OwnOrigin own;
    // Another game has the data folder (FolderLock): this one says so, saves
    // nothing and closes once the player has read why.
    bool folder_in_use = false;
    // Certificate authorities (a PEM file) the studio host's https is
    // verified against instead of the system's; empty: the system's.
    std::string studio_authorities;
};

// The desktop shell for a tool that steps its frames itself (SDL started
// first); null when no window could be opened.
std::unique_ptr<Shell> make_desktop_shell(const DesktopOptions& options);

// Runs until the window closes (or the script ends); returns the exit status.
int run_desktop(const DesktopOptions& options, std::istream* script);

}  // namespace quorl
