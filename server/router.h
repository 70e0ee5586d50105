// The routes of one server: a method and a pattern for the whole path, tried
// in the order they were added, the first match answering. Requests and
// answers are cpp-httplib's Request and Response as plain data: the server in
// front (http_front.h) fills the one and sends the other.
#pragma once

#include <httplib.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace quorl::service {

class Router {
public:
    using Handler = httplib::Server::Handler;
    using HandlerResponse = httplib::Server::HandlerResponse;
    using HandlerWithResponse = httplib::Server::HandlerWithResponse;
    using ExceptionHandler = httplib::Server::ExceptionHandler;

    // A HEAD is answered by the GET routes.
    Router& Get(const std::string& pattern, Handler handler);
    Router& Post(const std::string& pattern, Handler handler);
    Router& Put(const std::string& pattern, Handler handler);
    Router& Patch(const std::string& pattern, Handler handler);
    Router& Delete(const std::string& pattern, Handler handler);
    Router& Options(const std::string& pattern, Handler handler);

    // Called before any route; Handled answers the request as it stands.
    void set_pre_routing_handler(HandlerWithResponse handler);
    // Called for every answer of 400 and above, the server's own refusals
    // included; Handled keeps the body it made.
    void set_error_handler(HandlerWithResponse handler);
    void set_error_handler(Handler handler);
    void set_exception_handler(ExceptionHandler handler);

    // Answers `req` into `res`: its status (404 when no route matches, 400
    // for a method no route can have), headers and body.
    void dispatch(httplib::Request& req, httplib::Response& res) const;
    // A refusal the server makes before any route sees the request, through
    // the error handler like any other.
    void refuse(const httplib::Request& req, httplib::Response& res, int status) const;

private:
    using Routes = std::vector<std::pair<std::regex, Handler>>;
    bool route(httplib::Request& req, httplib::Response& res) const;
    void finish(const httplib::Request& req, httplib::Response& res) const;

    Routes get_, post_, put_, patch_, delete_, options_;
    HandlerWithResponse pre_routing_, error_;
    ExceptionHandler exception_;
};

}  // namespace quorl::service
