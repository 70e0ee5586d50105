// The desktop's notification service through Debian's libnotify. Only the
// reminders' worker thread calls in here.
#include <memory>
#include <mutex>

#include "platform/desktop/desktop_notifications.h"
#include "platform/desktop/notify_api.h"
#include "platform/lazy_library.h"

namespace quorl {

std::optional<NotifyApi> load_notify(const char* soname, std::string& error) {
    LazyLibrary lib(soname);
    NotifyApi api{};
    lib.find(api.is_initted, "notify_is_initted");
    lib.find(api.init, "notify_init");
    lib.find(api.get_server_info, "notify_get_server_info");
    lib.find(api.notification_new, "notify_notification_new");
    lib.find(api.notification_set_hint, "notify_notification_set_hint");
    lib.find(api.notification_show, "notify_notification_show");
    lib.find(api.g_free, "g_free");
    lib.find(api.g_error_free, "g_error_free");
    lib.find(api.g_variant_new_string, "g_variant_new_string");
    lib.find(api.g_object_unref, "g_object_unref");
    if (!lib.ok()) {
        error = lib.error();
        return std::nullopt;
    }
    return api;
}

namespace {

// The launcher entry and icon the package installs.
constexpr const char* kAppId = "ng.quorlstudio.quiz";

// The library, opened once, on first use.
struct Notifier {
    std::string soname;
    std::mutex mutex;
    bool tried = false;
    std::optional<NotifyApi> api;
    std::string load_error;

    // The started library, or nullptr and why not.
    const NotifyApi* ready(std::string& error) {
        std::lock_guard lock(mutex);
        if (!tried) {
            tried = true;
            api = load_notify(soname.c_str(), load_error);
        }
        if (!api) {
            error = load_error;
            return nullptr;
        }
        if (!api->is_initted() && !api->init("Quorl Quiz")) {
            error = "the notification library did not start";
            return nullptr;
        }
        return &*api;
    }
};

std::string take_error(const NotifyApi& notify, GError* e, const char* otherwise) {
    std::string why = e && e->message ? e->message : otherwise;
    if (e) notify.g_error_free(e);
    return why;
}

}  // namespace

NotificationDesk libnotify_desk(const char* library) {
    auto notifier = std::make_shared<Notifier>();
    notifier->soname = library ? library : kNotifySoname;
    NotificationDesk desk;
    desk.connect = [notifier](std::string& error) {
        const NotifyApi* notify = notifier->ready(error);
        if (!notify) return false;
        char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocol = nullptr;
        bool found = notify->get_server_info(&name, &vendor, &version, &protocol);
        notify->g_free(name), notify->g_free(vendor), notify->g_free(version), notify->g_free(protocol);
        if (!found) error = "no notification service on this desktop";
        return found;
    };
    desk.show = [notifier](const std::string& title, const std::string& message, std::string& error) {
        const NotifyApi* notify = notifier->ready(error);
        if (!notify) return false;
        NotifyNotification* n = notify->notification_new(title.c_str(), message.c_str(), kAppId);
        notify->notification_set_hint(n, "desktop-entry", notify->g_variant_new_string(kAppId));
        GError* e = nullptr;
        bool ok = notify->notification_show(n, &e);
        if (!ok) error = take_error(*notify, e, "the notification was not shown");
        else if (e) notify->g_error_free(e);
        notify->g_object_unref(n);
        return ok;
    };
    return desk;
}

}  // namespace quorl
