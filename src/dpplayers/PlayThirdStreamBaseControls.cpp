// The stream controls of CPlayThirdStreamBase: the other-vendor columns of
// VIDRA_DP_STREAM_CONTROLS (among them the fixed refusals), the refusals of
// the speed controls that only the own-device player has, and the ones with
// logic of their own (speed and direction, decode frame type, regions and
// display windows, digital zoom, private-data sequences).
#include "base/Error.h"
#include "core/CallBackMessage.h"
#include "dpplayers/PlayThirdStreamBase.h"
#include "dpplayers/StreamControlCatalog.h"
#include "dpplayers/StreamControlSteps.h"
#include "olog/WriteLogLine.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

const CThirdDecodeProcessProxy g_proxy;

constexpr DefaultDecodeTypeRow kThirdDefaultDecodeTypes[] = {
    {4, DefaultDecodeTypeRow::kNever, 0, 1, "itype=VORNEX_DECODE_KEY_FRAME", false},
    {3, DefaultDecodeTypeRow::kWhenBelowTwo, 2, 0, "iDecodeType=0", false},
    {2, DefaultDecodeTypeRow::kWhenNone, 1, 0, "iDecodeType=0", true},
    {1, DefaultDecodeTypeRow::kWhenNone, 1, 0, "iDecodeType=0", true},
    {0, DefaultDecodeTypeRow::kWhenNone, 0, 0, "iDecodeType=0", true},
};
// Limit handed to UserDefinedDecodeTypeOf. It is separate from the table above, whose rows run
// only from 4 down to 0.
constexpr int kThirdMaxDecodeType = 6;

// One kRender step for type 32, then kRenderEx with 1, 2 and 4. A client reaches this sequence
// through OpenRenderPrivateData with type 16, not 32, so the number in the steps differs from the
// one in the call.
constexpr PrivateDataStep kThirdOpenTemperature[] = {
    {PrivateDataStep::kRender, 32, 0, true},
    {PrivateDataStep::kRenderEx, 32, 1, true},
    {PrivateDataStep::kRenderEx, 32, 2, true},
    {PrivateDataStep::kRenderEx, 32, 4, true},
};
constexpr PrivateDataStep kThirdOpenFire[] = {
    {PrivateDataStep::kRender, 16, 0, true},   {PrivateDataStep::kRenderEx, 16, 1, true},
    {PrivateDataStep::kRenderEx, 16, 2, true}, {PrivateDataStep::kRenderEx, 16, 4, true},
    {PrivateDataStep::kRenderEx, 16, 8, true}, {PrivateDataStep::kOnCapture, 16, 0, true},
};
constexpr PrivateDataStep kThirdCloseFire[] = {
    {PrivateDataStep::kRender, 16, 0, false},
    {PrivateDataStep::kOnCapture, 16, 0, false},
};

}  // namespace

// Expands to the definitions of the controls kept in the catalog. A control written out by hand
// below must not be generated here as well, or it would be defined twice.
VIDRA_DP_STREAM_CONTROLS(VIDRA_DP_OP_DEFINE_THIRD)

// ---- refusals of the speed controls that the own-device player writes out

int CPlayThirdStreamBase::GetSupplementaryTimeZone(int* /*pTimeZone*/) {
    // Called for its effects, the error code and the warning; the result is not needed because the
    // refusal is fixed.
    AdmitStreamOp(*this, OpGuard::Unsupported, "GetSupplementaryTimeZone");
    return static_cast<int>(kNotSupported);
}

bool CPlayThirdStreamBase::SetCustomHighSpeed(int /*iSpeed*/) { return false; }

// Here -1 means refused. It is not a speed level, although m_iPlaySpeed does use negative values
// for slow levels.
int CPlayThirdStreamBase::GetFasterSpeed() { return -1; }

int CPlayThirdStreamBase::GetSlowerSpeed() { return -1; }

int CPlayThirdStreamBase::GetCustomSpeedValue() { return -1; }

bool CPlayThirdStreamBase::IsTopSpeed() { return false; }

// ---- speed and direction

bool CPlayThirdStreamBase::Pause(bool bPause) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "Pause")) return false;
    // Repeating the current state succeeds without a request. Normal relies on this: it calls
    // Pause(false) unconditionally, and a player that is not paused gets no second round of speed
    // steps.
    if (m_bPause.load() == bPause) return true;
    // Taken once, so the pause request and the speed steps after it name the same resource.
    const UINT id = ResourceOf(*this);
    if (!g_proxy.Pause(id, bPause)) return false;
    if (!bPause) {
        // The decode process forgets its speed while paused: the steps again.
        const int iLevel = m_iPlaySpeed.load();
        // Level 2 sends Fast twice, level -3 sends Slow three times, and level 0 sends nothing. A
        // failed step ends the loop but does not turn the resume into a failure.
        for (int i = 0; i < (iLevel < 0 ? -iLevel : iLevel); ++i)
            if (!(iLevel > 0 ? g_proxy.Fast(id) : g_proxy.Slow(id))) break;
    }
    // Stored only after the decode process took the request; a failed call therefore leaves the
    // old state, and a retry is not swallowed by the early return above.
    m_bPause = bPause;
    return true;
}

bool CPlayThirdStreamBase::Fast(int iDecodeType, int iThrowFrame) {
    if (!StepSpeed(*this, true, iDecodeType, iThrowFrame)) return false;
    // Affects the log only: the speed step has already been taken, whatever the head type. Type 1
    // comes from a "db33" or "orv" header at the start.
    if (m_head_type_.load() != 1)
        LOG_INFO(m_strLogPrefix,
                 "[iHandle=%d,decode_type=%d,throw_frame=%d,m_iPlaySpeed=%d,m_head_type_=%d] Fast is ORX_TRUE.Non-GB "
                 "without frame loss .",
                 iHandle.load(), iDecodeType, iThrowFrame, m_iPlaySpeed.load(), m_head_type_.load());
    return true;
}

bool CPlayThirdStreamBase::Slow(int iDecodeType, int iThrowFrame) {
    return StepSpeed(*this, false, iDecodeType, iThrowFrame);
}

int CPlayThirdStreamBase::SetSpeedTo(int iSpeed, int iDecodeType, int iThrowFrame, int* pErr) {
    return SpeedTo(*this, iSpeed, iDecodeType, iThrowFrame, pErr);
}

bool CPlayThirdStreamBase::Frame() {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "Frame")) return false;
    if (!g_proxy.Frame(ResourceOf(*this))) return false;
    // Showing a single frame replaces the pause state with the frame state. A following
    // Pause(false) therefore returns true at once and sends nothing, while Pause(true) goes out as
    // a request.
    m_bPause = false;
    m_bFrame = true;
    return true;
}

bool CPlayThirdStreamBase::Normal(bool bFrame) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "Normal")) return false;
    LOG_INFO(m_strLogPrefix, "[iHandle=%d,m_iPlaySpeed=%d] Normal is called.", iHandle.load(), m_iPlaySpeed.load());
    // Resuming comes before the return to level 0 because Pause(false) repeats the stored speed
    // steps. Paused at level 2, the player sends two Fast steps here and is then brought back to 0
    // below. Neither result is checked; the return value depends on what follows.
    Pause(false);
    m_bFrame = false;
    SetSpeedTo(0, 0, -1, nullptr);
    // Only a forward player gets the request. In reverse the call ends with kNotSupported,
    // although the resume and speed steps above have already run.
    if (!m_bReversePlay.load()) return g_proxy.NormalPlay(ResourceOf(*this), false, m_hPlayWnd, bFrame);
    Base::Error::SetLastError(kNotSupported);
    LOG_WARN_CODE(m_strLogPrefix, kNotSupported, "[iHandle=%d,m_bReversePlay=%d] Normal is error, is not support.",
                  iHandle.load(), m_bReversePlay.load());
    return false;
}

bool CPlayThirdStreamBase::ReversePlay(bool bReverse, HWND hWnd, int /*iMode*/) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "ReversePlay")) return false;
    // A paused player has to resume first; if that fails, the call ends with the direction request
    // unsent and the frame flag and speed level untouched.
    if (m_bPause.load() && !Pause(false)) return false;
    // With a null window the frame state stays as it was.
    if (hWnd != nullptr) m_bFrame = false;
    // Cleared after the resume, since Pause(false) reads this level to know which speed steps to
    // repeat.
    m_iPlaySpeed = 0;
    return g_proxy.NormalPlay(ResourceOf(*this), bReverse, hWnd, false);
}

// ---- times, buffers, settings

void CPlayThirdStreamBase::RefusedInput(bool bRefuse) { m_bRefusedInput = bRefuse; }

bool CPlayThirdStreamBase::SetDecodeEngineEx(int iEngine) {
    // The value is kept for GetDecodeEngineEx even though the call answers false; no request is
    // sent from here.
    m_iDecodeEngine = iEngine;
    return false;
}

int CPlayThirdStreamBase::GetDecodeEngineEx() { return m_iDecodeEngine; }

bool CPlayThirdStreamBase::GetPictureSize(unsigned int& uWidth, unsigned int& uHeight) {
    return PictureSizeOf(*this, uWidth, uHeight);
}

bool CPlayThirdStreamBase::GetFrameRate(unsigned int& uRate) { return FrameRateOf(*this, uRate); }

// ---- decode frame type

bool CPlayThirdStreamBase::DefaultDecodeType() {
    // The length comes from the table itself, so rows can be added or removed without changing
    // this call.
    return DefaultDecodeTypeBy(*this, kThirdDefaultDecodeTypes, std::size(kThirdDefaultDecodeTypes));
}

bool CPlayThirdStreamBase::UserDefinedDecodeType(int iDecodeType, int iThrowFrame) {
    return UserDefinedDecodeTypeOf(*this, iDecodeType, iThrowFrame, kThirdMaxDecodeType);
}

bool CPlayThirdStreamBase::ThrowBFrame(unsigned int uNum) { return ThrowBFrameOf(*this, uNum); }

// ---- regions, shapes, display windows, zoom

bool CPlayThirdStreamBase::SetRegion(unsigned int uRegionNum, const std::string& strRegion) {
    return StoreRegionText(*this, uRegionNum, strRegion);
}

std::string CPlayThirdStreamBase::GetRegion(unsigned int uRegionNum) { return RegionTextOf(*this, uRegionNum); }

bool CPlayThirdStreamBase::DrawGraph(unsigned int uRegionNum, int& iGraphId, const std::string& strXml) {
    // A stopped player refuses without a code of its own.
    if (!IsPlay() || !CheckResource()) return false;
    return DrawGraphRequest(*this, uRegionNum, iGraphId, strXml);
}

bool CPlayThirdStreamBase::SetDisplayRegion(float fLeft, float fTop, float fRight, float fBottom, HWND hWnd) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "SetDisplayRegion")) return false;
    // Has to come before the comparisons below: a NaN edge compares false with everything, so it
    // would slip past the inversion test and reach the pixel conversion.
    if (!DisplayFractionsFinite(fLeft, fTop, fRight, fBottom))
        return RefuseDisplayFractions(*this, fLeft, fTop, fRight, fBottom);
    // An inverted rectangle, such as left 0.6 with right 0.4, is the caller's way to reset: region
    // 0 is sent with no rectangle. Equal edges, such as 0.5 and 0.5, are not a reset and go on to
    // the pixel step.
    if (fLeft > fRight || fTop > fBottom) return g_proxy.SetDisplayRegion(ResourceOf(*this), 0, nullptr, hWnd, true);
    return SendDisplayRegionPixels(*this, 0, fLeft, fTop, fRight, fBottom, hWnd, true);
}

bool CPlayThirdStreamBase::SetDisplayRegionEx(int iRegionNum, float fLeft, float fTop, float fRight, float fBottom,
                                              HWND hWnd, int iEnable) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "SetDisplayRegionEx")) return false;
    if (!DisplayFractionsFinite(fLeft, fTop, fRight, fBottom))
        return RefuseDisplayFractions(*this, fLeft, fTop, fRight, fBottom);
    // No reset case here: an inverted rectangle is too small.
    return SendDisplayRegionPixels(*this, static_cast<UINT>(iRegionNum), fLeft, fTop, fRight, fBottom, hWnd,
                                   iEnable != 0);
}

bool CPlayThirdStreamBase::EnterDigitalZoom(HWND hDestWnd, bool bCall) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "EnterDigitalZoom")) return false;
    if (!g_proxy.EnterDigitalZoom(ResourceOf(*this), hDestWnd, bCall)) {
        LOG_WARN_CODE(m_strLogPrefix, Base::Error::GetLastError(), "[iHandle=%d,bCall=%d] EnterDigitalZoom is error.",
                      iHandle.load(), bCall);
        return false;
    }
    // Pushed only after the decode process accepted the zoom; a failed request shows up as false
    // and a log line, with no state for the client.
    PushStreamState(STREAM_STATE_DIGITAL_ZOOM_ENTERED, 0);
    return true;
}

bool CPlayThirdStreamBase::LeaveDigitalZoom() {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "LeaveDigitalZoom")) return false;
    if (!g_proxy.LeaveDigitalZoom(ResourceOf(*this))) {
        LOG_WARN_CODE(m_strLogPrefix, Base::Error::GetLastError(), "[iHandle=%d] LeaveDigitalZoom is error.",
                      iHandle.load());
        return false;
    }
    PushStreamState(STREAM_STATE_DIGITAL_ZOOM_LEFT, 0);
    return true;
}

bool CPlayThirdStreamBase::DisplayOnAnotherWindow(unsigned int uRegionNum, HWND hDestWnd, bool bEnable) {
    return DisplayOnAnotherWindowOf(*this, uRegionNum, hDestWnd, bEnable);
}

void CPlayThirdStreamBase::GetDisplayParam(std::vector<DisplayParam>& vecParam) { DisplayParamsOf(*this, vecParam); }

// ---- private data

bool CPlayThirdStreamBase::OpenTemperaryRenader() {
    return RunPrivateDataSteps(*this, kThirdOpenTemperature, std::size(kThirdOpenTemperature));
}

bool CPlayThirdStreamBase::OpenRenderPrivateData(int iType) {
    // Type 16 runs the whole temperature sequence, whose steps carry 32. Every other type goes out
    // unchanged as one request, so passing 32 here sends a single render request and not the
    // sequence.
    if (iType == 16) return OpenTemperaryRenader();
    // Unlike the display controls, this path does not ask for a playing stream; only the resource
    // check can hold the request back.
    if (!CheckResource()) return false;
    return g_proxy.RenderPrivateData(ResourceOf(*this), iType, true);
}

bool CPlayThirdStreamBase::CloseRenderPrivateData(int iType) {
    // Must mirror the mapping in OpenRenderPrivateData. Without it, a sequence opened there for
    // type 32 would be answered by a close request for type 16.
    if (iType == 16) return CloseTemperaryRenader();
    if (!CheckResource()) return false;
    return g_proxy.RenderPrivateData(ResourceOf(*this), iType, false);
}

bool CPlayThirdStreamBase::OpenFireDetcet() {
    return RunPrivateDataSteps(*this, kThirdOpenFire, std::size(kThirdOpenFire));
}

bool CPlayThirdStreamBase::CloseFireDetcet() {
    return RunPrivateDataSteps(*this, kThirdCloseFire, std::size(kThirdCloseFire));
}

}  // namespace VIDRA
