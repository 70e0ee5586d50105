// The embedded default: one SQLite file in WAL mode, owned by one service
// process (a lock file says so). Writes are committed in groups: a thread
// with a write to make finds the others waiting and, when no one is writing,
// runs all of them in one transaction, each in its own savepoint; the others
// just wait for their result. One commit serves many posts, no thread waits
// in SQLite's busy handler (whose sleeps would show in every post's
// latency), and no handover to a writer thread waits for the scheduler.
// Readers take connections from a pool and never block the writers. No
// commit copies the WAL back or syncs anything: a checkpointer thread does,
// and holds the writers off only for the moment it takes to start a long WAL
// again from its beginning. Since one process owns the file, some things
// live in memory: each board's bucket counts, its top pages (top_pages.h)
// and the flood limit's counts.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "server/crypto.h"
#include "server/minute_counts.h"
#include "server/schema.h"
#include "server/signal.h"
#include "server/sqlite_db.h"
#include "server/store.h"
#include "server/top_pages.h"

namespace quorl::service {

namespace {

using sqlite::Conn;
using sqlite::Query;
using sqlite::Txn;

constexpr int kReaders = 32;
constexpr std::size_t kBatchMax = 256;
constexpr std::size_t kBoardsKept = 64;
constexpr std::size_t kSessionsKept = 1 << 18;
// The WAL is copied back by a thread of its own, a moment after each
// commit, gathering the commits of that moment.
constexpr auto kCheckpointGather = std::chrono::milliseconds(20);
// Before it holds the writers off to restart the WAL, the checkpointer
// copies until fewer than this many pages are left.
constexpr int kWalTailPages = 256;

// Players per whole point of one board, as the writer's transaction sees
// them: a post's rank is a sum over this array and one short index seek.
using Buckets = std::array<long, std::size_t(kScoreBucketMax) + 1>;

// A write waiting to be made. `run` says whether its changes are kept; a
// refused post keeps nothing.
struct Job {
    std::function<bool(Conn&)> run;
    std::exception_ptr error;
    bool done = false;
    // Each waiting thread is woken alone: when its group is committed, or
    // when it is to write the next group itself.
    Signal signal;
    void wake() { signal.post(); }
    void wait() { signal.wait(); }
};

class SqliteStore final : public Store {
public:
    SqliteStore(const std::string& path, const SqliteWal& wal)
        : path_(path), lock_fd_(take_ownership(path)), writer_(path, true) {
        migrate();
        {
            auto q = writer_.query("PRAGMA page_size");
            long page = q.next() ? long(q.i64(0)) : 4096;
            restart_pages_ = int(std::max<std::int64_t>(16, wal.restart_bytes / std::max(page, 512L)));
            restart_at_ = restart_pages_;
        }
        // When the WAL starts again from its beginning, its file is cut back
        // to this length.
        writer_.exec(("PRAGMA journal_size_limit=" + std::to_string(wal.restart_bytes)).c_str());
        // No checkpoint on a commit's path (SQLite's automatic one copies and
        // syncs the file while every post waits): the hook replaces it, and
        // only counts the WAL's pages and wakes the checkpointer.
        sqlite3_wal_hook(writer_.db(), &SqliteStore::committed, this);
        checkpointer_ = std::thread([this] { checkpoint_loop(); });
    }
    ~SqliteStore() override {
        {
            std::lock_guard lock(stop_mutex_);
            stopping_ = true;
        }
        stop_cv_.notify_all();
        checkpointer_.join();
        ::close(lock_fd_);
    }

    Player sign_in(const std::string& device, const std::string& name, const std::string& token_hash,
                   Seconds now, Seconds expires) override {
        Player p;
        write([&](Conn& c) {
            {
                auto q = c.query(
                    "INSERT INTO players (id, device, name, created_at) VALUES (?1, ?2, ?3, ?4) "
                    "ON CONFLICT (device) DO UPDATE SET name = excluded.name RETURNING id, name");
                q.bind("p" + random_hex(8), device, name, now);
                if (!q.next()) throw std::runtime_error("sign-in made no player");
                p = {q.text(0), q.text(1)};
                q.run();
            }
            c.query("DELETE FROM post_windows WHERE token_hash IN "
                    "(SELECT token_hash FROM sessions WHERE player_id = ?1 AND expires_at <= ?2)")
                .bind(p.id, now)
                .run();
            {
                auto q = c.query("DELETE FROM sessions WHERE player_id = ?1 AND expires_at <= ?2 RETURNING token_hash");
                q.bind(p.id, now);
                while (q.next()) sessions_.erase(q.text(0));
            }
            c.query("INSERT INTO sessions (token_hash, player_id, created_at, expires_at) VALUES (?1, ?2, ?3, ?4)")
                .bind(token_hash, p.id, now, expires)
                .run();
            sessions_.erase(token_hash);
            names_.erase(p.id);
            return true;
        });
        // A sign-in may rename a player who stands on a board.
        tops_.forget();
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
        write([&](Conn& c) {
            c.query("DELETE FROM post_windows WHERE token_hash = ?1").bind(token_hash).run();
            c.query("DELETE FROM sessions WHERE token_hash = ?1").bind(token_hash).run();
            sessions_.erase(token_hash);
            return true;
        });
    }

    std::optional<Player> rename(const std::string& token_hash, const std::string& name, Seconds now) override {
        std::optional<Player> p;
        write([&](Conn& c) {
            auto q = c.query(
                "UPDATE players SET name = ?1 WHERE id = "
                "(SELECT player_id FROM sessions WHERE token_hash = ?2 AND expires_at > ?3) RETURNING id, name");
            q.bind(name, token_hash, now);
            if (q.next()) p = Player{q.text(0), q.text(1)};
            q.run();
            if (p) names_.erase(p->id);
            return true;
        });
        if (p) tops_.forget();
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
        Posted out;
        write([&](Conn& c) {
            auto who = token_player(c, token_hash, now);
            if (!who) return out.outcome = Outcome::Unauthorized, false;
            const std::string* player_id = &who->id;
            if (!count_post(c, token_hash, limit, now)) return out.outcome = Outcome::RateLimited, false;
            std::optional<double> old;
            {
                auto q = c.query("SELECT score FROM scores WHERE board = ?1 AND player_id = ?2");
                q.bind(board, *player_id);
                if (q.next()) old = q.real(0);
            }
            Buckets& counts = buckets(c, board);
            if (!old || score > *old) {
                if (!old)
                    c.query("INSERT INTO scores (board, player_id, score, achieved_at) VALUES (?1, ?2, ?3, ?4)")
                        .bind(board, *player_id, score, now)
                        .run();
                else
                    c.query("UPDATE scores SET score = ?3, achieved_at = ?4 WHERE board = ?1 AND player_id = ?2")
                        .bind(board, *player_id, score, now)
                        .run();
                if (old) move_player(c, board, counts, bucket_of(*old), -1);
                move_player(c, board, counts, bucket_of(score), 1);
                long players = 0;
                for (long n : counts) players += n;
                // Noted once committed, in the order of the commits.
                noted_.push_back({board, TopChange{score, !old, who->id, who->name, now, players}});
                undo_.push_back([this] { noted_.pop_back(); });
            }
            out.best = old && *old > score ? *old : score;
            long above = 0;
            for (std::size_t b = std::size_t(bucket_of(out.best)) + 1; b < counts.size(); ++b) above += counts[b];
            out.rank = 1 + above + above_in_bucket(c, board, bucket_of(out.best), out.best);
            return true;
        });
        return out;
    }

    PagePtr entries(const std::string& board, long first, long last) override {
        if (first == 1) return tops_.get(board, last, [&] { return read_top(board, last); });
        auto r = reader();
        Txn t(*r, "BEGIN");
        auto page = std::make_shared<Page>();
        {
            auto q = r->query("SELECT COALESCE(SUM(players), 0) FROM score_buckets WHERE board = ?1");
            q.bind(board);
            if (q.next()) page->count = long(q.i64(0));
        }
        long n = last - first + 1;
        {
            std::vector<BucketCount> buckets;
            auto q = r->query(
                "SELECT bucket, players FROM score_buckets WHERE board = ?1 AND players > 0 ORDER BY bucket DESC");
            q.bind(board);
            while (q.next()) buckets.push_back({long(q.i64(0)), long(q.i64(1))});
            if (auto at = locate(buckets, first)) {
                auto rows = rows_from(*r, board, *at, n);
                if (!rows.empty()) {
                    long first_rank = 1 + at->players_above + above_in_bucket(*r, board, at->bucket, rows[0].score);
                    page->entries = rank_rows(std::move(rows), first, first_rank);
                }
            }
        }
        t.commit();
        return page;
    }

    Outcome add_event(const std::optional<std::string>& token_hash, const EventIn& e, Seconds now,
                      const PostLimit& limit) override {
        Outcome out = Outcome::Done;
        write([&](Conn& c) {
            std::optional<std::string> player_id;
            if (token_hash) {
                auto who = token_player(c, *token_hash, now);
                if (!who) return out = Outcome::Unauthorized, false;
                player_id = who->id;
                if (!count_post(c, *token_hash, limit, now)) return out = Outcome::RateLimited, false;
            }
            c.query("INSERT INTO events (at, day, category, label, value, player_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
                .bind(now, utc_day(now), e.category, e.label, e.value, player_id)
                .run();
            return true;
        });
        return out;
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

    Outcome add_report(const std::string& token_hash, const ReportIn& r, Seconds now,
                       const PostLimit& limit) override {
        Outcome out = Outcome::Done;
        write([&](Conn& c) {
            auto who = token_player(c, token_hash, now);
            if (!who) return out = Outcome::Unauthorized, false;
            if (!count_post(c, token_hash, limit, now)) return out = Outcome::RateLimited, false;
            c.query("INSERT INTO reports (at, player_id, bank, entry, question, given, correct, reason, text) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
                .bind(now, who->id, r.bank, std::int64_t(r.entry), r.question, r.given, r.correct, r.reason, r.text)
                .run();
            return true;
        });
        return out;
    }

    std::vector<ReportRow> reports(long limit) override {
        auto r = reader();
        auto q = r->query(
            "SELECT bank, entry, question, given, correct, reason, text, player_id, at FROM reports "
            "ORDER BY at DESC, id DESC LIMIT ?1");
        q.bind(std::int64_t(limit));
        std::vector<ReportRow> out;
        while (q.next())
            out.push_back({{q.text(0), long(q.i64(1)), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6)},
                           q.text(7), q.i64(8)});
        return out;
    }

    // In memory, as the posts' counts are: one process owns the file.
    bool count_sign_in(const std::string& address, long per_minute, Seconds now) override {
        std::lock_guard lock(sign_ins_mutex_);
        return sign_ins_.count(address, per_minute, now);
    }

private:
    // --- Group commit --------------------------------------------------------

    // Makes the write and returns once its group is committed; a failure of
    // the write or of the commit is thrown here.
    void write(std::function<bool(Conn&)> run) {
        Job job;
        job.run = std::move(run);
        bool lead;
        {
            std::lock_guard lock(queue_mutex_);
            queue_.push_back(&job);
            lead = !writing_;
            writing_ = true;
        }
        for (;;) {
            if (lead) write_groups();
            // Woken for its own group being done (by itself or another), or
            // because the last writer left the writing to it.
            job.wait();
            if (job.done) break;
            lead = true;
        }
        if (job.error) std::rethrow_exception(job.error);
    }

    // Writes the waiting groups, a few at most, then hands the writing on to
    // the first one still waiting, so no thread writes for long on others'
    // behalf. The checkpointer may ask for the writing too (to restart the
    // WAL): it is handed over between two groups.
    void write_groups() {
        for (int round = 0;; ++round) {
            std::vector<Job*> group;
            {
                std::lock_guard lock(queue_mutex_);
                if (pause_wanted_) {
                    pause_wanted_ = false;
                    paused_ = true;
                    pause_cv_.notify_all();
                    return;
                }
                if (queue_.empty()) {
                    writing_ = false;
                    return;
                }
                if (round == 4) {
                    queue_.front()->wake();
                    return;
                }
                while (!queue_.empty() && group.size() < kBatchMax) {
                    group.push_back(queue_.front());
                    queue_.pop_front();
                }
            }
            run_batch(group);
        }
    }

    void run_batch(const std::vector<Job*>& batch) {
        std::exception_ptr batch_error;
        try {
            Txn t(writer_, "BEGIN IMMEDIATE");
            for (Job* job : batch) run_job(*job);
            t.commit();
        } catch (...) {
            batch_error = std::current_exception();
        }
        if (!batch_error) {
            for (auto& [board, change] : noted_) tops_.note_change(board, std::move(change));
        }
        noted_.clear();
        if (batch_error) {
            // Nothing of the batch was stored: the counts kept in memory are
            // read afresh.
            buckets_.clear();
            sessions_.clear();
            names_.clear();
            for (Job* job : batch) job->error = batch_error;
        }
        for (Job* job : batch) {
            job->done = true;
            job->wake();
        }
    }

    void run_job(Job& job) {
        writer_.query("SAVEPOINT job").run();
        undo_.clear();
        bool keep = false;
        try {
            keep = job.run(writer_);
        } catch (...) {
            job.error = std::current_exception();
        }
        if (!keep) {
            writer_.query("ROLLBACK TO job").run();
            for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
        }
        writer_.query("RELEASE job").run();
    }

    // After each commit of the writer, on its thread: the WAL's length in
    // pages. The checkpointer is woken by the first commit after it slept,
    // and at once when the WAL is to restart.
    static int committed(void* self, sqlite3*, const char*, int pages) {
        auto* store = static_cast<SqliteStore*>(self);
        store->wal_pages_.store(pages);
        if (!store->written_.exchange(true) || pages >= store->restart_at_.load()) {
            std::lock_guard lock(store->stop_mutex_);
            store->stop_cv_.notify_all();
        }
        return SQLITE_OK;
    }

    // Checkpoints run beside the writers on a connection of their own, soon
    // after the writing: PASSIVE ones, which neither wait for nor block
    // anyone, and copy back (and sync) what no reader still needs. No commit
    // copies or syncs anything itself.
    void checkpoint_loop() {
        Conn c(path_, true);
        std::unique_lock lock(stop_mutex_);
        for (;;) {
            stop_cv_.wait(lock, [&] { return stopping_ || written_.load(); });
            // A few commits more are copied by the same sync.
            stop_cv_.wait_for(lock, kCheckpointGather,
                              [&] { return stopping_ || wal_pages_.load() >= restart_at_.load(); });
            if (stopping_) return;
            written_.store(false);
            lock.unlock();
            int log = 0, copied = 0;
            sqlite3_wal_checkpoint_v2(c.db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
            // SQLite syncs the file only after a pass that found no commit
            // made meanwhile: the pause below. The pages copied so far are
            // synced here, so that pause syncs only its own few.
            sync_file(c);
            if (log >= restart_at_) restart_wal(c, log, copied);
            lock.lock();
        }
    }

    // Syncs the database file through the connection's own handle: a
    // descriptor of our own, once closed, would drop every POSIX lock this
    // process holds on the file, SQLite's too.
    static void sync_file(Conn& c) {
        sqlite3_file* f = nullptr;
        if (sqlite3_file_control(c.db(), "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods)
            f->pMethods->xSync(f, SQLITE_SYNC_NORMAL);
    }

    // The WAL only starts again from its beginning once every page of it is
    // copied back with no commit after, which never happens beside steady
    // posts. So once it holds restart_pages_, the checkpointer holds the
    // writers off between two groups and copies the few pages committed since
    // its last pass; the next commit then restarts the WAL, cut back to
    // journal_size_limit. A reader still on older pages may prevent that: it
    // tries again a little later, and past four times the length waits for
    // the readers (each holds its snapshot for one short query).
    void restart_wal(Conn& c, int pages, int copied) {
        const bool hard = pages >= 4 * restart_pages_;
        int log = 0;
        int rc;
        // Each pass leaves what was committed while it ran; shorter passes
        // leave less.
        for (int pass = 0; pass < 3 && wal_pages_.load() - copied > kWalTailPages; ++pass) {
            sqlite3_wal_checkpoint_v2(c.db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
            sync_file(c);
        }
        {
            std::unique_lock lock(queue_mutex_);
            if (writing_) {
                pause_wanted_ = true;
                pause_cv_.wait(lock, [&] { return paused_; });
                paused_ = false;
            }
            writing_ = true;
        }
        if (hard) sqlite3_busy_timeout(c.db(), 200);
        rc = sqlite3_wal_checkpoint_v2(c.db(), nullptr, hard ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE,
                                       &log, &copied);
        if (hard) sqlite3_busy_timeout(c.db(), 5000);
        {
            std::lock_guard lock(queue_mutex_);
            if (queue_.empty()) writing_ = false;
            else queue_.front()->wake();
        }
        restart_at_ = rc == SQLITE_OK && log == copied ? restart_pages_ : std::max(pages, log) + restart_pages_ / 8;
    }

    // --- Helpers of the writer's work ------------------------------------------

    Buckets& buckets(Conn& c, const std::string& board) {
        auto it = buckets_.find(board);
        if (it != buckets_.end()) return it->second;
        if (buckets_.size() >= kBoardsKept) buckets_.clear();
        Buckets counts{};
        auto q = c.query("SELECT bucket, players FROM score_buckets WHERE board = ?1");
        q.bind(board);
        while (q.next()) {
            long b = long(q.i64(0));
            if (b >= 0 && b < long(counts.size())) counts[std::size_t(b)] = long(q.i64(1));
        }
        return buckets_.emplace(board, counts).first->second;
    }

    void move_player(Conn& c, const std::string& board, Buckets& counts, long bucket, int delta) {
        c.query("INSERT INTO score_buckets (board, bucket, players) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (board, bucket) DO UPDATE SET players = score_buckets.players + excluded.players")
            .bind(board, bucket, delta)
            .run();
        counts[std::size_t(bucket)] += delta;
        undo_.push_back([this, board, bucket, delta] {
            auto it = buckets_.find(board);
            if (it != buckets_.end()) it->second[std::size_t(bucket)] -= delta;
        });
    }

    // The player of a live session. Sessions and names once read are kept
    // (one process owns the file, and the writes that end a session or
    // rename a player drop what they change), so a post seeks nothing to
    // know who sent it. A session's end is checked on every use.
    std::optional<Player> token_player(Conn& c, const std::string& token_hash, Seconds now) {
        auto it = sessions_.find(token_hash);
        if (it == sessions_.end()) {
            auto q = c.query("SELECT player_id, expires_at FROM sessions WHERE token_hash = ?1");
            q.bind(token_hash);
            if (!q.next()) return std::nullopt;
            if (sessions_.size() >= kSessionsKept) sessions_.clear();
            it = sessions_.emplace(token_hash, Session{q.text(0), q.i64(1)}).first;
        }
        if (it->second.expires_at <= now) return std::nullopt;
        const std::string& id = it->second.player_id;
        auto n = names_.find(id);
        if (n == names_.end()) {
            auto q = c.query("SELECT name FROM players WHERE id = ?1");
            q.bind(id);
            if (!q.next()) return std::nullopt;
            if (names_.size() >= kSessionsKept) names_.clear();
            n = names_.emplace(id, q.text(0)).first;
        }
        return Player{id, n->second};
    }

    // Counts one post in the token's current minute; false past the limit.
    // One process owns the file, so the counts live in memory (the
    // PostgreSQL store keeps them in post_windows, for many instances): a
    // post then dirties two pages of the file fewer. A refused or failed
    // write takes its count back. A restart forgets the minute's counts.
    bool count_post(Conn&, const std::string& token_hash, const PostLimit& limit, Seconds now) {
        std::string key = limit.kind + ":" + token_hash;
        if (!windows_.count(key, limit.per_minute, now)) return false;
        undo_.push_back([this, key = std::move(key), now] { windows_.take_back(key, now); });
        return true;
    }

    static long above_in_bucket(Conn& c, const std::string& board, long bucket, double score) {
        auto q = c.query("SELECT COUNT(*) FROM scores WHERE board = ?1 AND score > ?2 AND score < ?3");
        q.bind(board, score, double(bucket + 1));
        return q.next() ? long(q.i64(0)) : 0;
    }

    static std::vector<Row> collect(Query& q) {
        std::vector<Row> rows;
        while (q.next()) rows.push_back({q.text(0), q.text(1), q.real(2), q.i64(3)});
        return rows;
    }

    static std::vector<Row> top_rows(Conn& c, const std::string& board, long n) {
        auto q = c.query(
            "SELECT s.player_id, p.name, s.score, s.achieved_at FROM scores s JOIN players p ON p.id = s.player_id "
            "WHERE s.board = ?1 ORDER BY s.score DESC, s.achieved_at, s.player_id LIMIT ?2");
        q.bind(board, n);
        return collect(q);
    }

    static std::vector<Row> rows_from(Conn& c, const std::string& board, const Cursor& at, long n) {
        auto q = c.query(
            "SELECT s.player_id, p.name, s.score, s.achieved_at FROM scores s JOIN players p ON p.id = s.player_id "
            "WHERE s.board = ?1 AND s.score < ?2 ORDER BY s.score DESC, s.achieved_at, s.player_id "
            "LIMIT ?3 OFFSET ?4");
        q.bind(board, double(at.bucket + 1), n, at.offset_in_bucket);
        return collect(q);
    }

    PagePtr read_top(const std::string& board, long n) {
        auto page = std::make_shared<Page>();
        auto r = reader();
        Txn t(*r, "BEGIN");
        auto q = r->query("SELECT COALESCE(SUM(players), 0) FROM score_buckets WHERE board = ?1");
        q.bind(board);
        if (q.next()) page->count = long(q.i64(0));
        page->entries = rank_rows(top_rows(*r, board, n), 1, 1);
        t.commit();
        return page;
    }

    // --- Readers, ownership and the schema ----------------------------------------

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

    // The counts kept in memory are only right while no other process
    // writes the file, so one service process owns it.
    static int take_ownership(const std::string& path) {
        std::string lock_path = path + ".owner";
        int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) throw std::runtime_error("cannot open " + lock_path);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            throw std::runtime_error(path + " is in use by another quorl-service");
        }
        return fd;
    }

    void migrate() {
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

    std::string path_;
    int lock_fd_;
    Conn writer_;
    // Only the thread writing a group touches these (and writer_).
    std::unordered_map<std::string, Buckets> buckets_;
    std::vector<std::function<void()>> undo_;
    std::vector<std::pair<std::string, TopChange>> noted_;  // the group's changes of the boards
    MinuteCounts windows_;  // by kind and token
    std::mutex sign_ins_mutex_;
    MinuteCounts sign_ins_;  // by client address
    struct Session {
        std::string player_id;
        Seconds expires_at = 0;
    };
    std::unordered_map<std::string, Session> sessions_;  // by token hash
    std::unordered_map<std::string, std::string> names_;  // by player id

    std::mutex queue_mutex_;
    std::deque<Job*> queue_;
    bool writing_ = false;  // a thread is writing groups
    bool pause_wanted_ = false;  // the checkpointer asks for the writing
    bool paused_ = false;        // and is given it
    std::condition_variable pause_cv_;
    int restart_pages_ = 0;
    std::atomic<int> restart_at_{0};  // set by the checkpointer
    std::atomic<int> wal_pages_{0};
    std::atomic<bool> written_{false};
    std::mutex stop_mutex_;
    std::condition_variable stop_cv_;
    bool stopping_ = false;
    std::thread checkpointer_;

    TopPages tops_;

    std::mutex pool_mutex_;
    std::condition_variable pool_cv_;
    std::vector<std::unique_ptr<Conn>> idle_;
    int opened_ = 0;
};

}  // namespace

std::unique_ptr<Store> open_sqlite_store(const std::string& path, const SqliteWal& wal) {
    return std::make_unique<SqliteStore>(path, wal);
}

}  // namespace quorl::service
