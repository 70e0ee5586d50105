#include "online/sign_in.h"

#include <algorithm>
#include <cmath>

#include "online/player_name.h"
#include "online/reply_fields.h"
#include "runtime/game.h"
#include "runtime/game_art.h"
#include "runtime/save_file.h"

namespace quorl {

namespace {

constexpr double kDay = 86400;
constexpr double kReminderDays = 4;
// The board id that older builds of the game service answer with.
constexpr const char* kOldBoardId = "leaderboard1id";
constexpr int kFirstEntry = 1, kLastEntry = 100, kEveryone = 0;

double day_of(DateTime t) { return std::floor(t / kDay); }
double time_of_day(DateTime t) { return t - day_of(t) * kDay; }

}  // namespace

void logout(Game& g) {
    if (g.state.online == 1) g.platform.game->sign_out();
    g.state.online = 0;
    g.switch_to(Screen::Mode);
}

bool reminder_due(DateTime pushed, DateTime now) {
    return day_of(pushed) <= day_of(now) && time_of_day(pushed) <= time_of_day(now);
}

void reminder_rule(Game& g) {
    DateTime now = g.platform.clock->now();
    if (!reminder_due(g.state.pushed, now)) return;
    DateTime fire = now + kReminderDays * kDay;
    g.state.pushed = fire;
    g.platform.notifications->schedule(fire, kReminderTitle, kReminderMessage, kReminderData);
    fun_save(g);
}

BtnSign::BtnSign() : PlainButton(kKind, art_ids().button_large, "Play Online", LabelStyle::Large) {}

// A player still signed in from an earlier run plays online from the moment
// Mode shows, without a tap.
void BtnSign::on_create() {
    PlainButton::on_create();
    Game& g = game();
    if (g.platform.social) g.platform.social->init();
    if (g.platform.game->signed_in()) gs().online = 1;
}

// Without a signed-in player this only starts the service's own sign-in: the
// player stays here and taps again once signed in, and mode 2 is not saved.
void BtnSign::act() {
    Game& g = game();
    gs().mode = 2;
    if (!g.platform.game->signed_in()) {
        g.platform.game->sign_in();
        return;
    }
    fun_save(g);
    g.switch_to(Screen::Main);
    gs().online = 1;
    reminder_rule(g);
}

void BtnSign::on_reply(const Reply& r) {
    if (r.channel != Channel::Social) return;
    std::string type = text_field(r.body, "type");
    if (type == "player_info") {
        std::string name = kept_name(text_field(r.body, "name"));
        if (!name.empty()) gs().name = name;
        game().platform.game->load_leaderboard(game().settings.leaderboard_id, kFirstEntry, kLastEntry,
                                               kEveryone);
    } else if (type == "leaderboard") {
        take_leaderboard(r.body);
    }
}

// The lists hold the entries the reply really carries, however many its
// count claims.
void BtnSign::take_leaderboard(const Json& body) {
    std::string board = text_field(body, "leaderboard");
    if (board != game().settings.leaderboard_id && board != kOldBoardId) return;
    std::optional<double> count = number_field(body, "count");
    const Json* entries = field(body, "entries");
    if (!count || *count < 0 || !entries || !entries->is_array()) return;
    std::size_t n = std::min(std::size_t(std::min(*count, 1e6)), entries->size());
    GameState& s = gs();
    s.numentries = double(n);
    s.playername.assign(n, "");
    s.playerid.assign(n, "");
    s.playerrank.assign(n, 0);
    s.playerscore.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Json& e = (*entries)[i];
        s.playername[i] = kept_name(text_field(e, "name"));
        s.playerid[i] = text_field(e, "player_id");
        s.playerrank[i] = number_field(e, "rank").value_or(0);
        s.playerscore[i] = number_field(e, "score").value_or(0);
        game().platform.game->load_picture(s.playerid[i]);
    }
}

BtnGuest::BtnGuest() : PlainButton(kKind, art_ids().button_large, "Play as Guest", LabelStyle::Large) {}

// Nothing is saved here: the next save writes the guest's mode and name.
void BtnGuest::act() {
    GameState& s = gs();
    if (s.online == 1) game().platform.game->sign_out();
    s.mode = 1;
    s.online = 0;
    s.name = "Guest";
    game().switch_to(Screen::Main);
}

LogoSm::LogoSm() : Entity(kKind, art_ids().logo_small) {}

// Registrations and shown reminders need nothing; a failure is logged.
void LogoSm::on_reply(const Reply& r) {
    if (r.channel != Channel::Notification) return;
    const Json* status = field(r.body, "status");
    bool failed = status && ((status->is_number() && status->get<double>() == 0) ||
                             (status->is_boolean() && !status->get<bool>()));
    if (failed) game().platform.log->line("error=" + text_field(r.body, "error"));
}

void register_sign_in_kinds() {
    Game::register_kind<BtnSign>();
    Game::register_kind<BtnGuest>();
    Game::register_kind<LogoSm>();
}

}  // namespace quorl
