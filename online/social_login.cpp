#include "online/social_login.h"

#include "runtime/game.h"

namespace quorl {

void SocialLoginPoll::read_status(Game& g) {
    loggedin = g.platform.social && g.platform.social->status() == "AUTHORISED" ? 1 : 0;
}

void SocialLoginPoll::start(Game& g) { read_status(g); }

bool SocialLoginPoll::ready(Entity& owner, int alarm) {
    if (loggedin == 1) return true;
    Game& g = owner.game();
    if (g.platform.social) g.platform.social->login({"public_profile", "user_friends"});
    owner.set_alarm(alarm, kPollFrames);
    return false;
}

bool SocialLoginPoll::poll(Entity& owner, int alarm) {
    read_status(owner.game());
    if (loggedin == 1) return true;
    owner.set_alarm(alarm, kPollFrames);
    return false;
}

}  // namespace quorl
