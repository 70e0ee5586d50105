// Hands links to the desktop's URL handler (xdg-open) as one argument, never
// through a shell, and finds out without waiting what became of each: the
// handler failed (it is missing, or it ended with an error), or the link
// went to a browser. A handler that is still running once the settle time
// is up has started a browser that stays, which counts as opened.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace quorl {

class LinkLauncher {
public:
    struct Outcome {
        std::string url;
        std::string why;  // empty when the link was opened
        bool opened() const { return why.empty(); }
    };

    // `handler` is the program and any arguments the link follows.
    explicit LinkLauncher(std::vector<std::string> handler = {"xdg-open"},
                          std::chrono::milliseconds settle = std::chrono::seconds(3));
    LinkLauncher(const LinkLauncher&) = delete;
    LinkLauncher& operator=(const LinkLauncher&) = delete;

    void open(const std::string& url);
    // Between frames: the links whose outcome became known since the last poll.
    std::vector<Outcome> poll();

private:
    struct Child {
        pid_t pid;
        std::string url;
        std::chrono::steady_clock::time_point settles_at;
        bool settled = false;
    };

    std::vector<std::string> handler_;
    std::chrono::milliseconds settle_;
    std::vector<Child> children_;
    std::vector<Outcome> known_;
};

}  // namespace quorl
