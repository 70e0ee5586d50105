// The HTTP side of the login's loopback listener (loopback_listener.h): it
// lives in the serving module on the studio service's HTTP server
// (server/http_front.h), and the game holds it
// through this interface alone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorl {

class LoopbackServer {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    // Runs on the listener's own thread, once, with the query's keys and
    // values decoded; its answer is the body of the page the browser shows.
    using Handler = std::function<std::string(const Params& query)>;

    // Stops listening and waits for its thread, which a request already
    // being answered holds for at most the read and write timeouts.
    virtual ~LoopbackServer() = default;
    // 0 when no port could be had.
    virtual int port() const = 0;
    virtual bool used() const = 0;
    // Takes no further request; returns at once.
    virtual void close() = 0;
    // Whether its thread has ended, so that ending it waits for nothing.
    virtual bool finished() const = 0;

    static constexpr int kIoTimeoutSeconds = 5;
};

// Listens on 127.0.0.1 at a fresh port for GETs of `path` (the serving module).
std::unique_ptr<LoopbackServer> open_loopback_server(const std::string& path, LoopbackServer::Handler handler);

// The page the listener shows: the game's name, a heading and a line.
std::string listener_page(const std::string& heading, const std::string& line);

}  // namespace quorl
