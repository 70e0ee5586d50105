// Secrets from the OS and their digests.
#pragma once

#include <string>
#include <string_view>

namespace quorl::service {

// n random bytes from the OS, as 2n lower-case hex digits.
std::string random_hex(std::size_t n);
// SHA-256 of the text, as 64 lower-case hex digits.
std::string sha256_hex(std::string_view text);

}  // namespace quorl::service
