// In-process play costs, each beside its baseline in the same run:
// - input: 4 KiB chunks of a synthetic live stream through
//   CPlayStream::InputStreamData (front, player, wrapper, plugin) into the
//   stand-in player library, against the same chunks handed to the library's
//   Vornex_InputData on a port of its own (target: at least 0.90 of its
//   throughput);
// - draw: a frame of 50 overlay shapes through the player's draw callback
//   (copy under the store's lock, then draw) against DrawSharpList of the same
//   parsed list on the same context (target: at most 1.2x its time).
// The ratios are printed at the end: the input's from the medians of the
// run, the draw's also from interleaved rounds (a frame takes tens of
// milliseconds of text layout, so a slow spell of a shared machine that falls
// on one side's repetitions alone moved the medians' ratio from 0.7 to 1.4
// between runs; alternating rounds give both sides the same spells).
//
// Run from the build folder: bin/vidra_inprocess_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gdi/WinGdi.h"
#include "inprocess/PlayNoProcessStream.h"
#include "media/SyntheticMedia.h"
#include "overlay/SharpDrawing.h"
#include "overlay/SharpParser.h"
#include "plugins/VornexFunctionCatalog.h"
#include "support/BinDirDefault.h"
#include "support/InterleavedBest.h"
#include "support/RunOnRig.h"
#include "vidra/Vidra.h"

namespace {

constexpr std::size_t kChunk = 4096;
constexpr std::size_t kChunksPerIteration = 512;
constexpr DWORD kPoolSize = 8u << 20;

struct Rig {
    std::vector<std::uint8_t> vecStream;  // header, then frames
    std::vector<std::uint8_t> vecHead;
    VIDRA::CPlayStream* pStream = nullptr;
    LONG nPort = -1;
    std::vector<std::string> vecTexts;
    std::vector<VIDRA::SharpInfo> vecParsed;
    VIDRA::CPlayNoProcessStream* pPlayer = nullptr;
    HDC hdc = nullptr;

    Rig() {
        VIDRA::VidraInit(VIDRA::VERSION_2);
        kmedia::MediaSpec spec;
        spec.uFrameCount = 2000;
        spec.uPayloadSize = 2048;
        vecStream = kmedia::MakeStream(spec);
        vecHead.assign(vecStream.begin(), vecStream.begin() + kmedia::kHeaderSize);
        pStream = new VIDRA::CPlayStream(nullptr, true);
        VIDRA::PlayStreamParam param;
        param.iProcessMode = 3;
        param.enumType = 0;
        param.head_data = vecHead.data();
        param.head_data_size = static_cast<std::uint32_t>(vecHead.size());
        param.decodebuffer_size = kPoolSize;
        pStream->StartPlayStream(param);
        if (Orv_Vornex_GetPort(&nPort)) {
            Orv_Vornex_OpenStream(nPort, vecHead.data(), static_cast<DWORD>(vecHead.size()), kPoolSize);
            Orv_Vornex_Play(nPort, nullptr);
        }
        for (int i = 0; i < 50; ++i) {
            const int x = 40 + (i * 37) % 1600;
            const int y = 30 + (i * 53) % 900;
            const int type = i % 10;
            std::string text = "<sharp><type>" + std::to_string(type) + "</type><solid>1</solid><color>" +
                               std::to_string(0x0000FF << (i % 3 * 8)) + "</color><point>" + std::to_string(x) + "," +
                               std::to_string(y) + ";" + std::to_string(x + 220) + "," + std::to_string(y + 120) +
                               (type == 2 ? ";" + std::to_string(x + 40) + "," + std::to_string(y + 160) : "") +
                               "</point>";
            if (type >= 4 && type <= 6) text += "<row>1080</row><column>1920</column>";
            if (type >= 7) text += std::string("<text>") + (i % 2 ? "Gate 3" : "\xe5\x8c\x97\xe9\x97\xa8") + "</text>";
            text += "</sharp>";
            vecTexts.push_back(text);
        }
        pPlayer = new VIDRA::CPlayNoProcessStream(nullptr, true);
        for (const std::string& t : vecTexts) {
            int iId = 0;
            pPlayer->DrawGraph(0, iId, t);
            vecParsed.push_back(VIDRA::ParseSharpText(t, VIDRA::SharpParseForm::kInProcess));
        }
        hdc = CreateMemoryDC(1920, 1080);
    }
    ~Rig() {
        DeleteDC(hdc);
        delete pPlayer;
        pStream->Stop();
        delete pStream;
        if (nPort >= 0) {
            Orv_Vornex_Stop(nPort);
            Orv_Vornex_CloseStream(nPort);
            Orv_Vornex_FreePort(nPort);
        }
        VIDRA::VidraUninit();
    }
};

Rig* g_pRig = nullptr;

// Pushes one iteration's chunks (wrapping round the frames) and times only
// the pushes; the buffer is emptied outside the timing.
template <typename Push, typename Reset>
void RunInput(benchmark::State& state, Push push, Reset reset) {
    const std::size_t uBody = g_pRig->vecStream.size() - kmedia::kHeaderSize;
    std::size_t uPos = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < kChunksPerIteration; ++i) {
            if (uPos + kChunk > uBody) uPos = 0;
            if (!push(g_pRig->vecStream.data() + kmedia::kHeaderSize + uPos)) {
                state.SkipWithError("the library refused a chunk");
                return;
            }
            uPos += kChunk;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        reset();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk * kChunksPerIteration));
}

void BM_LibraryInputData(benchmark::State& state) {
    RunInput(
        state,
        [](std::uint8_t* p) { return Orv_Vornex_InputData(g_pRig->nPort, p, static_cast<DWORD>(kChunk)) != 0; },
        [] { Orv_Vornex_ResetSourceBuffer(g_pRig->nPort); });
}

void BM_InProcessInputStreamData(benchmark::State& state) {
    RunInput(
        state,
        [](std::uint8_t* p) {
            return g_pRig->pStream->InputStreamData(p, static_cast<unsigned int>(kChunk)) ==
                   static_cast<VIDRA::InputStreamResult>(0);
        },
        [] { g_pRig->pStream->ClearBuf(0); });
}

void BM_DrawSharpList(benchmark::State& state) {
    for (auto _ : state) VIDRA::DrawSharpList(g_pRig->hdc, g_pRig->vecParsed, VIDRA::SharpDrawForm::kInProcess);
}

void BM_DrawCallBack(benchmark::State& state) {
    for (auto _ : state) VIDRA::CPlayNoProcessStream::DrawCallBackFun0(g_pRig->hdc, g_pRig->pPlayer);
}

// The ratio of each step to its baseline, from the medians of the run.
void PrintRatios(vidrabench::MedianReporter::Medians& medians) {
    const double dOurs = medians["BM_InProcessInputStreamData"];
    const double dLib = medians["BM_LibraryInputData"];
    if (dOurs > 0 && dLib > 0)
        std::printf("in-process input %.1f MiB/s, library input %.1f MiB/s: ratio %.2f (target >= 0.90)\n",
                    dOurs / (1 << 20), dLib / (1 << 20), dOurs / dLib);
    const double dCallback = medians["BM_DrawCallBack"];
    const double dList = medians["BM_DrawSharpList"];
    if (dCallback > 0 && dList > 0)
        std::printf("draw callback %.3f ms, DrawSharpList %.3f ms: ratio %.2f (target <= 1.20)\n", dCallback / 1e6,
                    dList / 1e6, dCallback / dList);
    constexpr int kDrawRounds = 7;
    vidrabench::PrintInterleavedHead(kDrawRounds);
    vidrabench::PrintInterleavedRow("draw",
                                    vidrabench::InterleavedBest(
                                        [] {
                                            VIDRA::CPlayNoProcessStream::DrawCallBackFun0(g_pRig->hdc, g_pRig->pPlayer);
                                            return 0.0;
                                        },
                                        [] {
                                            VIDRA::DrawSharpList(g_pRig->hdc, g_pRig->vecParsed,
                                                                 VIDRA::SharpDrawForm::kInProcess);
                                            return 0.0;
                                        },
                                        1, kDrawRounds),
                                    "<=1.2");
}

}  // namespace

BENCHMARK(BM_LibraryInputData)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InProcessInputStreamData)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawSharpList)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawCallBack)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return vidrabench::RunOnRig(argc, argv, &g_pRig, &PrintRatios); }
