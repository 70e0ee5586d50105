// The service as a whole: its store, its ads and pictures, and the routes
// that put them on a server.
#pragma once

#include "server/router.h"

#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "server/ads.h"
#include "server/embedded.h"
#include "server/images.h"
#include "server/store.h"

namespace quorl::service {

class Service {
public:
    // Throws std::runtime_error with a readable reason.
    explicit Service(const Options& o);
    void install(Router& server);

    const Options& options() const { return options_; }
    Store& store() { return *store_; }
    Ads& ads() { return ads_; }
    Pictures& pictures() { return pictures_; }
    Seconds now() const { return Seconds(std::time(nullptr)); }
    // The JSON answer for a leaderboard's entries. While the store hands out
    // the same page, the same text is sent again without being made anew.
    std::shared_ptr<const std::string> entries_json(const std::string& board, long first, long last);
    // Counts a sign-in from `address` (IPv6 by its /64); false past the
    // limit for its minute.
    bool count_sign_in(const std::string& address, Seconds now);

private:
    struct Answer {
        PagePtr page;
        std::shared_ptr<const std::string> json;
    };
    std::mutex answers_mutex_;
    std::map<std::string, Answer> answers_;
    Options options_;
    std::unique_ptr<Store> store_;
    Pictures pictures_;
    Ads ads_;
};

// Each file puts its own paths on the server.
void install_api_routes(Router& server, Service& service);
void install_web_paths(Router& server, Service& service);
void install_play_files(Router& server, const std::string& play_dir);
// Whether /play/ answers with the web build's page: a play folder is given
// and its index.html is there now.
bool play_page_served(const std::string& play_dir);
void install_common_handlers(Router& server, const Options& o);

// Where the service's own data (ads, art) was put: share/quorl-service of
// the install tree the program runs from, else the source tree it was built
// from.
std::string default_data_folder(const std::string& sub);

}  // namespace quorl::service
