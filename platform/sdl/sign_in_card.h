// The game service's own sign-in on the desktop: a card over the game where
// the player types (or picks) the name to play online under, then signs in
// or cancels. It stays while the sign-in runs and says why one failed.
#pragma once

#include <functional>

#include "platform/desktop/desktop_game_service.h"
#include "platform/sdl/modal_layer.h"

namespace quorl {

class SignInCard final : public Modal {
public:
    // What the game keeps of a typed name (the game's own name rule).
    using Clean = std::function<std::string(const std::string&)>;
    // `suggestion` is offered as a pick when it is not empty.
    SignInCard(DesktopGameService& service, std::string suggestion, std::size_t max_chars, Clean clean);
    void event(const SDL_Event& e, TextMeasure& measure) override;
    void step() override;
    void draw(const ModalLook& look) override;
    const CardField* text_field() const override { return waiting_ ? nullptr : &field_; }

    bool waiting() const { return waiting_; }
    const std::string& error() const { return error_; }
    const TextEdit& text() const { return text_; }

    static constexpr double kTop = 300;

private:
    void submit();
    void cancel();
    bool over_pick(TextMeasure& m, double x, double y) const;
    double pick_half_width(TextMeasure& m) const;

    DesktopGameService& service_;
    std::string suggestion_;
    TextEdit text_;
    Clean clean_;
    bool waiting_ = false;
    std::string error_;
    CardField field_{124, kTop + 316, 644, kTop + 396};
    CardButton cancel_{114, kTop + 484, "Cancel", false};
    CardButton sign_in_{394, kTop + 484, "Sign in", true};
};

}  // namespace quorl
