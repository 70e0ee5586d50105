#include "platform/desktop/kept_session.h"

#include <sys/random.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>
#include <sstream>

#include "platform/desktop/service_requests.h"
#include "platform/file_storage.h"

namespace quorl {

namespace {

bool lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::string path_in(const std::string& dir, const std::string& name) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d + "/" + name;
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
        else if (line.rfind("rename=", 0) == 0) s.rename = line.substr(7);
    }
    if (!valid_device_id(s.device)) return std::nullopt;
    if (!s.token.empty() && !valid_token(s.token)) s.token.clear();
    // A rename belongs to its sign-in, and is text of one line.
    bool one_line = std::none_of(s.rename.begin(), s.rename.end(), [](char c) { return c == '\r'; });
    if (s.token.empty() || !one_line || !valid_utf8(s.rename) || s.rename.size() > 24 * 4) s.rename.clear();
    return s;
}

// Saved as data.ini is, but created 0600: the token is a password to the
// player's scores, never readable by others, not even for a moment.
bool write_kept_session(const std::string& dir, const KeptSession& session) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    std::string text = "device=" + session.device + "\ntoken=" + session.token + "\n";
    if (!session.rename.empty() && session.rename.find('\n') == std::string::npos)
        text += "rename=" + session.rename + "\n";
    return replace_file_atomic(d, kSessionFile, text, 0600);
}

}  // namespace quorl
