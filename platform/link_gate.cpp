#include "platform/link_gate.h"

namespace quorl {

namespace {

bool starts_with_nocase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool link_allowed(const std::string& url) {
    if (url.size() > 2048) return false;
    // Blanks and control characters have no place in a link and are how a
    // link is made to mean two things to two readers.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F || c == '\\') return false;
    std::size_t rest;
    if (starts_with_nocase(url, "https://")) rest = 8;
    else if (starts_with_nocase(url, "http://")) rest = 7;
    else return false;
    std::size_t end = url.find_first_of("/?#", rest);
    std::string authority = url.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
    // A user name before '@' would make the host read differently.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    return authority[0] != ':' && authority[0] != '.';
}

}  // namespace quorl
