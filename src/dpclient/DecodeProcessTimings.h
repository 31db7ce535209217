// DecodeProcessTimings.h — the time bounds of decode-process start-up,
// supervision and shut-down, in milliseconds.
//
// Each bound defaults to the value the library is designed with; tests shorten
// them so that a suite does not spend seconds in waits that its peers never
// need. They are process-wide atomics, read where they apply; set them before
// the call that reads them. Reset() puts every bound back to its default.
#pragma once

#include <atomic>
#include <cstdint>

// X(name, default): the one list of the bounds.
#define VIDRA_DP_TIMINGS(X)                                                                            \
    X(uLauncherWaitMs, 10000)    /* how long a launcher waits for its process to end before ending it */ \
    X(uConnectTimeoutMs, 20000)  /* how long a start-up thread waits for its pipe to be connected */      \
    X(uInitPollMs, 100)          /* VidraInit / VidraRestart: poll step of the start-finished mark */     \
    X(uRestartCheckMs, 100)      /* VidraRestart: sleep before each status wait */                        \
    X(uRestartSettleMs, 1000)    /* VidraRestart: sleep after a successful restart */                    \
    X(uResourceWaitMs, 20000)    /* a stream player's start: how long it asks for a decode resource */    \
    X(uResourceRetryMs, 500)     /* a stream player's start: pause between two resource requests */

namespace VIDRA {

class CDecodeProcessTimings {
public:
#define VIDRA_DP_TIMING_DECLARE(name, def) static std::atomic<std::uint32_t> name;
    VIDRA_DP_TIMINGS(VIDRA_DP_TIMING_DECLARE)
#undef VIDRA_DP_TIMING_DECLARE

    static void Reset();
};

}  // namespace VIDRA
