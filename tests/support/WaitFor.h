// WaitFor.h — test helpers: wait on a condition with a deadline, never a bare
// sleep, and check that one stays false over a window.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace vidratest {

// Polls `cond` every millisecond until it is true or `timeout` has passed.
inline bool WaitFor(const std::function<bool()>& cond,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline) return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An absence check: true when `cond` stayed false for the whole `window` (a
// wrong behaviour would have shown within it).
inline bool StaysFalse(const std::function<bool()>& cond, std::chrono::milliseconds window) {
    return !WaitFor(cond, window);
}

}  // namespace vidratest
