// The game service's sign-ins kept between runs: this computer's device id,
// and for each service the player signed in to a bearer token and a new name
// still to be sent, in "service.token" in the data folder, readable by the
// player alone. A game that changes between its own service and another one
// (--studio-host) and back finds each sign-in where it left it.
#pragma once

#include <optional>
#include <string>

namespace quorl {

// The sign-in with one service.
struct KeptSession {
    std::string device;  // the same device signs in as the same player
    std::string token;   // empty when signed out
    // The token came from an older game's file, which named no service: it
    // is this service's once the service has taken it.
    bool unnamed = false;
    // A rename the service has not answered yet (it could not be reached);
    // empty for none. One line of text, as the game keeps a name.
    std::string rename;
};

inline constexpr const char* kSessionFile = "service.token";
// The key of the game's own service, whatever port it has this time.
inline constexpr const char* kOwnServiceKey = "own";

// The key another service's sign-in is kept under: its host, without the
// port; empty for a host that cannot be one.
std::string session_key(const std::string& studio_host);

// The sign-in with the service of `key`, with an empty token when there is
// none; nothing when there is no file or it is damaged. A file of an older
// game, with one token and no service named, holds the sign-in of whichever
// service reads it first.
std::optional<KeptSession> read_kept_session(const std::string& dir, const std::string& key);
// Replaces the sign-in with the service of `key`, keeping every other
// service's. The file is replaced whole or not at all, with mode 0600; false
// when the old one is kept.
bool write_kept_session(const std::string& dir, const std::string& key, const KeptSession& session);

bool valid_device_id(const std::string& id);
bool valid_token(const std::string& token);
// A fresh device id from the system's random source.
std::string new_device_id();

}  // namespace quorl
