// The embedded default: one SQLite file in WAL mode. Writes go through one
// connection behind a mutex, so the service's own writers never meet in
// SQLite's busy handler (whose sleeps would show in every post's latency);
// readers take connections from a small pool and never block the writer.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "service/crypto.h"
#include "service/schema.h"
#include "service/store.h"

namespace quorl::service {

namespace {

constexpr int kReaders = 16;
constexpr auto kCheckpointEvery = std::chrono::seconds(10);

[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// One statement run with bound values; reset when it goes out of scope so the
// cached statement can run again.
class Query {
public:
    Query(sqlite3* db, sqlite3_stmt* s) : db_(db), s_(s) {}
    Query(const Query&) = delete;
    ~Query() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    template <class... A>
    Query& bind(const A&... a) {
        int i = 1;
        (bind_one(i++, a), ...);
        return *this;
    }
    bool next() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(db_, "query");
    }
    void run() {
        while (next()) {}
    }
    std::string text(int i) {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return p ? std::string(p, std::size_t(sqlite3_column_bytes(s_, i))) : std::string();
    }
    std::int64_t i64(int i) { return sqlite3_column_int64(s_, i); }
    double real(int i) { return sqlite3_column_double(s_, i); }

private:
    void bind_one(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    }
    void bind_one(int i, const char* v) { sqlite3_bind_text(s_, i, v, -1, SQLITE_TRANSIENT); }
    void bind_one(int i, double v) { sqlite3_bind_double(s_, i, v); }
    void bind_one(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
    void bind_one(int i, int v) { sqlite3_bind_int64(s_, i, v); }
    void bind_one(int i, const std::optional<std::string>& v) {
        if (v) bind_one(i, *v);
        else sqlite3_bind_null(s_, i);
    }
    sqlite3* db_;
    sqlite3_stmt* s_;
};

class Conn {
public:
    Conn(const std::string& path, bool writer) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path + ": " + why);
        }
        // The busy timeout must be in place before the switch to WAL, which
        // itself takes a lock another process may hold.
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=WAL");
        // In WAL mode NORMAL syncs at checkpoints only: a power cut may lose
        // the last commits (a score post or two) but never corrupts the file.
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA foreign_keys=ON");
        // After a checkpoint the WAL file shrinks back to this size.
        exec("PRAGMA journal_size_limit=33554432");
        if (!writer) exec("PRAGMA query_only=1");
    }
    ~Conn() {
        for (auto& [sql, s] : cache_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    sqlite3* db() { return db_; }
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string why = err ? err : "unknown";
            sqlite3_free(err);
            throw std::runtime_error(std::string("sqlite: ") + why);
        }
    }
    // Statements are prepared once per connection and kept.
    Query query(const char* sql) {
        auto it = cache_.find(sql);
        if (it == cache_.end()) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
                fail(db_, "prepare");
            it = cache_.emplace(sql, s).first;
        }
        return Query(db_, it->second);
    }

private:
    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> cache_;
};

// Rolls back unless committed.
class Txn {
public:
    Txn(Conn& c, const char* begin) : c_(c) { c_.exec(begin); }
    ~Txn() {
        if (!done_) sqlite3_exec(c_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        c_.exec("COMMIT");
        done_ = true;
    }

private:
    Conn& c_;
    bool done_ = false;
};

class SqliteStore final : public Store {
public:
    explicit SqliteStore(const std::string& path) : path_(path), writer_(path, true) {
        migrate();
        checkpointer_ = std::thread([this] { checkpoint_loop(); });
    }
    ~SqliteStore() override {
        {
            std::lock_guard lock(stop_mutex_);
            stopping_ = true;
        }
        stop_cv_.notify_all();
        checkpointer_.join();
    }

    Player sign_in(const std::string& device, const std::string& name, const std::string& token_hash,
                   Seconds now, Seconds expires) override {
        std::lock_guard lock(write_mutex_);
        Txn t(writer_, "BEGIN IMMEDIATE");
        Player p;
        {
            auto q = writer_.query(
                "INSERT INTO players (id, device, name, created_at) VALUES (?1, ?2, ?3, ?4) "
                "ON CONFLICT (device) DO UPDATE SET name = excluded.name RETURNING id, name");
            q.bind("p" + random_hex(8), device, name, now);
            if (!q.next()) throw std::runtime_error("sign-in made no player");
            p = {q.text(0), q.text(1)};
            q.run();
        }
        writer_.query("DELETE FROM post_windows WHERE token_hash IN "
                      "(SELECT token_hash FROM sessions WHERE player_id = ?1 AND expires_at <= ?2)")
            .bind(p.id, now)
            .run();
        writer_.query("DELETE FROM sessions WHERE player_id = ?1 AND expires_at <= ?2").bind(p.id, now).run();
        writer_.query("INSERT INTO sessions (token_hash, player_id, created_at, expires_at) VALUES (?1, ?2, ?3, ?4)")
            .bind(token_hash, p.id, now, expires)
            .run();
        t.commit();
        return p;
    }

    std::optional<Player> session_player(const std::string& token_hash, Seconds now) override {
        auto r = reader();
        auto q = r->query(
            "SELECT p.id, p.name FROM sessions s JOIN players p ON p.id = s.player_id "
            "WHERE s.token_hash = ?1 AND s.expires_at > ?2");
        q.bind(token_hash, now);
        if (!q.next()) return std::nullopt;
        return Player{q.text(0), q.text(1)};
    }

    void end_session(const std::string& token_hash) override {
        std::lock_guard lock(write_mutex_);
        Txn t(writer_, "BEGIN IMMEDIATE");
        writer_.query("DELETE FROM post_windows WHERE token_hash = ?1").bind(token_hash).run();
        writer_.query("DELETE FROM sessions WHERE token_hash = ?1").bind(token_hash).run();
        t.commit();
    }

    std::optional<Player> rename(const std::string& token_hash, const std::string& name, Seconds now) override {
        std::lock_guard lock(write_mutex_);
        Txn t(writer_, "BEGIN IMMEDIATE");
        std::optional<Player> p;
        {
            auto q = writer_.query(
                "UPDATE players SET name = ?1 WHERE id = "
                "(SELECT player_id FROM sessions WHERE token_hash = ?2 AND expires_at > ?3) RETURNING id, name");
            q.bind(name, token_hash, now);
            if (q.next()) p = Player{q.text(0), q.text(1)};
            q.run();
        }
        t.commit();
        return p;
    }

    std::optional<Player> player(const std::string& id) override {
        auto r = reader();
        auto q = r->query("SELECT id, name FROM players WHERE id = ?1");
        q.bind(id);
        if (!q.next()) return std::nullopt;
        return Player{q.text(0), q.text(1)};
    }

    Posted post_score(const std::string& token_hash, const std::string& board, double score, Seconds now,
                      const PostLimit& limit) override {
        std::lock_guard lock(write_mutex_);
        Txn t(writer_, "BEGIN IMMEDIATE");
        auto player_id = token_player(token_hash, now);
        if (!player_id) return {Outcome::Unauthorized};
        if (!count_post(token_hash, limit, now)) return {Outcome::RateLimited};
        std::optional<double> old;
        {
            auto q = writer_.query("SELECT score FROM scores WHERE board = ?1 AND player_id = ?2");
            q.bind(board, *player_id);
            if (q.next()) old = q.real(0);
        }
        if (!old) {
            writer_.query("INSERT INTO scores (board, player_id, score, achieved_at) VALUES (?1, ?2, ?3, ?4)")
                .bind(board, *player_id, score, now)
                .run();
            add_to_bucket(board, bucket_of(score), 1);
        } else if (score > *old) {
            writer_.query("UPDATE scores SET score = ?3, achieved_at = ?4 WHERE board = ?1 AND player_id = ?2")
                .bind(board, *player_id, score, now)
                .run();
            add_to_bucket(board, bucket_of(*old), -1);
            add_to_bucket(board, bucket_of(score), 1);
        }
        double best = old && *old > score ? *old : score;
        long rank = rank_of(writer_, board, best);
        t.commit();
        maybe_checkpoint_hint();
        return {Outcome::Done, best, rank};
    }

    Page entries(const std::string& board, long first, long last) override {
        auto r = reader();
        Txn t(*r, "BEGIN");
        Page page;
        {
            auto q = r->query("SELECT COALESCE(SUM(players), 0) FROM score_buckets WHERE board = ?1");
            q.bind(board);
            if (q.next()) page.count = long(q.i64(0));
        }
        long n = last - first + 1;
        if (first == 1) {
            page.entries = rank_rows(top_rows(*r, board, n), 1, 1);
        } else {
            std::vector<BucketCount> buckets;
            auto q = r->query(
                "SELECT bucket, players FROM score_buckets WHERE board = ?1 AND players > 0 ORDER BY bucket DESC");
            q.bind(board);
            while (q.next()) buckets.push_back({long(q.i64(0)), long(q.i64(1))});
            if (auto at = locate(buckets, first)) {
                auto rows = rows_from(*r, board, *at, n);
                if (!rows.empty()) {
                    long first_rank = 1 + at->players_above + above_in_bucket(*r, board, at->bucket, rows[0].score);
                    page.entries = rank_rows(std::move(rows), first, first_rank);
                }
            }
        }
        t.commit();
        return page;
    }

    Outcome add_event(const std::optional<std::string>& token_hash, const EventIn& e, Seconds now,
                      const PostLimit& limit) override {
        std::lock_guard lock(write_mutex_);
        Txn t(writer_, "BEGIN IMMEDIATE");
        std::optional<std::string> player_id;
        if (token_hash) {
            player_id = token_player(*token_hash, now);
            if (!player_id) return Outcome::Unauthorized;
            if (!count_post(*token_hash, limit, now)) return Outcome::RateLimited;
        }
        writer_.query("INSERT INTO events (at, day, category, label, value, player_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
            .bind(now, utc_day(now), e.category, e.label, e.value, player_id)
            .run();
        t.commit();
        return Outcome::Done;
    }

    std::vector<DayCount> event_counts(const std::string& since_day) override {
        auto r = reader();
        auto q = r->query(
            "SELECT day, label, COUNT(*) FROM events WHERE day >= ?1 GROUP BY day, label ORDER BY day DESC, label");
        q.bind(since_day);
        std::vector<DayCount> out;
        while (q.next()) out.push_back({q.text(0), q.text(1), long(q.i64(2))});
        return out;
    }

private:
    // A reader connection, handed back to the pool when released.
    struct ReaderDeleter {
        SqliteStore* store;
        void operator()(Conn* c) const { store->give_back(c); }
    };
    using Reader = std::unique_ptr<Conn, ReaderDeleter>;

    Reader reader() {
        std::unique_lock lock(pool_mutex_);
        pool_cv_.wait(lock, [&] { return !idle_.empty() || opened_ < kReaders; });
        if (!idle_.empty()) {
            Conn* c = idle_.back().release();
            idle_.pop_back();
            return Reader(c, {this});
        }
        ++opened_;
        lock.unlock();
        try {
            return Reader(new Conn(path_, false), {this});
        } catch (...) {
            std::lock_guard again(pool_mutex_);
            --opened_;
            pool_cv_.notify_one();
            throw;
        }
    }
    void give_back(Conn* c) {
        {
            std::lock_guard lock(pool_mutex_);
            idle_.emplace_back(c);
        }
        pool_cv_.notify_one();
    }

    void migrate() {
        std::lock_guard lock(write_mutex_);
        Txn t(writer_, "BEGIN IMMEDIATE");
        writer_.exec(
            "CREATE TABLE IF NOT EXISTS schema_migrations "
            "(version INTEGER PRIMARY KEY, what TEXT NOT NULL, applied_at INTEGER NOT NULL)");
        long have = 0;
        {
            auto q = writer_.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
            if (q.next()) have = long(q.i64(0));
        }
        for (const auto& m : migrations()) {
            if (m.version <= have) continue;
            writer_.exec(m.sqlite);
            writer_.query("INSERT INTO schema_migrations (version, what, applied_at) VALUES (?1, ?2, ?3)")
                .bind(m.version, m.what, std::int64_t(std::time(nullptr)))
                .run();
        }
        t.commit();
    }

    std::optional<std::string> token_player(const std::string& token_hash, Seconds now) {
        auto q = writer_.query("SELECT player_id FROM sessions WHERE token_hash = ?1 AND expires_at > ?2");
        q.bind(token_hash, now);
        if (!q.next()) return std::nullopt;
        return q.text(0);
    }

    // Counts one post in the token's current minute; false past the limit
    // (the caller then rolls back, so the refused post counts for nothing).
    bool count_post(const std::string& token_hash, const PostLimit& limit, Seconds now) {
        auto q = writer_.query(
            "INSERT INTO post_windows (token_hash, kind, window_start, posts) VALUES (?1, ?2, ?3, 1) "
            "ON CONFLICT (token_hash, kind) DO UPDATE SET "
            "posts = CASE WHEN post_windows.window_start = excluded.window_start THEN post_windows.posts + 1 ELSE 1 END, "
            "window_start = excluded.window_start RETURNING posts");
        q.bind(token_hash, limit.kind, now - now % 60);
        long posts = q.next() ? long(q.i64(0)) : 0;
        q.run();
        return posts <= limit.per_minute;
    }

    void add_to_bucket(const std::string& board, long bucket, int delta) {
        writer_.query(
                   "INSERT INTO score_buckets (board, bucket, players) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (board, bucket) DO UPDATE SET players = score_buckets.players + excluded.players")
            .bind(board, bucket, delta)
            .run();
    }

    static long above_in_bucket(Conn& c, const std::string& board, long bucket, double score) {
        auto q = c.query("SELECT COUNT(*) FROM scores WHERE board = ?1 AND score > ?2 AND score < ?3");
        q.bind(board, score, double(bucket + 1));
        return q.next() ? long(q.i64(0)) : 0;
    }

    static long rank_of(Conn& c, const std::string& board, double score) {
        long bucket = bucket_of(score);
        long above = 0;
        {
            auto q = c.query("SELECT COALESCE(SUM(players), 0) FROM score_buckets WHERE board = ?1 AND bucket > ?2");
            q.bind(board, bucket);
            if (q.next()) above = long(q.i64(0));
        }
        return 1 + above + above_in_bucket(c, board, bucket, score);
    }

    static std::vector<Row> collect(Query& q) {
        std::vector<Row> rows;
        while (q.next()) rows.push_back({q.text(0), q.text(1), q.real(2)});
        return rows;
    }

    static std::vector<Row> top_rows(Conn& c, const std::string& board, long n) {
        auto q = c.query(
            "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
            "WHERE s.board = ?1 ORDER BY s.score DESC, s.achieved_at, s.player_id LIMIT ?2");
        q.bind(board, n);
        return collect(q);
    }

    static std::vector<Row> rows_from(Conn& c, const std::string& board, const Cursor& at, long n) {
        auto q = c.query(
            "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id "
            "WHERE s.board = ?1 AND s.score < ?2 ORDER BY s.score DESC, s.achieved_at, s.player_id "
            "LIMIT ?3 OFFSET ?4");
        q.bind(board, double(at.bucket + 1), n, at.offset_in_bucket);
        return collect(q);
    }

    void maybe_checkpoint_hint() { writes_since_checkpoint_.fetch_add(1, std::memory_order_relaxed); }

    // SQLite's own checkpoints run at commits but give up while readers hold
    // old pages, and under steady load some reader always does. Every few
    // seconds this one takes the write lock and truncates the WAL as far as
    // the readers allow, without waiting for them.
    void checkpoint_loop() {
        std::unique_lock lock(stop_mutex_);
        while (!stop_cv_.wait_for(lock, kCheckpointEvery, [&] { return stopping_; })) {
            if (writes_since_checkpoint_.exchange(0) == 0) continue;
            std::lock_guard write(write_mutex_);
            sqlite3_busy_timeout(writer_.db(), 0);
            sqlite3_wal_checkpoint_v2(writer_.db(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            sqlite3_busy_timeout(writer_.db(), 5000);
        }
    }

    std::string path_;
    std::mutex write_mutex_;
    Conn writer_;
    std::mutex pool_mutex_;
    std::condition_variable pool_cv_;
    std::vector<std::unique_ptr<Conn>> idle_;
    int opened_ = 0;
    std::atomic<long> writes_since_checkpoint_{0};
    std::mutex stop_mutex_;
    std::condition_variable stop_cv_;
    bool stopping_ = false;
    std::thread checkpointer_;
};

}  // namespace

std::unique_ptr<Store> open_sqlite_store(const std::string& path) { return std::make_unique<SqliteStore>(path); }

}  // namespace quorl::service
