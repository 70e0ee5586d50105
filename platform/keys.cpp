#include "platform/keys.h"

#include <cctype>

namespace quorl {

namespace {

struct Named {
    std::string_view name;
    Key key;
};

// The first name of each key is the one key_name gives.
constexpr Named kNames[] = {
    {"1", Key::Digit1},         {"2", Key::Digit2},         {"3", Key::Digit3},
    {"4", Key::Digit4},         {"Keypad 1", Key::Digit1},  {"Keypad 2", Key::Digit2},
    {"Keypad 3", Key::Digit3},  {"Keypad 4", Key::Digit4},  {"A", Key::A},
    {"B", Key::B},              {"C", Key::C},              {"D", Key::D},
    {"Tab", Key::Tab},          {"Shift+Tab", Key::ShiftTab}, {"Up", Key::Up},
    {"Down", Key::Down},        {"Left", Key::Left},        {"Right", Key::Right},
    {"Return", Key::Enter},     {"Enter", Key::Enter},      {"Keypad Enter", Key::Enter},
    {"Space", Key::Space},      {"M", Key::M},              {"Escape", Key::Back},
    {"Backspace", Key::Back},   {"AC Back", Key::Back},     {"F11", Key::FullScreen},
};

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

Key key_from_name(std::string_view name) {
    for (const Named& n : kNames)
        if (same_letters(n.name, name)) return n.key;
    return Key::None;
}

std::string_view key_name(Key key) {
    for (const Named& n : kNames)
        if (n.key == key) return n.name;
    return "";
}

}  // namespace quorl
