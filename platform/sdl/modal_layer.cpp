#include "platform/sdl/modal_layer.h"

#include <algorithm>
#include <cmath>

namespace quorl {

namespace {

constexpr Color kBlue = rgb(0x0099CC);
constexpr Color kPale = rgb(0xE5F8FF);
constexpr Color kInk = rgb(0x23414F);
constexpr Color kText = rgb(0x2F5562);
constexpr Color kBorder = rgb(0xBFE6F5);
constexpr Color kHint = rgb(0x9BB7C2);
constexpr int kFieldSize = 30;
constexpr double kFieldPad = 22;
constexpr int kBlinkFrames = 30;

// A field's text at its own size, or smaller while it would run past the end.
int fit_size(TextMeasure& m, const std::string& text, double room) {
    double w = m.text_width(text, Font::Regular, kFieldSize);
    return w > room ? std::max(14, int(std::floor(kFieldSize * room / w))) : kFieldSize;
}

std::string shown_text(const TextEdit& t) {
    std::string s = t.text();
    s.insert(t.caret(), t.composition());
    return s;
}

double field_room(const CardField& f) { return f.x2 - f.x1 - 2 * kFieldPad; }

// Bytes of the UTF-8 character that starts at `i` (a stray byte alone).
std::size_t char_bytes(const std::string& s, std::size_t i) {
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// A line too long for the field even at the smallest size shows only a
// stretch of itself: from `start`, the first byte shown, to `end`, so that
// the caret (and what is being composed there) stays in view.
struct Stretch {
    std::size_t start = 0, end = 0;
};
Stretch field_stretch(TextMeasure& m, const std::string& shown, std::size_t caret, std::size_t caret_end, int size,
                      double room) {
    Stretch s{0, shown.size()};
    auto width = [&](std::size_t a, std::size_t b) { return m.text_width(shown.substr(a, b - a), Font::Regular, size); };
    if (width(0, shown.size()) <= room) return s;
    while (s.start < caret && width(s.start, caret_end) > room) s.start += char_bytes(shown, s.start);
    s.end = caret_end;
    while (s.end < shown.size() && width(s.start, s.end + char_bytes(shown, s.end)) <= room)
        s.end += char_bytes(shown, s.end);
    return s;
}

void paste(TextEdit& t) {
    if (char* clip = SDL_GetClipboardText()) {
        t.insert(clip);
        SDL_free(clip);
    }
}

}  // namespace

int Modal::press_on(const std::vector<CardButton*>& buttons, double x, double y) {
    pressed_ = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->contains(x, y)) pressed_ = int(i);
    return pressed_;
}

int Modal::release_on(const std::vector<CardButton*>& buttons, double x, double y) {
    int was = pressed_;
    pressed_ = -1;
    return was >= 0 && buttons[std::size_t(was)]->contains(x, y) ? was : -1;
}

void draw_shade(Canvas& c) { c.fill_rect(0, 0, 768, 1280, kInk, 0.55); }

// The card of the game's notices and rating prompt: a soft shadow, a white
// body, a pale header and the sign in a white disc across the header's edge.
void draw_card(const ModalLook& look, double top, double height, int sign) {
    Canvas& c = look.canvas;
    const double x1 = 92, x2 = 676, bottom = top + height;
    for (int i = 6; i > 0; --i)
        c.fill_round_rect(x1 - i, top + 4 - i, x2 + i, bottom + 4 + i, 30 + i, kInk, 0.035);
    c.fill_round_rect(x1, top, x2, bottom, 30, kWhite);
    c.fill_round_rect(x1, top, x2, top + 106, 30, kPale);
    c.fill_rect(x1, top + 76, x2, top + 106, kPale);
    c.draw_image(look.art.signs, sign, 384 - 62, top + 30);
}

void draw_card_button(const ModalLook& look, const CardButton& b, bool pressed, bool dimmed) {
    Canvas& c = look.canvas;
    double alpha = dimmed ? 0.55 : 1;
    c.draw_image(b.primary ? look.art.button : look.art.button_plain, pressed ? 1 : 0, b.x, b.y, 1, 1, kWhite,
                 alpha);
    c.draw_text(b.x + 130, b.y + (pressed ? 27 : 24), b.label,
                {Font::Bold, 28, b.primary ? kWhite : kBlue, Align::Center}, alpha);
}

void draw_card_field(const ModalLook& look, const CardField& f, const TextEdit& t, bool focused,
                     const std::string& placeholder) {
    Canvas& c = look.canvas;
    c.fill_round_rect(f.x1, f.y1, f.x2, f.y2, 20, focused ? kBlue : kBorder);
    c.fill_round_rect(f.x1 + 2.5, f.y1 + 2.5, f.x2 - 2.5, f.y2 - 2.5, 18, kWhite);
    const double mid = (f.y1 + f.y2) / 2, left = f.x1 + kFieldPad;
    std::string shown = shown_text(t);
    if (shown.empty() && !placeholder.empty())
        c.draw_text(left, mid, placeholder, {Font::Regular, kFieldSize, kHint, Align::Left, true});
    int size = fit_size(look.measure, shown, field_room(f));
    Stretch in_view = field_stretch(look.measure, shown, t.caret(), t.caret() + t.composition().size(), size, field_room(f));
    if (!shown.empty())
        c.draw_text(left, mid, shown.substr(in_view.start, in_view.end - in_view.start),
                    {Font::Regular, size, kText, Align::Left, true});
    double before = look.measure.text_width(t.text().substr(in_view.start, t.caret() - in_view.start), Font::Regular, size);
    double composed = look.measure.text_width(t.composition(), Font::Regular, size);
    // What the input method has not committed yet is underlined.
    if (composed > 0) c.fill_rect(left + before, mid + size * 0.55, left + before + composed, mid + size * 0.55 + 2, kBlue);
    if (focused && (look.frame / kBlinkFrames) % 2 == 0) {
        double x = left + before + composed;
        c.fill_rect(x, mid - size * 0.6, x + 3, mid + size * 0.6, kBlue);
    }
}

std::string cap_note(const TextEdit& t) {
    if (!t.cut_short()) return "";
    return "A name has at most " + std::to_string(t.max_chars()) + " characters";
}

std::size_t field_hit(TextMeasure& m, const CardField& f, const TextEdit& t, double x) {
    std::string shown = shown_text(t);
    int size = fit_size(m, shown, field_room(f));
    std::size_t start = field_stretch(m, shown, t.caret(), t.caret() + t.composition().size(), size, field_room(f)).start;
    double want = x - (f.x1 + kFieldPad);
    std::size_t best = 0, chars = 0;
    for (std::size_t i = 0; i < start && i < t.text().size(); i += char_bytes(t.text(), i)) ++best;
    chars = best;
    double best_gap = std::fabs(want);
    for (std::size_t i = start + 1; i <= t.text().size(); ++i) {
        if (i < t.text().size() && (static_cast<unsigned char>(t.text()[i]) & 0xC0) == 0x80) continue;
        ++chars;
        double gap = std::fabs(want - m.text_width(t.text().substr(start, i - start), Font::Regular, size));
        if (gap < best_gap) best_gap = gap, best = chars;
    }
    return best;
}

bool edit_field(TextEdit& t, const SDL_Event& e) {
    if (e.type == SDL_TEXTINPUT) {
        t.set_composition("");
        t.insert(e.text.text);
        return true;
    }
    if (e.type == SDL_TEXTEDITING) {
        t.set_composition(e.edit.text);
        return true;
    }
    if (e.type != SDL_KEYDOWN) return false;
    // While the input method composes, its keys are its own.
    if (!t.composition().empty()) return true;
    const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0, shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
    switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: t.backspace(); return true;
        case SDLK_DELETE: t.delete_ahead(); return true;
        case SDLK_LEFT: t.left(); return true;
        case SDLK_RIGHT: t.right(); return true;
        case SDLK_HOME: t.home(); return true;
        case SDLK_END: t.end(); return true;
        case SDLK_v:
            if (!ctrl) return false;
            paste(t);
            return true;
        case SDLK_INSERT:
            if (!shift) return false;
            paste(t);
            return true;
        default: return false;
    }
}

ModalLayer::ModalLayer(SDL_Window* window, SDL_Renderer* renderer, TextMeasure& measure, ModalArt art)
    : window_(window), renderer_(renderer), measure_(measure), art_(art) {}

ModalLayer::~ModalLayer() {
    if (text_input_) SDL_StopTextInput();
}

void ModalLayer::open(std::unique_ptr<Modal> modal) {
    modals_.push_back(std::move(modal));
    follow_text_input();
}

bool ModalLayer::take(const SDL_Event& e) {
    if (modals_.empty()) return false;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) modals_.back()->event(e, measure_);
            return true;
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING: modals_.back()->event(e, measure_); return true;
        case SDL_KEYUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return true;
        default: return false;
    }
}

void ModalLayer::step() {
    ++frame_;
    if (!modals_.empty()) modals_.back()->step();
    bool open = !modals_.empty();
    modals_.erase(std::remove_if(modals_.begin(), modals_.end(), [](const auto& m) { return m->closed(); }),
                  modals_.end());
    just_closed_ = open && modals_.empty();
    follow_text_input();
}

void ModalLayer::draw(Canvas& canvas) {
    if (modals_.empty()) return;
    canvas.set_origin(0, 0);
    draw_shade(canvas);
    ModalLook look{canvas, measure_, art_, frame_};
    for (auto& m : modals_) m->draw(look);
}

// The input method's window goes under the field being typed into.
void ModalLayer::follow_text_input() {
    const CardField* f = modals_.empty() ? nullptr : modals_.back()->text_field();
    if (!f) {
        if (text_input_) SDL_StopTextInput();
        text_input_ = false;
        return;
    }
    int x1, y1, x2, y2;
    SDL_RenderLogicalToWindow(renderer_, float(f->x1), float(f->y1), &x1, &y1);
    SDL_RenderLogicalToWindow(renderer_, float(f->x2), float(f->y2), &x2, &y2);
    SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
    SDL_SetTextInputRect(&rect);
    if (!text_input_) SDL_StartTextInput();
    text_input_ = true;
}

}  // namespace quorl
