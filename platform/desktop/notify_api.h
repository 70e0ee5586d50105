// libnotify, opened on the first reminder to show (or the first question of
// whether this desktop has a notification service) rather than linked: it
// brings GLib, GIO and gdk-pixbuf, all of which would otherwise be loaded
// before the game's first frame. libnotify/notify.h is still the source of
// the types; only the functions come through this table.
#pragma once

#include <libnotify/notify.h>

#include <optional>
#include <string>

namespace quorl {

inline constexpr const char* kNotifySoname = "libnotify.so.4";

struct NotifyApi {
    gboolean (*is_initted)();
    gboolean (*init)(const char* app_name);
    gboolean (*get_server_info)(char** name, char** vendor, char** version, char** spec_version);
    NotifyNotification* (*notification_new)(const char* summary, const char* body, const char* icon);
    void (*notification_set_hint)(NotifyNotification* n, const char* key, GVariant* value);
    gboolean (*notification_show)(NotifyNotification* n, GError** error);
    // GLib's, found through libnotify, which brings it.
    void (*g_free)(gpointer p);
    void (*g_error_free)(GError* e);
    GVariant* (*g_variant_new_string)(const gchar* text);
    void (*g_object_unref)(gpointer object);
};

// Opens the library by its soname and finds every function; on failure,
// error reads "<soname> could not be loaded: <why>".
std::optional<NotifyApi> load_notify(const char* soname, std::string& error);

}  // namespace quorl
