#include "platform/desktop/desktop_notifications.h"

#include <algorithm>
#include <cmath>

namespace quorl {

namespace {

// The clock is read a few times a second, not every frame.
constexpr int kFramesBetweenLooks = 15;

Json reply_json(bool ok, const char* type, const std::string& error, const std::string& data) {
    Json j = {{"status", ok ? 1 : 0}, {"type", type}};
    if (!ok) j["error"] = error;
    if (!data.empty()) j["data"] = data;
    return j;
}

}  // namespace

std::string reminders_text(const std::vector<Reminder>& list) {
    Json all = Json::array();
    for (const Reminder& r : list)
        all.push_back({{"at", r.at}, {"title", r.title}, {"message", r.message}, {"data", r.data}});
    return Json{{"reminders", all}}.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::vector<Reminder> reminders_from(const std::string& text) {
    std::vector<Reminder> out;
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("reminders") || !j["reminders"].is_array()) return out;
    for (const Json& e : j["reminders"]) {
        if (!e.is_object() || !e.contains("at") || !e["at"].is_number()) continue;
        Reminder r;
        r.at = e["at"].get<double>();
        if (!std::isfinite(r.at)) continue;
        for (auto [key, field] : {std::pair{"title", &r.title}, {"message", &r.message}, {"data", &r.data}})
            if (e.contains(key) && e[key].is_string()) *field = e[key].get<std::string>();
        out.push_back(std::move(r));
    }
    if (out.size() > DesktopNotifications::kMaxKept) out.erase(out.begin(), out.end() - DesktopNotifications::kMaxKept);
    return out;
}

DesktopNotifications::DesktopNotifications(Storage& storage, TimeSource& clock, Log& log,
                                           std::vector<Reply>& replies, NotificationDesk desk)
    : storage_(storage), clock_(clock), log_(log), replies_(replies), worker_(std::make_shared<Worker>()) {
    worker_->desk = std::move(desk);
    FileRead kept = storage_.read_file(kRemindersFile, 1 << 20);
    if (kept.status == FileRead::Status::Read) pending_ = reminders_from(kept.bytes);
    std::thread(run, worker_).detach();
}

DesktopNotifications::~DesktopNotifications() {
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->stop = true;
    }
    worker_->wake.notify_all();
}

bool DesktopNotifications::keep() {
    if (storage_.write_atomic(kRemindersFile, reminders_text(pending_))) return true;
    log_.line("Reminders: the list could not be kept in the data folder");
    return false;
}

// The first job of all reaches the service, which tells at once whether
// reminders can be shown on this desktop.
void DesktopNotifications::post(Job job) {
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        if (!connected_) worker_->jobs.push_back({true, {}});
        connected_ = true;
        if (!job.connect) worker_->jobs.push_back(std::move(job));
    }
    worker_->wake.notify_all();
}

void DesktopNotifications::schedule(DateTime at, const std::string& title, const std::string& message,
                                    const std::string& data) {
    pending_.push_back({at, title, message, data});
    if (pending_.size() > kMaxKept) pending_.erase(pending_.begin());
    if (!keep()) {
        replies_.push_back({Channel::Notification,
                            reply_json(false, "schedule", "the reminder could not be kept", data)});
        return;
    }
    if (!connected_) post({true, {}});
}

// Each due reminder leaves the kept list before it is shown: a crash between
// the two loses it rather than showing it at every start.
void DesktopNotifications::pump() {
    if (quiet_frames_-- <= 0 && !pending_.empty()) {
        quiet_frames_ = kFramesBetweenLooks;
        DateTime now = clock_.now();
        auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                         [now](const Reminder& r) { return r.at > now; });
        if (due != pending_.end()) {
            std::vector<Reminder> shown(due, pending_.end());
            pending_.erase(due, pending_.end());
            keep();
            for (Reminder& r : shown) post({false, std::move(r)});
        }
    }
    std::vector<Json> done;
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        done.swap(worker_->done);
    }
    for (Json& j : done) replies_.push_back({Channel::Notification, std::move(j)});
}

void DesktopNotifications::run(std::shared_ptr<Worker> w) {
    std::unique_lock<std::mutex> lock(w->mutex);
    for (;;) {
        w->wake.wait(lock, [&] { return w->stop || !w->jobs.empty(); });
        if (w->stop) return;
        Job job = std::move(w->jobs.front());
        w->jobs.pop_front();
        lock.unlock();
        std::string error;
        bool ok = job.connect ? w->desk.connect(error) : w->desk.show(job.reminder.title, job.reminder.message, error);
        Json j = reply_json(ok, job.connect ? "register" : "local", error, job.reminder.data);
        lock.lock();
        w->done.push_back(std::move(j));
    }
}

}  // namespace quorl
