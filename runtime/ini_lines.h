// Feeding text to the inih reader one whole line at a time.
#pragma once

#include <ini.h>

#include <string_view>
#include <vector>

namespace quorl {

// inih reads lines of at most this many bytes.
inline constexpr std::size_t kMaxIniLine = 199;

// Parses `text` with inline comments off. Lines too long for the reader, or
// holding a NUL byte, are skipped whole (so no part of one is read as a key)
// and their numbers go into `skipped` when given.
void parse_ini_text(std::string_view text, ini_handler handler, void* user,
                    std::vector<int>* skipped = nullptr);

}  // namespace quorl
