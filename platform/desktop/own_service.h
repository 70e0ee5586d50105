// The studio service the desktop game runs itself. Its port is bound at
// once, so that the game knows where its service is from the first frame;
// the service itself (the serving module with its libraries, the store)
// starts on a thread of its own once the first frame is up. A request made
// before then waits in the socket's backlog and is answered when it starts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/desktop/http_fetch.h"
#include "platform/desktop/serving_module.h"

namespace quorl {

class OwnService {
public:
    using OpenModule = std::function<const ServingModule*(std::string* why)>;

    // A port on 127.0.0.1, bound and listening; nullptr with the reason. With
    // a data folder, the port it had last time there (kept in its
    // "service-port" file) while that is free, so that the leaderboard and
    // the pages the player opened or kept stay where they were; a free one
    // otherwise, which is then kept in its place.
    static std::unique_ptr<OwnService> bind(const std::string& data_dir, std::string* why);
    static constexpr const char* kPortFile = "service-port";
    int port() const { return port_; }
    // Its origin, and the client the game's requests to it go through. Their
    // requests made before start() wait for it, within their deadlines.
    OwnOrigin origin() const;

    // Opens the module and serves with `o`, on its own thread; once (later
    // calls do nothing). When either fails, the reason is logged and the
    // socket closed, so that waiting and later requests are refused and the
    // game plays without its online extras.
    void start(service::Options o, OpenModule open = serving_module);

    // Stops the service, once started, and waits for its threads.
    ~OwnService();
    OwnService(const OwnService&) = delete;
    OwnService& operator=(const OwnService&) = delete;

    struct Ready;

private:
    OwnService(int fd, int port);
    int fd_;  // ours until start() hands it on
    int port_;
    std::shared_ptr<Ready> ready_;  // shared with the clients origin() makes
    std::thread thread_;
    // Set by the thread, read once it has been joined.
    const ServingModule* module_ = nullptr;
    service::Embedded* own_ = nullptr;
};

}  // namespace quorl
