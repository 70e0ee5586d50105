// Thin helpers over SQLite's C API for the SQLite store: a connection with
// its statements prepared once, a statement run with bound values, and a
// transaction that rolls back unless committed.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "server/store.h"

namespace quorl::service::sqlite {

// A file that cannot be written or read now (locked past the wait, the disk
// full or failing) is the store out of reach; anything else is a fault.
[[noreturn]] inline void fail(sqlite3* db, const char* what) {
    const std::string why = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    switch (db ? sqlite3_errcode(db) & 0xff : SQLITE_NOMEM) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY: throw StoreUnavailable("SQLite: " + why);
        default: throw std::runtime_error(why);
    }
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
        // Pages are read through a memory map (shared by every connection
        // through the OS's cache) instead of a read call each; the writer
        // also keeps a larger cache of its own.
        exec("PRAGMA mmap_size=1073741824");
        exec(writer ? "PRAGMA cache_size=-262144" : "PRAGMA cache_size=-8192");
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

}  // namespace quorl::service::sqlite
