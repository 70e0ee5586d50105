#include "runtime/name_length.h"

namespace quorl {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::size_t char_length(std::string_view s, std::size_t i) {
    unsigned char lead = static_cast<unsigned char>(s[i]);
    std::size_t n = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
    if (i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if (!continuation(static_cast<unsigned char>(s[i + k]))) return 1;
    return n;
}

namespace {

// Bytes taken by the first `chars` characters of `s`.
std::size_t prefix_bytes(std::string_view s, std::size_t chars) {
    std::size_t i = 0;
    for (std::size_t c = 0; c < chars && i < s.size(); ++c) i += char_length(s, i);
    return i;
}

}  // namespace

std::size_t name_chars(std::string_view name) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < name.size(); i += char_length(name, i)) ++count;
    return count;
}

std::string capped_name(std::string_view name) {
    return std::string(name.substr(0, prefix_bytes(name, kMaxNameChars)));
}

}  // namespace quorl
