#include "server/router.h"

namespace quorl::service {

namespace {

Router& add(Router& r, std::vector<std::pair<std::regex, Router::Handler>>& routes, const std::string& pattern,
            Router::Handler handler) {
    routes.emplace_back(std::regex(pattern), std::move(handler));
    return r;
}

}  // namespace

Router& Router::Get(const std::string& p, Handler h) { return add(*this, get_, p, std::move(h)); }
Router& Router::Post(const std::string& p, Handler h) { return add(*this, post_, p, std::move(h)); }
Router& Router::Put(const std::string& p, Handler h) { return add(*this, put_, p, std::move(h)); }
Router& Router::Patch(const std::string& p, Handler h) { return add(*this, patch_, p, std::move(h)); }
Router& Router::Delete(const std::string& p, Handler h) { return add(*this, delete_, p, std::move(h)); }
Router& Router::Options(const std::string& p, Handler h) { return add(*this, options_, p, std::move(h)); }

void Router::set_pre_routing_handler(HandlerWithResponse h) { pre_routing_ = std::move(h); }
void Router::set_error_handler(HandlerWithResponse h) { error_ = std::move(h); }
void Router::set_error_handler(Handler h) {
    error_ = [h = std::move(h)](const httplib::Request& req, httplib::Response& res) {
        h(req, res);
        return HandlerResponse::Handled;
    };
}
void Router::set_exception_handler(ExceptionHandler h) { exception_ = std::move(h); }

bool Router::route(httplib::Request& req, httplib::Response& res) const {
    if (pre_routing_ && pre_routing_(req, res) == HandlerResponse::Handled) return true;
    const Routes* routes = req.method == "GET" || req.method == "HEAD" ? &get_
                           : req.method == "POST"                       ? &post_
                           : req.method == "PUT"                        ? &put_
                           : req.method == "PATCH"                      ? &patch_
                           : req.method == "DELETE"                     ? &delete_
                           : req.method == "OPTIONS"                    ? &options_
                                                                        : nullptr;
    if (!routes) {
        res.status = 400;
        return false;
    }
    for (const auto& [pattern, handler] : *routes) {
        if (std::regex_match(req.path, req.matches, pattern)) {
            handler(req, res);
            return true;
        }
    }
    return false;
}

void Router::dispatch(httplib::Request& req, httplib::Response& res) const {
    bool routed = false;
    try {
        routed = route(req, res);
    } catch (...) {
        if (!exception_) {
            res.status = 500;
        } else {
            exception_(req, res, std::current_exception());
            routed = true;
        }
    }
    if (res.status == -1) res.status = routed ? 200 : 404;
    finish(req, res);
}

void Router::refuse(const httplib::Request& req, httplib::Response& res, int status) const {
    res.status = status;
    finish(req, res);
}

void Router::finish(const httplib::Request& req, httplib::Response& res) const {
    if (res.status >= 400 && error_) error_(req, res);
}

}  // namespace quorl::service
