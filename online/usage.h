#pragma once

#include <string>

namespace quorl {

class Game;

// An analytics event of the "Quiz App" category, sent only during online play.
void UsageEvent(Game& game, const std::string& label);

}  // namespace quorl
