// The desktop's reminders: kept in the data folder, shown once at their time,
// or once at the next start when they fell due while the game was closed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "online/sign_in.h"
#include "platform/desktop/desktop_notifications.h"
#include "tests/test_world.h"

namespace quorl::test {
namespace {

constexpr double kDay = 86400;

// The desktop's notification service, as a test sees it: what it was asked
// to show, and whether it is there at all.
struct FakeDesk {
    std::mutex mutex;
    std::vector<std::string> shown;
    bool there = true;
    NotificationDesk desk() {
        NotificationDesk d;
        d.connect = [this](std::string& error) {
            std::lock_guard<std::mutex> lock(mutex);
            if (!there) error = "no notification service on this desktop";
            return there;
        };
        d.show = [this](const std::string& title, const std::string& message, std::string& error) {
            std::lock_guard<std::mutex> lock(mutex);
            if (!there) return error = "ServiceUnknown", false;
            shown.push_back(title + "|" + message);
            return true;
        };
        return d;
    }
    std::size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return shown.size();
    }
};

struct Desktop {
    ScriptedServices services;  // the clock and the log
    MemoryStorage storage;
    FakeDesk fake;
    std::vector<Reply> replies;

    Desktop() { services.set("clock", "now", "2026-12-23T10:00:00"); }
    std::unique_ptr<DesktopNotifications> start() {
        return std::make_unique<DesktopNotifications>(storage, services, services, replies, fake.desk());
    }
    // Pumps until `n` replies have come, or two seconds have passed.
    Json replies_after(DesktopNotifications& n, std::size_t count) {
        for (int i = 0; i < 400 && replies.size() < count; ++i) {
            n.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Json out = Json::array();
        for (const Reply& r : replies) out.push_back(r.body);
        replies.clear();
        return out;
    }
    void pump_a_while(DesktopNotifications& n) {
        for (int i = 0; i < 40; ++i) {
            n.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST(DesktopReminders, ShownOnceAtTheirTimeWhileTheGameRuns) {
    Desktop d;
    auto n = d.start();
    DateTime fire = d.services.now() + 4 * kDay;
    n->schedule(fire, kReminderTitle, kReminderMessage, kReminderData);
    EXPECT_EQ(d.replies_after(*n, 1), Json::array({{{"status", 1}, {"type", "register"}}}));
    EXPECT_NE(d.storage.files[kRemindersFile].find("daily_reward"), std::string::npos);

    d.services.set("clock", "advance", std::to_string(4 * kDay - 60));
    d.pump_a_while(*n);
    EXPECT_EQ(d.fake.count(), 0u);

    d.services.set("clock", "advance", "120");
    Json shown = d.replies_after(*n, 1);
    ASSERT_EQ(d.fake.count(), 1u);
    EXPECT_EQ(d.fake.shown[0], std::string(kReminderTitle) + "|" + kReminderMessage);
    EXPECT_EQ(shown, Json::array({{{"status", 1}, {"type", "local"}, {"data", "daily_reward"}}}));
    EXPECT_TRUE(reminders_from(d.storage.files[kRemindersFile]).empty());
    d.pump_a_while(*n);
    EXPECT_EQ(d.fake.count(), 1u);
}

TEST(DesktopReminders, OneThatFellDueWhileClosedShowsOnceAtTheNextStart) {
    Desktop d;
    d.start()->schedule(d.services.now() + 4 * kDay, kReminderTitle, kReminderMessage, kReminderData);
    d.replies.clear();
    d.services.set("clock", "advance", std::to_string(5 * kDay));
    {
        auto second = d.start();
        d.replies_after(*second, 2);
        EXPECT_EQ(d.fake.count(), 1u);
    }
    auto third = d.start();
    d.pump_a_while(*third);
    EXPECT_EQ(d.fake.count(), 1u);
    EXPECT_TRUE(third->pending().empty());
}

TEST(DesktopReminders, WithoutANotificationServiceTheFailuresSayWhy) {
    Desktop d;
    d.fake.there = false;
    auto n = d.start();
    n->schedule(d.services.now() - 1, kReminderTitle, kReminderMessage, kReminderData);
    Json got = d.replies_after(*n, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Json{{"status", 0}, {"type", "register"}, {"error", "no notification service on this desktop"}}));
    EXPECT_EQ(got[1]["status"], 0);
    EXPECT_EQ(got[1]["error"], "ServiceUnknown");
    EXPECT_EQ(got[1]["data"], "daily_reward");
}

TEST(DesktopReminders, AListThatCannotBeKeptIsSaidSo) {
    Desktop d;
    d.storage.fail_writes = true;
    auto n = d.start();
    n->schedule(d.services.now() + kDay, kReminderTitle, kReminderMessage, kReminderData);
    Json got = d.replies_after(*n, 1);
    EXPECT_EQ(got[0]["type"], "schedule");
    EXPECT_EQ(got[0]["status"], 0);
}

TEST(DesktopReminders, ADamagedOrHugeListLoadsSafely) {
    for (std::string text : {std::string("{\"reminders\": [{\"at\": \"soon\"}, 7, {\"at\": 1e400}]"),
                             std::string("\xff\xfe garbage"), std::string("{\"reminders\": {}}")})
        EXPECT_TRUE(reminders_from(text).empty()) << text;
    std::vector<Reminder> many(100, Reminder{1, "t", "m", "d"});
    many.back().at = 2;
    std::vector<Reminder> back = reminders_from(reminders_text(many));
    ASSERT_EQ(back.size(), DesktopNotifications::kMaxKept);
    EXPECT_EQ(back.back().at, 2);
}

// The whole way: Play Online schedules through the desktop's reminders, and a
// failure reaches LogoSm, which logs it.
TEST(DesktopReminders, PlayOnlineSchedulesAndLogoSmLogsAFailure) {
    TestWorld w;
    FakeDesk fake;
    fake.there = false;
    DesktopNotifications n(w.storage, w.services, w.services, w.services.replies, fake.desk());
    w.platform.notifications = &n;
    w.services.set("game", "signed-in", "1");
    w.game.start(Screen::Splash);
    while (w.game.screen() != Screen::Mode) w.frame();
    Entity* sign = w.game.first(Kind::BtnSign);
    w.press(sign->x + 100, sign->y + 40);
    w.release(sign->x + 100, sign->y + 40);
    ASSERT_EQ(w.game.screen(), Screen::Main);
    ASSERT_EQ(n.pending().size(), 1u);
    EXPECT_EQ(n.pending()[0].at, w.game.state.pushed);
    bool logged = false;
    for (int i = 0; i < 400 && !logged; ++i) {
        n.pump();
        w.frame();
        for (const Json& c : w.services.take_calls())
            logged |= c.value("line", "") == "error=no notification service on this desktop";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace quorl::test
