#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace quorl {

namespace {

#if defined(__cpp_lib_to_chars)
std::string shortest_text(double v) {
    // The shortest round-trip form of a double is at most 24 characters.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

// Room for any finite double in fixed notation with two decimals (the
// largest has 309 digits), so no value leaves the text cut short.
std::string fixed_text(double v, int decimals) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return shortest_text(v);
    return std::string(buf, r.ptr);
}

std::optional<double> read_double(std::string_view text) {
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}
#else
// The web build's C++ library has no floating-point to_chars; its C library
// knows only the "C" locale, so printf and strtod read and write the same way.
std::string fixed_text(double v, int decimals) {
    char buf[400];
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (n <= 0 || n >= int(sizeof buf)) return "0";
    return std::string(buf, std::size_t(n));
}

// As to_chars writes it: the fewest digits that read back as the same
// number, in plain or exponent form, whichever is shorter (plain on a tie).
std::string shortest_text(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char sci[64], plain[400];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
        if (std::strtod(sci, nullptr) == v) break;
    }
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
    int exponent = std::atoi(std::strchr(sci, 'e') + 1);
    int decimals = std::max(0, digits - 1 - exponent);
    std::snprintf(plain, sizeof plain, "%.*f", decimals, v);
    return std::strlen(plain) <= std::strlen(sci) ? plain : sci;
}

std::optional<double> read_double(std::string_view text) {
    // strtod also reads hexadecimal, "inf" and leading blanks; from_chars
    // reads none of them.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
            return std::nullopt;
    std::string copy(text);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return v;
}
#endif

}  // namespace

std::string number_text(double v) {
    // Whole: no decimal point, and never "-0".
    if (v == std::floor(v) && std::abs(v) < 1e15) return fixed_text(v == 0 ? 0.0 : v, 0);
    return fixed_text(v, 2);
}

std::string exact_number_text(double v) { return shortest_text(v); }

std::optional<double> parse_number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::optional<double> v = read_double(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

}  // namespace quorl
