// The in-process stream player's controls, snapshots and options: most check
// that the player plays and make one wrapper call.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/Error.h"
#include "inprocess/PlayNoProcessStream.h"
#include "olog/WriteLogLine.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

// Steps allowed on either side of normal speed, which is 0: m_iPlaySpeed runs from -7 to 7.
constexpr std::int32_t kSpeedRange = 7;
// Entering and leaving the zoom must name the same region. The destructor passes this number as a
// plain 1, so a change here has to be made there too.
constexpr int kZoomRegion = 1;
// An exclusive bound: a side of 16 pixels is refused and one of 17 passes.
constexpr int kMinRegionPixels = 16;

// Arguments of a fraction-valued region: any finite value, also one beyond
// the picture's edge (it gives pixels beyond it); NaN and infinity have none.
bool FractionOk(float f) { return std::isfinite(f); }

// A region's width or height in pixels, in 64 bits: edges held at the int
// range's ends are 2^32 apart.
std::int64_t Span(LONG lFrom, LONG lTo) { return static_cast<std::int64_t>(lTo) - lFrom; }

}  // namespace

// The playing check of the slots that forward when playing.
#define NPS_PLAYING_OR(failure)     \
    do {                            \
        if (NotPlaying()) return failure; \
    } while (0)
// Loads the atomic anew at each use. Several methods copy it into iH first, so that their wrapper
// calls and log lines agree on one handle.
#define NPS_H iHandle.load()

std::uint32_t CPlayNoProcessStream::GetDecoderCompany() { return 0; }

// Refused without a playing check, so the caller reads kNotSupported and not kNotPlaying, also
// while stopped.
bool CPlayNoProcessStream::SetSmallEagleEyeMode(int) {
    Base::Error::SetLastError(kNotSupported);
    return false;
}

bool CPlayNoProcessStream::SetSmallEagleEyeRotate(SRTRANSFERPARAM&) {
    Base::Error::SetLastError(kNotSupported);
    return false;
}

bool CPlayNoProcessStream::SetDecDataCallBack(DecDataCallBackFunc pCallBack, void* pUser) {
    NPS_PLAYING_OR(false);
    // The cast relies on both function types having matching parameters and the same calling
    // convention. The compiler does not check this, so a change to one type must be made in the
    // other.
    return m_PlayWrapper.SetDecodeDataCallBack(reinterpret_cast<PluginDecodeDataCB>(pCallBack), pUser);
}

bool CPlayNoProcessStream::SetDisplayCallBackYUV(DisplayYUVCallBackFunc pCallBack, bool bSplit, void* pUser) {
    NPS_PLAYING_OR(false);
    return m_PlayWrapper.SetDisplayCallBackYUV(reinterpret_cast<PluginDisplayYUVCB>(pCallBack), bSplit, pUser);
}

bool CPlayNoProcessStream::SetAdditionDataCallBack(int iType, AdditionDataCallBackFunc pCallBack, void* pUser) {
    NPS_PLAYING_OR(false);
    return m_PlayWrapper.SetAdditionDataCallBack(iType, reinterpret_cast<PluginAdditionDataCB>(pCallBack), pUser);
}

bool CPlayNoProcessStream::RegisterAudioDataVolumeCallBack(int iTag, AudioDataVolumeCallBackFunc pCallBack, void* pUser,
                                                           unsigned long ulMode, void*) {
    NPS_PLAYING_OR(false);
    // The client's function takes a tag first, the library's does not: the
    // player's relay calls it with the tag and the client's own user value.
    m_iAudioTag = iTag;
    m_pAudioUser = pUser;
    // Stored after its tag and user value, because the relay tests this pointer first: on a first
    // registration it then finds the other two already in place.
    m_pAudioDataVolumeCallBack = pCallBack;
    // A null client function is passed on as a null relay with a null user value, so the player's
    // address goes to the plugin just when there is a function to call.
    return m_PlayWrapper.RegisterAudioPlayDBCallBack(static_cast<int>(ulMode),
                                                     pCallBack != nullptr ? &CPlayNoProcessStream::AudioPlayDBRelay
                                                                          : nullptr,
                                                     pCallBack != nullptr ? this : nullptr);
}

void CPlayNoProcessStream::AudioPlayDBRelay(KP_AUDIO_DB_INFO* pInfo, void* pUser) {
    if (pUser == nullptr) return;
    auto* pThis = static_cast<CPlayNoProcessStream*>(pUser);
    // Loaded once into a local, so a registration cleared between the test and the call cannot
    // lead to a call through null.
    if (AudioDataVolumeCallBackFunc pfn = pThis->m_pAudioDataVolumeCallBack.load())
        pfn(pThis->m_iAudioTag.load(), reinterpret_cast<OUT_PUT_DB_INFO*>(pInfo), pThis->m_pAudioUser.load());
}

bool CPlayNoProcessStream::AddToSyncGroup(int iGroup) {
    NPS_PLAYING_OR(false);
    return m_PlayWrapper.AddToSyncGroup(NPS_H, iGroup);
}

bool CPlayNoProcessStream::QuitSyncGroup() {
    NPS_PLAYING_OR(false);
    return m_PlayWrapper.QuitFromSyncGroup(NPS_H);
}

int CPlayNoProcessStream::SetSupplementaryTimeZone(int iTimeZone) {
    NPS_PLAYING_OR(0);
    // The slot answers in int: 1 for success, and 0 both for a refused call and, through the check
    // above, for not playing.
    return m_PlayWrapper.SetSupplementaryTimeZone(NPS_H, iTimeZone) ? 1 : 0;
}

int CPlayNoProcessStream::GetSupplementaryTimeZone(int* pTimeZone) {
    NPS_PLAYING_OR(0);
    return m_PlayWrapper.GetSupplementaryTimeZone(NPS_H, pTimeZone) ? 1 : 0;
}

bool CPlayNoProcessStream::Pause(bool bPause) {
    NPS_PLAYING_OR(false);
    // A repeated request succeeds without a wrapper call, which makes it essential that m_bPause
    // follows the plugin's real state; Fast, Slow, Frame and ReversePlay update it for that
    // reason.
    if (bPause == m_bPause.load()) return true;
    if (!m_PlayWrapper.Pause(NPS_H, bPause)) return false;
    m_bPause = bPause;
    // Going on from a pause also ends single-frame mode; entering a pause leaves m_bFrame as it
    // was.
    if (!bPause) m_bFrame = false;
    return true;
}

// Raises the speed by one step. The decode type and frame-drop arguments are used for the log
// line; SetSpeedTo applies the decode type itself after its last step.
bool CPlayNoProcessStream::Fast(int iDecodeType, int iThrowFrame) {
    NPS_PLAYING_OR(false);
    // From 6 a step still goes through and gives 7; the next call fails here with kSpeedOutOfRange
    // before the plugin is asked.
    if (m_iPlaySpeed.load() >= kSpeedRange) {
        Base::Error::SetLastError(kSpeedOutOfRange);
        LOG_WARN_CODE(Trace(), kSpeedOutOfRange,
                      "[iHandle=%d,decode_type=%d,throw_frame=%d,m_iPlaySpeed=%d,rangeSpeed=%d] Fast is error.play "
                      "speed is out limit.",
                      NPS_H, iDecodeType, iThrowFrame, m_iPlaySpeed.load(), kSpeedRange);
        return false;
    }
    if (!m_PlayWrapper.Fast(NPS_H)) return false;
    ++m_iPlaySpeed;
    // A changed speed counts as playing on. If the flag stayed true, a following Pause(true) would
    // return at once without pausing the plugin.
    m_bPause = false;
    return true;
}

bool CPlayNoProcessStream::Slow(int iDecodeType, int iThrowFrame) {
    NPS_PLAYING_OR(false);
    // The mirror of the check in Fast: from -6 a step gives -7, and the next one is refused.
    if (m_iPlaySpeed.load() <= -kSpeedRange) {
        Base::Error::SetLastError(kSpeedOutOfRange);
        LOG_WARN_CODE(Trace(), kSpeedOutOfRange,
                      "[iHandle=%d,decode_type=%d,throw_frame=%d,m_iPlaySpeed=%d,rangeSpeed=%d] Slow is error.play "
                      "speed is out limit.",
                      NPS_H, iDecodeType, iThrowFrame, m_iPlaySpeed.load(), kSpeedRange);
        return false;
    }
    // The counter changes after the plugin has taken the step, so a failed call leaves the
    // recorded speed as it was.
    if (!m_PlayWrapper.Slow(NPS_H)) return false;
    --m_iPlaySpeed;
    m_bPause = false;
    return true;
}

// Chooses the decoding load from the recorded speed. Speed 4 sets frame type 1 without touching
// B-frame dropping; 3 asks for a drop count of 2, and 2 and 1 for a count of 1, each followed by
// frame type 0. Negative speeds and those above 4 change nothing and return true.
bool CPlayNoProcessStream::DefaultDecodeType() {
    const std::int32_t iSpeed = m_iPlaySpeed.load();
    const int iH = NPS_H;
    auto throwB = [&](unsigned int uBelow, int iCount, const char* szLine) {
        // A recorded count of at least uBelow skips the wrapper call. At speed 3 (uBelow 2) a
        // recorded 1 still sends ThrowBFrame with 2, while a recorded 2 goes straight on to the
        // frame type.
        if (m_uThrowBFrameNum >= uBelow) return true;
        if (m_PlayWrapper.ThrowBFrame(iH, iCount)) return true;
        LOG_WARN_CODE(Trace(), Base::Error::GetLastError(), "%s", szLine);
        return false;
    };
    auto decodeType = [&](int iType, const std::string& strLine) {
        if (m_PlayWrapper.SetDecodeFrameType(iH, iType)) return true;
        LOG_WARN_CODE(Trace(), Base::Error::GetLastError(), "%s", strLine.c_str());
        return false;
    };
    const std::string strHead = "[iHandle=" + std::to_string(iH) + ",iSpeed=" + std::to_string(iSpeed);
    const std::string strThrown = ",m_uThrowBFrameNum=" + std::to_string(m_uThrowBFrameNum);
    switch (iSpeed) {
        case 4:
            return decodeType(1, strHead + ",itype=VORNEX_DECODE_KEY_FRAME] SetDecodeFrameType is error");
        case 3:
            // The && keeps the frame type from being sent when the drop count was refused, so
            // false can mean that either step failed.
            return throwB(2, 2, (strHead + ",iThroeB=2] ThrowBFrame is error").c_str()) &&
                   decodeType(0, strHead + ",iDecodeType=0] SetDecodeFrameType is error");
        case 2:
        case 1:
            // The temporary string behind c_str() lives until the end of the full expression, so
            // the pointer is valid throughout the lambda's call.
            return throwB(1, 1, (strHead + ",iThroeB=1] ThrowBFrame is error").c_str()) &&
                   decodeType(0, strHead + strThrown + ",iDecodeType=0] SetDecodeFrameType is error");
        case 0:
            return throwB(1, 0, (strHead + ",iThroeB=0] ThrowBFrame is error").c_str()) &&
                   decodeType(0, strHead + strThrown + ",iDecodeType=0] SetDecodeFrameType is error");
        default:
            return true;
    }
}

bool CPlayNoProcessStream::UserDefinedDecodeType(int iDecodeType, int iThrowFrame) {
    const int iH = NPS_H;
    // Upper bounds alone are checked, because a negative value means to leave that setting as it
    // is: (-1, -1) passes, makes no wrapper call and returns true, while (7, 0) is refused before
    // anything is sent.
    if (iDecodeType > 6 || iThrowFrame > 2) {
        Base::Error::SetLastError(kInvalidParam);
        LOG_WARN_CODE(Trace(), kInvalidParam,
                      "[iHandle=%d,decode_type=%d,throw_frame=%d] UserDefinedDecodeType is error.param is error.", iH,
                      iDecodeType, iThrowFrame);
        return false;
    }
    if (iThrowFrame >= 0) {
        if (!m_PlayWrapper.ThrowBFrame(iH, iThrowFrame)) {
            LOG_WARN_CODE(Trace(), Base::Error::GetLastError(),
                          "[iHandle=%d,decode_type=%d,throw_frame=%d] ThrowBFrame is error", iH, iDecodeType,
                          iThrowFrame);
            return false;
        }
    } else {
        LOG_DEBUG(Trace(), "[iHandle=%d,decode_type=%d,throw_frame=%d] Throw B frame no use", iH, iDecodeType,
                  iThrowFrame);
    }
    if (iDecodeType < 0) {
        LOG_DEBUG(Trace(), "[iHandle=%d,decode_type=%d,throw_frame=%d] Set decode frame type no use", iH, iDecodeType,
                  iThrowFrame);
        return true;
    }
    // Sent second: if it fails, the drop count set above stays in force although the method
    // returns false.
    if (m_PlayWrapper.SetDecodeFrameType(iH, iDecodeType)) return true;
    LOG_WARN_CODE(Trace(), Base::Error::GetLastError(),
                  "[iHandle=%d,decode_type=%d,throw_frame=%d] SetDecodeFrameType is error", iH, iDecodeType,
                  iThrowFrame);
    return false;
}

int CPlayNoProcessStream::SetStreamStartTime(int, std::int64_t llTime, std::string, bool) {
    // The time is the one argument that is used, and there is no playing check before the wrapper
    // is asked.
    return m_PlayWrapper.SetStreamStartTime(NPS_H, llTime) ? 1 : 0;
}

// Moves to iSpeed step by step. On success the result is the distance moved: from 1 to 3 gives 2.
// If the second of those steps fails, it is the distance still missing, 3 - 2 = 1. Refused
// arguments and a stopped player give 0, as does a speed already reached. pErr is written on
// failure and left alone on success, so a caller should preset it.
int CPlayNoProcessStream::SetSpeedTo(int iSpeed, int iDecodeType, int iThrowFrame, int* pErr) {
    const int iH = NPS_H;
    if (iSpeed < -kSpeedRange || iSpeed > kSpeedRange) {
        if (pErr != nullptr) *pErr = static_cast<int>(kInvalidParam);
        Base::Error::SetLastError(kInvalidParam);
        LOG_WARN_CODE(Trace(), kInvalidParam,
                      "[iHandle=%d,iSpeed=%d,SpeedRange=%d,decode_type=%d,throw_frame=%d] SetSpeedTo is error.param "
                      "is error.",
                      iH, iSpeed, kSpeedRange, iDecodeType, iThrowFrame);
        return 0;
    }
    if (!IsPlay()) {
        if (pErr != nullptr) *pErr = static_cast<int>(kNotPlaying);
        Base::Error::SetLastError(kNotPlaying);
        LOG_WARN_CODE(Trace(), kNotPlaying,
                      "[iHandle=%d,iSpeed=%d,decode_type=%d,throw_frame=%d] SetSpeedTo is error.is not play.", iH,
                      iSpeed, iDecodeType, iThrowFrame);
        return 0;
    }
    const std::int32_t iStart = m_iPlaySpeed.load();
    // Fast and Slow change m_iPlaySpeed by one, so the loop ends exactly at the target: 2 to -1
    // takes three Slow calls. Steps already made are kept when a later one fails.
    while (iSpeed != m_iPlaySpeed.load()) {
        const bool bStep = iSpeed > m_iPlaySpeed.load() ? Fast(iDecodeType, iThrowFrame) : Slow(iDecodeType, iThrowFrame);
        if (!bStep) {
            // The library's own code of the failed step, not the system's.
            if (pErr != nullptr) *pErr = static_cast<int>(Base::Error::GetLastError());
            return iSpeed - m_iPlaySpeed.load();
        }
    }
    // Applied once at the target speed, also when no step was needed. A refusal is logged and does
    // not change the result.
    if (!m_PlayWrapper.SetDecodeFrameType(iH, iDecodeType)) LOG_INFO(Trace(), "SetDecodeFrameType failed");
    return iSpeed - iStart;
}

bool CPlayNoProcessStream::Frame() {
    NPS_PLAYING_OR(false);
    if (!m_PlayWrapper.Frame(NPS_H)) return false;
    // Stepping leaves the picture standing, so the player counts as paused; a later Pause(false)
    // is then a real change, reaches the plugin and clears m_bFrame.
    m_bPause = true;
    m_bFrame = true;
    return true;
}

bool CPlayNoProcessStream::Normal(bool bFrame) {
    NPS_PLAYING_OR(false);
    const int iH = NPS_H;
    LOG_INFO(Trace(), "[iHandle=%d,m_iPlaySpeed=%d, m_bReversePlay:%d] Normal is called.", iH, m_iPlaySpeed.load(),
             m_bReversePlay.load() ? 1 : 0);
    // The pause has to end first: if the plugin refuses that, the speed and the window are left as
    // they are.
    if (!Pause(false)) {
        LOG_INFO(Trace(), "[iHandle=%d] Pause is failed.", iH);
        return false;
    }
    // Steps back to speed 0 and asks for decode type 0. The result is not used, so a failed step
    // does not keep NormalPlay from being called.
    SetSpeedTo(0, 0, -1, nullptr);
    // Set after Pause(false), which clears m_bFrame when it ends a pause and would wipe the
    // caller's value.
    m_bFrame = bFrame;
    if (!m_PlayWrapper.NormalPlay(iH, m_bReversePlay.load(), m_hPlayWnd)) {
        LOG_INFO(Trace(), "[iHandle=%d] NormalPlay is failed.", iH);
        return false;
    }
    // A refusal here is logged and the method still succeeds, since NormalPlay has already been
    // given the same window.
    if (!m_PlayWrapper.SetPlayHandle(iH, m_hPlayWnd)) LOG_INFO(Trace(), "[iHandle=%d] SetPlayHandle is failed.", iH);
    return true;
}

bool CPlayNoProcessStream::ReversePlay(bool bReverse, HWND hWnd, int iMode) {
    NPS_PLAYING_OR(false);
    // Kept for Normal, which passes this direction to NormalPlay when it returns to ordinary
    // speed.
    m_bReversePlay = bReverse;
    m_bPause = false;
    m_bFrame = false;
    return m_PlayWrapper.ReversePlay(NPS_H, bReverse, hWnd, iMode);
}

std::int64_t CPlayNoProcessStream::GetOSDTime() {
    // Not playing reads as -1 here, whereas GetCurPlayTime and GetPlayedTime answer 0 for it.
    NPS_PLAYING_OR(-1);
    return m_PlayWrapper.GetOSDTime(NPS_H);
}

std::uint32_t CPlayNoProcessStream::GetPlayedTime() {
    NPS_PLAYING_OR(0);
    return m_PlayWrapper.GetPlayedTime(NPS_H);
}

bool CPlayNoProcessStream::SetPlayedTime(unsigned int uTime) {
    NPS_PLAYING_OR(false);
    return m_PlayWrapper.SetPlayedTime(NPS_H, uTime);
}

bool CPlayNoProcessStream::IsPlayStreamCompleted() { return false; }

void CPlayNoProcessStream::ClearBuf(int iType) {
    // The empty macro argument leaves a plain return, as this method gives no value.
    NPS_PLAYING_OR();
    m_PlayWrapper.ClearDataInBuffer(NPS_H, iType);
}

std::uint64_t CPlayNoProcessStream::GetRemainBuffer() {
    // All bits set stands for not playing, which keeps it apart from an empty buffer with 0 bytes
    // remaining.
    NPS_PLAYING_OR(~std::uint64_t{0});
    std::uint64_t ullRemain = 0;
    m_PlayWrapper.GetSourceBufferRemain(NPS_H, ullRemain);
    return ullRemain;
}

bool CPlayNoProcessStream::GetBufferValue(int iType, std::uint64_t& ullValue) {
    NPS_PLAYING_OR(false);
    return m_PlayWrapper.GetBufferValue(NPS_H, static_cast<UINT>(iType), ullValue);
}

// Read by the retry loop of InputStreamData. True lets a waiting chunk return as refused after its
// next failed attempt; false makes a chunk wait until it is taken or play stops. Play sets the
// flag anew from enumType, so a call before Play has no lasting effect.
void CPlayNoProcessStream::RefusedInput(bool bRefuse) { m_bRefusedInput = bRefuse; }

bool CPlayNoProcessStream::SetDecodeEngineEx(int iEngine) {
    // Remembered for GetDecodeEngineEx; nothing is sent to the wrapper, and the answer is false.
    m_iDecodeEngine = iEngine;
    return false;
}

int CPlayNoProcessStream::GetDecodeEngineEx() { return m_iDecodeEngine; }

bool CPlayNoProcessStream::ThrowBFrame(unsigned int uNum) {
    NPS_PLAYING_OR(false);
    if (!m_PlayWrapper.ThrowBFrame(NPS_H, static_cast<int>(uNum))) return false;
    // Stored once the plugin has taken the count, because DefaultDecodeType compares against it to
    // decide whether to send its own. Stop sets it back to 0.
    m_uThrowBFrameNum = uNum;
    return true;
}

// Also run by the first-frame worker on its own thread, where the playing check turns the call
// into a failure if play has already stopped.
bool CPlayNoProcessStream::SetDisplayBuf(unsigned int uSize) {
    NPS_PLAYING_OR(false);
    return m_PlayWrapper.SetDisplayBuf(NPS_H, uSize);
}

bool CPlayNoProcessStream::RefreshPlay() {
    NPS_PLAYING_OR(false);
    return m_PlayWrapper.RefreshPlay(NPS_H);
}

bool CPlayNoProcessStream::GetPictureSize(unsigned int& uWidth, unsigned int& uHeight) {
    // Both sizes are zeroed when nothing plays, so a caller that ignores the result does not go on
    // with an older size.
    if (NotPlaying()) {
        uWidth = 0;
        uHeight = 0;
        return false;
    }
    return m_PlayWrapper.GetPictureSize(NPS_H, uWidth, uHeight);
}

bool CPlayNoProcessStream::GetFrameRate(unsigned int& uRate) {
    if (NotPlaying()) {
        // This value marks a stopped player. While playing, a rate of 0 is handed out as 0 and
        // also returned as false.
        uRate = 0xFFFFFFFFu;
        return false;
    }
    uRate = m_PlayWrapper.GetFrameRate(NPS_H);
    return uRate != 0;
}

// ---- display regions, zoom, extra windows

bool CPlayNoProcessStream::ComputeRegion(float fLeft, float fTop, float fRight, float fBottom, RECT& rc,
                                         const char* szFn) {
    // The fractions are of the decoded picture, so its size must be available; when the plugin has
    // none, the method fails and rc is left untouched.
    UINT uWidth = 0;
    UINT uHeight = 0;
    if (!m_PlayWrapper.GetPictureSize(NPS_H, uWidth, uHeight)) {
        // The log line carries the name of the calling slot, because SetDisplayRegion and
        // SetDisplayRegionEx share this helper.
        VIDRA_LOG_CODE_AS(szFn, kLogWarn, Trace(), Base::Error::GetLastError(), "[iHandle=%d] GetPictureSize is failed.",
                          NPS_H);
        return false;
    }
    // A fraction beyond the picture or a huge picture can leave the int
    // range: such an edge is held at the range's end on either side.
    auto pixel = [](float fFraction, UINT uSize) {
        const float fProduct = fFraction * static_cast<float>(uSize);
        // Adds a half and cuts towards zero. For 1922 pixels a fraction of 0.25 is 480.5, then
        // 481.0, giving 481; for 1921 it is 480.25, then 480.75, giving 480. Left of the picture,
        // -0.5 of 100 pixels is -50, then -49.5, giving -49.
        const double dPixel = std::trunc(static_cast<double>(fProduct) + 0.5);
        // Limited while still a double, which holds both int32 limits exactly: converting a
        // floating value outside the integer's range is undefined behaviour.
        return static_cast<std::int32_t>(
            std::max(static_cast<double>(INT32_MIN), std::min(dPixel, static_cast<double>(INT32_MAX))));
    };
    rc.left = pixel(fLeft, uWidth);
    rc.top = pixel(fTop, uHeight);
    rc.right = pixel(fRight, uWidth);
    rc.bottom = pixel(fBottom, uHeight);
    return true;
}

bool CPlayNoProcessStream::SetDisplayRegion(float fLeft, float fTop, float fRight, float fBottom, HWND hWnd) {
    const int iH = NPS_H;
    if (NotPlaying()) {
        LOG_WARN_CODE(Trace(), kNotPlaying, "[iHandle=%d] SetDisplayRegion is failed.", iH);
        return false;
    }
    // Has to come before the comparisons below: a NaN makes them false and would pass on into the
    // pixel calculation.
    if (!FractionOk(fLeft) || !FractionOk(fTop) || !FractionOk(fRight) || !FractionOk(fBottom)) {
        Base::Error::SetLastError(kInvalidParam);
        LOG_WARN_CODE(Trace(), kInvalidParam, "[iHandle=%d] SetDisplayRegion is failed.", iH);
        return false;
    }
    RECT rc{};
    // Crossed edges, such as left 1 and right 0, are a request of their own: an all-zero rectangle
    // goes to region 0 without the size check. Equal edges are not crossed; they give a span of 0
    // and fail below as too small.
    if (fLeft - fRight > 0 || fTop - fBottom > 0) {
        if (m_PlayWrapper.SetDisplayRegion(iH, 0, rc, hWnd, true)) return true;
        LOG_WARN_CODE(Trace(), Base::Error::GetLastError(), "[iHandle=%d] SetDisplayRegion is failed.", iH);
        return false;
    }
    if (!ComputeRegion(fLeft, fTop, fRight, fBottom, rc, __FUNCTION__)) return false;
    // Both sides must exceed the minimum. On a 1920 by 1080 picture, a region from 0 to 0.01 each
    // way is 19 pixels wide and 11 high, so its height gets it refused.
    if (Span(rc.left, rc.right) <= kMinRegionPixels || Span(rc.top, rc.bottom) <= kMinRegionPixels) {
        Base::Error::SetLastError(kRegionTooSmall);
        LOG_WARN_CODE(Trace(), kRegionTooSmall, "[iHandle=%d] SetDisplayRegion is failed.", iH);
        return false;
    }
    if (m_PlayWrapper.SetDisplayRegion(iH, 0, rc, hWnd, true)) return true;
    LOG_WARN_CODE(Trace(), Base::Error::GetLastError(), "[iHandle=%d] SetDisplayRegion is failed.", iH);
    return false;
}

bool CPlayNoProcessStream::SetDisplayRegionEx(int iRegionNum, float fLeft, float fTop, float fRight, float fBottom,
                                              HWND hWnd, int iEnable) {
    NPS_PLAYING_OR(false);
    const int iH = NPS_H;
    if (!FractionOk(fLeft) || !FractionOk(fTop) || !FractionOk(fRight) || !FractionOk(fBottom)) {
        Base::Error::SetLastError(kInvalidParam);
        LOG_WARN_CODE(Trace(), kInvalidParam, "[iHandle=%d] SetDisplayRegionEx is failed.", iH);
        return false;
    }
    RECT rc{};
    if (!ComputeRegion(fLeft, fTop, fRight, fBottom, rc, __FUNCTION__)) return false;
    // Crossed edges have no special meaning in this slot: their span is negative, so they end in
    // kRegionTooSmall. The test also applies when iEnable is 0, so switching a region off needs a
    // large enough rectangle too.
    if (Span(rc.left, rc.right) > kMinRegionPixels && Span(rc.top, rc.bottom) > kMinRegionPixels) {
        if (m_PlayWrapper.SetDisplayRegion(iH, iRegionNum, rc, hWnd, iEnable != 0)) return true;
        LOG_WARN_CODE(Trace(), Base::Error::GetLastError(), "[iHandle=%d] SetDisplayRegion is error.", iH);
        return false;
    }
    Base::Error::SetLastError(kRegionTooSmall);
    LOG_WARN_CODE(Trace(), kRegionTooSmall, "[iHandle=%d] SetDisplayRegionEx is failed.", iH);
    return false;
}

bool CPlayNoProcessStream::EnterDigitalZoom(HWND hDestWnd, bool bCall) {
    NPS_PLAYING_OR(false);
    if (!m_PlayWrapper.EnterDigitalZoom(NPS_H, hDestWnd, kZoomRegion, &CPlayNoProcessStream::DrawCallBackFun1, this)) {
        LOG_WARN_CODE(Trace(), Base::Error::GetLastError(), "[iHandle=%d,bCall=%d] EnterDigitalZoom is error.", NPS_H,
                      bCall ? 1 : 0);
        return false;
    }
    // Tells the destructor that the zoom must still be left, since the plugin holds a draw
    // callback with this player as its user value.
    m_bInZoom = true;
    PushState(17, 0);
    return true;
}

bool CPlayNoProcessStream::LeaveDigitalZoom() {
    NPS_PLAYING_OR(false);
    // A refused leave returns before m_bInZoom is cleared, so the destructor makes another
    // attempt.
    if (!m_PlayWrapper.LeaveDigitalZoom(NPS_H, kZoomRegion)) {
        LOG_WARN_CODE(Trace(), Base::Error::GetLastError(), "[iHandle=%d] LeaveDigitalZoom is error.", NPS_H);
        return false;
    }
    m_bInZoom = false;
    PushState(18, 0);
    return true;
}

bool CPlayNoProcessStream::DisplayOnAnotherWindow(unsigned int uRegionNum, HWND hDestWnd, bool bEnable) {
    // Region 0 is the number that SetDisplayRegion sends, so extra windows use 1 and up. This
    // check precedes the playing check, so bad arguments give kInvalidParam also while stopped.
    if (hDestWnd == nullptr || uRegionNum == 0) {
        Base::Error::SetLastError(kInvalidParam);
        return false;
    }
    NPS_PLAYING_OR(false);
    const int iH = NPS_H;
    RECT rcZero{};
    for (auto it = m_vecDisplayParam.begin(); it != m_vecDisplayParam.end(); ++it) {
        if (it->uRegionNum != uRegionNum) continue;
        // A region is tied to the window it was opened with. Moving it to another takes a call
        // with bEnable false and the old window first, then one with the new window.
        if (it->hDestWnd != hDestWnd) {
            Base::Error::SetLastError(kInvalidParam);
            LOG_WARN_CODE(Trace(), kInvalidParam, "[iHandle=%d] DisplayOnAnotherWindow is error,hDestWnd is not same",
                          iH);
            return false;
        }
        // Already shown there: enabling again succeeds without a wrapper call and without a second
        // entry, which keeps the list at one entry for a region.
        if (bEnable) return true;
        // Erasing invalidates the iterator, so the call below uses the parameters and the method
        // returns without going on with the loop.
        m_vecDisplayParam.erase(it);
        return m_PlayWrapper.SetDisplayRegion(iH, static_cast<int>(uRegionNum), rcZero, hDestWnd, false);
    }
    // The region is not in the list, so there is nothing to switch off and the request counts as
    // done.
    if (!bEnable) return true;
    if (!m_PlayWrapper.SetDisplayRegion(iH, static_cast<int>(uRegionNum), rcZero, hDestWnd, true)) return false;
    // Recorded after the plugin has accepted the window, so a refused one can be tried again. Stop
    // empties the list.
    m_vecDisplayParam.emplace_back(uRegionNum, hDestWnd, 0, 0);
    return true;
}

void CPlayNoProcessStream::GetDisplayParam(std::vector<DisplayParam>& vecParam) { vecParam = m_vecDisplayParam; }

// ---- private data and image settings

bool CPlayNoProcessStream::OpenPOS() { return m_PlayWrapper.RenderPrivateData(NPS_H, 4, true); }
bool CPlayNoProcessStream::ClosePOS() { return m_PlayWrapper.RenderPrivateData(NPS_H, 4, false); }
bool CPlayNoProcessStream::SetShowPrivateDataOnCapture(int iType, bool bShow) {
    return m_PlayWrapper.SetShowPrivateDataOnCapture(NPS_H, iType, bShow);
}
// Switches on type 32 and then its subtypes 1, 2 and 4. The && ends at the first refusal, and what
// was switched on before it stays on.
bool CPlayNoProcessStream::OpenTemperaryRenader() {
    const int iH = NPS_H;
    return m_PlayWrapper.RenderPrivateData(iH, 32, true) && m_PlayWrapper.RenderPrivateDataEx(iH, 32, 1, true) &&
           m_PlayWrapper.RenderPrivateDataEx(iH, 32, 2, true) && m_PlayWrapper.RenderPrivateDataEx(iH, 32, 4, true);
}
// Switches off type 32 as a whole; the subtypes are not sent one by one.
bool CPlayNoProcessStream::CloseTemperaryRenader() { return m_PlayWrapper.RenderPrivateData(NPS_H, 32, false); }
bool CPlayNoProcessStream::OpenIVS() { return m_PlayWrapper.RenderPrivateData(NPS_H, 2, true); }
bool CPlayNoProcessStream::CloseIVS() { return m_PlayWrapper.RenderPrivateData(NPS_H, 2, false); }
bool CPlayNoProcessStream::OpenSmartAnalyze() { return m_PlayWrapper.RenderPrivateData(NPS_H, 1, true); }
bool CPlayNoProcessStream::CloseSmartAnalyze() { return m_PlayWrapper.RenderPrivateData(NPS_H, 1, false); }
bool CPlayNoProcessStream::OpenPictureRender() { return m_PlayWrapper.RenderPrivateData(NPS_H, 8, true); }
bool CPlayNoProcessStream::ClosePictureRender() { return m_PlayWrapper.RenderPrivateData(NPS_H, 8, false); }
bool CPlayNoProcessStream::OpenRenderPrivateData(int iType) {
    // The caller's type 16 stands for the plugin's type 32 with its subtypes. RenderPrivateData
    // does no such mapping and forwards 16 as it is.
    return iType == 16 ? OpenTemperaryRenader() : m_PlayWrapper.RenderPrivateData(NPS_H, iType, true);
}
bool CPlayNoProcessStream::RenderPrivateData(int iType, bool bOpen) {
    return m_PlayWrapper.RenderPrivateData(NPS_H, iType, bOpen);
}
bool CPlayNoProcessStream::RenderPrivateDataEx(int iType, int iSubType, bool bOpen) {
    return m_PlayWrapper.RenderPrivateDataEx(NPS_H, iType, iSubType, bOpen);
}
bool CPlayNoProcessStream::CloseRenderPrivateData(int iType) {
    // Repeats the mapping made on opening; without it, closing 16 would address a different type
    // from the one that opening 16 switched on.
    return iType == 16 ? CloseTemperaryRenader() : m_PlayWrapper.RenderPrivateData(NPS_H, iType, false);
}
bool CPlayNoProcessStream::SetColorParam(COLOR_PARAM& stColor) {
    return m_PlayWrapper.SetColorParam(NPS_H, stColor.iRegionNum, stColor.iBrightness, stColor.iContrast,
                                       stColor.iSaturation, stColor.iHue);
}
bool CPlayNoProcessStream::SetVideoEnhance(int iType, bool bEnable) {
    return m_PlayWrapper.SetModuConfig(NPS_H, iType, bEnable);
}
bool CPlayNoProcessStream::SetEnhanceParamConfig(VIE_MODULE_PARAM& stParam) {
    VIE_MODULE_PARAM stSent;  // only the named words travel; the rest is 0
    stSent.modu_flag = stParam.modu_flag;
    stSent.bright_val = stParam.bright_val;
    stSent.contrast_val = stParam.contrast_val;
    stSent.color_val = stParam.color_val;
    stSent.usm_amount = stParam.usm_amount;
    stSent.usm_radius = stParam.usm_radius;
    stSent.usm_threshold = stParam.usm_threshold;
    return m_PlayWrapper.VIE_SetParaConfig(NPS_H, stSent);
}
bool CPlayNoProcessStream::SetEnhanceRegion(long lRectNum, RECT& rcRegion) {
    return m_PlayWrapper.SetEnhanceRegion(NPS_H, static_cast<LONG>(lRectNum), rcRegion);
}

// ---- snapshots, sound

bool CPlayNoProcessStream::Snapshot(const SnapshotParam& stParam) {
    NPS_PLAYING_OR(false);
    // The path of an earlier picture is dropped before the request goes out, so it cannot be taken
    // for the new one.
    m_strLastSnapshotPath.clear();
    // True means that the wrapper took the request. The picture's own result arrives through
    // SnapCallBack, which pushes it to the client with the path.
    return m_PlayWrapper.Snapshot(NPS_H, m_stPictureFileInfo, SnapshotParam(stParam), &CPlayNoProcessStream::SnapCallBack,
                                  this);
}

bool CPlayNoProcessStream::OpenSound(bool bShare) {
    NPS_PLAYING_OR(false);
    return m_PlayWrapper.OpenSound(NPS_H, bShare);
}

bool CPlayNoProcessStream::CloseSound(bool bShare) {
    NPS_PLAYING_OR(false);
    return m_PlayWrapper.CloseSound(NPS_H, bShare);
}

bool CPlayNoProcessStream::SetVolume(unsigned short usVolume) {
    NPS_PLAYING_OR(false);
    return m_PlayWrapper.SetVolume(NPS_H, usVolume);
}

// Asks the wrapper without a playing check, unlike SetVolume, so while stopped the answer is
// whatever the wrapper gives.
unsigned short CPlayNoProcessStream::GetVolume() { return m_PlayWrapper.GetVolume(NPS_H); }

// ---- speeds and options without play

int CPlayNoProcessStream::GetSlowerSpeed() { return -1; }
int CPlayNoProcessStream::GetCustomSpeedValue() { return -1; }
bool CPlayNoProcessStream::IsTopSpeed() { return false; }

bool CPlayNoProcessStream::SetDisplayLostFrames(int iModeType, int iDisFrameRate, int iFlag) {
    return m_PlayWrapper.SetDisplayLostFrames(NPS_H, iModeType, iDisFrameRate, iFlag);
}

bool CPlayNoProcessStream::SetDecodeThreadNum(unsigned int) { return false; }

void CPlayNoProcessStream::SetThrowErrStreamFlag(int iFlag) {
    LOG_INFO(Trace(), "[iHandle=%d, isThrow:%d] SetThrowErrStreamFlag is Called.", NPS_H, iFlag);
    // 0 arms the first-frame report again, so the next frame pushes state 15, and 3 disarms it;
    // other values leave it alone. The state changes before the wrapper call, so a frame that
    // arrives during that call already meets the new state.
    if (iFlag == 0) m_iFirstFrameState.store(0);
    else if (iFlag == 3) m_iFirstFrameState.store(2);
    m_PlayWrapper.SetThrowErrStreamFlag(NPS_H, iFlag);
}

bool CPlayNoProcessStream::SetPlayHandle(HWND hWnd, bool bFlag) {
    // bFlag is used for this log line alone and does not change the call.
    LOG_INFO(Trace(), "[iHandle=%d, breverse:%d] SetPlayHandle is called.", NPS_H, bFlag ? 1 : 0);
    return m_PlayWrapper.SetPlayHandle(NPS_H, hWnd);
}

std::int64_t CPlayNoProcessStream::GetCurPlayTime() {
    if (NotPlaying()) {
        LOG_WARN(Trace(), "[iHandle=%d] Current is not play[]", NPS_H);
        return 0;
    }
    return m_PlayWrapper.GetOSDTimeMs(NPS_H);
}

// The false is the reverse argument, where Normal passes m_bReversePlay: this slot asks for
// forward play whatever direction is recorded.
bool CPlayNoProcessStream::StartPlayHandle(HWND hWnd) { return m_PlayWrapper.NormalPlay(NPS_H, false, hWnd); }

bool CPlayNoProcessStream::SetRotate(int, int iAngle) {
    if (NotPlaying()) {
        LOG_WARN(Trace(), "[iHandle=%d] Current is not play[]", NPS_H);
        return false;
    }
    return m_PlayWrapper.Rotate(NPS_H, iAngle);
}

bool CPlayNoProcessStream::SetIVSDataCallBack(const char*, bool) {
    // The answer is false in either case and the arguments are not used; the check adds the
    // kNotPlaying code and a log line.
    if (NotPlaying()) LOG_WARN(Trace(), "[iHandle=%d] Current is not play[]", NPS_H);
    return false;
}

bool CPlayNoProcessStream::SetStretchPlay(int iInterface, int iMillisecond, int&) {
    DecodeConfigValue stConfig;
    m_PlayWrapper.GetConfigValue(NPS_H, stConfig);
    // Tested before the playing check, so with a play mode of 0 the slot fails without storing
    // kNotPlaying, even while stopped. The reference argument is not written on any path.
    if (stConfig.iRealPlayMode == 0) {
        LOG_INFO(std::string(), "uDisplayBufFrameNum >= 15, StretchPlay not run!");
        return false;
    }
    if (NotPlaying()) {
        LOG_WARN(Trace(), "[iHandle=%d] please make sure already play!", NPS_H);
        return false;
    }
    return m_PlayWrapper.StretchPlay(NPS_H, iInterface, iMillisecond);
}

bool CPlayNoProcessStream::SetInitVerifySignatureParams(SVAC_X509CertInfo, std::string) { return false; }
bool CPlayNoProcessStream::GetSvacStreamInfo(SVAC_STREAM_INFO*) { return false; }
void CPlayNoProcessStream::KeepDecodeResource() {}

// ---- fisheye

bool CPlayNoProcessStream::FishEyeEnable() { return m_PlayWrapper.FishEyeEnable(NPS_H); }
bool CPlayNoProcessStream::FishEyeDisable() { return m_PlayWrapper.FishEyeDisable(NPS_H); }
bool CPlayNoProcessStream::FishEyeDelPort(unsigned int uSubPort) { return m_PlayWrapper.FishEyeDelPort(NPS_H, uSubPort); }

bool CPlayNoProcessStream::FishEyeSetWnd(unsigned int, void*) {
    // A sub port gets its window through FishEyeSetParam, which calls the wrapper's function
    // directly; this separate slot is refused.
    Base::Error::SetLastError(kNotSupported);
    LOG_WARN_CODE(Trace(), kNotSupported, "[iHandle=%d] Normal is error, is not support.", NPS_H);
    return false;
}

bool CPlayNoProcessStream::FishEyeSetDecodeType(bool bGpu) { return m_PlayWrapper.FishEyeSetConfig(NPS_H, bGpu); }

int CPlayNoProcessStream::FishEyeSetParam(FishEyeCorrectType eCorrect, FishEyePlaceType ePlace, void* hWnd,
                                          int iParam) {
    const int iH = NPS_H;
    // An iParam of 1 makes the same request as FishEyeSetDecodeType(true). A refusal is logged,
    // and the set-up goes on with the configuration in force.
    if (iParam == 1 && !m_PlayWrapper.FishEyeSetConfig(iH, true))
        LOG_WARN_CODE(std::string(), Base::Error::GetLastError(), "[m_iHandle=%d] FishEyeSetConfig failed.", iH);
    UINT uSubPort = 0;
    // The number obtained here is the method's result and what the other fisheye slots take as
    // uSubPort. Without one there is nothing to attach a window to, so the method ends with -1.
    if (!m_PlayWrapper.FishEyeGetSubPort(iH, &uSubPort, static_cast<int>(ePlace), static_cast<int>(eCorrect))) {
        LOG_WARN(std::string(), "[m_iHandle=%d, m_uSubPort=%d] FishEyeGetSubPort failed.", iH,
                 static_cast<int>(uSubPort));
        return -1;
    }
    // A refused window is logged and the sub port is still returned, so the caller can use it or
    // give it back with FishEyeDelPort.
    if (!m_PlayWrapper.FishEyeSetWnd(iH, uSubPort, static_cast<HWND>(hWnd)))
        LOG_WARN_CODE(std::string(), Base::Error::GetLastError(), "[m_iHandle=%d, m_uSubPort=%d] FishEyeSetWnd failed.",
                      iH, static_cast<int>(uSubPort));
    return static_cast<int>(uSubPort);
}

// The player library reads and writes a 128-byte correction record: the
// client's 104 bytes at the same offsets (the named fields in bytes 0 to 63,
// the 40 bytes after nCut as they are), then zeros.
static_assert(sizeof(FishEyeFecParam) == 104, "the client's correction record is 104 bytes");
constexpr std::size_t kPlayerFishEyeRecordSize = 128;

bool CPlayNoProcessStream::FishEyeSetParamOnly(unsigned int uSubPort, FishEyeFecParam stParam) {
    // A byte array alone has alignment 1, so alignas is needed before its address is used as a
    // record pointer. The empty initialiser zeroes the 24 bytes that lie beyond the client's 104.
    alignas(FishEyeFecParam) unsigned char abyRecord[kPlayerFishEyeRecordSize] = {};
    std::memcpy(abyRecord, static_cast<const void*>(&stParam), sizeof(stParam));
    return m_PlayWrapper.FishEyeSetParam(NPS_H, uSubPort, reinterpret_cast<FishEyeFecParam*>(abyRecord));
}

bool CPlayNoProcessStream::FishEyeDrag(int, const FISHEYEPTZPoint&, const FISHEYEPTZPoint&, unsigned int) {
    return false;
}

bool CPlayNoProcessStream::FishEyeCaptureBySubPort(unsigned int uSubPort, unsigned int uType, const char* szFileName) {
    return m_PlayWrapper.FishEyeCapture(NPS_H, uSubPort, uType, szFileName);
}

bool CPlayNoProcessStream::FishEyeSetCurrentPTZPort(unsigned int uSubPort) {
    return m_PlayWrapper.FishEyeSetCurrentPTZPort(NPS_H, uSubPort);
}

bool CPlayNoProcessStream::FishEyeGetCurrentPTZPort(FISHEYEPTZPoint& ptPosition, unsigned int& uSubPort) {
    // The local starts with the caller's value, so uSubPort goes in as well as out and keeps its
    // value if the wrapper writes nothing.
    UINT uPort = uSubPort;
    const bool bOk = m_PlayWrapper.FishEyeGetCurrentPTZPort(NPS_H, ptPosition.fPositionX, ptPosition.fPositionY, &uPort);
    uSubPort = uPort;
    return bOk;
}

bool CPlayNoProcessStream::FishEyeSetPTZOutLineShowMode(FishEyeTagFECShowMode eMode) {
    return m_PlayWrapper.FishEyeSetPTZOutLineShowMode(NPS_H, static_cast<int>(eMode));
}
bool CPlayNoProcessStream::FishEyeGetViewParam(unsigned int uSubPort, FishEyeHRViewParamType eType, float* pValue) {
    return m_PlayWrapper.FishEyeGetViewParam(NPS_H, uSubPort, static_cast<int>(eType), pValue);
}
bool CPlayNoProcessStream::FishEyeSetViewParam(unsigned int uSubPort, FishEyeHRViewParamType eType, float fValue) {
    return m_PlayWrapper.FishEyeSetViewParam(NPS_H, uSubPort, static_cast<int>(eType), fValue);
}
bool CPlayNoProcessStream::FishEyeGetSpecialViewParam(unsigned int uSubPort, FishEyeSpecialViewType eView,
                                                      FishEyeHRViewParamType eType, float* pValue) {
    return m_PlayWrapper.FishEyeGetSpecialViewParam(NPS_H, uSubPort, static_cast<int>(eView), static_cast<int>(eType),
                                                    pValue);
}
bool CPlayNoProcessStream::FishEyeSet3DModelParam(unsigned int uSubPort, FishEys3DModelParam eType, float fValue) {
    return m_PlayWrapper.FishEyeSet3DModelParam(NPS_H, uSubPort, static_cast<int>(eType), fValue);
}
bool CPlayNoProcessStream::FishEyeSetCorrectEffect(unsigned int uSubPort, FishEyeCorrectEffect eEffect, float fValue) {
    return m_PlayWrapper.FishEyeSetCorrectEffect(NPS_H, uSubPort, static_cast<int>(eEffect), fValue);
}
bool CPlayNoProcessStream::FishEyeSetDisplayRegion(unsigned int uSubPort, unsigned int uType, unsigned long ulRegionNum,
                                                   RECT* pRect, HWND hDestWnd, int iEnable) {
    // The slot takes its switch as an int: any value other than 0 enables the region.
    return m_PlayWrapper.FishEyeSetDisplayRegion(NPS_H, uSubPort, uType, static_cast<UINT>(ulRegionNum), pRect,
                                                 hDestWnd, iEnable != 0);
}
bool CPlayNoProcessStream::FishEyePTZ2WindowEx(unsigned int uSubPort, unsigned int uSubPort2,
                                               FishEyetagPTZParam stPoint1, FishEyetagPTZParam stPoint2,
                                               FishEyetagPTZParam stPoint3, float& fWinX, float& fWinY) {
    return m_PlayWrapper.FishEyePTZ2WindowEx(NPS_H, uSubPort, uSubPort2, stPoint1, stPoint2, stPoint3, &fWinX, &fWinY);
}
bool CPlayNoProcessStream::FishEyeScan(unsigned int uSubPort, float fAngle, float& fX, float& fY,
                                       FishEyePlaceType ePlace) {
    return m_PlayWrapper.FishEyeScan(NPS_H, uSubPort, fAngle, &fX, &fY, static_cast<int>(ePlace));
}
bool CPlayNoProcessStream::FishEyeGetParam(unsigned int uSubPort, FishEyeFecParam& stParam) {
    // The player library writes its whole record: into one of ours, of which
    // the client gets its 104 bytes.
    alignas(FishEyeFecParam) unsigned char abyRecord[kPlayerFishEyeRecordSize] = {};
    // A failure returns before the copy, so the client's record keeps its former contents.
    if (!m_PlayWrapper.FishEyeGetParam(NPS_H, uSubPort, reinterpret_cast<FishEyeFecParam*>(abyRecord))) return false;
    std::memcpy(static_cast<void*>(&stParam), abyRecord, sizeof(stParam));
    return true;
}

bool CPlayNoProcessStream::WndResolutionChange(int iWidth, int iHeight) {
    LOG_INFO(Trace(), "[iHandle=%d, iweight:%d, iheight:%d] WndResolutionChange is Called.", NPS_H, iWidth, iHeight);
    // The plugin is told that the window has changed but not its new size; width and height go to
    // the log line.
    return m_PlayWrapper.WndResolutionChange(NPS_H);
}

bool CPlayNoProcessStream::SetDecodeFrameType(int iType) { return m_PlayWrapper.SetDecodeFrameType(NPS_H, iType); }

bool CPlayNoProcessStream::Tptm_Interface(const char* szIn, int iInLen, std::string& strOut, int& iOutLen) {
    if (NotPlaying()) {
        LOG_WARN(Trace(), "[iHandle=%d] please make sure already play!", NPS_H);
        return false;
    }
    // Building a std::string from a null pointer is undefined, so null becomes an empty one. The
    // text is copied up to its first zero byte, so szIn must be zero-terminated; iInLen is
    // forwarded unchanged and does not limit the copy.
    return m_PlayWrapper.TptmInterface(NPS_H, szIn != nullptr ? std::string(szIn) : std::string(), iInLen, strOut,
                                       iOutLen);
}

void CPlayNoProcessStream::DelMessageFromMap() {}

}  // namespace VIDRA
