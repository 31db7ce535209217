/*
 * Defines the forwarding methods by expanding the same list that declares them in the class, so
 * declarations and definitions stay in step.
 */
#include "dpclient/ThirdDecodeProcessMgr.h"

#include "dpclient/PlayObjectTable.h"
#include "dpclient/SendMessageToDP.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

void CThirdDecodeProcessMgr::GetDPStatus(DWORD& exitcode, bool& bNotLaunched) { WaitStatus(exitcode, &bNotLaunched); }

// The list passes slot to every entry, but the definition leaves it out.
#define VIDRA_DPMGR_DEFINE_THIRD(slot, R, Name, Params, Call, Prefix, Args, Neutral)                                  \
    VIDRA_DPMGR_DEFINE_FORWARD(CThirdDecodeProcessMgr, "CThirdDecodeProcessMgr", R, Name, Params, Call, Prefix, Args, \
                               Neutral)
VIDRA_DPMGR_THIRD_FORWARDS(VIDRA_DPMGR_DEFINE_THIRD)
#undef VIDRA_DPMGR_DEFINE_THIRD

}  // namespace VIDRA
