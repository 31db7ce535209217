/*
 * Expands the shared forward list into definitions matching the header's declarations; the slot
 * column goes unused, and the name string passed is the base class's.
 */
#include "dpclient/DecodeProcessOrvOnvifBaseMgr.h"

#include "dpclient/SendMessageToDP.h"

namespace VIDRA {

#define VIDRA_DPMGR_DEFINE_ORVONVIF(slot, R, Name, Params, Call, Prefix, Args, Neutral)                               \
    VIDRA_DPMGR_DEFINE_FORWARD(CDecodeProcessOrvOnvifBaseMgr, "CDecodeProcessBaseMgr", R, Name, Params, Call, Prefix, \
                               Args, Neutral)
VIDRA_DPMGR_ORVONVIF_FORWARDS(VIDRA_DPMGR_DEFINE_ORVONVIF)
#undef VIDRA_DPMGR_DEFINE_ORVONVIF

}  // namespace VIDRA
