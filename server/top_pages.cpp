#include "server/top_pages.h"

#include <algorithm>

namespace quorl::service {

namespace {

constexpr std::size_t kBoardsKept = 64;
constexpr std::size_t kChangesKept = 4096;
constexpr std::size_t kPagesKept = 8;

}  // namespace

TopPages::Board& TopPages::board_state(const std::string& board) {
    auto it = boards_.find(board);
    if (it != boards_.end()) return it->second;
    if (boards_.size() >= kBoardsKept) boards_.clear();
    Board& b = boards_[board];
    b.number = ++epoch_;
    return b;
}

// Pages that were current stay current.
void TopPages::note_change(const std::string& board, TopChange c) {
    std::lock_guard lock(mutex_);
    Board& b = board_state(board);
    const std::uint64_t before = b.number;
    b.number = ++epoch_;
    for (auto& [n, k] : b.pages) {
        if (k.number != before) continue;
        if (alters(k, c)) {
            k.page = with_change(*k.page, c, n);
            k.short_page = long(k.page->entries.size()) < n;
        }
        k.number = b.number;
    }
    b.changes.push_back({b.number, std::move(c)});
    if (b.changes.size() > kChangesKept) b.changes.pop_front();
}

bool TopPages::alters(const Kept& k, const TopChange& c) {
    return k.short_page || c.new_player || k.page->entries.empty() || c.score >= k.page->entries.back().score;
}

// The page with the player's new best in its place: best first, equal scores
// by who got there first (then by id, as the database orders them).
PagePtr TopPages::with_change(const Page& old, const TopChange& c, long n) {
    auto p = std::make_shared<Page>(old);
    p->count = std::max(p->count, c.players);
    auto& list = p->entries;
    std::erase_if(list, [&](const Entry& e) { return e.player_id == c.player_id; });
    auto after = [&](const Entry& e) {
        if (e.score != c.score) return e.score < c.score;
        if (e.achieved_at != c.at) return e.achieved_at > c.at;
        return e.player_id > c.player_id;
    };
    list.insert(std::find_if(list.begin(), list.end(), after), Entry{0, c.player_id, c.name, c.score, c.at});
    if (long(list.size()) > n) list.pop_back();
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i].rank = i > 0 && list[i].score == list[i - 1].score ? list[i - 1].rank : long(i) + 1;
    return p;
}

void TopPages::forget() {
    std::lock_guard lock(mutex_);
    for (auto& [name, b] : boards_) {
        b.pages.clear();
        b.changes.clear();
        b.number = ++epoch_;
    }
}

// True when no change after the page's number can alter it.
bool TopPages::still_holds(const Board& b, const Kept& k) {
    if (k.number == b.number) return true;
    if (b.changes.empty() || b.changes.front().number > k.number + 1) return false;
    double last = k.page->entries.empty() ? -1 : k.page->entries.back().score;
    for (auto it = b.changes.rbegin(); it != b.changes.rend() && it->number > k.number; ++it)
        if (k.short_page || it->what.new_player || it->what.score >= last) return false;
    return true;
}

PagePtr TopPages::get(const std::string& board, long n, const std::function<PagePtr()>& read) {
    std::unique_lock lock(mutex_);
    const std::uint64_t asked_at = board_state(board).number;
    for (;;) {
        Board& b = board_state(board);
        auto it = b.pages.find(n);
        if (it != b.pages.end()) {
            if (still_holds(b, it->second)) {
                it->second.number = b.number;
                return it->second.page;
            }
            if (it->second.number >= asked_at) return it->second.page;
        }
        auto r = b.reading.find(n);
        if (r == b.reading.end() || r->second < asked_at) break;
        cv_.wait(lock);
    }
    const std::uint64_t number = board_state(board).number;
    board_state(board).reading[n] = number;
    lock.unlock();
    PagePtr page;
    try {
        page = read();
    } catch (...) {
        done_reading(board, n, number, nullptr);
        throw;
    }
    done_reading(board, n, number, page);
    return page;
}

void TopPages::done_reading(const std::string& board, long n, std::uint64_t number, const PagePtr& page) {
    {
        std::lock_guard lock(mutex_);
        Board& b = board_state(board);
        auto r = b.reading.find(n);
        if (r != b.reading.end() && r->second == number) b.reading.erase(r);
        auto it = b.pages.find(n);
        if (page && (it == b.pages.end() || it->second.number < number)) {
            if (b.pages.size() >= kPagesKept) b.pages.clear();
            b.pages[n] = {number, page, long(page->entries.size()) < n};
        }
    }
    cv_.notify_all();
}

}  // namespace quorl::service
