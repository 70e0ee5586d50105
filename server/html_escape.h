// Text made safe for HTML, in element content and in quoted attributes:
// the service's pages and the game's own loopback pages alike.
#pragma once

#include <string>
#include <string_view>

namespace quorl::service {

inline std::string html_escape(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 16);
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace quorl::service
