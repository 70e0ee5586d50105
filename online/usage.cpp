#include "online/usage.h"

#include "runtime/game.h"

namespace quorl {

void UsageEvent(Game& game, const std::string& label) {
    if (game.state.online == 1) game.platform.analytics->event("Quiz App", label, 1);
}

}  // namespace quorl
