// The pages of a board from position 1, served again while nothing changed
// them. Changes committed to a board (a better best, a new player) are
// numbered from one counter. A page is read at a number taken before its
// snapshot, so every change it may lack carries a later number. Served
// again, it still holds while none of the later changes is a new player or a
// best at or above its last score; a page shorter than asked for is changed
// by any change. A change that alters a current page is written into a copy
// of it, so posts do not send the readers back to the database. When a page
// must be read afresh, one reader does it and those who came meanwhile take
// its result, which is as new as what they asked for.
//
// A change is noted after its commit, so a page read in between may hold it
// already and then be given it again. That is harmless as long as changes
// are noted in the order of their commits: a change carries the player's
// whole new standing and the board's count after it, so giving it again
// changes nothing.
//
// Only right while every change of the boards passes through note_change:
// the store that keeps one is the only writer of its database.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/store.h"

namespace quorl::service {

struct TopChange {
    double score = 0;
    bool new_player = false;
    std::string player_id, name;
    Seconds at = 0;
    long players = 0;  // on the board, after the change
};

class TopPages {
public:
    // The first n entries of the board: the kept page while it holds, else
    // read() (outside any lock) made afresh.
    PagePtr get(const std::string& board, long n, const std::function<PagePtr()>& read);
    // After a change is committed.
    void note_change(const std::string& board, TopChange c);
    // After a rename: any page may hold the old name.
    void forget();

private:
    struct Change {
        std::uint64_t number;
        TopChange what;
    };
    struct Kept {
        std::uint64_t number;
        PagePtr page;
        bool short_page;
    };
    struct Board {
        std::uint64_t number = 0;
        std::deque<Change> changes;             // the latest ones, oldest first
        std::map<long, Kept> pages;             // by length
        std::map<long, std::uint64_t> reading;  // lengths being read afresh, at which number
    };

    Board& board_state(const std::string& board);
    void done_reading(const std::string& board, long n, std::uint64_t number, const PagePtr& page);
    static bool still_holds(const Board& b, const Kept& k);
    static bool alters(const Kept& k, const TopChange& c);
    static PagePtr with_change(const Page& old, const TopChange& c, long n);

    std::mutex mutex_;
    std::condition_variable cv_;
    std::unordered_map<std::string, Board> boards_;
    std::uint64_t epoch_ = 0;
};

}  // namespace quorl::service
