#include "platform/sdl/sign_in_card.h"

#include <cmath>

namespace quorl {

namespace {

constexpr Color kBlue = rgb(0x0099CC);
constexpr Color kGrey = rgb(0x808080);
constexpr Color kPale = rgb(0xE5F8FF);
constexpr Color kRed = rgb(0xD93431);
constexpr double kPickY = SignInCard::kTop + 418, kPickH = 50;

std::string pick_label(const std::string& name) { return "Play as " + name; }

}  // namespace

SignInCard::SignInCard(DesktopGameService& service, std::string suggestion, std::size_t max_chars, Clean clean)
    : service_(service), suggestion_(std::move(suggestion)), text_(max_chars), clean_(std::move(clean)) {}

void SignInCard::submit() {
    std::string name = clean_(text_.text());
    if (name.empty()) {
        error_ = "Type the name you want to play under.";
        return;
    }
    if (!service_.sign_in_as(name)) return;
    waiting_ = true;
    error_.clear();
}

// A sign-in still on its way is ended when it answers.
void SignInCard::cancel() {
    service_.cancel_sign_in();
    close();
}

bool SignInCard::over_pick(TextMeasure& m, double x, double y) const {
    return !suggestion_.empty() && std::fabs(x - 384) < pick_half_width(m) && y >= kPickY && y < kPickY + kPickH;
}

void SignInCard::event(const SDL_Event& e, TextMeasure& measure) {
    const bool down = e.type == SDL_MOUSEBUTTONDOWN, up = e.type == SDL_MOUSEBUTTONUP;
    double mx = down || up ? e.button.x : 0, my = down || up ? e.button.y : 0;
    if (down) {
        press_on({&cancel_, &sign_in_}, mx, my);
        if (!waiting_ && field_.contains(mx, my)) text_.set_caret_chars(field_hit(measure, field_, text_, mx));
        if (!waiting_ && error_.empty() && !text_.cut_short() && over_pick(measure, mx, my))
            text_ = TextEdit(text_.max_chars(), suggestion_);
        return;
    }
    if (up) {
        int hit = release_on({&cancel_, &sign_in_}, mx, my);
        if (hit == 0) cancel();
        if (hit == 1 && !waiting_) submit();
        return;
    }
    if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
        cancel();
        return;
    }
    if (waiting_) return;
    if (edit_field(text_, e)) {
        if (e.type == SDL_TEXTINPUT) error_.clear();
        return;
    }
    if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) submit();
}

void SignInCard::step() {
    if (!waiting_ || service_.signing_in()) return;
    waiting_ = false;
    if (service_.signed_in()) {
        close();
        return;
    }
    error_ = service_.sign_in_error();
    if (error_.empty()) error_ = "The sign-in did not go through. Please try again.";
}

double SignInCard::pick_half_width(TextMeasure& m) const {
    return m.text_width(pick_label(suggestion_), Font::Regular, 24) / 2 + 28;
}

void SignInCard::draw(const ModalLook& look) {
    Canvas& c = look.canvas;
    draw_card(look, kTop, 600, 0);
    c.draw_text(384, kTop + 186, "Sign in to play online", {Font::Bold, 34, kBlue, Align::Center, true});
    c.draw_text(384, kTop + 226, "Pick the name other players see#on the leaderboard.",
                {Font::Regular, 25, kGrey, Align::Center, false, -1, 34});
    draw_card_field(look, field_, text_, !waiting_, "Your name");
    std::string note = cap_note(text_);
    if (!error_.empty() || !note.empty()) {
        c.draw_text(384, kPickY + kPickH / 2, error_.empty() ? note : error_,
                    {Font::Regular, 23, kRed, Align::Center, true, 500, 30});
    } else if (!suggestion_.empty() && !waiting_) {
        double half = pick_half_width(look.measure);
        c.fill_round_rect(384 - half, kPickY, 384 + half, kPickY + kPickH, kPickH / 2, kPale);
        c.draw_text(384, kPickY + kPickH / 2, pick_label(suggestion_), {Font::Regular, 24, kBlue, Align::Center, true});
    }
    draw_card_button(look, cancel_, pressed_ == 0);
    CardButton shown = sign_in_;
    if (waiting_) {
        // Three dots that fill in one by one while the service answers.
        shown.label = "Signing in" + std::string(std::size_t(look.frame / 20 % 4), '.');
    }
    draw_card_button(look, shown, pressed_ == 1 && !waiting_, waiting_);
}

}  // namespace quorl
