// A one-use HTTP listener on 127.0.0.1 at a fresh port, where the player's
// browser is sent back to the game after a web dialog (OAuth 2.0 for native
// apps, RFC 8252: the loopback redirect). Only a GET of its own path is its
// business; any other request gets an error page and changes nothing. The
// first GET of its path uses it up, and it stops listening. Its server is
// in the serving module (serving_module.h), opened on the first listener.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/loopback_server.h"

namespace quorl {

class LoopbackListener {
public:
    using Params = LoopbackServer::Params;
    using Handler = LoopbackServer::Handler;

    LoopbackListener(std::string path, Handler handler);
    // Stops listening and waits for its thread, which a request already
    // being answered holds for at most the read and write timeouts.
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // 0 when no port could be had, or no server (the reason is logged).
    int port() const;
    // "http://127.0.0.1:PORT/path".
    std::string redirect_uri() const;
    bool used() const;
    // Takes no further request; returns at once.
    void close();
    // Whether its thread has ended, so that ending it waits for nothing.
    bool finished() const;

    static constexpr int kIoTimeoutSeconds = LoopbackServer::kIoTimeoutSeconds;

private:
    std::string path_;
    std::unique_ptr<LoopbackServer> server_;
};

}  // namespace quorl
