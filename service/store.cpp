#include "service/store.h"

#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace quorl::service {

std::unique_ptr<Store> open_store(const std::string& database_url, const std::string& data_dir) {
    if (database_url.rfind("postgresql://", 0) == 0 || database_url.rfind("postgres://", 0) == 0)
        return open_postgres_store(database_url, 16);
    if (!database_url.empty())
        throw std::runtime_error("the database URL must start with postgresql:// (or be empty for SQLite)");
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec) throw std::runtime_error("cannot make the data folder " + data_dir + ": " + ec.message());
    return open_sqlite_store((std::filesystem::path(data_dir) / "quorl-service.db").string());
}

std::optional<Cursor> locate(const std::vector<BucketCount>& best_first, long first) {
    long above = 0;
    for (const auto& b : best_first) {
        if (above + b.players >= first) return Cursor{b.bucket, above, first - 1 - above};
        above += b.players;
    }
    return std::nullopt;
}

std::vector<Entry> rank_rows(std::vector<Row> rows, long first_position, long first_rank) {
    std::vector<Entry> out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        long rank = i == 0 ? first_rank
                    : rows[i].score == rows[i - 1].score ? out.back().rank
                                                         : first_position + long(i);
        out.push_back({rank, std::move(rows[i].player_id), std::move(rows[i].name), rows[i].score, rows[i].achieved_at});
    }
    return out;
}

std::string utc_day(Seconds t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

}  // namespace quorl::service
