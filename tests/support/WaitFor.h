// WaitFor.h — test helper: wait on a condition with a deadline, never a bare sleep.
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

}  // namespace vidratest
