/*
 * Decides whether a player operation may go on, using a few values read from the player.
 * AdmitStreamOp gathers them, AdmitOp settles the guard, and NotPlaying produces the effects of
 * the guards that need a running stream. A stream operation that its guard admits must still pass
 * CheckResource before it goes on.
 */
#include "dpplayers/OperationGuard.h"

#include "base/Error.h"
#include "dpplayers/DecodeProcessStream.h"
#include "olog/WriteLogLine.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

// The stop of the guards that refuse while nothing plays.
bool NotPlaying(OpGuard eGuard, const OpGuardSubject& s, const char* szName) {
    // Every path returns false, so AdmitOp can write "condition || NotPlaying(...)" and have the
    // effects happen only on refusal.
    switch (eGuard) {
        case OpGuard::Playing:
        case OpGuard::EagleEye:
            if (s.bPlayingLine)
                VIDRA_LOG_CODE_AS(szName, kLogWarn, s.strTrace, kNotPlaying,
                                  "[iHandle=%d] please make sure already play!", s.iHandle);
            Base::Error::SetLastError(kNotPlaying);
            return false;
        case OpGuard::PlayingSilent: Base::Error::SetLastError(kNotPlaying); return false;
        case OpGuard::PlayingNotPlayLine:
            Base::Error::SetLastError(kNotPlaying);
            VIDRA_LOG_CODE_AS(szName, kLogWarn, s.strTrace, kNotPlaying, "[iHandle=%d] Current is not play[]",
                              s.iHandle);
            return false;
        case OpGuard::PlayingFailLine:
            Base::Error::SetLastError(kNotPlaying);
            VIDRA_LOG_CODE_AS(szName, kLogWarn, s.strTrace, kNotPlaying, "[iHandle=%d] %s fail. Current is not play.",
                              s.iHandle, szName);
            return false;
        case OpGuard::PlayingNameLine:
            Base::Error::SetLastError(kNotPlaying);
            VIDRA_LOG_CODE_AS(szName, kLogWarn, s.strTrace, kNotPlaying, "[iHandle=%d] %s. Current is not play.",
                              s.iHandle, szName);
            return false;
        default: return false;  // PlayingQuiet
    }
}

}  // namespace

bool AdmitOp(OpGuard eGuard, const OpGuardSubject& s, const char* szName) {
    switch (eGuard) {
        case OpGuard::None: return true;
        // With bPlaying true and bEagleEye false the left side is false, so kNotPlaying is stored
        // although a stream is running.
        case OpGuard::EagleEye: return (s.bPlaying && s.bEagleEye) || NotPlaying(eGuard, s, szName);
        case OpGuard::Playing:
        case OpGuard::PlayingSilent:
        case OpGuard::PlayingQuiet:
        case OpGuard::PlayingNotPlayLine:
        case OpGuard::PlayingFailLine:
        // While playing, the || stops at bPlaying, so the last error keeps its earlier value.
        case OpGuard::PlayingNameLine: return s.bPlaying || NotPlaying(eGuard, s, szName);
        case OpGuard::Absent: return false;
        case OpGuard::AbsentNotPlaying: Base::Error::SetLastError(kNotPlaying); return false;
        case OpGuard::Unsupported:
            Base::Error::SetLastError(kNotSupported);
            VIDRA_LOG_CODE_AS(szName, kLogWarn, s.strTrace, kNotSupported,
                              "[iHandle=%d] %s is error, is not support.", s.iHandle, szName);
            return false;
        case OpGuard::UnsupportedSilent: Base::Error::SetLastError(kNotSupported); return false;
    }
    // Reached only with a value that is none of the enumerators, which is refused. Without a
    // default label, a compiler that checks enum switches can point out a guard added later.
    return false;
}

bool AdmitStreamOp(CDecodeProcessStream& player, OpGuard eGuard, const char* szName) {
    // The subject holds m_strLogPrefix by reference, so it must not outlive this call's use of the
    // player.
    const OpGuardSubject subject{player.IsPlay(), player.GetFamily() == CDecodeProcessStream::kOwnDevice,
                                 player.HasSmallEagleEye(), player.m_strLogPrefix, player.iHandle.load()};
    // The order matters: a refused operation never reaches CheckResource, so it cannot make the
    // player forget a stale resource. OpGuard::None passes the guard but is still subject to that
    // check.
    return AdmitOp(eGuard, subject, szName) && player.CheckResource();
}

}  // namespace VIDRA
