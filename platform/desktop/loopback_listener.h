// A one-use HTTP listener on 127.0.0.1 at a fresh port, where the player's
// browser is sent back to the game after a web dialog (OAuth 2.0 for native
// apps, RFC 8252: the loopback redirect). Only a GET of its own path is its
// business; any other request gets an error page and changes nothing. The
// first GET of its path uses it up, and it stops listening.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quorl {

class LoopbackListener {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    // Runs on the listener's own thread, once, with the query's keys and
    // values decoded; its answer is the body of the page the browser shows.
    using Handler = std::function<std::string(const Params& query)>;

    LoopbackListener(std::string path, Handler handler);
    // Stops listening and waits for its thread, which a request already
    // being answered holds for at most the read and write timeouts.
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // 0 when no port could be had.
    int port() const;
    // "http://127.0.0.1:PORT/path".
    std::string redirect_uri() const;
    bool used() const;
    // Takes no further request; returns at once.
    void close();
    // Whether its thread has ended, so that ending it waits for nothing.
    bool finished() const;

    static constexpr int kIoTimeoutSeconds = 5;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// The page the listener shows: the game's name, a heading and a line.
std::string listener_page(const std::string& heading, const std::string& line);

}  // namespace quorl
