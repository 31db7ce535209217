// CPlayORVLocalFile: pause, the speed steps and the play direction.
#include "localfile/PlayORVLocalFile.h"
#include "localfile/PlayORVLocalFileLog.h"

#include "core/CallBackMessage.h"
#include "plugins/VornexFunctionCatalog.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

// The speed counter runs from -7 to 7 with 0 as normal speed. Fast and Slow test the limit before
// they call the library, so a refused step changes nothing.
constexpr std::int32_t kMaxSpeed = 7;

// The B-frame level asked after a speed step to a level, -1 for none.
int BFrameLevelAfterFast(int iLevel) {
    // The level depends on the speed just reached: a step from 2 to 3 asks for level 2, a step
    // from -1 to 0 asks for level 0. Speeds 5 to 7 and the negative ones give -1, which leaves the
    // level in force as it is.
    if (iLevel == 3 || iLevel == 4) return 2;
    if (iLevel == 1 || iLevel == 2) return 1;
    if (iLevel == 0) return 0;
    return -1;
}
int BFrameLevelAfterSlow(int iLevel) {
    // Going down, speeds 3 and 4 also give -1. From 5 down to 3 the level therefore stays at 2, it
    // becomes 1 when speed 2 is reached and 0 at normal speed.
    if (iLevel == 1 || iLevel == 2) return 1;
    if (iLevel == 0) return 0;
    return -1;
}

}  // namespace

// ------------------------------------------ pause, speed and direction

bool CPlayORVLocalFile::Pause(bool bPause) {
    if (NotPlaying(__FUNCTION__, __LINE__, "Pause fail. Current is not play.")) return false;
    PFN_Vornex_Pause pfn = Orv_Vornex_Pause.load();
    if (pfn == nullptr) return false;
    // Asking for the state already in force succeeds without a library call and without a second
    // state message to listeners.
    if (bPause == m_bPause.load()) return true;
    if (pfn(Port(), bPause ? 1 : 0) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_Pause is Failed.", Handle(),
                     PlayHandle(), failure.iRealError);
        return false;
    }
    // The flag follows the library: it changes only after the call succeeded, and before the state
    // message goes out.
    m_bPause = bPause;
    LF_INFO("[iHandle=%d,iPlayHandle=%d,bPause:%d] Vornex_Pause is succeed.", Handle(), PlayHandle(), bPause ? 1 : 0);
    PushFileState(bPause ? FILE_STATE_PAUSED : FILE_STATE_RESUMED);
    return true;
}

bool CPlayORVLocalFile::Fast() {
    if (NotPlaying(__FUNCTION__, __LINE__, "Fast fail. Current is not play.")) return false;
    const int iSpeed = m_iPlaySpeed.load();
    if (iSpeed >= kMaxSpeed) {
        LF_FAIL_CODE(kSpeedOutOfRange,
                     "[iHandle=%d,iPlayHandle=%d,m_iPlaySpeed=%d,rangeSpeed=%d] Fast is error.play speed is out limit.",
                     Handle(), PlayHandle(), iSpeed, kMaxSpeed);
        return false;
    }
    PFN_Vornex_Fast pfn = Orv_Vornex_Fast.load();
    PFN_Vornex_ThrowBFrameNum pfnThrow = Orv_Vornex_ThrowBFrameNum.load();
    // Both functions are required before the speed is touched. Otherwise the speed could change
    // with no means of adjusting the B-frame level to it.
    if (pfn == nullptr || pfnThrow == nullptr) return false;
    if (pfn(Port()) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d,ispeed=%d] Vornex_Fast is Failed.",
                     Handle(), PlayHandle(), failure.iRealError, iSpeed);
        return false;
    }
    // The counter moves only after the library took the step, which keeps the two in line. The
    // level is then worked out from the new value, not from the one tested above.
    const int iNew = ++m_iPlaySpeed;
    const int iLevel = BFrameLevelAfterFast(iNew);
    // The library is called only when the level really changes. From speed 1 to 2 the level is 1
    // both times, so no call is made.
    if (iLevel >= 0 && m_uDecodeSkipLevel.load() != static_cast<std::uint32_t>(iLevel)) {
        pfnThrow(Port(), static_cast<DWORD>(iLevel));
        m_uDecodeSkipLevel = static_cast<std::uint32_t>(iLevel);
    }
    PushFileState(FILE_STATE_SPEED_UP);
    return true;
}

bool CPlayORVLocalFile::Slow() {
    if (!IsPlay()) {
        const std::uint32_t uCode = kNotPlaying;
        LF_WARN_CODE(uCode, "[iHandle=%d,iPlayHandle=%d] please make sure already play!", Handle(), PlayHandle());
        Base::Error::SetLastError(uCode);
        return false;
    }
    PFN_Vornex_Slow pfn = Orv_Vornex_Slow.load();
    PFN_Vornex_ThrowBFrameNum pfnThrow = Orv_Vornex_ThrowBFrameNum.load();
    if (pfn == nullptr || pfnThrow == nullptr) return false;
    const int iSpeed = m_iPlaySpeed.load();
    // The lower bound mirrors the one in Fast: at -7 a further step is refused, while the step
    // from -6 to -7 is still allowed.
    if (iSpeed <= -kMaxSpeed) {
        LF_FAIL_CODE(kSpeedOutOfRange,
                     "[iHandle=%d,iPlayHandle=%d,m_iPlaySpeed=%d,rangeSpeed=%d] Slow is error.play speed is out limit.",
                     Handle(), PlayHandle(), iSpeed, kMaxSpeed);
        return false;
    }
    if (pfn(Port()) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d,ispeed=%d] Vornex_Slow is Failed.",
                     Handle(), PlayHandle(), failure.iRealError, iSpeed);
        return false;
    }
    const int iNew = --m_iPlaySpeed;
    const int iLevel = BFrameLevelAfterSlow(iNew);
    if (iLevel >= 0 && m_uDecodeSkipLevel.load() != static_cast<std::uint32_t>(iLevel)) {
        pfnThrow(Port(), static_cast<DWORD>(iLevel));
        m_uDecodeSkipLevel = static_cast<std::uint32_t>(iLevel);
    }
    PushFileState(FILE_STATE_SPEED_DOWN);
    LF_INFO("[iHandle=%d,iPlayHandle=%d] Vornex_Slow is succeed.", Handle(), PlayHandle());
    return true;
}

bool CPlayORVLocalFile::Normal() {
    if (NotPlaying(__FUNCTION__, __LINE__, "Normal fail. Current is not play.")) return false;
    PFN_Vornex_Play pfnPlay = Orv_Vornex_Play.load();
    PFN_Vornex_ReversePlay pfnReverse = Orv_Vornex_ReversePlay.load();
    const bool bForward = m_bPlayForward.load();
    // The functions are tested before anything is altered. The reverse function is needed only
    // when the play runs backwards, so a forward play does not depend on it.
    if (pfnPlay == nullptr || (!bForward && pfnReverse == nullptr)) return false;
    // Pause returns true at once when the play is not paused. Its result is not used: the steps
    // and the play call below follow in either case.
    Pause(false);
    // A step that fails leaves the level where it is: stepping again would
    // repeat it for ever, so Normal ends there with that step's error.
    while (m_iPlaySpeed.load() > 0) {
        // Each successful Slow lowers the counter by one, which is what ends the loop. From speed
        // 3 it takes three steps, and each one adjusts the B-frame level and pushes its own state
        // message before the final normal-speed one.
        if (!Slow()) return false;
    }
    while (m_iPlaySpeed.load() < 0) {
        if (!Fast()) return false;
    }
    // The play is issued again in the direction last set by SetPlayDirection, so returning to
    // normal speed does not turn a reverse play around.
    const BOOL bResult = bForward ? pfnPlay(Port(), m_hPlayWnd) : pfnReverse(Port());
    m_bFrame = false;
    m_bPause = false;
    PushFileState(FILE_STATE_NORMAL_SPEED);
    if (bResult != 0) return true;
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_Play is Failed.", Handle(),
                 PlayHandle(), failure.iRealError);
    return false;
}

bool CPlayORVLocalFile::SetPlayDirection(bool bForward) {
    if (NotPlaying(__FUNCTION__, __LINE__, "SetPlayDirection Failed,Currently not playing .")) return false;
    PFN_Vornex_Play pfnPlay = Orv_Vornex_Play.load();
    PFN_Vornex_ReversePlay pfnReverse = Orv_Vornex_ReversePlay.load();
    // All three functions are required whichever direction is asked for, including the played-time
    // one that is not called here.
    if (pfnPlay == nullptr || pfnReverse == nullptr || Orv_Vornex_GetPlayedTimeEx.load() == nullptr) {
        LF_FAIL_CODE(kDirectionFunctionMissing,
                     "[iHandle=%d,iPlayHandle=%d] SetPlayDirection Failed, Kavlo.dll load error.", Handle(),
                     PlayHandle());
        return false;
    }
    // When the wait fails the method gives up before the library is asked to turn, so direction
    // and flags keep their values.
    if (!WaitPlayReady()) return false;
    const BOOL bResult = bForward ? pfnPlay(Port(), m_hPlayWnd) : pfnReverse(Port());
    m_bPause = false;
    m_bFrame = false;
    if (bResult == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] SetPlayDirection is Failed.", Handle(),
                     PlayHandle(), failure.iRealError);
        return false;
    }
    PushSwitchState(FILE_STATE_DIRECTION_CHANGED);
    // The direction is recorded only after the library accepted it. Normal reads it later to
    // choose between the forward and the reverse call.
    m_bPlayForward = bForward;
    m_bSwitchNoticeArmed = true;
    m_bSmootchSwitch = true;
    LF_INFO("[iHandle=%d,iPlayHandle=%d,Direction=%d,FirstFrametime=%lld] wvk 3 SetPlayDirection is Success.", Handle(),
            PlayHandle(), bForward ? 1 : 0, static_cast<long long>(m_FirstFrametime.load()));
    return true;
}

}  // namespace VIDRA
