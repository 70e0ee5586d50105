#include "platform/desktop/link_gate.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace quorl {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Characters a browser or a desktop's URL handler may read differently from
// us: blanks and control bytes end or split a link, a backslash is taken as a
// slash, quotes and angle brackets break out of the places links are pasted.
bool unsafe_char(char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u >= 0x7F || c == '\\' || c == '"' || c == '<' || c == '>' || c == '`';
}

bool strict_ipv4(std::string_view host) {
    int parts = 0;
    std::size_t i = 0;
    while (i <= host.size()) {
        std::size_t end = host.find('.', i);
        if (end == std::string_view::npos) end = host.size();
        std::string_view part = host.substr(i, end - i);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), is_digit))
            return false;
        // A leading zero reads as octal in some resolvers.
        if (part.size() > 1 && part[0] == '0') return false;
        if (std::stoi(std::string(part)) > 255) return false;
        ++parts;
        i = end + 1;
    }
    return parts == 4;
}

bool dns_label(std::string_view label) {
    if (label.empty() || label.size() > 63) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    return std::all_of(label.begin(), label.end(), [](char c) { return is_alnum(c) || c == '-'; });
}

// A name of DNS labels, a dotted IPv4 address or a bracketed IPv6 one. A last
// label that starts with a digit is read by browsers as a number (2130706433,
// 0x7f.1), so it must then be an exact dotted address.
std::optional<std::string> refuse_host(std::string_view host) {
    if (host.empty()) return "the link names no host";
    if (host.front() == '[') {
        if (host.back() != ']') return "the IPv6 host is not closed";
        std::string inner(host.substr(1, host.size() - 2));
        in6_addr addr{};
        if (inet_pton(AF_INET6, inner.c_str(), &addr) != 1) return "the IPv6 host is not valid";
        return std::nullopt;
    }
    if (host.size() > 253) return "the host name is too long";
    std::size_t last_dot = host.rfind('.');
    std::string_view last = last_dot == std::string_view::npos ? host : host.substr(last_dot + 1);
    if (!last.empty() && is_digit(last.front()))
        return strict_ipv4(host) ? std::nullopt
                                 : std::optional<std::string>("the host is not a valid address");
    std::size_t i = 0;
    while (i <= host.size()) {
        std::size_t end = host.find('.', i);
        if (end == std::string_view::npos) end = host.size();
        if (!dns_label(host.substr(i, end - i))) return "the host name is not valid";
        i = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> refuse_port(std::string_view port) {
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), is_digit))
        return "the port is not a number";
    int n = std::stoi(std::string(port));
    if (n < 1 || n > 65535) return "the port is out of range";
    return std::nullopt;
}

std::optional<std::string> refuse_authority(std::string_view authority) {
    // "http://good.com@evil.com" goes to evil.com: no user part at all.
    if (authority.find('@') != std::string_view::npos) return "the link holds a user part";
    std::string_view host = authority, port;
    std::size_t colon = authority.rfind(':');
    std::size_t bracket = authority.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (auto why = refuse_port(port)) return why;
    }
    return refuse_host(host);
}

}  // namespace

std::optional<std::string> refuse_link(std::string_view url) {
    if (url.size() > kMaxLinkLength) return "the link is too long";
    if (std::any_of(url.begin(), url.end(), unsafe_char))
        return "the link holds a blank, control or unsafe character";
    std::size_t scheme_end;
    if (starts_with_nocase(url, "http://")) scheme_end = 7;
    else if (starts_with_nocase(url, "https://")) scheme_end = 8;
    else return "only http and https links are opened";
    std::string_view rest = url.substr(scheme_end);
    std::size_t end = rest.find_first_of("/?#");
    return refuse_authority(rest.substr(0, end));
}

std::string loggable_link(std::string_view url) {
    constexpr std::size_t kShown = 160;
    std::string out;
    for (char c : url.substr(0, kShown)) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    if (url.size() > kShown) out += "...";
    return out;
}

}  // namespace quorl
