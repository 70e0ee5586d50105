#include "server/store.h"

#include <ctime>
#include <stdexcept>

namespace quorl::service {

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
