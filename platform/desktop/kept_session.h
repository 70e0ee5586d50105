// The game service's sign-in kept between runs: this computer's device id,
// the bearer token and a new name still to be sent, in "service.token" in
// the data folder, readable by the player alone.
#pragma once

#include <optional>
#include <string>

namespace quorl {

struct KeptSession {
    std::string device;  // the same device signs in as the same player
    std::string token;   // empty when signed out
    // A rename the service has not answered yet (it could not be reached);
    // empty for none. One line of text, as the game keeps a name.
    std::string rename;
};

inline constexpr const char* kSessionFile = "service.token";

// Nothing when there is no file or it is damaged.
std::optional<KeptSession> read_kept_session(const std::string& dir);
// Replaces the file whole or not at all, with mode 0600; false when the old one is kept.
bool write_kept_session(const std::string& dir, const KeptSession& session);

bool valid_device_id(const std::string& id);
bool valid_token(const std::string& token);
// A fresh device id from the system's random source.
std::string new_device_id();

}  // namespace quorl
