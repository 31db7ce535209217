// DecodeProcessStreamSlots.h — CDecodeProcessStreamSlots, the layer between
// CPlayStreamBase and the two decode-process player families that gives every
// pure slot of the stream-player catalogue a neutral body.
//
// The families override the slots that they implement; a slot that no family
// overrides yet (the playback, display, overlay, snapshot, sound and fisheye
// operations, whose bodies come with their own changes) keeps this body: it
// sends nothing, changes nothing and returns the slot type's value-initialised
// result (false, 0, empty). So a player is complete as a CPlayStreamBase from
// the first change on, and each later change replaces neutral bodies by real
// ones without touching the catalogue.
//
// No state, no threads of its own; see CPlayStreamBase for the members.
#pragma once

#include "core/PlayStreamBase.h"

namespace VIDRA {

#define VIDRA_DP_SLOT_OVERRIDE(slot, impl, ret, name, params, args, dflt) VIDRA_DP_SLOT_OVERRIDE_##impl(ret, name, params)
#define VIDRA_DP_SLOT_OVERRIDE_PURE(ret, name, params) ret name params override;
#define VIDRA_DP_SLOT_OVERRIDE_DEFAULT(ret, name, params)
#define VIDRA_DP_SLOT_OVERRIDE_BASE(ret, name, params)

class CDecodeProcessStreamSlots : public CPlayStreamBase {
public:
    CDecodeProcessStreamSlots(CPlayStateCallBack* pCallBack, bool bDecode) : CPlayStreamBase(pCallBack, bDecode) {}
    ~CDecodeProcessStreamSlots() override = default;

    VIDRA_PLAY_STREAM_SLOTS(VIDRA_DP_SLOT_OVERRIDE)
};

}  // namespace VIDRA
