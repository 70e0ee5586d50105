// The one record that every screen shares.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/interfaces.h"
#include "runtime/screens.h"

namespace quorl {

using EntityId = std::uint64_t;
inline constexpr int kCategorySlots = 50;

struct GameState {
    std::string name;
    double mode = 0;
    double online = 0;
    std::string quiz;
    double quizno = 0;
    std::string difficulty;
    double points = 0;
    std::optional<double> totaltimer;
    double stars = 0;
    double totalpts = 0;
    double music = 0;
    double lastmusic = 0;
    double rate = 0;
    DateTime pushed = 0;
    double adshow = 0;
    Screen backroom = Screen::Main;
    std::array<double, kCategorySlots> CategoryLocked{};
    std::array<double, kCategorySlots> CategoryScore{};
    std::array<double, kCategorySlots> CategoryMedal{};
    EntityId on_click = 0;
    // The house ad's image, once loaded: a handle of the platform's.
    std::optional<int> ad;
    std::optional<std::string> adurl;
    std::optional<std::string> bannerId;
    std::optional<double> numentries;
    std::vector<std::string> playername;
    std::vector<std::string> playerid;
    std::vector<double> playerrank;
    std::vector<double> playerscore;
};

// The start-up values, in the order the start-up controller sets them.
void set_startup_values(GameState& s, DateTime now);

// Every field by its name, as `dump state` prints it.
Json state_json(const GameState& s);

}  // namespace quorl
