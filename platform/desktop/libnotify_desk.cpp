// The desktop's notification service through Debian's libnotify. Only the
// reminders' worker thread calls in here.
#include <libnotify/notify.h>

#include "platform/desktop/desktop_notifications.h"

namespace quorl {

namespace {

// The launcher entry and icon the package installs.
constexpr const char* kAppId = "ng.quorlstudio.quiz";

std::string take_error(GError* e, const char* otherwise) {
    std::string why = e && e->message ? e->message : otherwise;
    if (e) g_error_free(e);
    return why;
}

}  // namespace

NotificationDesk libnotify_desk() {
    NotificationDesk desk;
    desk.connect = [](std::string& error) {
        if (!notify_is_initted() && !notify_init("Quorl Quiz")) {
            error = "the notification library did not start";
            return false;
        }
        char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocol = nullptr;
        bool found = notify_get_server_info(&name, &vendor, &version, &protocol);
        g_free(name), g_free(vendor), g_free(version), g_free(protocol);
        if (!found) error = "no notification service on this desktop";
        return found;
    };
    desk.show = [](const std::string& title, const std::string& message, std::string& error) {
        if (!notify_is_initted() && !notify_init("Quorl Quiz")) {
            error = "the notification library did not start";
            return false;
        }
        NotifyNotification* n = notify_notification_new(title.c_str(), message.c_str(), kAppId);
        notify_notification_set_hint(n, "desktop-entry", g_variant_new_string(kAppId));
        GError* e = nullptr;
        bool ok = notify_notification_show(n, &e);
        if (!ok) error = take_error(e, "the notification was not shown");
        else if (e) g_error_free(e);
        g_object_unref(G_OBJECT(n));
        return ok;
    };
    return desk;
}

}  // namespace quorl
