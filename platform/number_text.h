#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorl {

// A whole number without decimals (15, 0), any other with exactly two (7.50).
std::string number_text(double v);

// The shortest text that reads back to exactly the same number, in any locale.
std::string exact_number_text(double v);
// A whole, finite number or nothing: "12abc", "", "nan" and "1e999" give nothing.
std::optional<double> parse_number(std::string_view text);

}  // namespace quorl
