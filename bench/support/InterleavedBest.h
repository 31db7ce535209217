// InterleavedBest.h — times our step against its baseline in alternating
// rounds, so that a slow spell of the shared machine falls on both alike.
//
// Single-threaded: called from a bench program's main after the library's
// own benchmarks have run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// The table of the interleaved results: its head, then one row per step with
// its target ratio (e.g. "<=1.5").
inline void PrintInterleavedHead(int rounds) {
    std::printf("\nInterleaved, best of %d rounds each:\n%-8s %14s %14s %10s %8s\n", rounds, "step", "ours ns",
                "baseline ns", "ratio", "target");
}
inline void PrintInterleavedRow(const char* szStep, const std::pair<double, double>& best, const char* szTarget) {
    std::printf("%-8s %14.0f %14.0f %10.2f %8s\n", szStep, best.first, best.second, best.first / best.second, szTarget);
}

}  // namespace vidrabench
