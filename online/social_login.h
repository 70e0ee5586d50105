// The social login poll, shared by the Facebook button of the share overlay
// and by the category list's invitations: an action that needs the network
// runs at once while logged in; otherwise the login is asked for and the
// status is read every 30 frames on an alarm of the polling entity, and the
// action runs at the first "AUTHORISED", without a further tap.
#pragma once

#include "runtime/entity.h"

namespace quorl {

class SocialLoginPoll {
public:
    static constexpr int kPollFrames = 30;

    // When the polling entity is created.
    void start(Game& g);
    // The player asked for the action: true when it may run now. Otherwise
    // the login is asked for (again, on a further tap) and `owner`'s alarm
    // `alarm` counts the 30 frames afresh.
    bool ready(Entity& owner, int alarm);
    // That alarm ran out: true when the action may run now, else the alarm
    // is set again. The poll ends with its entity.
    bool poll(Entity& owner, int alarm);

    // 1 when the last status read gave "AUTHORISED", else 0.
    double loggedin = 0;

private:
    void read_status(Game& g);
};

}  // namespace quorl
