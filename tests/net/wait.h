// Pumping the fetcher from a test as the shell does between frames.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "platform/desktop/http_fetch.h"

namespace quorl::test {

inline bool pump_until(Fetcher& f, const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        f.pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// One request, waited for; nothing when it never came back.
inline std::optional<FetchResult> fetch_once(Fetcher& f, FetchRequest r) {
    std::optional<FetchResult> got;
    r.done = [&](FetchResult& res) { got = std::move(res); };
    f.submit(std::move(r));
    pump_until(f, [&] { return got.has_value(); });
    return got;
}

}  // namespace quorl::test
