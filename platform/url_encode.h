// Percent-encoding of values put into a link, shared by the game's share
// links and the platforms' dialog links.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorl {

// Every byte but the unreserved ones (letters, digits, "-._~") as %XX, so a
// value cannot split or end the query it is put into.
std::string percent_encode(std::string_view text);

// "k1=v1&k2=v2", every key and value encoded.
std::string query_text(const std::vector<std::pair<std::string, std::string>>& params);

}  // namespace quorl
