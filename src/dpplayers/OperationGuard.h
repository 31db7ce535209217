// OperationGuard.h — the one vocabulary of the guards that the rows of the
// decode-process players' operation tables (StreamControlCatalog.h,
// StreamPictureCatalog.h, ThirdLocalFileCatalog.h) name, the one place that checks
// them, and the row shape of the two stream tables.
//
// A guard decides, before an operation sends anything, whether it goes on;
// when it stops the operation, it stores a code and writes a line as below,
// the operation returns its row's stop value, sends nothing and writes no
// out-argument:
//   None               no test;
//   Playing            not playing: kNotPlaying stored; an own-device player
//                      warns "[iHandle=%d] please make sure already play!";
//   PlayingSilent      not playing: kNotPlaying stored, no line;
//   PlayingQuiet       not playing: nothing stored, no line;
//   PlayingNotPlayLine not playing: kNotPlaying stored, warning
//                      "[iHandle=%d] Current is not play[]";
//   PlayingFailLine    not playing: kNotPlaying stored, warning
//                      "[iHandle=%d] <name> fail. Current is not play.";
//   PlayingNameLine    not playing: kNotPlaying stored, warning
//                      "[iHandle=%d] <name>. Current is not play.";
//   EagleEye           Playing, and the same also while playing a stream that
//                      was started without the small-eagle-eye ability;
//   Absent             always stops, nothing stored, no line (the family's
//                      decode process has no such operation);
//   AbsentNotPlaying   always stops with kNotPlaying stored, no line;
//   Unsupported        always stops with kNotSupported stored and the warning
//                      "[iHandle=%d] <name> is error, is not support.";
//   UnsupportedSilent  always stops with kNotSupported stored, no line.
// A stream operation that its guard lets on also needs a resource of the
// current decode process (CDecodeProcessStream::CheckResource).
//
// Stream rows (StreamControlCatalog.h, StreamPictureCatalog.h), one per operation:
//   X(ret, name, (params), (args), own guard, own stop value, own request, own call,
//     third guard, third stop value, third request, third call)
// The request is the event that the call sends ("" none; the first one when
// it sends several). A call is an expression over the arguments, idResource
// (the player's resource) and g_proxy (the family's proxy, file-local in the
// family's source); a call that names a member of the player is written out
// in that source.
//
// The guards and their check, AdmitOp, are all here, so a reader of a row's
// guard column needs no other file. They run on the calling thread and touch
// only the last-error store and the log.
#pragma once

#include <cstdint>
#include <string>

#include "base/Error.h"
#include "core/SlotMacros.h"
#include "dpplayers/DecodeProcessStream.h"
#include "olog/WriteLogLine.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

enum class OpGuard : std::uint8_t {
    None,
    Playing,
    PlayingSilent,
    PlayingQuiet,
    PlayingNotPlayLine,
    PlayingFailLine,
    PlayingNameLine,
    EagleEye,
    Absent,
    AbsentNotPlaying,
    Unsupported,
    UnsupportedSilent,
};

// What a guard reads of the player it guards.
struct OpGuardSubject {
    bool bPlaying;
    bool bPlayingLine;  // Playing and EagleEye write their warning (own-device players)
    bool bEagleEye;     // the stream was started with the small-eagle-eye ability
    const std::string& strTrace;
    int iHandle;
};

namespace opguard_detail {

// The stop of the guards that refuse while nothing plays.
inline bool NotPlaying(OpGuard eGuard, const OpGuardSubject& s, const char* szName) {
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

}  // namespace opguard_detail

// True when the operation may go on; otherwise the guard's effects are done.
inline bool AdmitOp(OpGuard eGuard, const OpGuardSubject& s, const char* szName) {
    switch (eGuard) {
        case OpGuard::None: return true;
        case OpGuard::EagleEye: return (s.bPlaying && s.bEagleEye) || opguard_detail::NotPlaying(eGuard, s, szName);
        case OpGuard::Playing:
        case OpGuard::PlayingSilent:
        case OpGuard::PlayingQuiet:
        case OpGuard::PlayingNotPlayLine:
        case OpGuard::PlayingFailLine:
        case OpGuard::PlayingNameLine: return s.bPlaying || opguard_detail::NotPlaying(eGuard, s, szName);
        case OpGuard::Absent: return false;
        case OpGuard::AbsentNotPlaying: Base::Error::SetLastError(kNotPlaying); return false;
        case OpGuard::Unsupported:
            Base::Error::SetLastError(kNotSupported);
            VIDRA_LOG_CODE_AS(szName, kLogWarn, s.strTrace, kNotSupported,
                              "[iHandle=%d] %s is error, is not support.", s.iHandle, szName);
            return false;
        case OpGuard::UnsupportedSilent: Base::Error::SetLastError(kNotSupported); return false;
    }
    return false;
}

// A stream player's guard, then its stale-resource check.
inline bool AdmitStreamOp(CDecodeProcessStream& player, OpGuard eGuard, const char* szName) {
    const OpGuardSubject subject{player.IsPlay(), player.GetFamily() == CDecodeProcessStream::kOwnDevice,
                                 player.HasSmallEagleEye(), player.m_strLogPrefix, player.iHandle.load()};
    return AdmitOp(eGuard, subject, szName) && player.CheckResource();
}

}  // namespace VIDRA

// Declaration of one stream row inside a family's class.
#define VIDRA_DP_OP_DECLARE(ret, name, params, ...) ret name params override;

// Definition of one stream row for each family; the family's source defines
// g_proxy before it.
#define VIDRA_DP_OP_DEFINE_OWN(ret, name, params, args, og, os, oe, oc, tg, ts, te, tc) \
    VIDRA_DP_OP_BODY(CPlayORVStreamBase, ret, name, params, args, og, os, oc)
#define VIDRA_DP_OP_DEFINE_THIRD(ret, name, params, args, og, os, oe, oc, tg, ts, te, tc) \
    VIDRA_DP_OP_BODY(CPlayThirdStreamBase, ret, name, params, args, tg, ts, tc)
#define VIDRA_DP_OP_BODY(CLASS, ret, name, params, args, guard, stop, call)                    \
    ret CLASS::name params {                                                                   \
        ::VIDRA::IgnoreSlotArgs args; /* a row whose call leaves some out */                   \
        const UINT idResource = static_cast<UINT>(m_idResource.load());                        \
        static_cast<void>(idResource);                                                         \
        if (!::VIDRA::AdmitStreamOp(*this, ::VIDRA::OpGuard::guard, #name)) return (stop);     \
        return static_cast<ret>(call);                                                         \
    }
