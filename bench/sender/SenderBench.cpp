// Round trip of one small request (TransRequestNeedReply: write, read, reply
// intake, wake-up) against the simulated decode process Mediahost.exe, and,
// for comparison, against an in-process echo end of the pipe. After the
// benchmarks, the two are timed in alternating rounds and the ratio is
// printed beside its goal (at most 1.1).
//
// Where the time went: the request pipe watches for the peer's close between
// requests (WatchForBreak), on the pipe's reader thread, which sat in a poll
// of the connection. It asked for readable bytes too, so every reply woke
// that thread as well as the requesting one: it peeked, took the pipe's lock
// (against the requesting thread, which held it to deliver the reply), found
// a read under way, and went back to wait; the end of the exchange woke it
// again to poll once more. perf showed the round trip dominated by those
// scheduler switches and futex waits (about 5 futex calls per request under
// strace), on both peers alike: medians 376 us against Mediahost, 351 us
// against the echo end (load average 10). The watch now asks for the peer's
// close only (POLLRDHUP; hang-up and errors come regardless): a reply wakes
// the requesting thread alone, and the watcher stays in its poll across the
// exchange (futex calls per request: about 0.01). A read handed over to the
// reader thread after the short inline wait wakes the watcher with an eventfd
// of its own; a close, with or without bytes left unread, is noticed as
// before. Medians then 33 us and 26 us in a run at the same load.
//
// Since that cost was common to both, removing it raised the ratio (from
// about 1.07 to 1.12-1.3, by load): what remains between the two is the
// peer's own work, which the echo end skips; the library's side of the
// exchange is the same code with the same system calls for both (one
// non-waiting drain read, one write, the reply's reads and one poll). Under
// perf, Mediahost.exe takes 54% of the samples of its run, mostly in the
// kernel: per request it journals the request and the reply (two writes, two
// getpid), checks that its client lives (kill) and runs in a process of its
// own, so each direction is a wake-up across processes. That is about 7 us of
// the 33 us; the sender has nothing left in its path that the echo
// comparison does not pay too. Interleaved best, load average 6: 91.9 us
// against 82.0 us, 1.12.
//
// Run from the build folder: bin/vidra_sender_bench (VIDRA_BIN_DIR defaults
// to the program's own folder).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include "dpclient/ReceiveMessageFromDP.h"
#include "dpclient/SendMessageToDP.h"
#include "dpclient_sender/FakePeer.h"
#include "olog/OLog.h"
#include "support/BinDirDefault.h"
#include "support/InterleavedBest.h"
#include "support/MediahostDriver.h"
#include "support/PipeDir.h"

namespace {

const std::string kRequest = "<request><event>stop</event><resource_id>1</resource_id></request>";

std::string PipeName(const char* szTag) {
    return std::string("\\\\.\\pipe\\") + szTag + ".bench." + std::to_string(static_cast<long>(::getpid()));
}

// The sender connected to the simulated decode process.
struct MediahostRig {
    vidratest::MediahostDriver driver;
    const std::string strCtod = PipeName("orv.ctod"), strDtoc = PipeName("orv.dtoc");
    VIDRA::CSendMessageToDP sender{strCtod};
    VIDRA::CReceiveMessageFromDP receiver{strDtoc, 0};
    bool bReady = false;

    MediahostRig() {
        auto sent = std::async(std::launch::async, [&] { return sender.Connect(); });
        auto received = std::async(std::launch::async, [&] { return receiver.Connect(); });
        const bool bLaunched = driver.Launch(vidratest::MediahostDriver::PeerPath(), strCtod, strDtoc, ::getpid()) > 0;
        bReady = sent.get() && received.get() && bLaunched;
        if (bReady) receiver.PostRead();
    }
};

// The sender connected to an echo end in this process.
struct EchoRig {
    const std::string strCtod = PipeName("orv.ctod.echo");
    VIDRA::CSendMessageToDP sender{strCtod};
    vidratest::FakeResponder peer;
    bool bReady = false;

    EchoRig() {
        auto sent = std::async(std::launch::async, [&] { return sender.Connect(); });
        const bool bStarted = peer.Start(strCtod, vidratest::FakeResponder::EchoOk);
        bReady = sent.get() && bStarted;
    }
};

void BM_RoundTripMediahost(benchmark::State& state) {
    vidratest::ScopedPipeDir dir;
    MediahostRig rig;
    if (!rig.bReady) {
        state.SkipWithError("Mediahost.exe did not start (set VIDRA_BIN_DIR)");
        return;
    }
    for (auto _ : state) {
        if (!rig.sender.TransRequestNeedReply(kRequest, 1)) state.SkipWithError("no reply");
    }
}

void BM_RoundTripEcho(benchmark::State& state) {
    vidratest::ScopedPipeDir dir;
    EchoRig rig;
    if (!rig.bReady) {
        state.SkipWithError("echo end did not connect");
        return;
    }
    for (auto _ : state) {
        if (!rig.sender.TransRequestNeedReply(kRequest, 1)) state.SkipWithError("no reply");
    }
}

// The interleaved rounds call plain functions: these are the rigs they use.
VIDRA::CSendMessageToDP* g_pMediahostSender = nullptr;
VIDRA::CSendMessageToDP* g_pEchoSender = nullptr;

double RoundTripMediahost() { return g_pMediahostSender->TransRequestNeedReply(kRequest, 1) ? 1.0 : 0.0; }
double RoundTripEcho() { return g_pEchoSender->TransRequestNeedReply(kRequest, 1) ? 1.0 : 0.0; }

void PrintInterleaved() {
    vidratest::ScopedPipeDir dir;
    MediahostRig mediahost;
    EchoRig echo;
    if (!mediahost.bReady || !echo.bReady) {
        std::printf("\nInterleaved rounds skipped: a peer did not connect\n");
        return;
    }
    g_pMediahostSender = &mediahost.sender;
    g_pEchoSender = &echo.sender;
    constexpr int kRounds = 15;
    const auto best = vidrabench::InterleavedBest(&RoundTripMediahost, &RoundTripEcho, 2000, kRounds);
    vidrabench::PrintInterleavedHead(kRounds);
    vidrabench::PrintInterleavedRow("request", best, "<=1.1");
    g_pMediahostSender = nullptr;
    g_pEchoSender = nullptr;
}

}  // namespace

BENCHMARK(BM_RoundTripMediahost)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RoundTripEcho)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    vidratest::DefaultBinDirToProgramFolder(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintInterleaved();
    return 0;
}
