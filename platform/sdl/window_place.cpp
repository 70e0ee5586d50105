#include "platform/sdl/window_place.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/interfaces.h"

namespace quorl {

namespace {

// Smaller than this the questions cannot be read; larger than this is no
// screen that exists, so the number is damage.
constexpr int kMinW = 240, kMinH = 400;
constexpr int kMaxSide = 16384;
constexpr int kMaxCoord = 100000;
// How much of the window must stay on a screen for the player to grab it.
constexpr int kGrip = 48;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::optional<int> whole_number(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

int overlap(int a, int alen, int b, int blen) {
    return std::max(0, std::min(a + alen, b + blen) - std::max(a, b));
}

}  // namespace

std::string window_place_text(const WindowPlace& p) {
    return "[Window]\nx=" + std::to_string(p.x) + "\ny=" + std::to_string(p.y) +
           "\nw=" + std::to_string(p.w) + "\nh=" + std::to_string(p.h) +
           "\nmaximized=" + (p.maximized ? "1" : "0") + "\n";
}

std::optional<WindowPlace> parse_window_place(std::string_view text) {
    std::optional<int> x, y, w, h, maximized = 0;
    while (!text.empty()) {
        std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line == "[Window]" || line.front() == ';' || line.front() == '#')
            continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        std::string_view key = trim(line.substr(0, eq));
        std::optional<int> value = whole_number(trim(line.substr(eq + 1)));
        if (!value) return std::nullopt;
        if (key == "x") x = value;
        else if (key == "y") y = value;
        else if (key == "w") w = value;
        else if (key == "h") h = value;
        else if (key == "maximized") maximized = value;
    }
    if (!x || !y || !w || !h) return std::nullopt;
    if (std::abs(*x) > kMaxCoord || std::abs(*y) > kMaxCoord) return std::nullopt;
    if (*w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide) return std::nullopt;
    if (*maximized != 0 && *maximized != 1) return std::nullopt;
    return WindowPlace{*x, *y, *w, *h, *maximized == 1};
}

std::optional<WindowPlace> fit_window_place(WindowPlace p, const std::vector<ScreenRect>& screens) {
    const ScreenRect* best = nullptr;
    long best_area = 0;
    for (const ScreenRect& s : screens) {
        int ow = overlap(p.x, p.w, s.x, s.w), oh = overlap(p.y, p.h, s.y, s.h);
        if (ow >= std::min(kGrip, p.w) && oh >= std::min(kGrip, p.h) && long(ow) * oh > best_area)
            best = &s, best_area = long(ow) * oh;
    }
    if (!best || best->w <= 0 || best->h <= 0) return std::nullopt;
    const ScreenRect& s = *best;
    p.w = std::min(std::max(p.w, kMinW), s.w);
    p.h = std::min(std::max(p.h, kMinH), s.h);
    p.x = std::clamp(p.x, s.x - p.w + kGrip, s.x + s.w - kGrip);
    p.y = std::clamp(p.y, s.y, s.y + s.h - kGrip);
    return p;
}

std::optional<WindowPlace> load_window_place(Storage& storage) {
    std::optional<std::string> text = storage.read(kWindowFile);
    if (!text) return std::nullopt;
    std::optional<WindowPlace> place = parse_window_place(*text);
    if (!place) return std::nullopt;
    std::vector<ScreenRect> screens;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) screens.push_back({r.x, r.y, r.w, r.h});
    }
    return fit_window_place(*place, screens);
}

void WindowPlaceKeeper::track() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    // A full-screen or minimised window says nothing about where the player
    // wants it next time.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
    if (flags & SDL_WINDOW_MAXIMIZED) {
        place_.maximized = true;
        return;
    }
    // A window manager puts a new window's frame where it is asked to, so the
    // place kept is the frame's corner: the inside then comes back where it
    // was, not lower by a title bar at each start.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    SDL_GetWindowPosition(window_, &place_.x, &place_.y);
    place_.x -= left, place_.y -= top;
    SDL_GetWindowSize(window_, &place_.w, &place_.h);
    place_.maximized = false;
    known_ = true;
}

bool WindowPlaceKeeper::save(Storage& storage) const {
    return known_ && storage.write_atomic(kWindowFile, window_place_text(place_));
}

}  // namespace quorl
