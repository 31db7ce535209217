// The stream controls of CPlayORVStreamBase: the own-device columns of
// VIDRA_DP_STREAM_CONTROLS, and the ones with logic of their own (speed and
// direction, custom high speed, decode frame type, regions and display
// windows, digital zoom, private-data sequences).
#include "base/Error.h"
#include "core/CallBackMessage.h"
#include "dpplayers/PlayORVStreamBase.h"
#include "dpplayers/StreamControlCatalog.h"
#include "dpplayers/StreamControlSteps.h"
#include "olog/WriteLogLine.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

const CDecodeProcessProxy g_proxy;

constexpr DefaultDecodeTypeRow kOrvDefaultDecodeTypes[] = {
    {4, DefaultDecodeTypeRow::kNever, 0, 1, "itype=VORNEX_DECODE_KEY_FRAME", false},
    {3, DefaultDecodeTypeRow::kWhenBelowTwo, 2, 4, "iDecodeType=VORNEX_DECODE_TEMPORAL_LAYER_1", false},
    {2, DefaultDecodeTypeRow::kWhenBelowTwo, 1, 4, "iDecodeType=VORNEX_DECODE_TEMPORAL_LAYER_1", false},
    {1, DefaultDecodeTypeRow::kWhenBelowTwo, 1, 3, "iDecodeType=VORNEX_DECODE_TEMPORAL_LAYER_0", false},
    {0, DefaultDecodeTypeRow::kWhenNone, 0, 0, "iDecodeType=VORNEX_DECODE_NORMAIL", false},
};
constexpr int kOrvMaxDecodeType = 7;

constexpr PrivateDataStep kOrvOpenTemperature[] = {
    {PrivateDataStep::kRender, 32, 0, true},
    {PrivateDataStep::kRenderEx, 32, 7, true},
};
// These steps run in order for OpenFireDetcet. The closing list below has no kRenderEx step; only
// kRender and kOnCapture are sent again with false.
constexpr PrivateDataStep kOrvOpenFire[] = {
    {PrivateDataStep::kRender, 16, 0, true},
    {PrivateDataStep::kRenderEx, 16, 15, true},
    {PrivateDataStep::kOnCapture, 16, 0, true},
};
constexpr PrivateDataStep kOrvCloseFire[] = {
    {PrivateDataStep::kRender, 16, 0, false},
    {PrivateDataStep::kOnCapture, 16, 0, false},
};

// The custom high speed's place among the levels: 4 for 32 to 63 ... 7 from 256 on.
int CustomSpeedLevelOf(int iSpeed) {
    // Tested from the top down, so the first bound reached decides: 100 misses 256 and 128,
    // reaches 64 and gives 5. SetCustomHighSpeed handles 0 and refuses anything else below 32
    // before it calls this.
    if (iSpeed >= 256) return 7;
    if (iSpeed >= 128) return 6;
    if (iSpeed >= 64) return 5;
    return 4;
}

}  // namespace

// The class body expands the same list with VIDRA_DP_OP_DECLARE, so declarations and definitions
// come from one set of rows.
VIDRA_DP_STREAM_CONTROLS(VIDRA_DP_OP_DEFINE_OWN)

// ---- speed and direction

bool CPlayORVStreamBase::Pause(bool bPause) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "Pause")) return false;
    if (!g_proxy.Pause(ResourceOf(*this), bPause)) {
        LOG_INFO(m_strLogPrefix, "[iHandle=%d, bPause:%d] Pause is failed.", iHandle.load(), bPause);
        return false;
    }
    // Changed only after the decode process accepted the request; a refused Pause leaves the flag
    // at its former value.
    m_bPause = bPause;
    LOG_INFO(m_strLogPrefix, "[iHandle=%d, bPause:%d] Pause is succeed.", iHandle.load(), bPause);
    return true;
}

bool CPlayORVStreamBase::Fast(int iDecodeType, int iThrowFrame) {
    return StepSpeed(*this, true, iDecodeType, iThrowFrame);
}

bool CPlayORVStreamBase::Slow(int iDecodeType, int iThrowFrame) {
    return StepSpeed(*this, false, iDecodeType, iThrowFrame);
}

int CPlayORVStreamBase::SetSpeedTo(int iSpeed, int iDecodeType, int iThrowFrame, int* pErr) {
    return SpeedTo(*this, iSpeed, iDecodeType, iThrowFrame, pErr);
}

bool CPlayORVStreamBase::Frame() {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "Frame")) return false;
    const bool bDone = g_proxy.Frame(ResourceOf(*this));
    // Stepping mode also when the decode process refused the step.
    m_bPause = bDone;
    // Normal and ReversePlay leave stepping mode by clearing this flag.
    m_bFrame = true;
    return bDone;
}

bool CPlayORVStreamBase::Normal(bool bFrame) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "Normal")) return false;
    // The speed goes back to level 0 before normal play is requested. The result is not examined:
    // the pause and stepping flags are cleared and NormalPlay is sent either way.
    SetSpeedTo(0, 0, -1, nullptr);
    m_bPause = false;
    m_bFrame = false;
    // Sends the stored direction, so a stream that was stepped or paused in reverse goes on in
    // reverse.
    return g_proxy.NormalPlay(ResourceOf(*this), m_bReversePlay.load(), m_hPlayWnd, bFrame);
}

bool CPlayORVStreamBase::ReversePlay(bool bReverse, HWND hWnd, int /*iMode*/) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "ReversePlay")) return false;
    // Stored before the request because a later Normal reads it. hWnd goes with this request only;
    // m_hPlayWnd keeps the window that Normal will send.
    m_bReversePlay = bReverse;
    m_bPause = false;
    m_bFrame = false;
    return g_proxy.NormalPlay(ResourceOf(*this), bReverse, hWnd, false);
}

bool CPlayORVStreamBase::SetCustomHighSpeed(int iSpeed) {
    m_iCustomSpeed = iSpeed;
    // Zero removes the custom speed. Level 8 stands for the custom speed, so a player at 8 must
    // step down first, and if that step fails the custom level stays in force. It is cleared only
    // after the step: while it is set, GetSlowerSpeed leads from 8 to the custom level, but with 0
    // it would answer 7.
    if (iSpeed == 0) {
        if (m_iPlaySpeed.load() == 8 && !Slow(-1, -1)) return false;
        m_iCustomSpeedLevel = 0;
        return true;
    }
    // 32 itself is accepted, and negative speeds are refused here too.
    if (iSpeed < 32) {
        Base::Error::SetLastError(kSpeedOutOfRange);
        LOG_WARN_CODE(m_strLogPrefix, kSpeedOutOfRange,
                      "[iHandle=%d,iSpeed=%d] Set custom speed error.  Should be greater than 32", iHandle.load(),
                      iSpeed);
        return false;
    }
    // The custom speed, level 8, is placed directly above this level. A speed of 100 gives 5, so
    // the order of levels becomes 4, 5, 8, 6, 7.
    m_iCustomSpeedLevel = CustomSpeedLevelOf(iSpeed);
    return true;
}

int CPlayORVStreamBase::GetFasterSpeed() {
    const int iLevel = m_iPlaySpeed.load();
    const int iCustom = m_iCustomSpeedLevel;
    // With custom level 5 the way up is 5, 8, 6, 7: level 5 leads to 8, and 8 leads to 6. With
    // custom level 7 the top is 8, which answers itself. Without a custom speed the top is 7.
    if (iCustom != 0) {
        if (iLevel == 8) return iCustom == 7 ? 8 : iCustom + 1;
        if (iLevel == iCustom) return 8;
    }
    return iLevel == 7 ? 7 : iLevel + 1;
}

int CPlayORVStreamBase::GetSlowerSpeed() {
    const int iLevel = m_iPlaySpeed.load();
    const int iCustom = m_iCustomSpeedLevel;
    // The reverse of GetFasterSpeed: with custom level 5, 6 leads to 8 and 8 leads to 5. The test
    // for 8 must come first, because with custom level 7 the value 8 also equals iCustom + 1 and
    // would answer itself, leaving no way down. The lowest level is -4.
    if (iCustom != 0) {
        if (iLevel == 8) return iCustom;
        if (iLevel == iCustom + 1) return 8;
    }
    return iLevel == -4 ? -4 : iLevel - 1;
}

int CPlayORVStreamBase::GetCustomSpeedValue() { return m_iCustomSpeed; }

bool CPlayORVStreamBase::IsTopSpeed() {
    const int iLevel = m_iPlaySpeed.load();
    // With a custom level of 4 to 6, level 8 lies below 7, so 7 remains the top. Only custom level
    // 7 puts 8 above it.
    return (iLevel == 7 && m_iCustomSpeedLevel < 7) || (iLevel == 8 && m_iCustomSpeedLevel == 7);
}

// ---- times, buffers, settings

int CPlayORVStreamBase::GetSupplementaryTimeZone(int* pTimeZone) {
    if (pTimeZone == nullptr) {
        Base::Error::SetLastError(kInvalidParam);
        return static_cast<int>(kInvalidParam);
    }
    if (!CheckResource()) return static_cast<int>(kNotPlaying);
    int iTimeZone = 0;
    const int iStatus = g_proxy.GetSupplementaryTimeZone(ResourceOf(*this), iTimeZone);
    // Written only on status 0, so the caller's value survives a failed request.
    if (iStatus == 0) *pTimeZone = iTimeZone;
    return iStatus;
}

void CPlayORVStreamBase::RefusedInput(bool bRefuse) {
    // With m_idResource at -1 nothing is sent and only the flag is kept. StartInDecodeProcess
    // overwrites that flag on a successful start: true for live, false for recorded.
    if (m_idResource.load() != -1 && CheckResource()) g_proxy.RefusedInput(ResourceOf(*this), bRefuse);
    m_bRefusedInput = bRefuse;
}

bool CPlayORVStreamBase::SetDecodeEngineEx(int iEngine) {
    // Stored even when the request below is not sent or fails, so GetDecodeEngineEx answers the
    // engine last asked for, not necessarily the one in use.
    m_iDecodeEngine = iEngine;
    return CheckResource() && g_proxy.SetDecodeEngineEx(ResourceOf(*this), iEngine);
}

int CPlayORVStreamBase::GetDecodeEngineEx() { return m_iDecodeEngine; }

bool CPlayORVStreamBase::GetPictureSize(unsigned int& uWidth, unsigned int& uHeight) {
    return PictureSizeOf(*this, uWidth, uHeight);
}

bool CPlayORVStreamBase::GetFrameRate(unsigned int& uRate) { return FrameRateOf(*this, uRate); }

// ---- decode frame type

bool CPlayORVStreamBase::DefaultDecodeType() {
    return DefaultDecodeTypeBy(*this, kOrvDefaultDecodeTypes, std::size(kOrvDefaultDecodeTypes));
}

bool CPlayORVStreamBase::UserDefinedDecodeType(int iDecodeType, int iThrowFrame) {
    return UserDefinedDecodeTypeOf(*this, iDecodeType, iThrowFrame, kOrvMaxDecodeType);
}

bool CPlayORVStreamBase::ThrowBFrame(unsigned int uNum) { return ThrowBFrameOf(*this, uNum); }

// ---- regions, shapes, display windows, zoom

bool CPlayORVStreamBase::SetRegion(unsigned int uRegionNum, const std::string& strRegion) {
    return StoreRegionText(*this, uRegionNum, strRegion);
}

std::string CPlayORVStreamBase::GetRegion(unsigned int uRegionNum) { return RegionTextOf(*this, uRegionNum); }

bool CPlayORVStreamBase::DrawGraph(unsigned int uRegionNum, int& iGraphId, const std::string& strXml) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "DrawGraph")) return false;
    LOG_INFO(m_strLogPrefix, "[uRegionNum=%u, sharp_list_xml=%s] CPlayORVStreamBase::DrawGraph is called!", uRegionNum,
             strXml.c_str());
    return DrawGraphRequest(*this, uRegionNum, iGraphId, strXml);
}

bool CPlayORVStreamBase::SetDisplayRegion(float fLeft, float fTop, float fRight, float fBottom, HWND /*hWnd*/) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "SetDisplayRegion")) return false;
    // Must precede the comparison of the edges: NaN compares false with everything, so it would
    // pass as a rectangle that is not inverted.
    if (!DisplayFractionsFinite(fLeft, fTop, fRight, fBottom))
        return RefuseDisplayFractions(*this, fLeft, fTop, fRight, fBottom);
    // Equal edges do not count as inverted and go on to SendDisplayRegionPixels.
    if (fLeft > fRight || fTop > fBottom) {
        // An inverted rectangle shows the whole picture again.
        const UINT id = ResourceOf(*this);
        unsigned uWidth = 0, uHeight = 0;
        if (!g_proxy.GetPictureSize(id, uWidth, uHeight)) return false;
        // The whole picture is sent here as an explicit rectangle, which is why its size is
        // fetched first; without the size nothing is sent. SetDisplayRegionEx sends a null
        // rectangle instead. Region 0 and a null window are used whatever window the caller named.
        const RECT whole = DisplayPixels(0.0f, 0.0f, 1.0f, 1.0f, uWidth, uHeight);
        return g_proxy.SetDisplayRegion(id, 0, &whole, nullptr, true);
    }
    return SendDisplayRegionPixels(*this, 0, fLeft, fTop, fRight, fBottom, nullptr, true);
}

bool CPlayORVStreamBase::SetDisplayRegionEx(int iRegionNum, float fLeft, float fTop, float fRight, float fBottom,
                                            HWND hWnd, int iEnable) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "SetDisplayRegionEx")) return false;
    if (!DisplayFractionsWithinPicture(fLeft, fTop, fRight, fBottom))
        return RefuseDisplayFractions(*this, fLeft, fTop, fRight, fBottom);
    const UINT uRegion = static_cast<UINT>(iRegionNum);
    // An inverted rectangle becomes a null one, so no picture size is needed. Region number,
    // window and enable flag still come from the caller, and any iEnable other than 0 enables.
    if (fLeft > fRight || fTop > fBottom)
        return g_proxy.SetDisplayRegion(ResourceOf(*this), uRegion, nullptr, hWnd, iEnable != 0);
    return SendDisplayRegionPixels(*this, uRegion, fLeft, fTop, fRight, fBottom, hWnd, iEnable != 0);
}

bool CPlayORVStreamBase::EnterDigitalZoom(HWND hDestWnd, bool bCall) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "EnterDigitalZoom")) return false;
    if (!g_proxy.EnterDigitalZoom(ResourceOf(*this), hDestWnd, bCall)) return false;
    // Pushed only once the decode process has entered the zoom; a refused request leaves no state
    // behind.
    PushStreamState(STREAM_STATE_DIGITAL_ZOOM_ENTERED, 0);
    return true;
}

bool CPlayORVStreamBase::LeaveDigitalZoom() {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "LeaveDigitalZoom")) return false;
    if (!g_proxy.LeaveDigitalZoom(ResourceOf(*this))) return false;
    PushStreamState(STREAM_STATE_DIGITAL_ZOOM_LEFT, 0);
    return true;
}

bool CPlayORVStreamBase::DisplayOnAnotherWindow(unsigned int uRegionNum, HWND hDestWnd, bool bEnable) {
    return DisplayOnAnotherWindowOf(*this, uRegionNum, hDestWnd, bEnable);
}

void CPlayORVStreamBase::GetDisplayParam(std::vector<DisplayParam>& vecParam) { DisplayParamsOf(*this, vecParam); }

// ---- private data

bool CPlayORVStreamBase::OpenTemperaryRenader() {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "OpenTemperaryRenader")) return false;
    return RunPrivateDataSteps(*this, kOrvOpenTemperature, std::size(kOrvOpenTemperature));
}

bool CPlayORVStreamBase::OpenRenderPrivateData(int iType) {
    // OpenFireDetcet has no playing check of its own and relies on this one when reached from
    // here. OpenTemperaryRenader repeats the check itself.
    if (!AdmitStreamOp(*this, OpGuard::Playing, "OpenRenderPrivateData")) return false;
    // Types 32 and 16 need several requests in order; other types are switched on with one.
    if (iType == 32) return OpenTemperaryRenader();
    if (iType == 16) return OpenFireDetcet();
    return g_proxy.RenderPrivateData(ResourceOf(*this), iType, true);
}

bool CPlayORVStreamBase::CloseRenderPrivateData(int iType) {
    if (!AdmitStreamOp(*this, OpGuard::Playing, "CloseRenderPrivateData")) return false;
    // Only type 16 has a closing sequence. Type 32, although opened in two steps, is closed with
    // the single request below.
    if (iType == 16) return CloseFireDetcet();
    return g_proxy.RenderPrivateData(ResourceOf(*this), iType, false);
}

bool CPlayORVStreamBase::OpenFireDetcet() { return RunPrivateDataSteps(*this, kOrvOpenFire, std::size(kOrvOpenFire)); }

bool CPlayORVStreamBase::CloseFireDetcet() {
    return RunPrivateDataSteps(*this, kOrvCloseFire, std::size(kOrvCloseFire));
}

}  // namespace VIDRA
