#include "dpplayers/StreamPictureOps.h"

#include "olog/WriteLogLine.h"

namespace VIDRA {

bool AdmitStreamOp(const CPlayStreamBase& player, StreamOpGuard eGuard, const char* szName) {
    const bool bPlaying = player.IsPlay();
    switch (eGuard) {
        case StreamOpGuard::None: return true;
        case StreamOpGuard::Common:
            if (bPlaying) return true;
            VIDRA_LOG_CODE_AS(szName, kLogWarn, player.m_strLogPrefix, kNotPlaying,
                              "[iHandle=%d] please make sure already play!", player.iHandle.load());
            Base::Error::SetLastError(kNotPlaying);
            return false;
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
        case StreamOpGuard::Quiet: return bPlaying;
        case StreamOpGuard::Never: return false;
        case StreamOpGuard::Drag: Base::Error::SetLastError(kNotPlaying); return false;
        case StreamOpGuard::Unsupported:
            Base::Error::SetLastError(kNotSupported);
            VIDRA_LOG_CODE_AS(szName, kLogWarn, player.m_strLogPrefix, kNotSupported,
                              "[iHandle=%d] %s is error, is not support.", player.iHandle.load(), szName);
            return false;
    }
    return false;
}

}  // namespace VIDRA
