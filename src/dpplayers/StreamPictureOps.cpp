/*
 * Decides whether a stream operation may run: the guard chosen for it comes first, and only a
 * player that passes goes on to the resource check.
 */
#include "dpplayers/StreamPictureOps.h"

#include "dpplayers/StreamControlSteps.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

namespace {
// The guard alone, before the stale-resource check.
bool AdmitByGuard(CDecodeProcessStream& player, StreamOpGuard eGuard, const char* szName);
}  // namespace

bool AdmitStreamOp(CDecodeProcessStream& player, StreamOpGuard eGuard, const char* szName) {
    // The && order matters: a refused operation never reaches CheckResource, so the guard's
    // outcome stands alone.
    return AdmitByGuard(player, eGuard, szName) && player.CheckResource();
}

namespace {
bool AdmitByGuard(CDecodeProcessStream& player, StreamOpGuard eGuard, const char* szName) {
    const bool bPlaying = player.IsPlay();
    switch (eGuard) {
        // Admits a stopped player too, which leaves CheckResource as the only barrier.
        case StreamOpGuard::None: return true;
        case StreamOpGuard::Common: return bPlaying || PlayGuardFailed(player, szName);
        case StreamOpGuard::Silent:
            if (bPlaying) return true;
            Base::Error::SetLastError(kNotPlaying);
            return false;
        case StreamOpGuard::NotPlay:
            if (bPlaying) return true;
            Base::Error::SetLastError(kNotPlaying);
            VIDRA_LOG_CODE_AS(szName, kLogWarn, player.m_strLogPrefix, kNotPlaying, "[iHandle=%d] Current is not play[]",
                              player.iHandle.load());
            return false;
        // Unlike Silent, a refusal here stores no error, so the caller learns of it only from the
        // false result.
        case StreamOpGuard::Quiet: return bPlaying;
        case StreamOpGuard::Never: return false;
        // Refuses even while playing, and still stores kNotPlaying.
        case StreamOpGuard::Drag: Base::Error::SetLastError(kNotPlaying); return false;
        case StreamOpGuard::Unsupported: RefuseOperation(player, szName, kNotSupported, true); return false;
    }
    return false;
}
}  // namespace

}  // namespace VIDRA
