#include "app/number_text.h"

#include <charconv>
#include <cmath>

namespace quorl {

std::string number_text(double v) {
    // Room for any finite double in fixed notation with two decimals (the
    // largest has 309 digits), so no value leaves the text cut short.
    char buf[400];
    std::to_chars_result r;
    if (v == std::floor(v) && std::abs(v) < 1e15) {
        // Whole: no decimal point, and never "-0".
        r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v, std::chars_format::fixed, 0);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    }
    if (r.ec != std::errc()) return exact_number_text(v);
    return std::string(buf, r.ptr);
}

std::string exact_number_text(double v) {
    // The shortest round-trip form of a double is at most 24 characters.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

std::optional<double> parse_number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

}  // namespace quorl
