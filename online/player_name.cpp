#include "online/player_name.h"

namespace quorl {

namespace {

// The code point of a well-formed sequence of `n` bytes at `i`; -1 for one
// that is overlong, a surrogate or past U+10FFFF.
long code_point(std::string_view s, std::size_t i, std::size_t n) {
    static const unsigned char kLead[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static const long kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    long cp = static_cast<unsigned char>(s[i]) & kLead[n];
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

bool control(long cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

std::string_view trimmed(std::string_view s) {
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::string kept_name(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = char_length(text, i);
        long cp = code_point(text, i, n);
        if (cp < 0 || (n == 1 && static_cast<unsigned char>(text[i]) >= 0x80))
            clean += "\xEF\xBF\xBD";
        else if (control(cp))
            clean += ' ';
        else
            clean.append(text.substr(i, n));
        i += n;
    }
    // Cutting may leave a blank at the end, which the trim after it takes.
    return std::string(trimmed(capped_name(trimmed(clean))));
}

}  // namespace quorl
