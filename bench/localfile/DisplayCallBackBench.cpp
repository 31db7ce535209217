// The display callback of the record-file player runs for every shown frame
// on the player library's display thread. Its work, with no notice or
// snapshot due, is one lookup in the process-wide port map under its mutex,
// the in-flight count raised and lowered, and a few flag tests. This measures
// CPlayORVLocalFile::DisplayCBFun for a playing player of the stand-in
// library against that bare lookup (a map of the same size, a mutex, the
// count) and prints the ratio of their times per frame (target: at most 3).
//
// Run from the build folder: bin/vidra_localfile_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "localfile/PlayORVLocalFile.h"
#include "media/SyntheticMedia.h"
#include "plugins/OrvDllLoader.h"
#include "support/MedianReporter.h"

namespace {

using VIDRA::CPlayORVLocalFile;

constexpr int kPlayers = 8;

struct Rig {
    std::vector<std::unique_ptr<CPlayORVLocalFile>> vecPlayers;
    std::string strFile;
    bool bReady = false;

    Rig() {
        if (!ORV_Dll_Loader::loadDll()) return;
        kmedia::MediaSpec spec;
        spec.uFrameCount = 25;
        strFile = "/tmp/vidra_localfile_bench_" + std::to_string(getpid()) + ".rec";
        if (!kmedia::WriteRecordFile(spec, strFile)) return;
        for (int i = 0; i < kPlayers; ++i) vecPlayers.push_back(std::make_unique<CPlayORVLocalFile>(nullptr));
        CPlayORVLocalFile& player = *vecPlayers[kPlayers / 2];
        bReady = player.StartPlayFile(strFile, nullptr, false, 0, "", "128", false, 0, 0, 0);
        // The callback's own first-frame line is written once, outside the measurement.
        player.SetPlayReady(true);
    }
    ~Rig() {
        vecPlayers.clear();
        std::remove(strFile.c_str());
        ORV_Dll_Loader::unloadDll();
    }
    LONG Port() const { return static_cast<LONG>(vecPlayers[kPlayers / 2]->iPlayHandle.load()); }
};
Rig* g_pRig = nullptr;

void BM_DisplayCallBack(benchmark::State& state) {
    if (!g_pRig->bReady) {
        state.SkipWithError("no playing player on the stand-in library");
        return;
    }
    const LONG nPort = g_pRig->Port();
    char abyFrame[64] = {};
    for (auto _ : state) CPlayORVLocalFile::DisplayCBFun(nPort, abyFrame, sizeof(abyFrame), 160, 120, 40, 1, 0);
}

// The least any display callback of this design does: find the player of
// the port under the map's mutex and count the call in and out.
void BM_BareLookup(benchmark::State& state) {
    struct Entry {
        int iInFlight = 0;
    };
    std::map<std::int32_t, Entry*> mapPorts;
    std::vector<Entry> vecEntries(kPlayers);
    for (int i = 0; i < kPlayers; ++i) mapPorts[i] = &vecEntries[i];
    std::mutex mtxPorts;
    const std::int32_t iPort = kPlayers / 2;
    for (auto _ : state) {
        Entry* pEntry = nullptr;
        {
            std::lock_guard<std::mutex> lock(mtxPorts);
            auto it = mapPorts.find(iPort);
            if (it == mapPorts.end()) continue;
            pEntry = it->second;
            ++pEntry->iInFlight;
        }
        benchmark::DoNotOptimize(pEntry);
        {
            std::lock_guard<std::mutex> lock(mtxPorts);
            --pEntry->iInFlight;
        }
    }
}

// The ratio of each step to its baseline, from the medians of the run.
void PrintRatios(vidrabench::MedianReporter::Medians& medians) {
    const double dCallBack = medians["BM_DisplayCallBack"];
    const double dBare = medians["BM_BareLookup"];
    if (dCallBack > 0 && dBare > 0)
        std::printf("display callback %.1f ns, bare lookup %.1f ns per frame: ratio %.2f (target <= 3)\n",
                    dCallBack, dBare, dCallBack / dBare);
}

}  // namespace

BENCHMARK(BM_BareLookup)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DisplayCallBack)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    vidrabench::MedianReporter reporter(&PrintRatios);
    {
        // The players end (and the library is unloaded) before the benchmark library shuts down.
        Rig rig;
        g_pRig = &rig;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_pRig = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
