/*
 * Expands the stream-player catalogue once, giving each PURE slot a body that discards its
 * arguments and returns SlotDefault of its return type. DEFAULT and BASE rows expand to nothing,
 * because the class declares no override for them.
 */
#include "dpplayers/DecodeProcessStreamSlots.h"

namespace VIDRA {

#define VIDRA_DP_NEUTRAL_BODY(slot, impl, ret, name, params, args, dflt) VIDRA_DP_NEUTRAL_BODY_##impl(ret, name, params, args)
#define VIDRA_DP_NEUTRAL_BODY_PURE(ret, name, params, args) \
    ret CDecodeProcessStreamSlots::name params {            \
        ::VIDRA::IgnoreSlotArgs args;                       \
        return ::VIDRA::SlotDefault<ret>();                 \
    }
#define VIDRA_DP_NEUTRAL_BODY_DEFAULT(ret, name, params, args)
#define VIDRA_DP_NEUTRAL_BODY_BASE(ret, name, params, args)
VIDRA_PLAY_STREAM_SLOTS(VIDRA_DP_NEUTRAL_BODY)
#undef VIDRA_DP_NEUTRAL_BODY

}  // namespace VIDRA
