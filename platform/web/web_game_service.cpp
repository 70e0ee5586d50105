#include "platform/web/web_game_service.h"

#include <random>

namespace quorl {

namespace {

constexpr const char* kTokenFile = "service.token";
constexpr const char* kDeviceFile = "service.device";

Json parse_or_null(const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    return j.is_discarded() ? Json() : j;
}

// Fields of an answer, read without trusting their types: a field of the
// wrong type reads as missing.
std::string text_of(const Json& j, const char* key) {
    if (!j.is_object()) return "";
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

double number_of(const Json& j, const char* key) {
    if (!j.is_object()) return 0;
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : 0;
}

// The service's own sentence when it sent one.
std::string failure(int status, const std::string& body) {
    std::string message = text_of(parse_or_null(body), "message");
    if (!message.empty()) return message.substr(0, 200);
    return status == 0 ? "the studio service did not answer"
                       : "the studio service answered HTTP " + std::to_string(status);
}

std::string error_code(int status, const std::string& body) {
    std::string code = text_of(parse_or_null(body), "error");
    if (!code.empty()) return code.substr(0, 40);
    return status == 0 ? "unreachable" : "http_" + std::to_string(status);
}

}  // namespace

bool service_id_ok(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

WebGameService::WebGameService(std::string api, std::string leaderboard, WebFetch& fetch,
                               WebServices& page, Storage& data, std::vector<Reply>& replies)
    : api_(std::move(api)), leaderboard_(std::move(leaderboard)), fetch_(fetch), page_(page),
      data_(data), replies_(replies) {}

void WebGameService::call(const std::string& method, const std::string& path, const Json* body,
                          Done done) {
    WebFetch::Request r{method, api_ + path, body ? body->dump() : "", {}};
    if (body) r.headers.push_back({"Content-Type", "application/json; charset=utf-8"});
    if (!token_.empty()) r.headers.push_back({"Authorization", "Bearer " + token_});
    fetch_.start(r, std::move(done));
}

void WebGameService::resume() {
    token_ = data_.read(kTokenFile).value_or("");
    if (token_.size() != 64) return token_.clear();
    call("GET", "/api/v1/me", nullptr, [this](int status, const std::string& body) {
        Json j = parse_or_null(body);
        if (status == 200 && service_id_ok(text_of(j, "player_id"))) signed_in_as(j);
        // Only a refusal ends the token; an unreachable service may come back.
        else if (status == 401) forget_token();
    });
}

void WebGameService::signed_in_as(const Json& player) {
    accepted_ = true;
    reply({{"type", "player_info"}, {"name", text_of(player, "name")},
           {"player_id", text_of(player, "player_id")}});
}

std::string WebGameService::device_id() {
    std::string id = data_.read(kDeviceFile).value_or("");
    if (service_id_ok(id)) return id;
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    id = "web-";
    for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
    data_.write_atomic(kDeviceFile, id);
    return id;
}

void WebGameService::forget_token() {
    token_.clear();
    accepted_ = false;
    data_.write_atomic(kTokenFile, "");
}

// The service's own sign-in is a name asked for on the page.
void WebGameService::sign_in() {
    if (asking_) return;
    asking_ = true;
    page_.ask("Your player name", "", [this](bool ok, const std::string& name) {
        asking_ = false;
        if (!ok || name.empty()) return reply({{"type", "sign_in"}, {"ok", false}, {"error", "cancelled"}});
        Json body = {{"name", name}, {"device", device_id()}};
        token_.clear();
        call("POST", "/api/v1/sessions", &body, [this](int status, const std::string& text) {
            Json j = parse_or_null(text);
            std::string token = text_of(j, "token");
            if (status != 201 || token.size() != 64) {
                reply({{"type", "sign_in"}, {"ok", false}, {"error", error_code(status, text)}});
                return;
            }
            token_ = token;
            data_.write_atomic(kTokenFile, token_);
            reply({{"type", "sign_in"}, {"ok", true}});
            signed_in_as(j);
        });
    });
}

void WebGameService::sign_out() {
    if (token_.empty()) return;
    call("DELETE", "/api/v1/sessions/current", nullptr, [](int, const std::string&) {});
    forget_token();
}

void WebGameService::post_score(const std::string& leaderboard, double value) {
    if (!signed_in() || !service_id_ok(leaderboard)) return;
    Json body = {{"score", value}};
    call("POST", "/api/v1/leaderboards/" + leaderboard + "/scores", &body,
         [this, leaderboard](int status, const std::string& text) {
             Json j = parse_or_null(text);
             Json r = {{"type", "score_posted"}, {"leaderboard", leaderboard}, {"ok", status == 200}};
             if (status == 200) r["best"] = number_of(j, "best");
             else r["error"] = failure(status, text);
             // The service no longer takes the token.
             if (status == 401) forget_token();
             reply(std::move(r));
         });
}

// As the desktop's: a malformed report (400) is refused for good, any other
// failure is the game's to send again.
int WebGameService::send_report(const Json& report) {
    if (!signed_in()) return 0;
    int id = ++report_id_;
    call("POST", "/api/v1/reports", &report, [this, id](int status, const std::string&) {
        bool ok = status == 201;
        if (status == 401) forget_token();
        reply({{"type", "report_sent"}, {"id", id}, {"ok", ok}, {"keep", !ok && status != 400}});
    });
    return id;
}

void WebGameService::show_leaderboards() {
    page_.open(api_ + "/leaderboards/" + leaderboard_);
}

void WebGameService::load_leaderboard(const std::string& leaderboard, int first, int last,
                                      int filter) {
    if (!service_id_ok(leaderboard)) return;
    std::string path = "/api/v1/leaderboards/" + leaderboard + "/entries?first=" +
                       std::to_string(first) + "&last=" + std::to_string(last) +
                       "&filter=" + std::to_string(filter);
    call("GET", path, nullptr, [this, leaderboard](int status, const std::string& text) {
        Json j = parse_or_null(text);
        if (status != 200 || !j.is_object() || !j.contains("entries") || !j["entries"].is_array()) {
            page_.line("Leaderboard not loaded: " + failure(status, text));
            return;
        }
        Json entries = Json::array();
        for (const auto& e : j["entries"]) {
            if (!e.is_object() || entries.size() >= 100) continue;
            if (!service_id_ok(text_of(e, "player_id"))) continue;
            entries.push_back({{"name", text_of(e, "name")}, {"player_id", text_of(e, "player_id")},
                               {"rank", number_of(e, "rank")}, {"score", number_of(e, "score")}});
        }
        reply({{"type", "leaderboard"}, {"leaderboard", leaderboard},
               {"count", entries.size()}, {"entries", entries}});
    });
}

void WebGameService::load_picture(const std::string& player_id) {
    if (!service_id_ok(player_id)) return;
    call("GET", "/api/v1/players/" + player_id + "/picture.png", nullptr,
         [this, player_id](int status, const std::string& text) {
             Json r = {{"type", "picture"}, {"player_id", player_id}, {"ok", status == 200}};
             if (status != 200) r["error"] = failure(status, text);
             reply(std::move(r));
         });
}

void WebGameService::event(const std::string& category, const std::string& label, double value) {
    Json body = {{"category", category}, {"label", label}, {"value", value}};
    call("POST", "/api/v1/events", &body, [](int, const std::string&) {});
}

}  // namespace quorl
