// The small vocabulary every route answers with.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorl::service {

using Json = nlohmann::json;

void send_json(httplib::Response& res, int status, const Json& body);
// {"error": code, "message": message} with the status.
void send_error(httplib::Response& res, int status, const char* code, const std::string& message);
// The body as a JSON object, or nothing after answering 400.
std::optional<Json> json_body(const httplib::Request& req, httplib::Response& res);
// The SHA-256 of the bearer token, or nothing when there is no well-formed one.
std::optional<std::string> bearer_hash(const httplib::Request& req);
bool has_authorization(const httplib::Request& req);
// The error code that goes with a status the library set by itself.
const char* code_for_status(int status);

}  // namespace quorl::service
