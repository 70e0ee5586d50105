// Counts of what each key (a token, a client address) did in the current
// minute, for the flood limits. Windows that have ended are forgotten two at
// a time as new ones begin, so that a count costs the same however many keys
// there are, and the counts hold only the keys of the last minutes.
// Not locked: its owner serialises the calls.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

namespace quorl::service {

class MinuteCounts {
public:
    using Seconds = std::int64_t;

    // Counts one for `key` in the minute of `now`; false, counting nothing,
    // once it has `per_minute` already.
    bool count(const std::string& key, long per_minute, Seconds now) {
        const Seconds window = now - now % 60;
        for (int i = 0; i < 2 && !begun_.empty() && begun_.front().first < window; ++i) {
            auto it = counts_.find(begun_.front().second);
            if (it != counts_.end() && it->second.start < window) counts_.erase(it);
            begun_.pop_front();
        }
        auto [it, made] = counts_.try_emplace(key);
        Window& w = it->second;
        if (made || w.start != window) {
            w = {window, 0};
            begun_.emplace_back(window, key);
        }
        if (w.count >= per_minute) return false;
        ++w.count;
        return true;
    }

    // Takes back one counted for `key` in the minute of `now`, if that
    // minute is still its window.
    void take_back(const std::string& key, Seconds now) {
        auto it = counts_.find(key);
        if (it != counts_.end() && it->second.start == now - now % 60 && it->second.count > 0) --it->second.count;
    }

    std::size_t keys() const { return counts_.size(); }

private:
    struct Window {
        Seconds start = 0;
        long count = 0;
    };
    std::unordered_map<std::string, Window> counts_;
    std::deque<std::pair<Seconds, std::string>> begun_;  // each key's window, in the order they began
};

}  // namespace quorl::service
