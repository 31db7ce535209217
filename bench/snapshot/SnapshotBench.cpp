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
// What remains is kernel work that the baseline does not do. Timed between
// encodings of the frame, whose 8 MB of pixels leave the kernel's caches
// cold, it is about 430 us a shot on a machine at load 36 (80 us when the
// same calls run alone in a loop): the picture buffer of fresh zeroed pages
// (mapping it and faulting in the pages the JPEG fills 65 us, unmapping it
// 45 us), the file created (145 us), written and closed (85 us), and this
// benchmark's removal of the picture before (85 us); making sure of the
// folder takes 2 us. That is the 1.05-1.15x measured on a loaded machine; at
// the 80 us of the calls alone it would be 1.02x of a 4.2 ms encoding.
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

// Each picture gets a new name; the file of the one before is removed so the
// folder stays small.
void RemoveFile(const char* szPath, unsigned int, PluginSnapshotParam*, void* pLast) {
    auto* pstrLast = static_cast<std::string*>(pLast);
    if (!pstrLast->empty()) std::remove(pstrLast->c_str());
    *pstrLast = szPath;
    std::replace(pstrLast->begin(), pstrLast->end(), '\\', '/');
}

double SnapOurs() {
    static std::string s_strLast;
    return F().pPlugin->SnapShot(&F().stParam, &RemoveFile, &s_strLast) ? 1.0 : 0.0;
}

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
    const std::pair<double, double> snap = vidrabench::InterleavedBest(SnapOurs, EncodeBaseline, 5, 10);
    vidrabench::PrintInterleavedHead(10);
    vidrabench::PrintInterleavedRow("snapshot", snap, "<=1.05");
    benchmark::Shutdown();
    return 0;
}
