#include "platform/desktop/kept_session.h"

#include <sys/random.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>
#include <sstream>
#include <vector>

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

namespace {

// One service's sign-in as the file has it: the token of an older file,
// which names no service, under the empty key.
struct KeptToken {
    std::string service, token, rename;
};

// Each service's sign-in in the order the file has them.
struct KeptFile {
    std::string device;
    std::vector<KeptToken> tokens;
};

// A rename belongs to its sign-in, and is text of one line.
bool valid_rename(const std::string& name) {
    bool one_line = std::none_of(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; });
    return one_line && valid_utf8(name) && name.size() <= 24 * 4;
}

bool valid_key(const std::string& key) {
    return !key.empty() && key.size() <= 255 && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '[' ||
               c == ']' || c == ':';
    });
}

std::optional<KeptFile> read_file(const std::string& dir) {
    std::optional<std::string> bytes = read_whole_file(path_in(dir, kSessionFile));
    if (!bytes || bytes->size() > 64 * 1024) return std::nullopt;
    KeptFile f;
    std::string service;
    std::istringstream lines(*bytes);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("device=", 0) == 0) {
            f.device = line.substr(7);
        } else if (line.rfind("service=", 0) == 0) {
            service = valid_key(line.substr(8)) ? line.substr(8) : "";
        } else if (line.rfind("token=", 0) == 0 && valid_token(line.substr(6))) {
            f.tokens.push_back({service, line.substr(6), ""});
        } else if (line.rfind("rename=", 0) == 0 && !f.tokens.empty() && valid_rename(line.substr(7))) {
            f.tokens.back().rename = line.substr(7);
        }
    }
    if (!valid_device_id(f.device)) return std::nullopt;
    return f;
}

}  // namespace

std::string session_key(const std::string& studio_host) {
    std::string host = studio_host;
    if (!host.empty() && host[0] == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else if (std::count(host.begin(), host.end(), ':') == 1) {
        host = host.substr(0, host.find(':'));
    }
    for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    return valid_key(host) && host != kOwnServiceKey ? host : "";
}

std::optional<KeptSession> read_kept_session(const std::string& dir, const std::string& key) {
    std::optional<KeptFile> f = read_file(dir);
    if (!f) return std::nullopt;
    KeptSession s{f->device, "", false, ""};
    for (const KeptToken& t : f->tokens) {
        if (t.service == key) s.token = t.token, s.rename = t.rename, s.unnamed = false;
        if (t.service.empty() && s.token.empty()) s.token = t.token, s.rename = t.rename, s.unnamed = true;
    }
    return s;
}

// Saved as data.ini is, but created 0600: the tokens are passwords to the
// player's scores, never readable by others, not even for a moment.
bool write_kept_session(const std::string& dir, const std::string& key, const KeptSession& session) {
    if (!valid_key(key)) return false;
    KeptFile f = read_file(dir).value_or(KeptFile{});
    std::string text = "device=" + session.device + "\n";
    // An older game's token stays for the service it was meant for, unless
    // this one took it or gave it up.
    auto rename_line = [](const std::string& name) {
        return name.empty() || !valid_rename(name) ? std::string() : "rename=" + name + "\n";
    };
    for (const KeptToken& t : f.tokens)
        if (t.service.empty() && !session.unnamed && t.token != session.token)
            text += "token=" + t.token + "\n" + rename_line(t.rename);
    for (const KeptToken& t : f.tokens)
        if (!t.service.empty() && t.service != key)
            text += "service=" + t.service + "\ntoken=" + t.token + "\n" + rename_line(t.rename);
    if (!session.token.empty())
        text += "service=" + key + "\ntoken=" + session.token + "\n" + rename_line(session.rename);
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return replace_file_atomic(d, kSessionFile, text, 0600);
}

}  // namespace quorl
