#include "server/text_rules.h"

#include <cmath>
#include <cstdint>

namespace quorl::service {

namespace {

// Decodes the code point at s[i], moving i past it; -1 for a malformed or
// overlong sequence, a surrogate, or one past U+10FFFF.
long next_code_point(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + extra >= s.size())) return -1;
    static const unsigned char kLeadBits[4] = {0x7F, 0x1F, 0x0F, 0x07};
    long cp = b & kLeadBits[extra];
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    static const long kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += extra + 1;
    return cp;
}

bool is_control(long cp) { return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F); }

// Valid UTF-8 of 1..max code points without control characters.
bool plain_text(std::string_view s, std::size_t max) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        long cp = next_code_point(s, i);
        if (cp < 0 || is_control(cp) || ++n > max) return false;
    }
    return n >= 1;
}

// A tag's start: '<' before a letter, '/', '!' or '?'. "<3" is a heart.
bool holds_markup(std::string_view s) {
    for (std::size_t i = s.find('<'); i != std::string_view::npos && i + 1 < s.size(); i = s.find('<', i + 1)) {
        char c = s[i + 1];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '/' || c == '!' || c == '?') return true;
    }
    return false;
}

bool hex_digits(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();)
        if (next_code_point(s, i) < 0) return false;
    return true;
}

std::size_t count_chars(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::optional<std::string> clean_name(std::string_view raw) {
    std::size_t a = raw.find_first_not_of(' ');
    if (a == std::string_view::npos) return std::nullopt;
    std::size_t b = raw.find_last_not_of(' ');
    std::string_view name = raw.substr(a, b - a + 1);
    if (!plain_text(name, kNameMaxChars) || holds_markup(name)) return std::nullopt;
    return std::string(name);
}

bool valid_event_text(std::string_view s) { return plain_text(s, 64); }

bool valid_report_reason(std::string_view s) {
    for (const char* r : kReportReasons)
        if (s == r) return true;
    return false;
}

bool valid_report_question(std::string_view s) { return plain_text(s, 600); }

bool valid_report_answer(std::string_view s) { return s.empty() || plain_text(s, 200); }

bool valid_report_text(std::string_view s) {
    if (s.empty()) return true;
    if (!plain_text(s, kReportTextMaxChars)) return false;
    // U+2028 and U+2029 break a line as a newline does.
    return s.find("\xE2\x80\xA8") == std::string_view::npos && s.find("\xE2\x80\xA9") == std::string_view::npos;
}

bool valid_key(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return true;
}

bool valid_player_id(std::string_view s) {
    return s.size() == 17 && s[0] == 'p' && hex_digits(s.substr(1));
}

bool valid_token(std::string_view s) { return s.size() == 64 && hex_digits(s); }

bool valid_score(double score) { return std::isfinite(score) && score >= 0 && score <= kScoreMax; }

}  // namespace quorl::service
