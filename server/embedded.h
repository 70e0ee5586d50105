// The studio service inside another program: the desktop game starts it on a
// loopback port so that online play works with nothing else running.
#pragma once

#include <memory>
#include <string>

namespace quorl::service {

struct Options {
    std::string data_dir;              // the SQLite file lives here
    std::string listen = "127.0.0.1";  // loopback unless told otherwise
    int port = 0;                      // 0: a free port
    std::string database_url;          // empty: SQLite in data_dir

    // Beyond the first four, each has a default that suits the game.
    std::string ads_dir;     // empty: the ads that come with the service
    std::string play_dir;    // the web build served at /play/; empty: none
    std::string allow_origin;  // a page origin allowed to call the API from elsewhere
    int threads = 8;         // threads that run the routes (the connections are read by a few more)
    int connections = 256;   // open at once
    int connections_per_address = 64;  // open at once from one client address
    // The proxy in front (its address), whose X-Forwarded-For alone is
    // taken as the client's address; behind it, it limits each client's
    // connections. Empty: no proxy is trusted.
    std::string trusted_proxy;
    long token_days = 90;    // a session's life
    int score_posts_per_minute = 10;
    int events_per_minute = 60;
    int reports_per_minute = 5;
    // The studio's credential: the SHA-256 (64 hex digits) of the secret that
    // opens the studio's report pages, never the secret. Empty: those pages
    // are not there (404).
    std::string studio_key_sha256;
    int sign_ins_per_minute = 20;  // new sessions from one client address
    int request_deadline_ms = 10000;  // first byte of a request to the end of its answer
    // The game's start: listen at once and open the store on the service's
    // own thread (a request that comes meanwhile waits for it), and draw the
    // ads and the icon when first asked for, keeping the drawings in
    // data_dir/drawn for the next start. Off, as the standalone service
    // runs, everything is opened and drawn before the port is bound, so that
    // a broken store or ad stops the program at once.
    bool quick_start = true;
};

class Service;

class Embedded {
public:
    // Starts serving on its own threads; nullptr and a reason on failure.
    // With quick_start only the bind can fail here: a store that cannot open
    // is reported on stderr and the port closed, so that clients are refused.
    static std::unique_ptr<Embedded> start(const Options& o, std::string* error);
    // The same on `fd`, a socket already bound and listening (o.listen and
    // o.port are not used), which it takes over and closes on failure.
    static std::unique_ptr<Embedded> serve(const Options& o, int fd, std::string* error);
    int port() const;
    ~Embedded();  // stops serving and waits for its threads

    Embedded(const Embedded&) = delete;
    Embedded& operator=(const Embedded&) = delete;

private:
    struct Running;
    explicit Embedded(std::unique_ptr<Running> r);
    static std::unique_ptr<Embedded> launch(const Options& o, int fd, std::string* error);
    std::unique_ptr<Running> running_;
};

}  // namespace quorl::service
