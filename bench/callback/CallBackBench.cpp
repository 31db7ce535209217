// Play-state delivery: the latency from a push to the client's OnPlayState on
// an idle manager, and the throughput of one delivery thread.
//
//   build/bin/vidra_callback_bench
// Latency is reported as the counters p50_us and p99_us (per message); the
// throughput benchmark reports items_per_second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/CallBackManager.h"
#include "core/PlayStreamBase.h"

namespace {

using namespace VIDRA;
using Clock = std::chrono::steady_clock;

// A stream player that implements nothing: only its callback matters here.
#define VIDRA_BENCH_SLOT(slot, impl, ret, name, params, args, ...) VIDRA_BENCH_SLOT_##impl(ret, name, params, args)
#define VIDRA_BENCH_SLOT_DEFAULT(ret, name, params, args)
#define VIDRA_BENCH_SLOT_BASE(ret, name, params, args)
#define VIDRA_BENCH_SLOT_READ(ret, name, params, args)
#define VIDRA_BENCH_SLOT_FRONT(ret, name, params, args)
#define VIDRA_BENCH_SLOT_PURE(ret, name, params, args) \
    ret name params override {                         \
        ::VIDRA::IgnoreSlotArgs args;                  \
        return ::VIDRA::SlotDefault<ret>();            \
    }
class CIdlePlayer : public CPlayStreamBase {
public:
    explicit CIdlePlayer(CPlayStateCallBack* pCallBack) : CPlayStreamBase(pCallBack, true) {}
    VIDRA_PLAY_STREAM_CATALOG(VIDRA_BENCH_SLOT)
};

class CTimingCallBack : public CPlayStateCallBack {
public:
    void OnPlayState(std::int32_t, std::int32_t, std::string) override {
        m_llLastNs.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        m_uCount.fetch_add(1, std::memory_order_release);
    }
    std::atomic<std::int64_t> m_llLastNs{0};
    std::atomic<std::uint64_t> m_uCount{0};
};

void WaitCount(const CTimingCallBack& callBack, std::uint64_t uTarget) {
    while (callBack.m_uCount.load(std::memory_order_acquire) < uTarget) std::this_thread::yield();
}

CallBackMessage Message(std::uint32_t uId) {
    CallBackMessage msg;
    msg.enumPlay = PLAY_KIND_STREAM;
    msg.enumStreamState = STREAM_STATE_SNAPSHOT_TAKEN;
    msg.picPath = "D:\\snap\\picture.jpg";
    msg.idResource = uId;
    return msg;
}

void BM_PushToOnPlayStateLatency(benchmark::State& state) {
    CCallBackManager::Instance().Init();
    CTimingCallBack callBack;
    CIdlePlayer player(&callBack);
    std::vector<double> vecUs;
    std::uint64_t uDelivered = 0;
    for (auto _ : state) {
        const std::int64_t llStart = Clock::now().time_since_epoch().count();
        CCallBackManager::Instance().PushCallBackMessage(Message(1), &player);
        WaitCount(callBack, ++uDelivered);
        vecUs.push_back(static_cast<double>(callBack.m_llLastNs.load() - llStart) / 1000.0);
        // Let the delivery thread go back to its wait: the manager is idle at the next push.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.ResumeTiming();
    }
    CCallBackManager::Instance().UnInit();
    std::sort(vecUs.begin(), vecUs.end());
    if (!vecUs.empty()) {
        state.counters["p50_us"] = vecUs[vecUs.size() / 2];
        state.counters["p99_us"] = vecUs[std::min(vecUs.size() - 1, vecUs.size() * 99 / 100)];
        state.counters["max_us"] = vecUs.back();
    }
}
BENCHMARK(BM_PushToOnPlayStateLatency)->Iterations(5000)->UseRealTime();

// One producer pushes a batch of distinct messages while the first delivery
// thread delivers them; an iteration ends when the last one has arrived.
void BM_DeliveryThroughput(benchmark::State& state) {
    const std::uint32_t uBatch = static_cast<std::uint32_t>(state.range(0));
    CCallBackManager::Instance().Init();
    CTimingCallBack callBack;
    CIdlePlayer player(&callBack);
    std::uint64_t uDelivered = 0;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < uBatch; ++i) CCallBackManager::Instance().PushCallBackMessage(Message(i), &player);
        uDelivered += uBatch;
        WaitCount(callBack, uDelivered);
    }
    CCallBackManager::Instance().UnInit();
    state.SetItemsProcessed(static_cast<std::int64_t>(uDelivered));
}
BENCHMARK(BM_DeliveryThroughput)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
