// Reminders on the desktop. Scheduled ones are kept in "reminders.json" in
// the data folder (replaced whole, as data.ini is, so a crash keeps the old
// list or the new), shown through the desktop's notification service at
// their time while the game runs, and once at the next start when they fell
// due while it was closed. Each one leaves the list before it is shown, so
// no start shows it twice.
//
// Talking to the notification service can block, so it happens on a thread
// of its own; its outcomes come back as replies on the notification channel
// (see platform/interfaces.h).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/interfaces.h"

namespace quorl {

inline constexpr const char* kRemindersFile = "reminders.json";

// The desktop's notification service, as the worker thread calls it. Each
// returns false and says why on failure.
struct NotificationDesk {
    // Reaches the service (the first call only).
    std::function<bool(std::string& error)> connect;
    std::function<bool(const std::string& title, const std::string& message, std::string& error)> show;
};

struct Reminder {
    DateTime at = 0;
    std::string title, message, data;
};

class DesktopNotifications final : public Notifications {
public:
    DesktopNotifications(Storage& storage, TimeSource& clock, Log& log, std::vector<Reply>& replies,
                         NotificationDesk desk);
    ~DesktopNotifications() override;

    void schedule(DateTime at, const std::string& title, const std::string& message,
                  const std::string& data) override;
    // Between frames, on the frame thread: shows what has fallen due and
    // hands on what the worker finished.
    void pump();

    const std::vector<Reminder>& pending() const { return pending_; }
    // A list longer than this loses its earliest entries.
    static constexpr std::size_t kMaxKept = 16;

private:
    struct Job {
        bool connect = false;
        Reminder reminder;
    };
    // What the worker thread shares with the game. The thread holds it too,
    // so a game that quits while the notification service is slow to answer
    // does not wait for it.
    struct Worker {
        NotificationDesk desk;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Job> jobs;
        std::vector<Json> done;
        bool stop = false;
    };
    static void run(std::shared_ptr<Worker> w);
    bool keep();
    void post(Job job);

    Storage& storage_;
    TimeSource& clock_;
    Log& log_;
    std::vector<Reply>& replies_;
    std::vector<Reminder> pending_;
    bool connected_ = false;
    int quiet_frames_ = 0;
    std::shared_ptr<Worker> worker_;
};

// The list as kept in the data folder, and back; damaged entries are left out.
std::string reminders_text(const std::vector<Reminder>& list);
std::vector<Reminder> reminders_from(const std::string& text);

// Debian's libnotify, under the game's launcher entry, opened on first use.
// `library` names the library to open instead of libnotify's soname (tests
// give one that is not there); one that cannot be opened answers as a
// desktop without a notification service does, with the reason.
NotificationDesk libnotify_desk(const char* library = nullptr);

}  // namespace quorl
