#include "platform/desktop/link_launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace quorl {

namespace {

std::string ended_why(const std::string& program, int status) {
    if (WIFEXITED(status)) return program + " ended with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return program + " was stopped by signal " + std::to_string(WTERMSIG(status));
    return program + " ended";
}

}  // namespace

LinkLauncher::LinkLauncher(std::vector<std::string> handler, std::chrono::milliseconds settle)
    : handler_(std::move(handler)), settle_(settle) {}

void LinkLauncher::open(const std::string& url) {
    std::vector<char*> argv;
    for (std::string& a : handler_) argv.push_back(a.data());
    std::string link = url;
    argv.push_back(link.data());
    argv.push_back(nullptr);
    // It reads nothing, and what it prints goes to the log, never into the
    // driver's lines on standard output.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = -1;
    int error = handler_.empty() ? ENOENT : posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) {
        known_.push_back({url, (handler_.empty() ? "no handler" : handler_[0]) + ": " + std::strerror(error)});
        return;
    }
    children_.push_back({pid, url, std::chrono::steady_clock::now() + settle_});
}

std::vector<LinkLauncher::Outcome> LinkLauncher::poll() {
    auto now = std::chrono::steady_clock::now();
    for (auto c = children_.begin(); c != children_.end();) {
        int status = 0;
        pid_t r = ::waitpid(c->pid, &status, WNOHANG);
        bool ended = r == c->pid || (r < 0 && errno != EINTR);
        if (!c->settled && ended) {
            bool ok = r == c->pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            known_.push_back({c->url, ok || r < 0 ? "" : ended_why(handler_[0], status)});
        } else if (!c->settled && now >= c->settles_at) {
            known_.push_back({c->url, ""});
            c->settled = true;
        }
        // A handler that settled is still reaped when it ends.
        c = ended ? children_.erase(c) : c + 1;
    }
    return std::exchange(known_, {});
}

}  // namespace quorl
