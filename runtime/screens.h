// The screens of the game. Exactly one is active at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorl {

enum class Screen : std::uint8_t {
    Splash, Mode, Main, Categories, Quiz, Results, Instructions, Difficulty, About, Ad, Rate,
    // The name form, opened from the menu during online play.
    Profile
};

std::string_view screen_name(Screen s);
std::optional<Screen> screen_from_name(std::string_view name);

}  // namespace quorl
