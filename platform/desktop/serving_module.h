// The game's own servers, in a module of their own (quorl-serving.so): the
// studio service that the desktop game runs in-process, the client its
// requests to that service go through, the login's loopback listener, and
// the login's PKCE digest. libmicrohttpd, cpp-httplib (the client), SQLite
// and OpenSSL
// come in with it, after the first frame is up, rather than at start.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/loopback_server.h"
#include "platform/desktop/own_client.h"
#include "server/embedded.h"

namespace quorl {

struct ServingModule {
    // The studio service on `fd`, a loopback socket already listening, which
    // it takes over (closing it on failure); nullptr with the reason in *why.
    service::Embedded* (*serve)(const service::Options& o, int fd, std::string* why);
    // Stops the service and waits for its threads.
    void (*stop)(service::Embedded* own);
    // open_loopback_server() (loopback_server.h).
    std::unique_ptr<LoopbackServer> (*open_loopback)(const std::string& path, LoopbackServer::Handler handler);
    // The 32 bytes of the SHA-256 digest of `bytes`.
    std::string (*sha256)(const std::string& bytes);
    // open_own_client() (own_client.h).
    std::unique_ptr<OwnClient> (*open_own_client)(int port);
};
inline constexpr const char* kServingFile = "quorl-serving.so";
inline constexpr const char* kServingEntry = "quorl_serving_module";

// Opened once, on the first call from any thread, from the module folders;
// nullptr with the reason (logged once) when it cannot be loaded.
const ServingModule* serving_module(std::string* why);

}  // namespace quorl
