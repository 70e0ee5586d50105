// A small stand-in of the studio service's game-service API on loopback, for
// the desktop client's tests: the contract's paths and answers, an in-memory
// store, and a hook to answer any request with something hostile instead.
#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorl::test {

class ServiceStandIn {
public:
    ServiceStandIn();
    ~ServiceStandIn();
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

    // When set and it returns true, its answer is sent instead of the real one.
    std::function<bool(const httplib::Request&, httplib::Response&)> intercept;

    struct Event {
        std::string body, authorization;
    };
    std::vector<Event> events();
    std::vector<std::string> paths();
    // Ends every token of the player, as a sign-out elsewhere would.
    void end_tokens();

private:
    void routes();
    std::string player_of(const httplib::Request& req);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, std::pair<std::string, std::string>> devices_;  // device -> id, name
    std::map<std::string, std::string> tokens_;                           // token -> id
    std::map<std::string, double> best_;                                  // id -> best
    std::vector<Event> events_;
    std::vector<std::string> paths_;
    int next_token_ = 0;
};

}  // namespace quorl::test
