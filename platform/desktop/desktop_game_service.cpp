#include "platform/desktop/desktop_game_service.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/desktop/service_requests.h"

namespace quorl {

namespace {

bool lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

const std::string* string_field(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

std::optional<double> number_field(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    double v = it->get<double>();
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// A name as the service promises it: short text; anything longer is cut so
// that a hostile answer cannot fill the game's state.
bool plausible_name(const std::string& name) { return !name.empty() && name.size() <= 24 * 4; }

constexpr std::size_t kMaxEntries = 100;

}  // namespace

bool valid_player_id(const std::string& id) {
    return id.size() == 17 && id[0] == 'p' && std::all_of(id.begin() + 1, id.end(), lower_hex);
}

bool valid_board_id(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

DesktopGameService::DesktopGameService(Fetcher& fetcher, std::vector<Reply>& replies,
                                       Browser& browser, Log& log, GameServiceOptions options)
    : fetcher_(fetcher), replies_(replies), browser_(browser), log_(log), options_(std::move(options)) {
    if (options_.session_key.empty()) options_.session_key = session_key(options_.studio_host);
    if (auto kept = read_kept_session(options_.data_dir, options_.session_key)) session_ = *kept;
    if (session_.device.empty()) session_.device = new_device_id();
}

std::string DesktopGameService::link(const std::string& path) const {
    return studio_link(options_.studio_host, path);
}

void DesktopGameService::send(FetchRequest r) { fetcher_.submit(std::move(r)); }

void DesktopGameService::keep_session() {
    if (!write_kept_session(options_.data_dir, options_.session_key, session_))
        log_.line("Game service: the sign-in could not be kept in the data folder");
    else
        session_.unnamed = false;
}

void DesktopGameService::forget_token() {
    signed_in_ = false;
    session_.token.clear();
    session_.rename.clear();
    answer_rename_ = false;
    player_id_.clear();
    player_name_.clear();
    keep_session();
}

void DesktopGameService::tell_signed_out() {
    if (options_.tell) options_.tell(kSignedOut);
}

// A rename still to be sent is the name the game shows meanwhile; the
// service's answer to it settles the name.
void DesktopGameService::take_player(const Json& me) {
    const std::string* id = string_field(me, "player_id");
    const std::string* name = string_field(me, "name");
    if (id && valid_player_id(*id)) player_id_ = *id;
    if (name && plausible_name(*name)) player_name_ = *name;
    const std::string& shown = session_.rename.empty() ? player_name_ : session_.rename;
    reply({{"type", "player_info"}, {"name", shown}, {"player_id", player_id_}});
    retry_rename();
}

void DesktopGameService::resume() {
    if (session_.token.empty() || checking_) return;
    checking_ = true;
    FetchRequest r = service_request("GET", link("/api/v1/me"), nullptr, session_.token);
    r.done = [this, epoch = epoch_](FetchResult& res) {
        checking_ = false;
        if (epoch == epoch_) on_me(res);
    };
    send(std::move(r));
}

void DesktopGameService::on_me(FetchResult& r) {
    if (r.error == FetchError::None && r.status == 401) {
        log_.line("Game service: the kept sign-in has ended");
        forget_token();
        tell_signed_out();
        return;
    }
    std::optional<Json> me = r.ok() ? answer_object(r) : std::nullopt;
    if (!me) {
        // Kept for the next try: the service may only be down for now.
        log_.line("Game service: the kept sign-in could not be checked: " + failure_text(r));
        return;
    }
    signed_in_ = true;
    // An older game's token, which this service took: kept as its own now.
    if (session_.unnamed) {
        session_.unnamed = false;
        keep_session();
    }
    take_player(*me);
}

void DesktopGameService::sign_in() {
    if (signed_in_) return;
    if (!session_.token.empty()) return resume();
    sign_in_wanted_ = true;
    log_.line("Game service: sign-in asked for; waiting for the player's name");
}

bool DesktopGameService::sign_in_as(const std::string& name) {
    if (signing_in_) return false;
    signing_in_ = true;
    sign_in_wanted_ = false;
    Json body = {{"name", name}, {"device", session_.device}};
    FetchRequest r = service_request("POST", link("/api/v1/sessions"), &body, "");
    r.done = [this, epoch = epoch_](FetchResult& res) {
        // One given up on (a sign-out, a cancel) no longer counts as on its way.
        bool current = epoch == epoch_;
        if (current) signing_in_ = false;
        on_session(res, current);
    };
    send(std::move(r));
    return true;
}

void DesktopGameService::on_session(FetchResult& r, bool still_wanted) {
    std::optional<Json> s = r.ok() ? answer_object(r) : std::nullopt;
    const std::string* token = s ? string_field(*s, "token") : nullptr;
    if (token && valid_token(*token) && !still_wanted) {
        // The player signed out while this sign-in ran: it ends at once.
        send(service_request("DELETE", link("/api/v1/sessions/current"), nullptr, *token));
        return;
    }
    if (!token || !valid_token(*token)) {
        std::string why = s ? "the service's answer holds no valid token" : failure_text(r);
        log_.line("Game service: sign-in failed: " + why);
        // The service's own sentence when it refused; a plain one when it
        // could not be reached.
        bool refused = !s && r.error == FetchError::None && r.status >= 400 && r.status < 500;
        sign_in_error_ = refused ? why : "The game service could not be reached. Please try again in a moment.";
        reply({{"type", "sign_in"}, {"ok", false}, {"error", why}});
        return;
    }
    // An earlier session of this device ends rather than lingering on the service.
    if (!session_.token.empty() && session_.token != *token)
        send(service_request("DELETE", link("/api/v1/sessions/current"), nullptr, session_.token));
    session_.token = *token;
    keep_session();
    signed_in_ = true;
    sign_in_error_.clear();
    reply({{"type", "sign_in"}, {"ok", true}});
    take_player(*s);
}

void DesktopGameService::cancel_sign_in() {
    ++epoch_;
    signing_in_ = false;
}

bool DesktopGameService::rename(const std::string& name) {
    if (!signed_in_) return false;
    session_.rename = name;
    keep_session();
    answer_rename_ = true;
    // One on its way is answered first; the newer name goes after it.
    if (!renaming_) send_rename();
    return true;
}

void DesktopGameService::send_rename() {
    renaming_ = true;
    Json body = {{"name", session_.rename}};
    FetchRequest r = service_request("PUT", link("/api/v1/me/name"), &body, session_.token);
    r.done = [this, epoch = epoch_, sent = session_.rename](FetchResult& res) {
        if (epoch != epoch_) return;
        renaming_ = false;
        on_renamed(res, sent);
    };
    send(std::move(r));
}

void DesktopGameService::retry_rename() {
    if (signed_in_ && !renaming_ && !session_.rename.empty()) send_rename();
}

// Unreached (no answer, or the service failing on its side) keeps the name
// to send again; any other answer settles it, and the game hears of it.
void DesktopGameService::on_renamed(FetchResult& r, const std::string& sent) {
    if (session_.rename != sent) return retry_rename();
    bool reached = r.error == FetchError::None && r.status < 500 && r.status != 429;
    if (!reached) {
        std::string why = failure_text(r);
        log_.line("Game service: the new name waits to be sent: " + why);
        if (answer_rename_)
            reply({{"type", "renamed"}, {"ok", false}, {"pending", true}, {"name", sent}, {"error", why}});
        answer_rename_ = false;
        return;
    }
    answer_rename_ = false;
    session_.rename.clear();
    std::optional<Json> me = r.ok() ? answer_object(r) : std::nullopt;
    const std::string* name = me ? string_field(*me, "name") : nullptr;
    if (!name || !plausible_name(*name)) {
        std::string why = me ? "the service's answer holds no name" : failure_text(r);
        log_.line("Game service: the new name was not taken: " + why);
        if (r.status == 401) forget_token();
        else keep_session();
        reply({{"type", "renamed"}, {"ok", false}, {"error", why}, {"name", player_name_}});
        return;
    }
    keep_session();
    player_name_ = *name;
    reply({{"type", "renamed"}, {"ok", true}, {"name", player_name_}});
}

// A report refused as malformed (400) is refused for good; any other
// failure leaves it with the game to send again.
int DesktopGameService::send_report(const Json& report) {
    if (!signed_in_) return 0;
    int id = ++report_id_;
    FetchRequest r = service_request("POST", link("/api/v1/reports"), &report, session_.token);
    r.done = [this, id, epoch = epoch_](FetchResult& res) {
        bool ok = res.ok();
        bool malformed = res.error == FetchError::None && res.status == 400;
        if (!ok) log_.line("Game service: the report was not sent: " + failure_text(res));
        if (res.error == FetchError::None && res.status == 401 && epoch == epoch_) forget_token();
        reply({{"type", "report_sent"}, {"id", id}, {"ok", ok}, {"keep", !ok && !malformed}});
    };
    send(std::move(r));
    return id;
}

void DesktopGameService::sign_out() {
    ++epoch_;
    signing_in_ = false;
    if (session_.token.empty()) return;
    send(service_request("DELETE", link("/api/v1/sessions/current"), nullptr, session_.token));
    forget_token();
}

void DesktopGameService::post_score(const std::string& leaderboard, double value) {
    auto refuse = [&](const std::string& why) {
        reply({{"type", "score_posted"}, {"leaderboard", leaderboard}, {"ok", false}, {"error", why}});
    };
    if (!signed_in_) return refuse("not signed in");
    if (!valid_board_id(leaderboard)) return refuse("not a leaderboard id");
    if (!std::isfinite(value)) return refuse("not a finite score");
    Json body = {{"score", value}};
    FetchRequest r = service_request("POST", link("/api/v1/leaderboards/" + leaderboard + "/scores"),
                                     &body, session_.token);
    r.done = [this, leaderboard, epoch = epoch_](FetchResult& res) {
        on_score(leaderboard, res, epoch == epoch_);
    };
    send(std::move(r));
}

void DesktopGameService::on_score(const std::string& board, FetchResult& r, bool same_session) {
    std::optional<Json> a = r.ok() ? answer_object(r) : std::nullopt;
    std::optional<double> best = a ? number_field(*a, "best") : std::nullopt;
    if (!best) {
        std::string why = a ? "the service's answer holds no best score" : failure_text(r);
        if (r.error == FetchError::None && r.status == 401 && same_session) {
            forget_token();
            tell_signed_out();
        }
        log_.line("Game service: the score was not posted: " + why);
        reply({{"type", "score_posted"}, {"leaderboard", board}, {"ok", false}, {"error", why}});
        return;
    }
    reply({{"type", "score_posted"}, {"leaderboard", board}, {"ok", true}, {"best", *best}});
    retry_rename();
}

void DesktopGameService::show_leaderboards() {
    if (!valid_board_id(options_.leaderboard)) return;
    browser_.open_page(link("/leaderboards/" + options_.leaderboard), "the leaderboard");
}

void DesktopGameService::load_leaderboard(const std::string& leaderboard, int first, int last,
                                          int filter) {
    if (!valid_board_id(leaderboard)) {
        log_.line("Game service: not a leaderboard id");
        return;
    }
    std::string query = "?first=" + std::to_string(first) + "&last=" + std::to_string(last) +
                        "&filter=" + std::to_string(filter);
    FetchRequest r = service_request(
        "GET", link("/api/v1/leaderboards/" + leaderboard + "/entries" + query), nullptr, "");
    r.done = [this, leaderboard](FetchResult& res) { on_entries(leaderboard, res); };
    send(std::move(r));
}

// Only well-formed entries are handed on, and the count is theirs, so the
// game can index the lists by it whatever the service sent.
void DesktopGameService::on_entries(const std::string& board, FetchResult& r) {
    std::optional<Json> a = r.ok() ? answer_object(r) : std::nullopt;
    auto list = a ? a->find("entries") : Json::iterator{};
    if (!a || list == a->end() || !list->is_array()) {
        log_.line("Game service: the leaderboard could not be read: " +
                  (a ? std::string("the answer holds no entries") : failure_text(r)));
        return;
    }
    Json entries = Json::array();
    for (const Json& e : *list) {
        if (entries.size() == kMaxEntries) break;
        if (!e.is_object()) continue;
        const std::string* name = string_field(e, "name");
        const std::string* id = string_field(e, "player_id");
        std::optional<double> rank = number_field(e, "rank"), score = number_field(e, "score");
        if (!name || !plausible_name(*name) || !id || !valid_player_id(*id) || !rank || !score) continue;
        entries.push_back({{"name", *name}, {"player_id", *id}, {"rank", int(*rank)}, {"score", *score}});
    }
    const std::size_t count = entries.size();
    reply({{"type", "leaderboard"}, {"leaderboard", board}, {"count", count}, {"entries", std::move(entries)}});
    retry_rename();
}

void DesktopGameService::load_picture(const std::string& player_id) {
    if (!valid_player_id(player_id)) {
        reply({{"type", "picture"}, {"player_id", player_id}, {"ok", false}, {"error", "not a player id"}});
        return;
    }
    ImageDecoder decode;
    if (options_.decode_picture)
        decode = [keyed = options_.decode_picture, key = "picture/" + player_id](
                     std::string_view bytes, const ImageHeader& h) { return keyed(key, bytes, h); };
    send(image_request(link("/api/v1/players/" + player_id + "/picture.png"), std::move(decode),
                       [this, player_id](FetchResult& res) {
                           Json j = {{"type", "picture"}, {"player_id", player_id}, {"ok", res.ok()}};
                           if (!res.ok()) j["error"] = failure_text(res);
                           reply(std::move(j));
                       }));
}

}  // namespace quorl
