// Choosing how to play on the Mode screen, the game service's answers after
// a sign-in, the reminder of online play, and leaving online play.
#pragma once

#include "runtime/controls.h"

namespace quorl {

class Game;

// Ends online play and returns to the Mode screen.
void logout(Game& g);

// Whether a reminder may be scheduled now: the calendar date of `pushed` is
// not after today's, and, tested apart, nor is its time of day after now's.
bool reminder_due(DateTime pushed, DateTime now);
// Schedules the next reminder, 4 days from now, when one is due.
void reminder_rule(Game& g);

inline constexpr const char* kReminderTitle = "Take a Quiz!";
inline constexpr const char* kReminderMessage =
    "Show off your local knowledge on Nollywood, Naija Music, Politics, etc";
inline constexpr const char* kReminderData = "daily_reward";

class BtnSign final : public PlainButton {
public:
    static constexpr Kind kKind = Kind::BtnSign;
    BtnSign();
    void on_create() override;
    void on_reply(const Reply& r) override;

protected:
    void act() override;

private:
    void take_leaderboard(const Json& body);
};

class BtnGuest final : public PlainButton {
public:
    static constexpr Kind kKind = Kind::BtnGuest;
    BtnGuest();

protected:
    void act() override;
};

// The studio's small mark; it also hears the notification service's replies.
class LogoSm final : public Entity {
public:
    static constexpr Kind kKind = Kind::LogoSm;
    LogoSm();
    void on_reply(const Reply& r) override;
};

void register_sign_in_kinds();

}  // namespace quorl
