// Which links the game may hand to a browser: only whole http and https
// addresses with a host, so nothing the game builds from outside text can
// become a script, a file or another scheme's handler.
#pragma once

#include <string>

namespace quorl {

bool link_allowed(const std::string& url);

}  // namespace quorl
