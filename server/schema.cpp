#include "server/schema.h"

namespace quorl::service {

namespace {

// Players are found by their device; a session is known by its token's
// SHA-256 only. Each board keeps a player's best score, and per whole point
// the number of players whose best lies there, so that a rank or a deep page
// never counts every row above it.
const char* const kFirstSqlite = R"sql(
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  device TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE INDEX sessions_player ON sessions(player_id);
CREATE TABLE scores (
  board TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(id),
  score REAL NOT NULL,
  achieved_at INTEGER NOT NULL,
  PRIMARY KEY (board, player_id));
CREATE INDEX scores_rank ON scores(board, score DESC, achieved_at, player_id);
CREATE TABLE score_buckets (
  board TEXT NOT NULL,
  bucket INTEGER NOT NULL,
  players INTEGER NOT NULL,
  PRIMARY KEY (board, bucket));
CREATE TABLE post_windows (
  token_hash TEXT NOT NULL,
  kind TEXT NOT NULL,
  window_start INTEGER NOT NULL,
  posts INTEGER NOT NULL,
  PRIMARY KEY (token_hash, kind));
CREATE TABLE events (
  id INTEGER PRIMARY KEY,
  at INTEGER NOT NULL,
  day TEXT NOT NULL,
  category TEXT NOT NULL,
  label TEXT NOT NULL,
  value REAL NOT NULL,
  player_id TEXT);
CREATE INDEX events_day_label ON events(day, label);
)sql";

const char* const kFirstPostgres = R"sql(
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  device TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  created_at BIGINT NOT NULL);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL);
CREATE INDEX sessions_player ON sessions(player_id);
CREATE TABLE scores (
  board TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(id),
  score DOUBLE PRECISION NOT NULL,
  achieved_at BIGINT NOT NULL,
  PRIMARY KEY (board, player_id));
CREATE INDEX scores_rank ON scores(board, score DESC, achieved_at, player_id);
CREATE TABLE score_buckets (
  board TEXT NOT NULL,
  bucket BIGINT NOT NULL,
  players BIGINT NOT NULL,
  PRIMARY KEY (board, bucket));
CREATE TABLE post_windows (
  token_hash TEXT NOT NULL,
  kind TEXT NOT NULL,
  window_start BIGINT NOT NULL,
  posts BIGINT NOT NULL,
  PRIMARY KEY (token_hash, kind));
CREATE TABLE events (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  at BIGINT NOT NULL,
  day TEXT NOT NULL,
  category TEXT NOT NULL,
  label TEXT NOT NULL,
  value DOUBLE PRECISION NOT NULL,
  player_id TEXT);
CREATE INDEX events_day_label ON events(day, label);
)sql";

// Players' reports of questions, kept with the texts the game showed, since
// an entry may be edited after it was reported.
const char* const kReportsSqlite = R"sql(
CREATE TABLE reports (
  id INTEGER PRIMARY KEY,
  at INTEGER NOT NULL,
  player_id TEXT NOT NULL,
  bank TEXT NOT NULL,
  entry INTEGER NOT NULL,
  question TEXT NOT NULL,
  given TEXT NOT NULL,
  correct TEXT NOT NULL,
  reason TEXT NOT NULL,
  text TEXT NOT NULL);
CREATE INDEX reports_entry ON reports(bank, entry);
CREATE INDEX reports_at ON reports(at);
)sql";

const char* const kReportsPostgres = R"sql(
CREATE TABLE reports (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  at BIGINT NOT NULL,
  player_id TEXT NOT NULL,
  bank TEXT NOT NULL,
  entry BIGINT NOT NULL,
  question TEXT NOT NULL,
  given TEXT NOT NULL,
  correct TEXT NOT NULL,
  reason TEXT NOT NULL,
  text TEXT NOT NULL);
CREATE INDEX reports_entry ON reports(bank, entry);
CREATE INDEX reports_at ON reports(at);
)sql";

}  // namespace

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> kAll = {
        {1, "players, sessions, scores, buckets, post windows, events", kFirstSqlite, kFirstPostgres},
        {2, "reports of questions", kReportsSqlite, kReportsPostgres},
    };
    return kAll;
}

}  // namespace quorl::service
