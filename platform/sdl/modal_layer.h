// Cards drawn by the desktop over the game (the sign-in, the text input, the
// message box), in the game's look. While one is open it has the keyboard
// and the pointer: typing reaches it and never the game's keys.
//
// All of the drawing happens in ModalLayer::draw, once a frame after the
// game's own, and the layer wants every frame drawn while a card is open.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/sdl/text_edit.h"

namespace quorl {

// The images the cards are drawn with, from the game's art.
struct ModalArt {
    ImageId button = kNoImage;        // the main button, 260 x 80
    ImageId button_plain = kNoImage;  // the second one (Cancel)
    ImageId signs = kNoImage;         // the header disc's sign: sign-in, text, message
};

// What a card draws and measures with in one frame.
struct ModalLook {
    Canvas& canvas;
    TextMeasure& measure;
    const ModalArt& art;
    std::uint64_t frame;  // frames since the layer began: the caret's blink
};

// A button of a card, in design units.
struct CardButton {
    double x = 0, y = 0;
    std::string label;
    bool primary = true;
    bool contains(double px, double py) const { return px >= x && px < x + 260 && py >= y && py < y + 80; }
};

// A one-line field of a card.
struct CardField {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool contains(double px, double py) const { return px >= x1 && px < x2 && py >= y1 && py < y2; }
};

class Modal {
public:
    virtual ~Modal() = default;
    // An input event while this card is on top. Mouse coordinates are in
    // design units.
    virtual void event(const SDL_Event& e, TextMeasure& measure) = 0;
    virtual void step() {}
    virtual void draw(const ModalLook& look) = 0;
    // The text field that the input method should type into, if any.
    virtual const CardField* text_field() const { return nullptr; }
    bool closed() const { return closed_; }

protected:
    void close() { closed_ = true; }
    // Which button a press went down on (-1 for none); a release over the
    // same one acts.
    int pressed_ = -1;
    int press_on(const std::vector<CardButton*>& buttons, double x, double y);
    int release_on(const std::vector<CardButton*>& buttons, double x, double y);

private:
    bool closed_ = false;
};

// The dimmed game under a card, the card with its header and sign, its
// buttons, and a field with its text, caret and composition.
void draw_shade(Canvas& c);
void draw_card(const ModalLook& look, double top, double height, int sign);
void draw_card_button(const ModalLook& look, const CardButton& b, bool pressed, bool dimmed = false);
void draw_card_field(const ModalLook& look, const CardField& f, const TextEdit& text, bool focused,
                     const std::string& placeholder);
// Why typing stopped, once the field is full and more was typed: "A name
// has at most 24 characters"; empty otherwise.
std::string cap_note(const TextEdit& text);
// The number of characters of `text` left of a click at `x` in the field.
std::size_t field_hit(TextMeasure& measure, const CardField& f, const TextEdit& text, double x);
// The keys every field takes: typing, the caret, deleting and pasting.
// Returns true when the event was one of them.
bool edit_field(TextEdit& text, const SDL_Event& e);

class ModalLayer {
public:
    ModalLayer(SDL_Window* window, SDL_Renderer* renderer, TextMeasure& measure, ModalArt art);
    ~ModalLayer();

    void open(std::unique_ptr<Modal> modal);
    bool active() const { return !modals_.empty(); }
    // Takes an input event for the top card; false when no card is open.
    bool take(const SDL_Event& e);
    // Once a frame, before drawing: ends closed cards, moves the input method.
    void step();
    // Whether the last step ended a card and left none open: the keys of
    // the frame it closed in were meant for it, not for the game under it.
    bool just_closed() const { return just_closed_; }
    void draw(Canvas& canvas);

private:
    void follow_text_input();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    TextMeasure& measure_;
    ModalArt art_;
    std::vector<std::unique_ptr<Modal>> modals_;
    std::uint64_t frame_ = 0;
    bool text_input_ = false;
    bool just_closed_ = false;
};

}  // namespace quorl
