// InterleavedBest.h — times our step against its baseline in alternating
// rounds, so that a slow spell of the shared machine falls on both alike.
//
// Single-threaded: called from a bench program's main after the library's
// own benchmarks have run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace vidrabench {

// Best time (ns) per call of each over `rounds` alternating rounds of `n`
// calls: {ours, base}.
inline std::pair<double, double> InterleavedBest(double (*ours)(), double (*base)(), int n, int rounds) {
    using Clock = std::chrono::steady_clock;
    double best[2] = {1e300, 1e300};
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(k == 0 ? ours() : base());
            best[k] = std::min(best[k], std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / n);
        }
    }
    return {best[0], best[1]};
}

}  // namespace vidrabench
