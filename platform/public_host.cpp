#include "platform/public_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#ifndef QUORL_PUBLIC_STUDIO_HOST
#define QUORL_PUBLIC_STUDIO_HOST ""
#endif

namespace quorl {

namespace {

// The host without its port: "[::1]:80" gives "::1", "a.b:80" gives "a.b".
std::string host_part(std::string_view hp) {
    if (!hp.empty() && hp.front() == '[') {
        std::size_t close = hp.find(']');
        return std::string(hp.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    std::size_t colon = hp.find(':');
    // Two colons or more and no brackets: a bare IPv6 address.
    if (colon != std::string_view::npos && hp.find(':', colon + 1) == std::string_view::npos) hp = hp.substr(0, colon);
    return std::string(hp);
}

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// 0/8, 10/8, 100.64/10 (carrier), 127/8, 169.254/16, 172.16/12, 192.0.0/24,
// 192.168/16, 198.18/15 and everything from 224 on (multicast, reserved).
bool public_v4(std::uint32_t a) {
    auto in = [a](std::uint32_t net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
    return !(in(0x00000000, 8) || in(0x0A000000, 8) || in(0x64400000, 10) || in(0x7F000000, 8) ||
             in(0xA9FE0000, 16) || in(0xAC100000, 12) || in(0xC0000000, 24) || in(0xC0A80000, 16) ||
             in(0xC6120000, 15) || a >= 0xE0000000);
}

// ::, ::1, fc00::/7, fe80::/10, multicast; an IPv4 address mapped into it
// as that address.
bool public_v6(const unsigned char* b) {
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(b, kMapped, 12) == 0)
        return public_v4(std::uint32_t(b[12]) << 24 | std::uint32_t(b[13]) << 16 | std::uint32_t(b[14]) << 8 | b[15]);
    bool low = std::all_of(b, b + 15, [](unsigned char c) { return c == 0; }) && b[15] <= 1;
    return !(low || (b[0] & 0xfe) == 0xfc || (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) || b[0] == 0xff);
}

}  // namespace

bool public_host(std::string_view host_port) {
    std::string host = host_part(host_port);
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    while (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty()) return false;
    if (host.find(':') != std::string::npos) {
        unsigned char b[16];
        return inet_pton(AF_INET6, host.c_str(), b) == 1 && public_v6(b);
    }
    // A last label of digits is an address, in whichever form a browser
    // reads ("127.1" is 127.0.0.1 to it): inet_aton reads them all.
    std::string last = host.substr(host.rfind('.') + 1);
    bool numeric = !last.empty() && (std::isdigit(static_cast<unsigned char>(last[0])));
    if (numeric) {
        in_addr a{};
        return inet_aton(host.c_str(), &a) != 0 && public_v4(ntohl(a.s_addr));
    }
    if (host.find('.') == std::string::npos) return false;
    for (std::string_view home : {".localhost", ".local", ".lan", ".internal", ".home.arpa", ".intranet"})
        if (ends_with(host, home)) return false;
    return true;
}

std::string built_in_public_studio_host() { return QUORL_PUBLIC_STUDIO_HOST; }

}  // namespace quorl
