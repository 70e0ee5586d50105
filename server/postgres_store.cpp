// PostgreSQL, for a deployment of many stateless service instances on one
// database: quorl-postgres.so, loaded when a store is opened with a
// postgresql:// URL (server/modules.h). Each instance keeps a small pool of
// connections with every statement prepared on it. A post locks its player's
// row first and the score buckets in rising order, so concurrent posts queue
// and never deadlock.
#include <pqxx/pqxx>

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <stdexcept>

#include "server/crypto.h"
#include "server/modules.h"
#include "server/schema.h"
#include "server/store.h"

namespace quorl::service {

namespace {

struct Statement {
    const char* name;
    const char* sql;
};

const Statement kStatements[] = {
    {"sign_in_player",
     "INSERT INTO players (id, device, name, created_at) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (device) DO UPDATE SET name = EXCLUDED.name RETURNING id, name"},
    {"drop_old_windows",
     "DELETE FROM post_windows WHERE token_hash IN "
     "(SELECT token_hash FROM sessions WHERE player_id = $1 AND expires_at <= $2)"},
    {"drop_old_sessions", "DELETE FROM sessions WHERE player_id = $1 AND expires_at <= $2"},
    {"new_session", "INSERT INTO sessions (token_hash, player_id, created_at, expires_at) VALUES ($1, $2, $3, $4)"},
    {"session_player",
     "SELECT p.id, p.name FROM sessions s JOIN players p ON p.id = s.player_id "
     "WHERE s.token_hash = $1 AND s.expires_at > $2"},
    {"lock_session_player",
     "SELECT p.id FROM sessions s JOIN players p ON p.id = s.player_id "
     "WHERE s.token_hash = $1 AND s.expires_at > $2 FOR UPDATE OF p"},
    {"end_windows", "DELETE FROM post_windows WHERE token_hash = $1"},
    {"end_session", "DELETE FROM sessions WHERE token_hash = $1"},
    {"rename",
     "UPDATE players SET name = $1 WHERE id = "
     "(SELECT player_id FROM sessions WHERE token_hash = $2 AND expires_at > $3) RETURNING id, name"},
    {"player", "SELECT id, name FROM players WHERE id = $1"},
    {"count_post",
     "INSERT INTO post_windows (token_hash, kind, window_start, posts) VALUES ($1, $2, $3, 1) "
     "ON CONFLICT (token_hash, kind) DO UPDATE SET "
     "posts = CASE WHEN post_windows.window_start = EXCLUDED.window_start THEN post_windows.posts + 1 ELSE 1 END, "
     "window_start = EXCLUDED.window_start RETURNING posts"},
    {"count_sign_in",
     "INSERT INTO post_windows (token_hash, kind, window_start, posts) VALUES ($1, 'sign-in', $2, 1) "
     "ON CONFLICT (token_hash, kind) DO UPDATE SET "
     "posts = CASE WHEN post_windows.window_start = EXCLUDED.window_start THEN post_windows.posts + 1 ELSE 1 END, "
     "window_start = EXCLUDED.window_start RETURNING posts"},
    {"best", "SELECT score FROM scores WHERE board = $1 AND player_id = $2"},
    {"insert_score", "INSERT INTO scores (board, player_id, score, achieved_at) VALUES ($1, $2, $3, $4)"},
    {"update_score", "UPDATE scores SET score = $3, achieved_at = $4 WHERE board = $1 AND player_id = $2"},
    {"add_to_bucket",
     "INSERT INTO score_buckets (board, bucket, players) VALUES ($1, $2, $3) "
     "ON CONFLICT (board, bucket) DO UPDATE SET players = score_buckets.players + EXCLUDED.players"},
    {"players_above", "SELECT COALESCE(SUM(players), 0) FROM score_buckets WHERE board = $1 AND bucket > $2"},
    {"above_in_bucket", "SELECT COUNT(*) FROM scores WHERE board = $1 AND score > $2 AND score < $3"},
    {"board_count", "SELECT COALESCE(SUM(players), 0) FROM score_buckets WHERE board = $1"},
    {"buckets", "SELECT bucket, players FROM score_buckets WHERE board = $1 AND players > 0 ORDER BY bucket DESC"},
    // One statement, so one snapshot and one round trip: the count rides on
    // every row (a board without rows has none to count).
    {"top_page",
     "SELECT (SELECT COALESCE(SUM(players), 0) FROM score_buckets WHERE board = $1), "
     "s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
     "WHERE s.board = $1 ORDER BY s.score DESC, s.achieved_at, s.player_id LIMIT $2"},
    {"rows_from",
     "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
     "WHERE s.board = $1 AND s.score < $2 ORDER BY s.score DESC, s.achieved_at, s.player_id LIMIT $3 OFFSET $4"},
    {"event_with_player",
     "INSERT INTO events (at, day, category, label, value, player_id) VALUES ($1, $2, $3, $4, $5, $6)"},
    {"event_anonymous", "INSERT INTO events (at, day, category, label, value, player_id) VALUES ($1, $2, $3, $4, $5, NULL)"},
    {"event_counts",
     "SELECT day, label, COUNT(*) FROM events WHERE day >= $1 GROUP BY day, label ORDER BY day DESC, label"},
    {"add_report",
     "INSERT INTO reports (at, player_id, bank, entry, question, given, correct, reason, text) "
     "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"},
    {"reports",
     "SELECT bank, entry, question, given, correct, reason, text, player_id, at FROM reports "
     "ORDER BY at DESC, id DESC LIMIT $1"},
};

using Snapshot = pqxx::transaction<pqxx::repeatable_read, pqxx::read_only>;

class PostgresStore final : public Store {
public:
    PostgresStore(const std::string& url, int connections) : url_(url), max_(connections) {
        auto c = connection();
        migrate(*c);
    }

    Player sign_in(const std::string& device, const std::string& name, const std::string& token_hash,
                   Seconds now, Seconds expires) override {
        auto c = connection();
        pqxx::work w(*c);
        auto r = w.exec_prepared1("sign_in_player", "p" + random_hex(8), device, name, now);
        Player p{r[0].as<std::string>(), r[1].as<std::string>()};
        w.exec_prepared("drop_old_windows", p.id, now);
        w.exec_prepared("drop_old_sessions", p.id, now);
        w.exec_prepared("new_session", token_hash, p.id, now, expires);
        w.commit();
        return p;
    }

    std::optional<Player> session_player(const std::string& token_hash, Seconds now) override {
        auto c = connection();
        pqxx::read_transaction t(*c);
        auto r = t.exec_prepared("session_player", token_hash, now);
        if (r.empty()) return std::nullopt;
        return Player{r[0][0].as<std::string>(), r[0][1].as<std::string>()};
    }

    void end_session(const std::string& token_hash) override {
        auto c = connection();
        pqxx::work w(*c);
        w.exec_prepared("end_windows", token_hash);
        w.exec_prepared("end_session", token_hash);
        w.commit();
    }

    std::optional<Player> rename(const std::string& token_hash, const std::string& name, Seconds now) override {
        auto c = connection();
        pqxx::work w(*c);
        auto r = w.exec_prepared("rename", name, token_hash, now);
        w.commit();
        if (r.empty()) return std::nullopt;
        return Player{r[0][0].as<std::string>(), r[0][1].as<std::string>()};
    }

    std::optional<Player> player(const std::string& id) override {
        auto c = connection();
        pqxx::read_transaction t(*c);
        auto r = t.exec_prepared("player", id);
        if (r.empty()) return std::nullopt;
        return Player{r[0][0].as<std::string>(), r[0][1].as<std::string>()};
    }

    Posted post_score(const std::string& token_hash, const std::string& board, double score, Seconds now,
                      const PostLimit& limit) override {
        auto c = connection();
        pqxx::work w(*c);
        auto who = w.exec_prepared("lock_session_player", token_hash, now);
        if (who.empty()) return {Outcome::Unauthorized};
        std::string player_id = who[0][0].as<std::string>();
        if (!count_post(w, token_hash, limit, now)) return {Outcome::RateLimited};
        auto had = w.exec_prepared("best", board, player_id);
        std::optional<double> old;
        if (!had.empty()) old = had[0][0].as<double>();
        if (!old) {
            w.exec_prepared("insert_score", board, player_id, score, now);
            w.exec_prepared("add_to_bucket", board, bucket_of(score), 1);
        } else if (score > *old) {
            w.exec_prepared("update_score", board, player_id, score, now);
            // The lower bucket first: every post takes bucket locks in the same order.
            w.exec_prepared("add_to_bucket", board, bucket_of(*old), -1);
            w.exec_prepared("add_to_bucket", board, bucket_of(score), 1);
        }
        double best = old && *old > score ? *old : score;
        long rank = rank_of(w, board, best);
        w.commit();
        return {Outcome::Done, best, rank};
    }

    PagePtr entries(const std::string& board, long first, long last) override {
        if (first == 1) return top_page(board, last);
        auto c = connection();
        Snapshot t(*c);
        auto out = std::make_shared<Page>();
        Page& page = *out;
        page.count = t.exec_prepared1("board_count", board)[0].as<long>();
        long n = last - first + 1;
        std::vector<BucketCount> buckets;
        for (const auto& row : t.exec_prepared("buckets", board))
            buckets.push_back({row[0].as<long>(), row[1].as<long>()});
        if (auto at = locate(buckets, first)) {
            auto found = rows(t.exec_prepared("rows_from", board, double(at->bucket + 1), n, at->offset_in_bucket));
            if (!found.empty()) {
                long first_rank = 1 + at->players_above + above_in_bucket(t, board, at->bucket, found[0].score);
                page.entries = rank_rows(std::move(found), first, first_rank);
            }
        }
        t.commit();
        return out;
    }

    PagePtr top_page(const std::string& board, long n) {
        auto c = connection();
        pqxx::nontransaction t(*c);
        auto r = t.exec_prepared("top_page", board, n);
        auto page = std::make_shared<Page>();
        std::vector<Row> found;
        found.reserve(r.size());
        for (const auto& row : r) {
            page->count = row[0].as<long>();
            found.push_back({row[1].as<std::string>(), row[2].as<std::string>(), row[3].as<double>()});
        }
        page->entries = rank_rows(std::move(found), 1, 1);
        return page;
    }

    Outcome add_event(const std::optional<std::string>& token_hash, const EventIn& e, Seconds now,
                      const PostLimit& limit) override {
        auto c = connection();
        pqxx::work w(*c);
        if (token_hash) {
            auto who = w.exec_prepared("lock_session_player", *token_hash, now);
            if (who.empty()) return Outcome::Unauthorized;
            if (!count_post(w, *token_hash, limit, now)) return Outcome::RateLimited;
            w.exec_prepared("event_with_player", now, utc_day(now), e.category, e.label, e.value,
                            who[0][0].as<std::string>());
        } else {
            w.exec_prepared("event_anonymous", now, utc_day(now), e.category, e.label, e.value);
        }
        w.commit();
        return Outcome::Done;
    }

    std::vector<DayCount> event_counts(const std::string& since_day) override {
        auto c = connection();
        pqxx::read_transaction t(*c);
        std::vector<DayCount> out;
        for (const auto& row : t.exec_prepared("event_counts", since_day))
            out.push_back({row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<long>()});
        return out;
    }

    Outcome add_report(const std::string& token_hash, const ReportIn& r, Seconds now,
                       const PostLimit& limit) override {
        auto c = connection();
        pqxx::work w(*c);
        auto who = w.exec_prepared("lock_session_player", token_hash, now);
        if (who.empty()) return Outcome::Unauthorized;
        if (!count_post(w, token_hash, limit, now)) return Outcome::RateLimited;
        w.exec_prepared("add_report", now, who[0][0].as<std::string>(), r.bank, std::int64_t(r.entry), r.question,
                        r.given, r.correct, r.reason, r.text);
        w.commit();
        return Outcome::Done;
    }

    std::vector<ReportRow> reports(long limit) override {
        auto c = connection();
        pqxx::read_transaction t(*c);
        std::vector<ReportRow> out;
        for (const auto& row : t.exec_prepared("reports", std::int64_t(limit)))
            out.push_back({{row[0].as<std::string>(), row[1].as<long>(), row[2].as<std::string>(),
                            row[3].as<std::string>(), row[4].as<std::string>(), row[5].as<std::string>(),
                            row[6].as<std::string>()},
                           row[7].as<std::string>(), row[8].as<std::int64_t>()});
        return out;
    }

    // One row per client address (its key is no token), kept like a token's.
    bool count_sign_in(const std::string& address, long per_minute, Seconds now) override {
        auto c = connection();
        pqxx::work w(*c);
        long n = w.exec_prepared1("count_sign_in", "address:" + address, now - now % 60)[0].as<long>();
        w.commit();
        return n <= per_minute;
    }

private:
    // A pooled connection, handed back when released; one that broke is
    // dropped and a fresh one opened next time.
    struct Lease {
        PostgresStore* store;
        std::unique_ptr<pqxx::connection> c;
        Lease(PostgresStore* s, std::unique_ptr<pqxx::connection> conn) : store(s), c(std::move(conn)) {}
        Lease(Lease&&) = default;
        ~Lease() {
            if (store) store->give_back(std::move(c));
        }
        pqxx::connection& operator*() { return *c; }
    };

    Lease connection() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return !idle_.empty() || opened_ < max_; });
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(this, std::move(c));
        }
        ++opened_;
        lock.unlock();
        try {
            auto c = std::make_unique<pqxx::connection>(url_);
            for (const auto& s : kStatements) c->prepare(s.name, s.sql);
            return Lease(this, std::move(c));
        } catch (...) {
            std::lock_guard again(mutex_);
            --opened_;
            cv_.notify_one();
            throw;
        }
    }

    void give_back(std::unique_ptr<pqxx::connection> c) {
        std::lock_guard lock(mutex_);
        if (c && c->is_open()) idle_.push_back(std::move(c));
        else --opened_;
        cv_.notify_one();
    }

    // Instances that start together take turns, so each migration runs once.
    void migrate(pqxx::connection& c) {
        pqxx::work w(c);
        w.exec("SELECT pg_advisory_xact_lock(7270017)");
        w.exec("CREATE TABLE IF NOT EXISTS schema_migrations "
               "(version INTEGER PRIMARY KEY, what TEXT NOT NULL, applied_at BIGINT NOT NULL)");
        long have = w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0].as<long>();
        for (const auto& m : migrations()) {
            if (m.version <= have) continue;
            w.exec(m.postgres);
            w.exec_params("INSERT INTO schema_migrations (version, what, applied_at) VALUES ($1, $2, $3)", m.version,
                          m.what, std::int64_t(std::time(nullptr)));
        }
        w.commit();
    }

    static bool count_post(pqxx::work& w, const std::string& token_hash, const PostLimit& limit, Seconds now) {
        auto r = w.exec_prepared1("count_post", token_hash, limit.kind, now - now % 60);
        return r[0].as<long>() <= limit.per_minute;
    }

    template <class T>
    static long above_in_bucket(T& t, const std::string& board, long bucket, double score) {
        return t.exec_prepared1("above_in_bucket", board, score, double(bucket + 1))[0].template as<long>();
    }

    static long rank_of(pqxx::work& w, const std::string& board, double score) {
        long bucket = bucket_of(score);
        long above = w.exec_prepared1("players_above", board, bucket)[0].as<long>();
        return 1 + above + above_in_bucket(w, board, bucket, score);
    }

    static std::vector<Row> rows(const pqxx::result& r) {
        std::vector<Row> out;
        out.reserve(r.size());
        for (const auto& row : r) out.push_back({row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<double>()});
        return out;
    }

    std::string url_;
    int max_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    int opened_ = 0;
};

// Whether a failure is the database being out of reach rather than the
// request: a connection lost or refused, the server shutting down or full.
bool out_of_reach(const pqxx::sql_error& e) {
    const std::string state = e.sqlstate();
    return state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0 || state == "53300";
}

// The store as the service calls it: a database out of reach is reported as
// such, so that the client is told to come back rather than that it failed.
// A transaction cut off is rolled back by PostgreSQL, so nothing was done.
class Reached final : public Store {
public:
    explicit Reached(std::unique_ptr<Store> s) : s_(std::move(s)) {}

    Player sign_in(const std::string& device, const std::string& name, const std::string& token_hash, Seconds now,
                   Seconds expires) override {
        return guard([&] { return s_->sign_in(device, name, token_hash, now, expires); });
    }
    std::optional<Player> session_player(const std::string& token_hash, Seconds now) override {
        return guard([&] { return s_->session_player(token_hash, now); });
    }
    void end_session(const std::string& token_hash) override {
        guard([&] { return s_->end_session(token_hash), 0; });
    }
    std::optional<Player> rename(const std::string& token_hash, const std::string& name, Seconds now) override {
        return guard([&] { return s_->rename(token_hash, name, now); });
    }
    std::optional<Player> player(const std::string& id) override {
        return guard([&] { return s_->player(id); });
    }
    Posted post_score(const std::string& token_hash, const std::string& board, double score, Seconds now,
                      const PostLimit& limit) override {
        return guard([&] { return s_->post_score(token_hash, board, score, now, limit); });
    }
    PagePtr entries(const std::string& board, long first, long last) override {
        return guard([&] { return s_->entries(board, first, last); });
    }
    Outcome add_event(const std::optional<std::string>& token_hash, const EventIn& e, Seconds now,
                      const PostLimit& limit) override {
        return guard([&] { return s_->add_event(token_hash, e, now, limit); });
    }
    std::vector<DayCount> event_counts(const std::string& since_day) override {
        return guard([&] { return s_->event_counts(since_day); });
    }
    bool count_sign_in(const std::string& address, long per_minute, Seconds now) override {
        return guard([&] { return s_->count_sign_in(address, per_minute, now); });
    }
    Outcome add_report(const std::string& token_hash, const ReportIn& r, Seconds now,
                       const PostLimit& limit) override {
        return guard([&] { return s_->add_report(token_hash, r, now, limit); });
    }
    std::vector<ReportRow> reports(long limit) override {
        return guard([&] { return s_->reports(limit); });
    }

private:
    template <class F>
    static auto guard(F&& f) -> decltype(f()) {
        try {
            return f();
        } catch (const pqxx::broken_connection& e) {
            throw StoreUnavailable(std::string("PostgreSQL: ") + e.what());
        } catch (const pqxx::sql_error& e) {
            if (out_of_reach(e)) throw StoreUnavailable(std::string("PostgreSQL: ") + e.what());
            throw;
        }
    }
    std::unique_ptr<Store> s_;
};

std::unique_ptr<Store> open(const std::string& url, int connections, std::string* why) {
    try {
        return std::make_unique<Reached>(std::make_unique<PostgresStore>(url, connections));
    } catch (const pqxx::failure& e) {
        *why = std::string("PostgreSQL: ") + e.what();
    } catch (const std::exception& e) {
        *why = e.what();
    }
    return nullptr;
}

const PostgresModule kTable{open};

}  // namespace

}  // namespace quorl::service

QUORL_MODULE_ENTRY const void* quorl_postgres_module(int abi) {
    return abi == quorl::service::kModuleAbi ? &quorl::service::kTable : nullptr;
}
