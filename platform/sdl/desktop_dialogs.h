// The desktop's dialogs, as cards in the window: the text input (it answers
// on the dialog channel with its request id) and the message box (shown
// without waiting, closed with "OK", Enter or Escape).
#pragma once

#include <functional>

#include "platform/interfaces.h"
#include "platform/sdl/modal_layer.h"

namespace quorl {

class TextInputCard final : public Modal {
public:
    // `done` gets true and the text on "OK" or Enter, false on "Cancel" or Escape.
    using Done = std::function<void(bool confirmed, const std::string& text)>;
    TextInputCard(std::string prompt, std::string initial, std::size_t max_chars, Done done);
    void event(const SDL_Event& e, TextMeasure& measure) override;
    void draw(const ModalLook& look) override;
    const CardField* text_field() const override { return &field_; }

    static constexpr double kTop = 380;

private:
    void finish(bool confirmed);

    std::string prompt_;
    TextEdit text_;
    Done done_;
    CardField field_{124, kTop + 236, 644, kTop + 316};
    CardButton cancel_{114, kTop + 350, "Cancel", false};
    CardButton ok_{394, kTop + 350, "OK", true};
};

class MessageCard final : public Modal {
public:
    explicit MessageCard(std::string text) : text_(std::move(text)) {}
    void event(const SDL_Event& e, TextMeasure& measure) override;
    void draw(const ModalLook& look) override;

    static constexpr double kTop = 440;

private:
    std::string text_;
    CardButton ok_{254, kTop + 270, "OK", true};
};

class DesktopDialogs final : public Dialogs {
public:
    DesktopDialogs(ModalLayer& layer, std::vector<Reply>& replies, std::size_t max_chars)
        : layer_(layer), replies_(replies), max_chars_(max_chars) {}
    int text_input(const std::string& prompt, const std::string& initial) override;
    int text_line(const std::string& prompt, const std::string& initial, std::size_t max_chars) override;
    void message(const std::string& text) override;
    // Any card of the window, the sign-in's too.
    bool has_keyboard() const override { return layer_.active(); }

private:
    ModalLayer& layer_;
    std::vector<Reply>& replies_;
    std::size_t max_chars_;
    int next_id_ = 0;

    int open_input(const std::string& prompt, const std::string& initial, std::size_t max_chars);
};

}  // namespace quorl
