// Where the service keeps players, sessions, scores and usage events. One
// small interface, two implementations: SQLite in one file (the embedded
// default) and PostgreSQL (many service instances on one database). Every
// value reaches SQL as a bound parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorl::service {

using Seconds = std::int64_t;  // Unix time

struct Player {
    std::string id, name;
};

struct Entry {
    long rank = 0;
    std::string player_id, name;
    double score = 0;
    Seconds achieved_at = 0;  // orders equal scores: who got there first
};

struct Page {
    long count = 0;  // players on the board
    std::vector<Entry> entries;
};
// Pages are shared: a store may hand out the same one while it holds.
using PagePtr = std::shared_ptr<const Page>;

// How many posts of one kind a token may make per minute.
struct PostLimit {
    std::string kind;
    int per_minute = 10;
};

enum class Outcome { Done, Unauthorized, RateLimited };

struct Posted {
    Outcome outcome = Outcome::Done;
    double best = 0;
    long rank = 0;
};

struct EventIn {
    std::string category, label;
    double value = 1;
};

struct DayCount {
    std::string day, label;
    long count = 0;
};

// A player's report of one question, as the game showed it: the bank's key,
// the entry's number and its texts then, so that a report outlives an edit of
// the entry.
struct ReportIn {
    std::string bank;
    long entry = 0;
    std::string question, given, correct, reason, text;
};

struct ReportRow {
    ReportIn report;
    std::string player_id;
    Seconds at = 0;
};

// The database cannot be reached (down, restarting, refusing connections):
// what was asked is not done, and may be asked again later. Thrown by a
// store's calls, from its module too.
struct __attribute__((visibility("default"))) StoreUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Store {
public:
    virtual ~Store() = default;
    // The device's player (made on first sign-in, renamed on later ones) and a
    // new session for it.
    virtual Player sign_in(const std::string& device, const std::string& name,
                           const std::string& token_hash, Seconds now, Seconds expires) = 0;
    virtual std::optional<Player> session_player(const std::string& token_hash, Seconds now) = 0;
    virtual void end_session(const std::string& token_hash) = 0;
    virtual std::optional<Player> rename(const std::string& token_hash, const std::string& name,
                                         Seconds now) = 0;
    virtual std::optional<Player> player(const std::string& id) = 0;
    // Keeps the player's best; the rank is that of the best after the post.
    virtual Posted post_score(const std::string& token_hash, const std::string& board, double score,
                              Seconds now, const PostLimit& limit) = 0;
    // Positions first..last, best first; equal scores share a rank.
    virtual PagePtr entries(const std::string& board, long first, long last) = 0;
    // An event with a token counts against its limit; without one it does not.
    virtual Outcome add_event(const std::optional<std::string>& token_hash, const EventIn& e,
                              Seconds now, const PostLimit& limit) = 0;
    // Counts by day and label since the given day ("YYYY-MM-DD"), newest first.
    virtual std::vector<DayCount> event_counts(const std::string& since_day) = 0;
    // A report counts against the token's limit of reports.
    virtual Outcome add_report(const std::string& token_hash, const ReportIn& r, Seconds now,
                               const PostLimit& limit) = 0;
    // The newest reports first, at most `limit` of them.
    virtual std::vector<ReportRow> reports(long limit) = 0;
    // Counts one sign-in from the client `address` in the minute of `now`;
    // false past `per_minute`. Every instance on the store shares the count.
    virtual bool count_sign_in(const std::string& address, long per_minute, Seconds now) = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; an empty URL opens
// SQLite in data_dir/quorl-service.db. Migrations run before it returns.
// Throws std::runtime_error with a readable reason on failure.
std::unique_ptr<Store> open_store(const std::string& database_url, const std::string& data_dir);
// How long the SQLite store lets its WAL grow before it starts it again from
// the beginning (holding the writers off for a moment); the file is then cut
// back to this length.
struct SqliteWal {
    std::int64_t restart_bytes = std::int64_t(128) << 20;
};
std::unique_ptr<Store> open_sqlite_store(const std::string& path, const SqliteWal& wal = {});
// Through the PostgreSQL module (server/modules.h), loaded on the first call.
std::unique_ptr<Store> open_postgres_store(const std::string& url, int connections);

// --- What both implementations share ---------------------------------------

// Scores are also counted per whole point ("bucket"): a rank is then the
// players of the buckets above plus the few above it in its own bucket, never
// a count of every row above.
inline long bucket_of(double score) { return static_cast<long>(score); }
inline constexpr long kScoreBucketMax = 2100;

struct BucketCount {
    long bucket = 0;
    long players = 0;
};

// Where position `first` lies, given the buckets best first: the bucket and
// how many rows of it come before that position. Nothing when the board is
// shorter.
struct Cursor {
    long bucket = 0, players_above = 0, offset_in_bucket = 0;
};
std::optional<Cursor> locate(const std::vector<BucketCount>& best_first, long first);

struct Row {
    std::string player_id, name;
    double score = 0;
    Seconds achieved_at = 0;
};
// Ranks rows that follow one another, the first at `first_rank`: a row equal
// to the one before it shares its rank, any other takes its position.
std::vector<Entry> rank_rows(std::vector<Row> rows, long first_position, long first_rank);

// The calendar day of a Unix time, UTC, as "YYYY-MM-DD".
std::string utc_day(Seconds t);

}  // namespace quorl::service
