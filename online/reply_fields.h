// Reading the fields of an outside service's reply, whatever it sent: a
// field missing or of another type reads as nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/interfaces.h"

namespace quorl {

const Json* field(const Json& body, const char* key);
// "" unless the field is text.
std::string text_field(const Json& body, const char* key);
// A finite number, or nothing.
std::optional<double> number_field(const Json& body, const char* key);
// A flag given as true or false, or as a number (0 is false).
bool flag_field(const Json& body, const char* key);

}  // namespace quorl
