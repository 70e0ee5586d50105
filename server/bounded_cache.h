// A cache of shared values with a cap on their count and on their bytes
// together: past either, the least recently used go first. Safe to share
// between threads.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace quorl::service {

template <class V>
class BoundedCache {
public:
    using Ptr = std::shared_ptr<const V>;
    BoundedCache(std::size_t max_count, std::size_t max_bytes) : max_count_(max_count), max_bytes_(max_bytes) {}

    Ptr find(const std::string& key) {
        std::lock_guard lock(mutex_);
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);  // the most recent first
        return it->second->value;
    }

    // Keeps `value` under `key`, counting its `bytes` and the key's against
    // the cap (one too large for the cap alone is not kept).
    void put(const std::string& key, Ptr value, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        if (auto it = index_.find(key); it != index_.end()) drop(it->second);
        bytes += key.size();
        if (bytes > max_bytes_ || max_count_ == 0) return;
        order_.push_front({key, std::move(value), bytes});
        bytes_ += bytes;
        index_[key] = order_.begin();
        while (index_.size() > max_count_ || bytes_ > max_bytes_) drop(std::prev(order_.end()));
    }

    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return index_.size();
    }
    std::size_t bytes() const {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

private:
    struct Entry {
        std::string key;
        Ptr value;
        std::size_t bytes;
    };
    void drop(typename std::list<Entry>::iterator it) {
        bytes_ -= it->bytes;
        index_.erase(it->key);
        order_.erase(it);
    }

    const std::size_t max_count_, max_bytes_;
    mutable std::mutex mutex_;
    std::list<Entry> order_;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

}  // namespace quorl::service
