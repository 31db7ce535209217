/*
 * Defines the bounds and resets them from the same list; Reset stores them one by one, not as a
 * group.
 */
#include "dpclient/DecodeProcessTimings.h"

namespace VIDRA {

#define VIDRA_DP_TIMING_DEFINE(name, def) std::atomic<std::uint32_t> CDecodeProcessTimings::name{def};
VIDRA_DP_TIMINGS(VIDRA_DP_TIMING_DEFINE)
#undef VIDRA_DP_TIMING_DEFINE

void CDecodeProcessTimings::Reset() {
#define VIDRA_DP_TIMING_RESET(name, def) name.store(def);
    VIDRA_DP_TIMINGS(VIDRA_DP_TIMING_RESET)
#undef VIDRA_DP_TIMING_RESET
}

}  // namespace VIDRA
