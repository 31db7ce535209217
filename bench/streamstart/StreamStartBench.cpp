// Starting many streams at once against the simulated decode processes.
//
//   build/bin/vidra_streamstart_bench [streams] [threads]
//
// The burst: 64 CPlayStream objects (half own-device, half other-vendor live
// streams) started at the same moment from 8 client threads; it reports the
// time until every one of them has received play state 1 (target under 1 s)
// and p50/p99 of one start (StartPlayStream called until its state 1 arrived).
// The baseline, in the same run: the same 64 started one after another from
// one thread. Meanwhile a probe pushes a play-state message every 250 us to an
// idle player of its own and measures push to OnPlayState: the callback
// latency p50 and p99 during the burst (targets: p99 under 200 us, p50 as on
// an idle library) beside the same probe on an idle library. A burst lasts a
// few tens of milliseconds, so it is repeated (kBurstRounds) and the probe's
// samples of all rounds are pooled: enough of them for a p99 that is not just
// the slowest one. Ratios are burst / baseline.
//
// Where the callback latency went: a burst gives the first delivery thread
// only its 64 state-1 messages, so the probe's message never queued behind a
// backlog. Timing the probe's push showed the time in the push itself: the
// notify took 17 us at p50 and milliseconds at p99.9. Pushes notified while
// they held the delivery thread's wake lock, so the woken thread ran straight
// into that lock, blocked, and needed a second wake-up and a second turn on a
// CPU before it could take the message - on a machine as busy as a burst
// makes it, a turn can take milliseconds. A push now takes the wake lock only
// to order itself after the thread's test of its condition and notifies after
// releasing it (no wake-up can be lost: the test either sees the message or
// the wait that follows it is notified). What is left in the tail is not
// the library's work (below).
//
// Before/after on the shared machine (load average 20-23, six interleaved
// pairs): probe p99 during the burst, median of the runs, 3.0 ms -> 0.48 ms
// (range 0.16-4.0 ms -> 0.09-2.9 ms); probe p50 during the burst 11 us ->
// 6.6 us; on the idle library the probe's p50 stays where it was (5-10 us in
// most runs, either way; vidra_callback_bench: 8.0 -> 5.8 us). The goal (p99
// under 200 us) is for a quiet machine.
//
// Where the tail is now (perf sched, at load 5-9 with helpers building
// beside it). A start creates one thread of the library, the reader of its
// incoming data pipe (a stream pipe with a listener reads on a thread of its
// own for the stream's life), and one in its decode process; the callback
// manager creates none (its delivery threads live from Init to UnInit). A
// start and its stop make about 6 wake-ups among the library's threads, 3.9
// towards the decode processes and 4.5 back. The probe's own samples, timed
// with the scheduler's events on one clock (one run, 85 of 2380 samples over
// 200 us): of their 43.5 ms, the delivery thread was woken but not yet
// running for 37.5 ms and running for 3.1 ms; it blocked on no lock, and the
// push itself stayed short (p99 60-115 us, never the larger half of a slow
// sample). 61 of the 85 then ran on a CPU straight after its idle task, for
// 27.9 ms of the wait: the time went into waking an idle virtual CPU (a KVM
// guest whose haltpoll idle driver has a poll window of 0 here, so an idle
// CPU halts at once and waking it goes through the host), not into waiting
// for a CPU that other threads held. 16 ran after a thread of the library,
// this benchmark or a decode process, 6 after a kernel worker. In the bursts
// 9.8 of the 15 CPUs were busy on average (the builds 4.5, the library with
// this benchmark 2.7, of which the probe's spinning is one, the decode
// processes 1.9), 9 to 12 at the slow samples, so an idle CPU was always there
// to wake. The same wake-up is the p50 of 50-70 us at load 5, idle or not,
// where a machine at load 20, whose CPUs seldom halt, gave 6.6 us. With an
// idle-priority spinner on every CPU (none halts) the p50 falls to 6-12 us
// on both sides, but the bursts' p99 grows (0.3-3.2 ms, the idle one 10-120
// us): with every CPU taken, the woken delivery thread waits for a turn
// behind whatever runs (of 88 slow samples, 31 after a thread of this
// process, 24 after the builds' compilers, 17 after a decode process, 8
// after a spinner). That is the wait for a CPU, which a quiet machine does
// not have. The idle probe pays the same wake-up, less often (1.1% of its wake-
// ups over 200 us, against 6.4% in the bursts, whose threads keep CPUs going
// idle and halting). So fewer threads per start would not take the p99 under
// 200 us here: the wake-ups of idle CPUs alone put it over; and fewer than
// one thread per start would take one reader for all data pipes instead of a
// reader per pipe, a new pipe design for at most the 16 samples. Without
// perf, at load 5-9, six runs: p99 in the bursts 291-865 us against 130-2691
// us idle, p50 ratio 0.73-0.94.
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/CallBackManager.h"
#include "core/PlayStreamBase.h"
#include "vidra/Vidra.h"

namespace {

using namespace VIDRA;
using Clock = std::chrono::steady_clock;

double UsSince(Clock::time_point t0, Clock::time_point t1) {
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

double Percentile(std::vector<double> vec, double dShare) {
    if (vec.empty()) return 0;
    std::sort(vec.begin(), vec.end());
    const std::size_t uIndex = std::min(vec.size() - 1, static_cast<std::size_t>(dShare * vec.size()));
    return vec[uIndex];
}

// One stream and the moment its state 1 arrived.
class CStartWatch : public CPlayStateCallBack {
public:
    void OnPlayState(std::int32_t iState, std::int32_t, std::string) override {
        if (iState != 1 || m_bStarted.load()) return;
        m_started = Clock::now();
        m_bStarted = true;
        std::lock_guard<std::mutex> lock(*m_pMutex);
        m_pCond->notify_all();
    }
    std::mutex* m_pMutex = nullptr;
    std::condition_variable* m_pCond = nullptr;
    Clock::time_point m_called;
    Clock::time_point m_started;
    std::atomic<bool> m_bStarted{false};
};

// The probe's player: implements nothing, only its callback matters.
#define VIDRA_PROBE_SLOT(slot, impl, ret, name, params, args, ...) VIDRA_PROBE_SLOT_##impl(ret, name, params, args)
#define VIDRA_PROBE_SLOT_DEFAULT(ret, name, params, args)
#define VIDRA_PROBE_SLOT_BASE(ret, name, params, args)
#define VIDRA_PROBE_SLOT_READ(ret, name, params, args)
#define VIDRA_PROBE_SLOT_FRONT(ret, name, params, args)
#define VIDRA_PROBE_SLOT_PURE(ret, name, params, args) \
    ret name params override {                         \
        ::VIDRA::IgnoreSlotArgs args;                  \
        return ::VIDRA::SlotDefault<ret>();            \
    }
class CProbePlayer : public CPlayStreamBase {
public:
    explicit CProbePlayer(CPlayStateCallBack* pCallBack) : CPlayStreamBase(pCallBack, true) {}
    VIDRA_PLAY_STREAM_CATALOG(VIDRA_PROBE_SLOT)
};

class CProbe : public CPlayStateCallBack {
public:
    void OnPlayState(std::int32_t, std::int32_t, std::string) override {
        const std::int64_t llNow = Clock::now().time_since_epoch().count();
        m_vecUs.push_back(static_cast<double>(llNow - m_llPushedNs.load()) / 1000.0);
        m_bArrived = true;
    }
    // Push, wait for the delivery, 1 ms apart, until bStop.
    void Run(const std::atomic<bool>& bStop) {
        CProbePlayer player(this);
        while (!bStop.load()) {
            CallBackMessage msg;
            msg.enumStreamState = STREAM_STATE_SNAPSHOT_TAKEN;
            msg.idResource = 0x7FFF0000u;
            m_bArrived = false;
            m_llPushedNs = Clock::now().time_since_epoch().count();
            CCallBackManager::Instance().PushCallBackMessage(msg, &player);
            const auto deadline = Clock::now() + std::chrono::seconds(2);
            while (!m_bArrived.load() && Clock::now() < deadline) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    }
    std::vector<double> m_vecUs;
    std::atomic<std::int64_t> m_llPushedNs{0};
    std::atomic<bool> m_bArrived{false};
};

std::vector<double> ProbeFor(std::chrono::milliseconds span) {
    CProbe probe;
    std::atomic<bool> bStop{false};
    std::thread t([&] { probe.Run(bStop); });
    std::this_thread::sleep_for(span);
    bStop = true;
    t.join();
    return probe.m_vecUs;
}

std::vector<unsigned char> g_head(40, 0);

PlayStreamParam ParamOf(int i) {
    PlayStreamParam param;
    param.strDeviceType = i % 2;  // half own-device, half other-vendor
    param.enumType = 0;
    param.hwnd = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x2000 + i));
    param.head_data = g_head.data();
    param.head_data_size = static_cast<std::uint32_t>(g_head.size());
    param.stLogInfo.iHandle = i;
    return param;
}

struct Round {
    double dAllMs = 0;
    std::vector<double> vecStartMs;
    int iStarted = 0;
};

constexpr int kBurstRounds = 8;

// Starts n streams, from nThreads threads released together (1 thread: one
// after another); waits (at most 20 s) for every state 1.
Round StartStreams(int n, int nThreads) {
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<std::unique_ptr<CStartWatch>> watches;
    std::vector<std::unique_ptr<CPlayStream>> streams;
    for (int i = 0; i < n; ++i) {
        watches.emplace_back(new CStartWatch());
        watches.back()->m_pMutex = &mutex;
        watches.back()->m_pCond = &cond;
        streams.emplace_back(new CPlayStream(watches.back().get(), true));
    }
    std::atomic<int> iReady{0};
    std::atomic<bool> bGo{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < nThreads; ++t) {
        threads.emplace_back([&, t] {
            ++iReady;
            while (!bGo.load()) std::this_thread::yield();
            for (int i = t; i < n; i += nThreads) {
                watches[i]->m_called = Clock::now();
                streams[i]->StartPlayStream(ParamOf(i));
                if (nThreads == 1) {
                    std::unique_lock<std::mutex> lock(mutex);
                    cond.wait_for(lock, std::chrono::seconds(5), [&] { return watches[i]->m_bStarted.load(); });
                }
            }
        });
    }
    while (iReady.load() < nThreads) std::this_thread::yield();
    const Clock::time_point t0 = Clock::now();
    bGo = true;
    auto allStarted = [&] {
        for (const auto& w : watches)
            if (!w->m_bStarted.load()) return false;
        return true;
    };
    {
        std::unique_lock<std::mutex> lock(mutex);
        cond.wait_for(lock, std::chrono::seconds(20), allStarted);
    }
    for (std::thread& t : threads) t.join();
    Round round;
    Clock::time_point tLast = t0;
    for (const auto& w : watches) {
        if (!w->m_bStarted.load()) continue;
        ++round.iStarted;
        round.vecStartMs.push_back(UsSince(w->m_called, w->m_started) / 1000.0);
        tLast = std::max(tLast, w->m_started);
    }
    round.dAllMs = UsSince(t0, tLast) / 1000.0;
    streams.clear();  // gives every decode resource back
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 64;
    const int nThreads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
    std::string strPipes;
    if (::getenv("VIDRA_PIPE_DIR") == nullptr) {
        char szDir[] = "/tmp/vidra-bench-XXXXXX";
        if (::mkdtemp(szDir) != nullptr) {
            strPipes = szDir;
            ::setenv("VIDRA_PIPE_DIR", szDir, 1);
        }
    }
    std::memcpy(g_head.data(), "WZTB", 4);
    VidraInit(VERSION_0);
    // Warm up: a start on each decode process once both are connected.
    Round warm;
    for (int i = 0; i < 50 && warm.iStarted < 2; ++i) {
        warm = StartStreams(2, 1);
        if (warm.iStarted < 2) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (warm.iStarted < 2) {
        std::fprintf(stderr, "the decode processes did not start streams\n");
        VidraUninit();
        return 1;
    }

    const std::vector<double> vecIdleUs = ProbeFor(std::chrono::milliseconds(300));
    const Round baseline = StartStreams(n, 1);

    CProbe probe;
    std::atomic<bool> bStop{false};
    std::thread probeThread([&] { probe.Run(bStop); });
    // The rounds pooled: every start's time and how many started; "all
    // started" is the median round's.
    Round burst;
    std::vector<double> vecAllMs;
    for (int r = 0; r < kBurstRounds; ++r) {
        const Round round = StartStreams(n, nThreads);
        burst.vecStartMs.insert(burst.vecStartMs.end(), round.vecStartMs.begin(), round.vecStartMs.end());
        burst.iStarted = r == 0 ? round.iStarted : std::min(burst.iStarted, round.iStarted);
        vecAllMs.push_back(round.dAllMs);
    }
    burst.dAllMs = Percentile(vecAllMs, 0.5);
    bStop = true;
    probeThread.join();
    VidraUninit();
    if (!strPipes.empty()) std::system(("rm -rf '" + strPipes + "'").c_str());

    const double dBaseP50 = Percentile(baseline.vecStartMs, 0.5), dBaseP99 = Percentile(baseline.vecStartMs, 0.99);
    const double dBurstP50 = Percentile(burst.vecStartMs, 0.5), dBurstP99 = Percentile(burst.vecStartMs, 0.99);
    const double dIdleP99 = Percentile(vecIdleUs, 0.99), dBusyP99 = Percentile(probe.m_vecUs, 0.99);
    const double dIdleP50 = Percentile(vecIdleUs, 0.5), dBusyP50 = Percentile(probe.m_vecUs, 0.5);
    std::printf("streams %d, client threads %d, burst rounds %d; probe samples: burst %zu, idle %zu\n", n, nThreads,
                kBurstRounds, probe.m_vecUs.size(), vecIdleUs.size());
    std::printf("%-34s %10s %10s %10s\n", "", "burst", "baseline", "ratio");
    std::printf("%-34s %10.1f %10.1f %10.2f\n", "all started (ms)", burst.dAllMs, baseline.dAllMs,
                burst.dAllMs / std::max(baseline.dAllMs, 1e-9));
    std::printf("%-34s %10.2f %10.2f %10.2f\n", "one start p50 (ms)", dBurstP50, dBaseP50,
                dBurstP50 / std::max(dBaseP50, 1e-9));
    std::printf("%-34s %10.2f %10.2f %10.2f\n", "one start p99 (ms)", dBurstP99, dBaseP99,
                dBurstP99 / std::max(dBaseP99, 1e-9));
    std::printf("%-34s %10.1f %10.1f %10.2f\n", "callback latency p50 (us)", dBusyP50, dIdleP50,
                dBusyP50 / std::max(dIdleP50, 1e-9));
    std::printf("%-34s %10.1f %10.1f %10.2f\n", "callback latency p99 (us)", dBusyP99, dIdleP99,
                dBusyP99 / std::max(dIdleP99, 1e-9));
    std::printf("started: burst %d of %d (each round), baseline %d of %d; targets: all started < 1000 ms, callback "
                "p99 < 200 us, callback p50 ratio ~1\n",
                burst.iStarted, n, baseline.iStarted, n);
    return burst.iStarted == n && baseline.iStarted == n ? 0 : 1;
}
