#include "platform/sdl/desktop_dialogs.h"

namespace quorl {

namespace {

constexpr Color kBlue = rgb(0x0099CC);
constexpr Color kText = rgb(0x2F5562);
constexpr Color kRed = rgb(0xD93431);

bool key_down(const SDL_Event& e, SDL_Keycode a, SDL_Keycode b) {
    return e.type == SDL_KEYDOWN && (e.key.keysym.sym == a || e.key.keysym.sym == b);
}

bool enter(const SDL_Event& e) { return key_down(e, SDLK_RETURN, SDLK_KP_ENTER); }
bool escape(const SDL_Event& e) { return key_down(e, SDLK_ESCAPE, SDLK_AC_BACK); }

}  // namespace

TextInputCard::TextInputCard(std::string prompt, std::string initial, std::size_t max_chars, Done done)
    : prompt_(std::move(prompt)), text_(max_chars, initial), done_(std::move(done)) {}

void TextInputCard::finish(bool confirmed) {
    if (closed()) return;
    close();
    done_(confirmed, text_.text());
}

void TextInputCard::event(const SDL_Event& e, TextMeasure& measure) {
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (press_on({&cancel_, &ok_}, e.button.x, e.button.y) < 0 && field_.contains(e.button.x, e.button.y))
            text_.set_caret_chars(field_hit(measure, field_, text_, e.button.x));
        return;
    }
    if (e.type == SDL_MOUSEBUTTONUP) {
        int hit = release_on({&cancel_, &ok_}, e.button.x, e.button.y);
        if (hit >= 0) finish(hit == 1);
        return;
    }
    if (edit_field(text_, e)) return;
    if (enter(e)) finish(true);
    if (escape(e)) finish(false);
}

void TextInputCard::draw(const ModalLook& look) {
    draw_card(look, kTop, 460, 1);
    look.canvas.draw_text(384, kTop + 184, prompt_, {Font::Bold, 34, kBlue, Align::Center, true, 520});
    draw_card_field(look, field_, text_, true, "");
    if (std::string note = cap_note(text_); !note.empty())
        look.canvas.draw_text(384, kTop + 333, note, {Font::Regular, 21, kRed, Align::Center, true});
    draw_card_button(look, cancel_, pressed_ == 0);
    draw_card_button(look, ok_, pressed_ == 1);
}

void MessageCard::event(const SDL_Event& e, TextMeasure&) {
    if (e.type == SDL_MOUSEBUTTONDOWN) press_on({&ok_}, e.button.x, e.button.y);
    if (e.type == SDL_MOUSEBUTTONUP && release_on({&ok_}, e.button.x, e.button.y) == 0) close();
    if (enter(e) || escape(e)) close();
}

void MessageCard::draw(const ModalLook& look) {
    draw_card(look, kTop, 380, 2);
    look.canvas.draw_text(384, kTop + 200, text_, {Font::Regular, 30, kText, Align::Center, true, 500, 40});
    draw_card_button(look, ok_, pressed_ == 0);
}

int DesktopDialogs::text_input(const std::string& prompt, const std::string& initial) {
    return open_input(prompt, initial, max_chars_);
}

int DesktopDialogs::text_line(const std::string& prompt, const std::string& initial, std::size_t max_chars) {
    return open_input(prompt, initial, max_chars);
}

int DesktopDialogs::open_input(const std::string& prompt, const std::string& initial, std::size_t max_chars) {
    int id = ++next_id_;
    layer_.open(std::make_unique<TextInputCard>(
        prompt, initial, max_chars, [this, id](bool confirmed, const std::string& text) {
            replies_.push_back({Channel::Dialog, {{"id", id}, {"status", confirmed}, {"text", text}}});
        }));
    return id;
}

void DesktopDialogs::message(const std::string& text) { layer_.open(std::make_unique<MessageCard>(text)); }

}  // namespace quorl
