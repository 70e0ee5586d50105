// The game service and the usage events, under /api/v1/.
#include <cmath>
#include <string>

#include "server/crypto.h"
#include "server/http_reply.h"
#include "server/pages.h"
#include "server/service.h"
#include "server/text_rules.h"

namespace quorl::service {

namespace {

using httplib::Request;
using httplib::Response;

Json player_json(const Player& p) { return {{"player_id", p.id}, {"name", p.name}}; }

void unauthorized(Response& res) {
    send_error(res, 401, "unauthorized", "Sign in again: the token is unknown or has ended.");
}

// The name of a body, trimmed, or nothing after answering 400.
std::optional<std::string> body_name(const Json& body, Response& res) {
    auto it = body.find("name");
    std::optional<std::string> name;
    if (it != body.end() && it->is_string()) name = clean_name(it->get<std::string>());
    if (!name)
        send_error(res, 400, "invalid_name",
                   "A name is 1 to 24 characters of text, without control characters or markup.");
    return name;
}

void sign_in(Service& s, const Request& req, Response& res) {
    auto body = json_body(req, res);
    if (!body) return;
    auto name = body_name(*body, res);
    if (!name) return;
    auto device = body->find("device");
    if (device == body->end() || !device->is_string() || !valid_key(device->get<std::string>()))
        return send_error(res, 400, "bad_request", "The device is 1 to 64 characters of A-Z, a-z, 0-9, '.', '_' or '-'.");
    Seconds now = s.now();
    if (!s.count_sign_in(req.remote_addr, now)) {
        res.set_header("Retry-After", std::to_string(60 - now % 60));
        return send_error(res, 429, "rate_limited", "Too many sign-ins from this address; try again in a minute.");
    }
    std::string token = random_hex(32);
    Player p = s.store().sign_in(device->get<std::string>(), *name, sha256_hex(token), now,
                                 now + s.options().token_days * 86400);
    Json out = player_json(p);
    out["token"] = token;
    send_json(res, 201, out);
}

void sign_out(Service& s, const Request& req, Response& res) {
    auto hash = bearer_hash(req);
    if (!hash || !s.store().session_player(*hash, s.now())) return unauthorized(res);
    s.store().end_session(*hash);
    res.status = 204;
}

void me(Service& s, const Request& req, Response& res) {
    auto hash = bearer_hash(req);
    auto p = hash ? s.store().session_player(*hash, s.now()) : std::nullopt;
    if (!p) return unauthorized(res);
    send_json(res, 200, player_json(*p));
}

void rename(Service& s, const Request& req, Response& res) {
    auto hash = bearer_hash(req);
    if (!hash) return unauthorized(res);
    auto body = json_body(req, res);
    if (!body) return;
    auto name = body_name(*body, res);
    if (!name) return;
    auto p = s.store().rename(*hash, *name, s.now());
    if (!p) return unauthorized(res);
    send_json(res, 200, player_json(*p));
}

void player(Service& s, const Request& req, Response& res) {
    std::string id = req.matches[1];
    auto p = valid_player_id(id) ? s.store().player(id) : std::nullopt;
    if (!p) return send_error(res, 404, "not_found", "There is no such player.");
    send_json(res, 200, player_json(*p));
}

void picture(Service& s, const Request& req, Response& res) {
    std::string id = req.matches[1];
    if (!valid_player_id(id) || !s.store().player(id))
        return send_error(res, 404, "not_found", "There is no such player.");
    std::string etag = "\"" + id + "\"";
    res.set_header("Cache-Control", "public, max-age=86400");
    res.set_header("ETag", etag);
    if (req.get_header_value("If-None-Match") == etag) {
        res.status = 304;
        return;
    }
    res.set_content(*s.pictures().avatar(id), "image/png");
}

void post_score(Service& s, const Request& req, Response& res) {
    std::string board = req.matches[1];
    if (!valid_key(board)) return send_error(res, 404, "not_found", "There is no such leaderboard.");
    auto body = json_body(req, res);
    if (!body) return;
    auto it = body->find("score");
    if (it == body->end() || !it->is_number() || !valid_score(it->get<double>()))
        return send_error(res, 400, "invalid_score", "A score is a number from 0 to 2100.");
    auto hash = bearer_hash(req);
    if (!hash) return unauthorized(res);
    Seconds now = s.now();
    Posted p = s.store().post_score(*hash, board, it->get<double>(), now,
                                    {"score", s.options().score_posts_per_minute});
    if (p.outcome == Outcome::Unauthorized) return unauthorized(res);
    if (p.outcome == Outcome::RateLimited) {
        res.set_header("Retry-After", std::to_string(60 - now % 60));
        return send_error(res, 429, "rate_limited", "Too many scores from this player; try again in a minute.");
    }
    send_json(res, 200, {{"best", p.best}, {"rank", p.rank}});
}

// A whole number query value, or the default when it is absent.
std::optional<long> query_number(const Request& req, const char* key, long fallback) {
    if (!req.has_param(key)) return fallback;
    std::string v = req.get_param_value(key);
    if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stol(v);
}

void entries(Service& s, const Request& req, Response& res) {
    std::string board = req.matches[1];
    if (!valid_key(board)) return send_error(res, 404, "not_found", "There is no such leaderboard.");
    auto first = query_number(req, "first", 1);
    auto last = query_number(req, "last", first ? *first + 99 : 0);
    auto filter = query_number(req, "filter", 0);
    if (!first || !last || !filter || *first < 1 || *last < *first || *last > *first + 99)
        return send_error(res, 400, "bad_request", "Ask for positions first to last, at most 100 of them, from 1.");
    if (*filter != 0)
        return send_error(res, 400, "bad_request", "Only filter 0 (everyone, all time) is kept.");
    res.set_header("Cache-Control", "no-store");
    res.set_content(*s.entries_json(board, *first, *last), "application/json; charset=utf-8");
}

void leaderboard_page(Service& s, const Request& req, Response& res) {
    std::string board = req.matches[1];
    if (!valid_key(board)) return send_error(res, 404, "not_found", "There is no such leaderboard.");
    res.set_header("Cache-Control", "no-cache");
    res.set_content(render_leaderboard(board, *s.store().entries(board, 1, 100)), "text/html; charset=utf-8");
}

void add_event(Service& s, const Request& req, Response& res) {
    std::optional<std::string> hash;
    if (has_authorization(req)) {
        hash = bearer_hash(req);
        if (!hash) return unauthorized(res);
    }
    auto body = json_body(req, res);
    if (!body) return;
    EventIn e;
    auto text = [&](const char* key, std::string& out) {
        auto it = body->find(key);
        if (it == body->end() || !it->is_string() || !valid_event_text(it->get<std::string>())) return false;
        out = it->get<std::string>();
        return true;
    };
    auto value = body->find("value");
    if (value != body->end() && (!value->is_number() || !std::isfinite(value->get<double>())))
        return send_error(res, 400, "bad_request", "The value is a number.");
    if (!text("category", e.category) || !text("label", e.label))
        return send_error(res, 400, "bad_request", "Category and label are 1 to 64 characters of text.");
    if (value != body->end()) e.value = value->get<double>();
    Outcome o = s.store().add_event(hash, e, s.now(), {"event", s.options().events_per_minute});
    if (o == Outcome::Unauthorized) return unauthorized(res);
    if (o == Outcome::RateLimited)
        return send_error(res, 429, "rate_limited", "Too many events from this player; try again in a minute.");
    res.status = 204;
}

// The last 30 days of counts.
std::vector<DayCount> recent_counts(Service& s) { return s.store().event_counts(utc_day(s.now() - 29 * 86400)); }

void event_summary(Service& s, const Request&, Response& res) {
    Json days = Json::array();
    for (const auto& d : recent_counts(s)) days.push_back({{"day", d.day}, {"label", d.label}, {"count", d.count}});
    send_json(res, 200, {{"days", days}});
}

void events_page(Service& s, const Request&, Response& res) {
    res.set_header("Cache-Control", "no-cache");
    res.set_content(render_event_counts(recent_counts(s)), "text/html; charset=utf-8");
}

}  // namespace

void install_api_routes(Router& server, Service& s) {
    auto bind = [&s](void (*f)(Service&, const Request&, Response&)) {
        return [&s, f](const Request& req, Response& res) { f(s, req, res); };
    };
    const std::string id = "(p[0-9a-f]{16}|[^/]*)";
    const std::string board = "([^/]*)";
    server.Post("/api/v1/sessions", bind(sign_in));
    server.Delete("/api/v1/sessions/current", bind(sign_out));
    server.Get("/api/v1/me", bind(me));
    server.Put("/api/v1/me/name", bind(rename));
    server.Get("/api/v1/players/" + id, bind(player));
    server.Get("/api/v1/players/" + id + "/picture\\.png", bind(picture));
    server.Post("/api/v1/leaderboards/" + board + "/scores", bind(post_score));
    server.Get("/api/v1/leaderboards/" + board + "/entries", bind(entries));
    server.Get("/leaderboards/" + board, bind(leaderboard_page));
    server.Post("/api/v1/events", bind(add_event));
    server.Get("/api/v1/events/summary", bind(event_summary));
    server.Get("/events", bind(events_page));
}

}  // namespace quorl::service
