// Where the desktop window was when the game last closed: kept in
// "window.ini" in the data folder and brought back at the next start, fitted
// to the screens there are then.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorl {

class Storage;

inline constexpr const char* kWindowFile = "window.ini";

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The window's normal (not maximised) place in screen coordinates: the
// corner of its frame and the size of its inside, and whether it was
// maximised over it.
struct WindowPlace {
    int x = 0, y = 0, w = 0, h = 0;
    bool maximized = false;
};

std::string window_place_text(const WindowPlace& place);
// Any fault in the text (a missing key, a number that is not one, a size
// out of reason) drops the whole file: a half-read place is worse than none.
std::optional<WindowPlace> parse_window_place(std::string_view text);

// Fits a saved place to today's screens (their usable areas): the size is
// shrunk to the screen it is on, and the title bar is kept on that screen.
// Nothing when no screen shows enough of it (say, its screen is unplugged).
std::optional<WindowPlace> fit_window_place(WindowPlace place,
                                            const std::vector<ScreenRect>& screens);

// The saved place for this start, fitted to the screens SDL reports.
std::optional<WindowPlace> load_window_place(Storage& storage);

// Follows the window's normal place through its moves and resizes, and
// writes it on close.
class WindowPlaceKeeper {
public:
    explicit WindowPlaceKeeper(SDL_Window* window) : window_(window) { track(); }
    // Call on every window event.
    void track();
    bool save(Storage& storage) const;

private:
    SDL_Window* window_;
    WindowPlace place_;
    bool known_ = false;
};

}  // namespace quorl
