// RunOnRig.h — the main of a bench program whose benchmarks reach their rig
// (the player, the peers, the data) through a global pointer: the rig is made
// after the flags are read, lives while the benchmarks run and ends before
// the program does; the medians then give the program's ratios.
//
// Single-threaded: called once, from main.
#pragma once

#include <benchmark/benchmark.h>

#include "support/BinDirDefault.h"
#include "support/MedianReporter.h"

namespace vidrabench {

template <class Rig>
int RunOnRig(int argc, char** argv, Rig** ppRig, MedianReporter::PrintRatios pfnPrint) {
    vidratest::DefaultBinDirToProgramFolder(argv[0]);
    benchmark::Initialize(&argc, argv);
    Rig rig;
    *ppRig = &rig;
    MedianReporter reporter(pfnPrint);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    *ppRig = nullptr;
    benchmark::Shutdown();
    return 0;
}

}  // namespace vidrabench
