#include "tests/net/service_standin.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/file_storage.h"

namespace quorl::test {

namespace {

using nlohmann::json;

void send_json(httplib::Response& res, int status, const json& j) {
    res.status = status;
    res.set_content(j.dump(), "application/json; charset=utf-8");
}

void send_error(httplib::Response& res, int status, const std::string& code, const std::string& msg) {
    send_json(res, status, {{"error", code}, {"message", msg}});
}

std::string avatar_png() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 153, 0, 255));
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                       "/quorl-avatar-" + std::to_string(::getpid()) + ".png";
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    std::string bytes = quorl::read_whole_file(path).value_or("");
    std::remove(path.c_str());
    return bytes;
}

}  // namespace

ServiceStandIn::ServiceStandIn() {
    routes();
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServiceStandIn::~ServiceStandIn() {
    server_.stop();
    thread_.join();
}

std::vector<ServiceStandIn::Event> ServiceStandIn::events() {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> ServiceStandIn::paths() {
    std::lock_guard lock(mutex_);
    return paths_;
}

void ServiceStandIn::end_tokens() {
    std::lock_guard lock(mutex_);
    tokens_.clear();
}

std::string ServiceStandIn::player_of(const httplib::Request& req) {
    std::string auth = req.get_header_value("Authorization");
    if (auth.rfind("Bearer ", 0) != 0) return "";
    auto it = tokens_.find(auth.substr(7));
    return it == tokens_.end() ? "" : it->second;
}

void ServiceStandIn::routes() {
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            paths_.push_back(req.method + " " + req.path);
        }
        return intercept && intercept(req, res) ? httplib::Server::HandlerResponse::Handled
                                                : httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Post("/api/v1/sessions", [this](const httplib::Request& req, httplib::Response& res) {
        json b = json::parse(req.body, nullptr, false);
        if (!b.is_object() || !b["name"].is_string() || !b["device"].is_string())
            return send_error(res, 400, "bad_request", "The body is not a sign-in.");
        std::string name = b["name"], device = b["device"];
        if (name.empty() || name.size() > 24) return send_error(res, 400, "invalid_name", "That name cannot be used.");
        std::lock_guard lock(mutex_);
        auto& player = devices_[device];
        if (player.first.empty()) {
            char id[18];
            std::snprintf(id, sizeof id, "p%016zx", devices_.size());
            player.first = id;
        }
        player.second = name;
        char token[65];
        std::snprintf(token, sizeof token, "%064x", ++next_token_);
        tokens_[token] = player.first;
        send_json(res, 201, {{"player_id", player.first}, {"name", name}, {"token", token}});
    });
    server_.Delete("/api/v1/sessions/current", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        std::string auth = req.get_header_value("Authorization");
        if (player_of(req).empty()) return send_error(res, 401, "unauthorized", "Sign in first.");
        tokens_.erase(auth.substr(7));
        res.status = 204;
    });
    server_.Get("/api/v1/me", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        std::string id = player_of(req);
        if (id.empty()) return send_error(res, 401, "unauthorized", "Sign in first.");
        for (auto& [device, p] : devices_)
            if (p.first == id) return send_json(res, 200, {{"player_id", id}, {"name", p.second}});
    });
    server_.Post(R"(/api/v1/leaderboards/([A-Za-z0-9._-]+)/scores)",
                 [this](const httplib::Request& req, httplib::Response& res) {
                     std::lock_guard lock(mutex_);
                     std::string id = player_of(req);
                     if (id.empty()) return send_error(res, 401, "unauthorized", "Sign in first.");
                     json b = json::parse(req.body, nullptr, false);
                     if (!b.is_object() || !b["score"].is_number())
                         return send_error(res, 400, "invalid_score", "That is not a score.");
                     double& best = best_[id];
                     best = std::max(best, b["score"].get<double>());
                     send_json(res, 200, {{"best", best}, {"rank", 1}});
                 });
    server_.Get(R"(/api/v1/leaderboards/([A-Za-z0-9._-]+)/entries)",
                [this](const httplib::Request& req, httplib::Response& res) {
                    std::lock_guard lock(mutex_);
                    std::vector<std::pair<double, std::string>> rows;
                    for (auto& [id, best] : best_) rows.push_back({best, id});
                    std::sort(rows.rbegin(), rows.rend());
                    json entries = json::array();
                    int rank = 0;
                    for (std::size_t i = 0; i < rows.size(); ++i) {
                        if (i == 0 || rows[i].first != rows[i - 1].first) rank = int(i) + 1;
                        std::string name;
                        for (auto& [device, p] : devices_)
                            if (p.first == rows[i].second) name = p.second;
                        entries.push_back({{"rank", rank}, {"player_id", rows[i].second}, {"name", name},
                                           {"score", rows[i].first}});
                    }
                    send_json(res, 200, {{"leaderboard", req.matches[1].str()}, {"count", entries.size()},
                                         {"entries", entries}});
                });
    server_.Get(R"(/api/v1/players/(p[0-9a-f]{16})/picture.png)",
                [](const httplib::Request&, httplib::Response& res) {
                    static const std::string png = avatar_png();
                    res.set_content(png, "image/png");
                });
    server_.Post("/api/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        events_.push_back({req.body, req.get_header_value("Authorization")});
        res.status = 204;
    });
}

}  // namespace quorl::test
