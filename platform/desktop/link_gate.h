// The one gate every link passes before the game opens it in the browser or
// fetches it: only a plain http or https address with a host we can name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorl {

inline constexpr std::size_t kMaxLinkLength = 2048;

// Why the link may not be opened, or nothing when it may.
std::optional<std::string> refuse_link(std::string_view url);

// The link as it may be written to a log: printable, cut short.
std::string loggable_link(std::string_view url);

}  // namespace quorl
