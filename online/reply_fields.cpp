#include "online/reply_fields.h"

#include <cmath>

namespace quorl {

const Json* field(const Json& body, const char* key) {
    if (!body.is_object()) return nullptr;
    auto it = body.find(key);
    return it == body.end() ? nullptr : &*it;
}

std::string text_field(const Json& body, const char* key) {
    const Json* v = field(body, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::optional<double> number_field(const Json& body, const char* key) {
    const Json* v = field(body, key);
    if (!v || !v->is_number()) return std::nullopt;
    double d = v->get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

bool flag_field(const Json& body, const char* key) {
    const Json* v = field(body, key);
    if (v && v->is_boolean()) return v->get<bool>();
    std::optional<double> n = number_field(body, key);
    return n && *n != 0;
}

}  // namespace quorl
