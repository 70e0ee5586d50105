// One thread waits for another's word, woken alone.
#pragma once

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace quorl::service {

// One thread waits for another's word. A group is often committed within
// microseconds, so the waiter spins briefly before it sleeps in the kernel;
// it never calls sched_yield, which many waiting threads turn into a storm
// of context switches (as libstdc++'s semaphore does).
class Signal {
public:
    void post() {
        if (state_.exchange(kPosted) == kSleeping)
            syscall(SYS_futex, &state_, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
    void wait() {
        for (int i = 0; i < 64; ++i) {
            if (state_.load() == kPosted) return state_.store(kEmpty);
            relax();
        }
        for (;;) {
            int seen = state_.load();
            if (seen == kPosted) return state_.store(kEmpty);
            if (seen == kEmpty && !state_.compare_exchange_weak(seen, kSleeping)) continue;
            syscall(SYS_futex, &state_, FUTEX_WAIT_PRIVATE, kSleeping, nullptr, nullptr, 0);
        }
    }

private:
    static void relax() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    static constexpr int kEmpty = 0, kPosted = 1, kSleeping = 2;
    std::atomic<int> state_{kEmpty};
};

}  // namespace quorl::service
