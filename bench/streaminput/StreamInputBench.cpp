// Throughput of the stream input of a decode-process player: 64 KiB chunks
// through CPlayORVRealStream::InputStreamData to the simulated decode process
// Mediahost.exe, against a raw socket writer that sends the same framed
// chunks to the same decode process on a resource of its own. Each iteration
// pushes 16 MiB and waits until the decode process has counted every byte;
// the ratio of the two throughputs is printed at the end (target: at least
// 0.70).
//
// Run from the build folder: bin/vidra_streaminput_bench (VIDRA_BIN_DIR
// defaults to the program's own folder).
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "base/PipeFraming.h"
#include "core/CallBackManager.h"
#include "dpclient/DecodeProcessTimings.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpplayers/PlayORVRealStream.h"
#include "support/BinDirDefault.h"
#include "support/RunOnRig.h"
#include "support/MediahostDriver.h"
#include "support/PipeDir.h"
#include "support/RawSocket.h"
#include "support/WaitFor.h"

namespace {

using namespace VIDRA;

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kChunksPerIteration = 256;

// The decode process and the two writers, set up once.
struct Rig {
    vidratest::ScopedPipeDir pipes;
    vidratest::MediahostDriver peer;
    std::unique_ptr<CPlayORVRealStream> pPlayer;
    std::uint32_t idPlayer = 0;
    int iRawFd = -1;
    std::uint32_t idRaw = 0;
    std::string strChunk = std::string(kChunk, 'v');
    std::string strError;

    Rig() {
        peer.ExportControlDir();
        CCallBackManager::Instance().Init();
        COrvDecodeProcessMgr& mgr = COrvDecodeProcessMgr::Instance();
        mgr.Init(vidratest::MediahostDriver::BinDir(), VERSION_0);
        if (!vidratest::WaitFor([&] { return mgr.IsConnected() && mgr.IsSendPipeConnected(); })) {
            strError = "Mediahost.exe did not start (set VIDRA_BIN_DIR)";
            return;
        }
        pPlayer.reset(new CPlayORVRealStream(nullptr, true));
        ORVStreamPlayParam param;
        if (!pPlayer->Play(param)) {
            strError = "the player did not start";
            return;
        }
        idPlayer = static_cast<std::uint32_t>(pPlayer->m_idResource.load());
        // The raw writer: a resource whose outgoing pipe this program serves itself.
        const std::string strPipe = "\\\\.\\pipe\\7391.123.456.raw" + std::to_string(::getpid());
        const std::string strPath = Base::PipeFraming::SocketPathForPipe(strPipe);
        const int iListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", strPath.c_str());
        ::unlink(strPath.c_str());
        if (::bind(iListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(iListen, 1) != 0) {
            strError = "cannot serve the raw pipe";
            return;
        }
        std::string strIn;
        static int s_iRawOwner = 0;
        idRaw = mgr.ApplyResource(reinterpret_cast<CPlayStreamBase*>(&s_iRawOwner), strPipe, strIn, 2);
        iRawFd = ::accept4(iListen, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(iListen);
        ::unlink(strPath.c_str());
        if (idRaw == 0xFFFFFFFFu || iRawFd < 0) strError = "the raw resource was not granted";
    }
    ~Rig() {
        if (iRawFd >= 0) ::close(iRawFd);
        pPlayer.reset();
        COrvDecodeProcessMgr::Instance().UnInit();
        CCallBackManager::Instance().UnInit();
    }
    std::uint64_t PeerBytes(std::uint32_t id) {
        vidratest::PeerStreamStats stats;
        return peer.Stats("orv", id, stats) ? stats.uBytes : 0;
    }
    bool WaitCounted(std::uint32_t id, std::uint64_t uTotal) {
        return vidratest::WaitFor([&] { return PeerBytes(id) >= uTotal; }, std::chrono::milliseconds(30000));
    }
};

Rig* g_pRig = nullptr;

template <typename Push>
void Run(benchmark::State& state, std::uint32_t id, Push push) {
    if (!g_pRig->strError.empty()) {
        state.SkipWithError(g_pRig->strError.c_str());
        return;
    }
    for (auto _ : state) {
        const std::uint64_t uTarget = g_pRig->PeerBytes(id) + kChunk * kChunksPerIteration;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < kChunksPerIteration; ++i) {
            if (!push()) {
                state.SkipWithError("a write failed");
                return;
            }
        }
        if (!g_pRig->WaitCounted(id, uTarget)) {
            state.SkipWithError("the decode process did not count every byte");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChunk * kChunksPerIteration));
}

void BM_PlayerInputStreamData(benchmark::State& state) {
    Run(state, g_pRig->idPlayer, [] {
        std::string& chunk = g_pRig->strChunk;
        return g_pRig->pPlayer->InputStreamData(reinterpret_cast<unsigned char*>(&chunk[0]),
                                                static_cast<unsigned int>(chunk.size())) == INPUT_STREAM_ACCEPTED;
    });
}

void BM_RawSocketWriter(benchmark::State& state) {
    Run(state, g_pRig->idRaw, [] {
        unsigned char hdr[Base::PipeFraming::kStreamHeaderBytes];
        Base::PipeFraming::EncodeStreamHeader(hdr, 2, kChunk);
        return vidratest::WriteAll(g_pRig->iRawFd, hdr, sizeof(hdr)) &&
               vidratest::WriteAll(g_pRig->iRawFd, g_pRig->strChunk.data(), kChunk);
    });
}

// The ratio of each step to its baseline, from the medians of the run.
void PrintRatios(vidrabench::MedianReporter::Medians& medians) {
    const double dPlayer = medians["BM_PlayerInputStreamData"];
    const double dRaw = medians["BM_RawSocketWriter"];
    if (dPlayer > 0 && dRaw > 0) {
        std::printf("InputStreamData %.1f MiB/s, raw socket writer %.1f MiB/s: ratio %.2f (target >= 0.70)\n",
                    dPlayer / (1 << 20), dRaw / (1 << 20), dPlayer / dRaw);
    }
}

}  // namespace

BENCHMARK(BM_RawSocketWriter)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlayerInputStreamData)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return vidrabench::RunOnRig(argc, argv, &g_pRig, &PrintRatios); }
