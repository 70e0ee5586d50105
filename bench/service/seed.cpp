// quorl-service-seed (--data DIR | --database URL) --players N --sessions M --tokens FILE
// Fills a store with N players on the total-points board, each with a best
// score, and M sessions among them (session i belongs to player i mod N);
// writes the M tokens to FILE, one a line, for the load scripts. The schema comes from the service's own migrations.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <pqxx/pqxx>
#include <random>
#include <string>
#include <tuple>

#include "server/crypto.h"
#include "server/store.h"

using namespace quorl::service;

namespace {

const char* const kBoard = "CgkQuorlQuizTotalPoints";

struct Seed {
    long players = 10000, sessions = 1000;
    std::string data, url, tokens;
};

char id_buf[32];
std::string player_id(long i) {
    std::snprintf(id_buf, sizeof id_buf, "p%016lx", i);
    return id_buf;
}
// Tokens are made from the index so a rerun makes the same ones.
std::string token(long i) { return sha256_hex("bench token " + std::to_string(i)); }
long owner(const Seed& s, long session) { return (session - 1) % s.players + 1; }
// Scores as the game makes them: sums of 2.5-point steps.
double score_for(std::mt19937_64& rng) { return double(rng() % 841) * 2.5; }

void sql(sqlite3* db, const char* text) {
    char* err = nullptr;
    if (sqlite3_exec(db, text, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "seed: %s\n", err ? err : "sqlite error");
        std::exit(1);
    }
}

void seed_sqlite(const Seed& s) {
    open_store("", s.data);  // the schema
    sqlite3* db = nullptr;
    sqlite3_open((s.data + "/quorl-service.db").c_str(), &db);
    sql(db, "PRAGMA journal_mode=WAL");
    sql(db, "BEGIN");
    sqlite3_stmt *p, *sc, *se;
    sqlite3_prepare_v2(db, "INSERT INTO players VALUES (?1, ?2, ?3, 0)", -1, &p, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO scores VALUES (?1, ?2, ?3, ?4)", -1, &sc, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO sessions VALUES (?1, ?2, 0, ?3)", -1, &se, nullptr);
    std::mt19937_64 rng(17);
    for (long i = 1; i <= s.players; ++i) {
        std::string id = player_id(i), device = "bench-" + std::to_string(i), name = "Player " + std::to_string(i);
        sqlite3_bind_text(p, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(p, 2, device.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(p, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(p), sqlite3_reset(p);
        sqlite3_bind_text(sc, 1, kBoard, -1, SQLITE_STATIC);
        sqlite3_bind_text(sc, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(sc, 3, score_for(rng));
        sqlite3_bind_int64(sc, 4, i);
        sqlite3_step(sc), sqlite3_reset(sc);
    }
    for (long i = 1; i <= s.sessions; ++i) {
        std::string hash = sha256_hex(token(i)), id = player_id(owner(s, i));
        sqlite3_bind_text(se, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(se, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(se, 3, std::int64_t(std::time(nullptr)) + 86400);
        sqlite3_step(se), sqlite3_reset(se);
    }
    sqlite3_finalize(p), sqlite3_finalize(sc), sqlite3_finalize(se);
    sql(db, "INSERT INTO score_buckets SELECT board, CAST(score AS INTEGER), COUNT(*) FROM scores GROUP BY 1, 2");
    sql(db, "COMMIT");
    sql(db, "ANALYZE");
    sql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
}

void seed_postgres(const Seed& s) {
    open_store(s.url, "");  // the schema
    pqxx::connection c(s.url);
    pqxx::work w(c);
    std::mt19937_64 rng(17);
    {
        pqxx::stream_to players(w, "players");
        for (long i = 1; i <= s.players; ++i)
            players << std::make_tuple(player_id(i), "bench-" + std::to_string(i), "Player " + std::to_string(i), 0L);
        players.complete();
    }
    {
        pqxx::stream_to scores(w, "scores");
        for (long i = 1; i <= s.players; ++i)
            scores << std::make_tuple(std::string(kBoard), player_id(i), score_for(rng), i);
        scores.complete();
    }
    {
        pqxx::stream_to sessions(w, "sessions");
        long expires = long(std::time(nullptr)) + 86400;
        for (long i = 1; i <= s.sessions; ++i)
            sessions << std::make_tuple(sha256_hex(token(i)), player_id(owner(s, i)), 0L, expires);
        sessions.complete();
    }
    w.exec("INSERT INTO score_buckets SELECT board, floor(score)::bigint, COUNT(*) FROM scores GROUP BY 1, 2");
    w.commit();
    pqxx::nontransaction n(c);
    n.exec("VACUUM ANALYZE");
}

}  // namespace

int main(int argc, char** argv) {
    Seed s;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--data") s.data = v;
        else if (a == "--database") s.url = v;
        else if (a == "--players") s.players = std::atol(v.c_str());
        else if (a == "--sessions") s.sessions = std::atol(v.c_str());
        else if (a == "--tokens") s.tokens = v;
    }
    if ((s.data.empty() == s.url.empty()) || s.tokens.empty()) {
        std::fprintf(stderr, "usage: quorl-service-seed (--data DIR | --database URL) --players N --sessions M --tokens FILE\n");
        return 2;
    }
    if (s.url.empty()) seed_sqlite(s);
    else seed_postgres(s);
    std::ofstream out(s.tokens);
    for (long i = 1; i <= s.sessions; ++i) out << token(i) << '\n';
    std::printf("seeded %ld players, %ld sessions\n", s.players, s.sessions);
    return 0;
}
