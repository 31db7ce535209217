// vidra_snapshot_bench: one 1920x1080 JPEG snapshot through CPlayOrvPlugin's
// SnapShot (mode 0) on the stand-in player library, against encoding the same
// frame with libjpeg-turbo directly (the encoding the library itself does, so
// the difference is what the plugin adds: the buffer, the name, one write).
// At the end an interleaved measurement prints the ratio (ours / baseline)
// beside its goal, at most 1.05.
//
// Where the time goes (callgrind, 50 shots of each; the JPEG is 37 KB): the
// encoding is the same 45.9M instructions a shot on both sides. The stand-in
// library used to copy the shown frame (8.3 MB of BGRA) out of the port
// before encoding it: only 0.9M instructions, but 130K first-level read and
// 130K write misses a shot, more than the whole encoding has (242K), and
// most of the 1.3-1.7x the shots took against the baseline. The port now
// keeps each shown frame in a shared buffer that the next frame replaces
// instead of overwriting, so a picture call encodes the frame where it is:
// 0.3% more instructions and 1% more first-level misses than the baseline.
// The file goes out in one write (the buffered stream wrote 36 KB and then
// the 558-byte rest, after a stat to size its buffer).
//
// Kernel work that the baseline does not do, timed between encodings of the
// frame (whose 8 MB of pixels leave the kernel's caches cold), was about 430
// us a shot at load 36 and 80 us alone: the picture buffer of fresh zeroed
// pages (mapping it and faulting in the pages the JPEG fills, unmapping it),
// the file created, written and closed, and this benchmark's removal of the
// picture before. Two of these are gone:
// - The removal was the benchmark's work inside the measured time (47-85 us
//   a shot); the pictures now stay until the folder is removed at the end.
// - The plugin keeps its picture buffer (CPictureBuffer): after a shot it
//   clears the pages the picture used and gives every page past them back
//   to the kernel, so the next shot finds zeros without a map, faults or an
//   unmap. The same steps alone, between sweeps of 8 MB, at load 8: fresh
//   pages (map 10.4 MB, write 37 KB, unmap) 50 us median (35-42 us best),
//   the kept buffer (write, clear 37 KB, one madvise) 5 us (3.6 us best).
// What is left: creating the file (100-170 us), writing and closing it (80-
// 125 us), and the stand-in library's copies of the picture (its JPEG call
// alone is about 100 us over the baseline); in user space the shot runs
// 0.35% more instructions than the baseline (callgrind). Pairs of runs, old
// and new in turn: at load 5-7 (five pairs) 1.02-1.20, median 1.11, before
// and 1.01-1.06, median 1.05, after; at load 8-9 (eight pairs, a build
// beside them) median 1.12 before and 1.07 after, the file's creation and
// write growing with the file system's traffic. On this virtual machine a
// whole run sometimes lands at twice the encoding time (4.3 or 9 ms) on
// both sides, so the interleaved rounds are 40 (10 before), enough for each
// side to meet a quiet spell.
//
//   vidra_snapshot_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/LibraryPath.h"
#include "kavlo/KavloTest.h"
#include "media/SyntheticMedia.h"
#include "plugins/OrvDllLoader.h"
#include "plugins/PlayOrvPlugin.h"
#include "plugins/VornexFunctionCatalog.h"
#include "support/InterleavedBest.h"

namespace {

struct Fixture {
    CPlayOrvPlugin* pPlugin = nullptr;
    LONG nPort = 0;
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> bgra;  // the frame on display
    std::string strFolder;
    PluginSnapshotParam stParam;
    bool bReady = false;

    Fixture() {
        if (!ORV_Dll_Loader::loadDll()) return;
        kavlotest::KavloTestApi api;
        if (!api.Bind(Base::GetLibraryPath("Vidra.dll", 0) + "/Kavlo.dll")) return;
        Orv_Vornex_GetPort(&nPort);
        Orv_Vornex_FreePort(nPort);
        pPlugin = new CPlayOrvPlugin();
        kmedia::MediaSpec spec;
        spec.uFrameCount = 8;
        spec.uFrameRate = 25;
        spec.uWidth = 1920;
        spec.uHeight = 1080;
        spec.llStartTimeMs = 1700000000000LL;
        spec.uKeyFrameInterval = 4;
        stream = kmedia::MakeStream(spec);
        pPlugin->SetStreamOpenMode(1);
        pPlugin->OpenStream(stream.data(), kmedia::kHeaderSize, 0, "", "");
        api.KavloTest_HoldFrames(nPort, TRUE);
        pPlugin->InputStreamData(stream.data() + kmedia::kHeaderSize,
                                 static_cast<UINT>(stream.size() - kmedia::kHeaderSize));
        pPlugin->Play(nullptr);
        if (api.KavloTest_DeliverFrames(nPort, 1, 10000) != 1) return;

        // The frame's pixels, from the library's own BMP of it (24-bit, bottom up).
        std::vector<BYTE> bmp(1920 * 1080 * 3 + 1024);
        DWORD dwSize = 0;
        if (!Orv_Vornex_GetBMP(nPort, bmp.data(), static_cast<DWORD>(bmp.size()), &dwSize) || dwSize < 54) return;
        const int iRow = (1920 * 3 + 3) & ~3;
        bgra.assign(1920 * 1080 * 4, 0xFF);
        for (int y = 0; y < 1080; ++y) {
            const BYTE* pSrc = bmp.data() + 54 + static_cast<size_t>(1079 - y) * iRow;
            for (int x = 0; x < 1920; ++x)
                std::copy(pSrc + 3 * x, pSrc + 3 * x + 3, bgra.data() + (static_cast<size_t>(y) * 1920 + x) * 4);
        }
        strFolder = "/tmp/vidra_snapshot_bench_" + std::to_string(getpid());
        std::snprintf(stParam.szSavePath, sizeof(stParam.szSavePath), "%s", strFolder.c_str());
        std::snprintf(stParam.szKeyName, sizeof(stParam.szKeyName), "bench");
        bReady = true;
    }
    ~Fixture() {
        if (pPlugin != nullptr) {
            pPlugin->Stop();
            delete pPlugin;
        }
        if (!strFolder.empty()) std::system(("rm -rf '" + strFolder + "'").c_str());
        ORV_Dll_Loader::unloadDll();
    }
};

Fixture& F() {
    static Fixture s_fixture;
    return s_fixture;
}

// The client's result function. Each picture gets a new name; the files
// stay until the folder is removed at the end (a few hundred of 37 KB), so
// that removing them is none of a shot's measured time: it is this
// benchmark's work, not the library's.
void Taken(const char*, unsigned int, PluginSnapshotParam*, void*) {}

double SnapOurs() { return F().pPlugin->SnapShot(&F().stParam, &Taken, nullptr) ? 1.0 : 0.0; }

double EncodeBaseline() {
    tjhandle hCompress = tjInitCompress();
    unsigned char* pJpeg = nullptr;
    unsigned long ulSize = 0;
    tjCompress2(hCompress, F().bgra.data(), 1920, 0, 1080, TJPF_BGRA, &pJpeg, &ulSize, TJSAMP_420, 90, 0);
    tjFree(pJpeg);
    tjDestroy(hCompress);
    return static_cast<double>(ulSize);
}

}  // namespace

// Enough rounds that each side meets a quiet spell of a shared machine.
constexpr int kRounds = 40;

int main(int argc, char** argv) {
    if (!F().bReady) {
        std::fprintf(stderr, "the stand-in player library did not show a 1920x1080 frame\n");
        return 1;
    }
    benchmark::RegisterBenchmark("Snapshot/Vidra_SnapShotMode0Jpeg", [](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(SnapOurs());
    });
    benchmark::RegisterBenchmark("Snapshot/libjpeg_turbo_encode", [](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(EncodeBaseline());
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const std::pair<double, double> snap = vidrabench::InterleavedBest(SnapOurs, EncodeBaseline, 5, kRounds);
    vidrabench::PrintInterleavedHead(kRounds);
    vidrabench::PrintInterleavedRow("snapshot", snap, "<=1.05");
    benchmark::Shutdown();
    return 0;
}
