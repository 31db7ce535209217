// CPlayORVLocalFile: the played time, the position and the frame steps.
#include "localfile/PlayORVLocalFile.h"
#include "localfile/PlayORVLocalFileLog.h"

#include "base/TimeUtil.h"
#include "core/CallBackMessage.h"
#include "plugins/VornexConvert.h"
#include "plugins/VornexFunctionCatalog.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

// Distance kept from the end of the recording when SetPlayedTimeEx turns an outside time into a
// position near the end: a range of 60000 ms gives 59500.
constexpr std::uint32_t kEndMarginMs = 500;

}  // namespace

// ------------------------------------------- time, position and frames

bool CPlayORVLocalFile::SetPlayedTime(unsigned int uTime) {
    // The function pointer is loaded once, so the null check and the call below use the same
    // value. Unbound, the method returns false with no code stored and no line written.
    PFN_Vornex_SetPlayedTimeEx pfn = Orv_Vornex_SetPlayedTimeEx.load();
    if (pfn == nullptr) return false;
    LF_DEBUG("[iHandle=%d,iPlayHandle=%d,time_sec=%d,is_play_ready_=%d] Start SetPlayedTime is called.", Handle(),
             PlayHandle(), static_cast<int>(uTime), is_play_ready_.load() ? 1 : 0);
    // Blocks the caller until the first frame is shown or the bounded wait runs out; in the second
    // case the player is not called and the failure path below is taken. The player takes
    // milliseconds, so 90 s goes in as 90000. The product is 32-bit: 4294967 is the largest second
    // that fits. No window start is added here, unlike in SetPlayedTimeEx.
    if (WaitPlayReady() && pfn(Port(), uTime * 1000u) != 0) {
        LF_INFO("[iHandle=%d,iPlayHandle=%d,time_sec=%d] Vornex_SetPlayedTimeEx is success.", Handle(), PlayHandle(),
                static_cast<int>(uTime));
        return true;
    }
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode,
                 "[iHandle=%d,iPlayHandle=%d,realError=%d,time_sec=%d] Vornex_SetPlayedTimeEx  is Failed.", Handle(),
                 PlayHandle(), failure.iRealError, static_cast<int>(uTime));
    return false;
}

// Seeks to an absolute time in milliseconds. The time becomes an offset from the recording's
// begin, is shifted by the window start when an instance window is in force, and is then checked
// against that start. With begin 1000000, end 1060000 and time 1015000 the position is 15000; a
// window starting at 20 s makes it 35000.
bool CPlayORVLocalFile::SetPlayedTimeEx(std::int64_t llTimeMs, bool bEndWhenOutside, bool bPauseFirst,
                                        bool bStartWhenOutside) {
    // Begin and end are read once, so the range check, the subtraction and the log lines agree
    // even if the atomics change meanwhile.
    const long long llBeg = static_cast<long long>(m_tmBegTimeMis.load());
    const long long llEnd = static_cast<long long>(m_tmEndTimeMis.load());
    const long long llTime = static_cast<long long>(llTimeMs);
    LF_DEBUG(
        "[iHandle=%d,iPlayHandle=%d,time_sec=%lld,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] SetPlayedTimeEx is called.",
        Handle(), PlayHandle(), llTime, llBeg, llEnd);
    PFN_Vornex_SetPlayedTimeEx pfn = Orv_Vornex_SetPlayedTimeEx.load();
    if (pfn == nullptr) return false;
    // Both ends belong to the range: a time equal to the begin gives position 0, one equal to the
    // end gives the full length without the end margin.
    const bool bInside = llBeg <= llTime && llTime <= llEnd;
    if (!bInside) {
        LF_INFO(
            "[iHandle=%d,iPlayHandle=%d,time_sec=%lld,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] PlayedTime NOT IN FILE.",
            Handle(), PlayHandle(), llTime, llBeg, llEnd);
    }
    LF_INFO("[iHandle=%d,m_tmBegTimeMis:%lld,m_tmEndTimeMis:%lld,time_temp:%lld,time_temp - m_tmBegTimeMis:%lld]",
            PlayHandle(), llBeg, llEnd, llTime, llTime - llBeg);
    // Stays 0, the start of the range, when the time lies outside and bStartWhenOutside is the
    // only one of the two outside flags set.
    std::uint32_t uPos = 0;
    if (bInside) {
        uPos = static_cast<std::uint32_t>(llTime - llBeg);
    } else if (bEndWhenOutside || !bStartWhenOutside) {
        // The end wins when both outside flags are set and also when neither is. The side does not
        // matter: a time before the begin lands near the end too.
        uPos = static_cast<std::uint32_t>(llEnd - llBeg - kEndMarginMs);
    }
    // m_iStartPosTime is held in seconds, the position in milliseconds.
    const std::uint32_t uWindowStart = m_iStartPosTime.load() * 1000u;
    if (InInstanceWindow()) uPos += uWindowStart;
    // Outside an instance window nothing was added to the position, so a start time that is set
    // acts as a lower bound: with a start of 20 s, position 15000 is below 20000 and is refused
    // before the player is touched.
    if (uPos < uWindowStart) {
        LF_FAIL_CODE(kSeekBeforeStart,
                     "[iHandle=%d,iPlayHandle=%d,time_sec=%lld,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] "
                     "SetPlayedTimeEx fail. pos_time=0.",
                     Handle(), PlayHandle(), llTime, llBeg, llEnd);
        return false;
    }
    // A wait that runs out returns false without storing a code or writing a line here. It comes
    // before the pause, so that a play that never got ready is not paused by this call.
    if (!WaitPlayReady()) return false;
    // Pausing precedes the seek, and its result is not looked at. A seek that then fails does not
    // resume the play.
    if (bPauseFirst) Pause(true);
    if (pfn(Port(), uPos) != 0) {
        LF_INFO(
            "[iHandle=%d,iPlayHandle=%d,time_sec=%lld,pos_time=%d,m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] "
            "Vornex_SetPlayedTimeEx Success",
            Handle(), PlayHandle(), llTime, static_cast<int>(uPos), llBeg, llEnd);
        return true;
    }
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode,
                 "[iHandle=%d,iPlayHandle=%d,realError=%d,time_sec=%lld,pos_time=%d,m_tmBegTime=%lld,m_tmEndTime=%lld,"
                 "m_tmBegTimeMis=%lld,m_tmEndTimeMis=%lld] Vornex_SetPlayedTimeEx  is Failed.",
                 Handle(), PlayHandle(), failure.iRealError, llTime, static_cast<int>(uPos),
                 static_cast<long long>(m_tmBegTime.load()), static_cast<long long>(m_tmEndTime.load()), llBeg, llEnd);
    return false;
}

// The frame number goes to the player unchanged: no range check and no shift by the window start
// is made here, so an unsuitable number shows up only as the player's refusal.
bool CPlayORVLocalFile::SetCurrentFrame(unsigned int uFrame) {
    PFN_Vornex_SetCurrentFrameNum pfn = Orv_Vornex_SetCurrentFrameNum.load();
    if (pfn == nullptr) return false;
    LF_DEBUG("[iHandle=%d,iPlayHandle=%d,frame_num=%d,is_play_ready_=%d] SetCurrentFrame is called.", Handle(),
             PlayHandle(), static_cast<int>(uFrame), is_play_ready_.load() ? 1 : 0);
    // As in SetPlayedTimeEx, a wait that runs out gives false with no code stored by this method.
    if (!WaitPlayReady()) return false;
    if (pfn(Port(), uFrame) != 0) return true;
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode,
                 "[iHandle=%d,iPlayHandle=%d,realError=%d,frame_num=%d] Vornex_SetCurrentFrameNum  is Failed.",
                 Handle(), PlayHandle(), failure.iRealError, static_cast<int>(uFrame));
    return false;
}

// The played-time and file-time reads map the player's error themselves.
namespace {
// Player errors 1 to 34 are moved into the library's range, so 5 becomes kPlayerErrorBase + 5.
// Anything else, 0 and 35 included, becomes kFunctionNotBound.
std::uint32_t MapTimeError(std::uint32_t uError) {
    return uError >= 1 && uError <= 34 ? kPlayerErrorBase + uError : kFunctionNotBound;
}
}  // namespace

// Gives the played time in seconds, counted from 1 and held to the length from GetFileTime; inside
// an instance window it counts from the window's start. 0xFFFFFFFF means failure, so callers must
// test for it before calculating with the result.
std::uint32_t CPlayORVLocalFile::GetPlayedTime() {
    PFN_Vornex_GetPlayedTimeEx pfn = Orv_Vornex_GetPlayedTimeEx.load();
    PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
    if (pfn == nullptr || pfnError == nullptr) return 0xFFFFFFFFu;
    if (NotPlaying(__FUNCTION__, __LINE__, "GetPlayedTime Failed,Currently not playing .")) return 0xFFFFFFFFu;
    // FrameBack sets this flag when it stops at the start. The exchange clears it in the same
    // step, so one read reports 0 without asking the player and the next reports the real time
    // again.
    if (m_bFrameBackStep.exchange(false)) return 0;
    const std::uint32_t uMs = pfn(Port());
    const std::uint32_t uStartPos = m_iStartPosTime.load();
    LF_DEBUG(
        "[iHandle=%d,iPlayHandle=%d,played_time=%lu,m_iStartPosTime=%lu,played_time-m_iStartPosTime=%lu] "
        "Vornex_GetPlayedTime is success.",
        Handle(), PlayHandle(), static_cast<unsigned long>(uMs), static_cast<unsigned long>(uStartPos),
        static_cast<unsigned long>(uMs - uStartPos));
    // Must be tested before the division below, which would turn the failure value into 4294968, a
    // plausible-looking second.
    if (uMs == 0xFFFFFFFFu) {
        const std::uint32_t uError = pfnError(Port());
        const std::uint32_t uCode = MapTimeError(uError);
        LF_FAIL_CODE(uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetPlayedTime  is Failed.", Handle(),
                     PlayHandle(), static_cast<int>(uError));
        return 0xFFFFFFFFu;
    }
    // The running second counts as played: 0 to 999 ms give 1, 1000 ms gives 2. The caps below
    // take back the extra second at the end.
    const std::uint32_t uPlayed = uMs / 1000u + 1u;
    // The length is read anew on each call that gets this far. A failed read returns -1, which the
    // cast makes 0xFFFFFFFF, so the caps below then leave the played time as it is.
    m_uFileAllTime = static_cast<std::uint32_t>(GetFileTime());
    const std::uint32_t uAll = m_uFileAllTime.load();
    if (InInstanceWindow()) {
        LF_DEBUG(
            "[iHandle=%d,iPlayHandle=%d,played_time=%lu,m_iStartPosTime=%lu,played_time-m_iStartPosTime=%lu] "
            "Vornex_GetPlayedTime is success.",
            Handle(), PlayHandle(), static_cast<unsigned long>(uPlayed), static_cast<unsigned long>(uStartPos),
            static_cast<unsigned long>(uPlayed - uStartPos));
        // Keeps the unsigned subtraction below from wrapping when the play stands before the
        // window. With a start of 20 and a length of 30, 45000 ms gives 46 and returns 26, while
        // 60000 ms gives 61, then 41, and is cut to 30.
        if (uPlayed < uStartPos) return 0;
        return uPlayed - uStartPos > uAll ? uAll : uPlayed - uStartPos;
    }
    LF_DEBUG(
        "[iHandle=%d,iPlayHandle=%d,played_time=%lu,m_iStartPosTime=%lu,file_alltime=%d,played_time-m_iStartPosTime=%"
        "lu] Vornex_GetPlayedTime is success.",
        Handle(), PlayHandle(), static_cast<unsigned long>(uPlayed), static_cast<unsigned long>(uStartPos),
        static_cast<int>(uAll), static_cast<unsigned long>(uPlayed - uStartPos));
    // A 60 s file played to 60000 ms gives 61 above and is reported as 60.
    return uPlayed < uAll ? uPlayed : uAll;
}

// Gives the length in seconds, or -1 on failure. GetPlayedTime relies on the cut made for instance
// type 1 to hold its result within the window.
std::int64_t CPlayORVLocalFile::GetFileTime() {
    PFN_Vornex_GetFileTime pfn = Orv_Vornex_GetFileTime.load();
    PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
    if (pfn == nullptr || pfnError == nullptr) return -1;
    if (NotPlaying(__FUNCTION__, __LINE__, "GetFileTime Failed,Currently not playing .")) return -1;
    const std::uint32_t uFileTime = pfn(Port());
    if (uFileTime == 0xFFFFFFFFu) {
        const std::uint32_t uError = pfnError(Port());
        LF_FAIL_CODE(MapTimeError(uError), "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetFileTime  is Failed.",
                     Handle(), PlayHandle(), static_cast<int>(uError));
        return -1;
    }
    const std::int32_t iFixTime = m_iInstanceTime.load();
    LF_DEBUG("[iHandle=%d,iPlayHandle=%d,file_time=%d,ifiletype=%d,ifixtime=%d] Vornex_GetFileTime is success.",
             Handle(), PlayHandle(), static_cast<int>(uFileTime), static_cast<int>(m_iInstanceType.load()),
             static_cast<int>(iFixTime));
    // An instance time of 0 sets no limit. With 60, a file of 300 s reports 60, while one of 45 s
    // keeps its own 45.
    if (m_iInstanceType.load() == 1 && iFixTime != 0 && uFileTime > static_cast<std::uint32_t>(iFixTime))
        return static_cast<std::int64_t>(iFixTime);
    return static_cast<std::int64_t>(uFileTime);
}

// Takes a percentage from 0 to 100 and hands the player a fraction of the whole file. In an
// instance window the percentage is meant of the window and is converted first.
bool CPlayORVLocalFile::SetPlayPos(int iPos) {
    if (NotPlaying(__FUNCTION__, __LINE__, "SetPlayPos Failed,Currently not playing .")) return false;
    PFN_Vornex_SetPlayPos pfn = Orv_Vornex_SetPlayPos.load();
    if (pfn == nullptr) return false;
    if (iPos < 0 || iPos > 100) {
        LF_FAIL_CODE(kInvalidParam, "[iHandle=%d,iPlayHandle=%d,iPos=%d] SetPlayPos Failed,param error.", Handle(),
                     PlayHandle(), iPos);
        return false;
    }
    float fPos = static_cast<float>(iPos) / 100.0f;
    if (InInstanceWindow()) {
        PFN_Vornex_GetFileTime pfnFileTime = Orv_Vornex_GetFileTime.load();
        // The player is asked directly, because GetFileTime may return the shorter instance time,
        // and the fraction needs the length of the whole file as divisor.
        const std::uint32_t uFileTime = pfnFileTime != nullptr ? pfnFileTime(Port()) : 0xFFFFFFFFu;
        // The window's share is turned into a share of the whole file: a file
        // time the player cannot give leaves nothing to divide by.
        if (uFileTime == 0 || uFileTime == 0xFFFFFFFFu) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode,
                         "[iHandle=%d,iPlayHandle=%d,realError=%d,filetime=%d] SetPlayPos Failed,file time unknown.",
                         Handle(), PlayHandle(), failure.iRealError, static_cast<int>(uFileTime));
            return false;
        }
        // Percent times seconds, so the division by 100 yields whole seconds and drops the rest.
        // For 50 percent of a 60 s window starting at 120 in a 600 s file: 3000 / 100 = 30, plus
        // 120 is 150, and 150 / 600 gives 0.25.
        const std::int32_t iWindowMs = iPos * m_iInstanceTime.load();
        fPos = static_cast<float>((static_cast<double>(iWindowMs / 100) + static_cast<double>(m_iStartPosTime.load())) /
                                  static_cast<double>(uFileTime));
    }
    LF_DEBUG("[iHandle=%d,iPlayHandle=%d,fPos=%.2f] Vornex_SetPlayPos  is  call.", Handle(), PlayHandle(),
             static_cast<double>(fPos));
    if (!WaitPlayReady()) return false;
    if (pfn(Port(), fPos) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d,fPos=%.2f] Vornex_SetPlayPos  is Failed.",
                     Handle(), PlayHandle(), failure.iRealError, static_cast<double>(fPos));
        return false;
    }
    // While paused or stepping, one frame step follows the jump. The jump has already succeeded,
    // so a failed step is logged and its code stored, but the method still returns true.
    if (m_bPause.load() || m_bFrame.load()) {
        PFN_Vornex_OneByOne pfnStep = Orv_Vornex_OneByOne.load();
        if (pfnStep == nullptr || pfnStep(Port()) != 1)
            LF_WARN_CODE(StoreFailure().uCode, "[iHandle=%d,iPlayHandle=%d] Vornex_OneByOne  is Failed.", Handle(),
                         PlayHandle());
    }
    return true;
}

int CPlayORVLocalFile::GetPlayPos() {
    if (NotPlaying(__FUNCTION__, __LINE__, "GetPlayPos fail. Current is not play.")) return 0;
    PFN_Vornex_GetPlayPos pfn = Orv_Vornex_GetPlayPos.load();
    if (pfn == nullptr) return 0;
    // The fraction is cut, not rounded: 0.256 gives 25. It is the player's own share of the file,
    // with no conversion to the window. Since 0 is also the answer while nothing plays, it does
    // not by itself mean the start.
    return static_cast<int>(pfn(Port()) * 100.0f);
}

bool CPlayORVLocalFile::Frame() {
    if (NotPlaying(__FUNCTION__, __LINE__, "Frame fail. Current is not play.")) return false;
    PFN_Vornex_GetPlayedTimeEx pfnPlayed = Orv_Vornex_GetPlayedTimeEx.load();
    PFN_Vornex_OneByOne pfnStep = Orv_Vornex_OneByOne.load();
    if (pfnPlayed == nullptr || pfnStep == nullptr) return false;
    // Rounded down to the full second, still in milliseconds, so the part-second at the end does
    // not block stepping: with a record time of 60000, 60999 becomes 60000 and passes, 61000 is
    // refused.
    const std::uint32_t uPlayed = pfnPlayed(Port()) / 1000u * 1000u;
    if (uPlayed > m_uRecordTime.load()) {
        // Reaching the end is logged as information, so the code is stored by hand instead of
        // through LF_FAIL_CODE, which would write a warning.
        Base::Error::SetLastError(kFrameAtEnd);
        LF_INFO(
            "[iHandle=%d,iPlayHandle=%d,played_time=%d,m_uRecordTime=%d] Vornex_OneByOne fail, File is frame to the "
            "end .",
            Handle(), PlayHandle(), static_cast<int>(uPlayed), static_cast<int>(m_uRecordTime.load()));
        return false;
    }
    if (pfnStep(Port()) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_OneByOne is Failed.", Handle(),
                     PlayHandle(), failure.iRealError);
        return false;
    }
    // Set only after the player has stepped, and before the report goes out, so a client reacting
    // to it finds the state in place. SetPlayPos reads both flags to decide on its extra step.
    m_bPause = true;
    m_bFrame = true;
    PushFileState(FILE_STATE_FRAME_FORWARD);
    return true;
}

bool CPlayORVLocalFile::FrameBack() {
    if (NotPlaying(__FUNCTION__, __LINE__, "FrameBack Failed,Currently not playing .")) return false;
    PFN_Vornex_OneByOneBack pfnBack = Orv_Vornex_OneByOneBack.load();
    PFN_Vornex_GetPlayedTime pfnPlayed = Orv_Vornex_GetPlayedTime.load();
    if (pfnBack == nullptr || pfnPlayed == nullptr) return false;
    if (!WaitPlayReady()) return false;
    const std::uint32_t uSecond = pfnPlayed(Port());
    // In the window's first second the player is not asked to step, since that could leave the
    // window. The call succeeds without moving, sends no report and leaves the pause and frame
    // flags alone; only the next GetPlayedTime is made to return 0.
    if (InInstanceWindow() && uSecond - m_iStartPosTime.load() < 1u) {
        m_bFrameBackStep = true;
        return true;
    }
    if (pfnBack(Port()) != 0) {
        m_bPause = true;
        m_bFrame = true;
        PushFileState(FILE_STATE_FRAME_BACK);
        LF_INFO("[iHandle=%d,iPlayHandle=%d] Orv_Vornex_OneByOneBack is Success.", Handle(), PlayHandle());
        return true;
    }
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Orv_Vornex_OneByOneBack is Failed.", Handle(),
                 PlayHandle(), failure.iRealError);
    // A refused step in the file's first second counts as success: there is nothing earlier to
    // show. The error code stored above stays, and no file state is pushed, so callers must go by
    // the return value.
    if (uSecond == 0) {
        LF_INFO("[iHandle=%d,iPlayHandle=%d] FrameBack is Success.", Handle(), PlayHandle());
        m_bPause = true;
        m_bFrame = true;
        m_bFrameBackStep = true;
        return true;
    }
    const VornexFailure failureOfStep = StoreFailure();
    LF_WARN_CODE(failureOfStep.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] FrameBack is Failed.", Handle(),
                 PlayHandle(), failureOfStep.iRealError);
    return false;
}

bool CPlayORVLocalFile::GetFrameRate(unsigned int& uRate) {
    if (NotPlaying(__FUNCTION__, __LINE__, "GetFrameRate fail. Current is not play.")) return false;
    PFN_Vornex_GetCurrentFrameRate pfn = Orv_Vornex_GetCurrentFrameRate.load();
    if (pfn == nullptr) return false;
    // The result is ignored on purpose of the flow: the rate is asked for even when no frame was
    // shown in time, and the player's answer decides.
    WaitPlayReady();
    // On failure the caller's variable holds 0xFFFFFFFF, while the earlier returns leave it
    // untouched; it is valid only when the method returns true.
    uRate = pfn(Port());
    if (uRate != 0xFFFFFFFFu) return true;
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetCurrentFrameRate is Failed.",
                 Handle(), PlayHandle(), failure.iRealError);
    return false;
}

bool CPlayORVLocalFile::RefreshPlay() {
    if (NotPlaying(__FUNCTION__, __LINE__, "RefreshPlay Failed,Currently not playing .")) return false;
    PFN_Vornex_RefreshPlay pfn = Orv_Vornex_RefreshPlay.load();
    // An unbound function and a refused call share the failure path below, so here a missing
    // function is logged too, where most methods above return silently.
    if (pfn != nullptr && pfn(Port()) != 0) return true;
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_RefreshPlay  is Failed.", Handle(),
                 PlayHandle(), failure.iRealError);
    return false;
}

std::int64_t CPlayORVLocalFile::GetOSDTime() {
    if (NotPlaying(__FUNCTION__, __LINE__, "GetOSDTime fail. Current is not play.")) return -1;
    PFN_Vornex_GetSpecialData pfn = Orv_Vornex_GetSpecialData.load();
    PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
    if (pfn == nullptr || pfnError == nullptr) return -1;
    const std::uint32_t uData = pfn(Port());
    if (uData == 0xFFFFFFFFu) {
        const std::uint32_t uError = pfnError(Port());
        // The player's error is added to the base as it is, without the range check of
        // MapTimeError.
        LF_FAIL_CODE(kPlayerErrorBase + uError, "[iHandle=%d,iPlayHandle=%d,realError=%d] GetOSDTime is Failed.",
                     Handle(), PlayHandle(), static_cast<int>(uError));
        return -1;
    }
    return Base::TimeUtil::VornexTotTime(uData);
}

std::int64_t CPlayORVLocalFile::GetCurPlaySysTime() {
    if (NotPlaying(__FUNCTION__, __LINE__, "GetCurPlaySysTime fail. Current is not play.")) return -1;
    PFN_Vornex_GetSystemTime pfn = Orv_Vornex_GetSystemTime.load();
    PFN_Vornex_GetLastError pfnError = Orv_Vornex_GetLastError.load();
    if (pfn == nullptr || pfnError == nullptr) return -1;
    // Filled by the player and converted only after a nonzero return, so the zeroed structure is
    // never passed on as a time.
    KP_SYSTEM_TIME stTime{};
    if (pfn(Port(), &stTime) == 0) {
        const std::uint32_t uError = pfnError(Port());
        LF_FAIL_CODE(kPlayerErrorBase + uError, "[iHandle=%d,iPlayHandle=%d,realError=%d] GetCurPlaySysTime is Failed.",
                     Handle(), PlayHandle(), static_cast<int>(uError));
        return -1;
    }
    return ConvertTimeToMs(stTime);
}

bool CPlayORVLocalFile::ThrowBFrame(unsigned int uNum) {
    if (NotPlaying(__FUNCTION__, __LINE__, "ThrowBFrame fail. Current is not play.")) return false;
    PFN_Vornex_ThrowBFrameNum pfn = Orv_Vornex_ThrowBFrameNum.load();
    if (pfn == nullptr) return false;
    // Levels 0, 1 and 2 are accepted; a higher one is refused here with kInvalidParam and does not
    // reach the player.
    if (uNum > 2) {
        LF_FAIL_CODE(kInvalidParam, "[iHandle=%d,iPlayHandle=%d,num=%u] ThrowBFrame is Failed,level out of range.",
                     Handle(), PlayHandle(), uNum);
        return false;
    }
    if (pfn(Port(), uNum) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_ThrowBFrameNum is Failed.",
                     Handle(), PlayHandle(), failure.iRealError);
        return false;
    }
    // Kept only once the player has accepted the level, so a refused call leaves the former value
    // in place.
    m_uDecodeSkipLevel = uNum;
    return true;
}

}  // namespace VIDRA
