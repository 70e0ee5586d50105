#include "platform/desktop/kept_session.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>
#include <sstream>

#include "platform/file_storage.h"

namespace quorl {

namespace {

bool lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::string path_in(const std::string& dir, const std::string& name) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d + "/" + name;
}

bool write_fully(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

bool valid_device_id(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

bool valid_token(const std::string& token) {
    return token.size() == 64 && std::all_of(token.begin(), token.end(), lower_hex);
}

std::string new_device_id() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    // getrandom cannot fail on a running Linux; should it, an id that is only
    // unlikely to repeat still works.
    if (got < sizeof bytes) {
        std::random_device rd;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(rd());
    }
    static const char* hex = "0123456789abcdef";
    std::string id = "desktop-";
    for (unsigned char b : bytes) id += hex[b >> 4], id += hex[b & 15];
    return id;
}

std::optional<KeptSession> read_kept_session(const std::string& dir) {
    std::optional<std::string> bytes = read_whole_file(path_in(dir, kSessionFile));
    if (!bytes || bytes->size() > 1024) return std::nullopt;
    KeptSession s;
    std::istringstream lines(*bytes);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("device=", 0) == 0) s.device = line.substr(7);
        else if (line.rfind("token=", 0) == 0) s.token = line.substr(6);
    }
    if (!valid_device_id(s.device)) return std::nullopt;
    if (!s.token.empty() && !valid_token(s.token)) s.token.clear();
    return s;
}

// As data.ini is saved: a temporary file beside the target, flushed, renamed
// over it, and the folder flushed; created 0600 so the token is never readable
// by others, not even for a moment.
bool write_kept_session(const std::string& dir, const KeptSession& session) {
    const std::string target = path_in(dir, kSessionFile);
    const std::string temp = target + ".tmp" + std::to_string(::getpid());
    const std::string bytes = "device=" + session.device + "\ntoken=" + session.token + "\n";
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0 && write_fully(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace quorl
