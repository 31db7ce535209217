// Round trip of one small request (TransRequestNeedReply: write, read, reply
// intake, wake-up) against the simulated decode process Mediahost.exe, and,
// for comparison, against an in-process echo end of the pipe.
//
// Run from the build folder: bin/vidra_sender_bench (VIDRA_BIN_DIR defaults
// to the program's own folder).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include "dpclient/ReceiveMessageFromDP.h"
#include "dpclient/SendMessageToDP.h"
#include "dpclient_sender/FakePeer.h"
#include "olog/OLog.h"
#include "support/BinDirDefault.h"
#include "support/MediahostDriver.h"
#include "support/PipeDir.h"

namespace {

const std::string kRequest = "<request><event>stop</event><resource_id>1</resource_id></request>";

std::string PipeName(const char* szTag) {
    return std::string("\\\\.\\pipe\\") + szTag + ".bench." + std::to_string(static_cast<long>(::getpid()));
}

void BM_RoundTripMediahost(benchmark::State& state) {
    vidratest::ScopedPipeDir dir;
    vidratest::MediahostDriver driver;
    const std::string strCtod = PipeName("orv.ctod"), strDtoc = PipeName("orv.dtoc");
    VIDRA::CSendMessageToDP sender(strCtod);
    VIDRA::CReceiveMessageFromDP receiver(strDtoc, 0);
    auto sent = std::async(std::launch::async, [&] { return sender.Connect(); });
    auto received = std::async(std::launch::async, [&] { return receiver.Connect(); });
    if (driver.Launch(vidratest::MediahostDriver::PeerPath(), strCtod, strDtoc, ::getpid()) <= 0 || !sent.get() ||
        !received.get()) {
        state.SkipWithError("Mediahost.exe did not start (set VIDRA_BIN_DIR)");
        return;
    }
    receiver.PostRead();
    for (auto _ : state) {
        if (!sender.TransRequestNeedReply(kRequest, 1)) state.SkipWithError("no reply");
    }
}

void BM_RoundTripEcho(benchmark::State& state) {
    vidratest::ScopedPipeDir dir;
    const std::string strCtod = PipeName("orv.ctod.echo");
    VIDRA::CSendMessageToDP sender(strCtod);
    vidratest::FakeResponder peer;
    auto sent = std::async(std::launch::async, [&] { return sender.Connect(); });
    if (!peer.Start(strCtod, vidratest::FakeResponder::EchoOk) || !sent.get()) {
        state.SkipWithError("echo end did not connect");
        return;
    }
    for (auto _ : state) {
        if (!sender.TransRequestNeedReply(kRequest, 1)) state.SkipWithError("no reply");
    }
}

}  // namespace

BENCHMARK(BM_RoundTripMediahost)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RoundTripEcho)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    vidratest::DefaultBinDirToProgramFolder(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
