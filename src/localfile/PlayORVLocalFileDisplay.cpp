// CPlayORVLocalFile: what the play window shows and how. Display regions in
// fractions of the picture, digital zoom into further windows (each with the
// overlay draw callback of key 1), colour, the enhancement module, picture
// size, rotation, the render draw mode and the JSON pass-through for three
// panorama functions of the player library.
#include <json/json.h>

#include <cstdio>
#include <string>

#include "core/CallBackMessage.h"
#include "localfile/PlayORVLocalFile.h"
#include "localfile/PlayORVLocalFileLog.h"
#include "orx/Orx.h"
#include "plugins/TptmRequest.h"
#include "plugins/VornexFunctionCatalog.h"

namespace VIDRA {

namespace {

constexpr LONG kMinRegionPixels = 16;
constexpr int kStretchInterface = 3;
// Overlay key that all zoom regions share, since they use the one record m_stZoomDrawUser.
constexpr std::uint32_t kZoomKey = 1;

// Only the size is checked. SetEnhanceParamConfig casts one record to the other, so a change to
// either must also keep the fields in the same order and of the same types.
static_assert(sizeof(VIE_MODULE_PARAM) == sizeof(KP_VIE_PARA_CONFIG),
              "the enhancement record is handed to the player library as its own record");

// NaN fails both comparisons and is refused too.
bool FractionInRange(float f) { return f >= 0.0f && f <= 1.0f; }

// An edge in pixels: the product in single precision, the rounding in double.
LONG EdgePixels(float fFraction, LONG lSize) {
    const float fProduct = fFraction * static_cast<float>(lSize);
    // The cast truncates, so adding 0.5 rounds to the nearest pixel for values that are not
    // negative: 0.5 of 1919 gives 959.5, then 960.
    return static_cast<LONG>(static_cast<double>(fProduct) + 0.5);
}

}  // namespace

// ---------------------------------------------------------- display region

bool CPlayORVLocalFile::SetDisplayRegion(float fLeft, float fTop, float fRight, float fBottom) {
    // Region 0 with a null window, enabled; a region that is too small is logged only on this
    // path.
    return DisplayRegion(0, fLeft, fTop, fRight, fBottom, nullptr, TRUE, true);
}

bool CPlayORVLocalFile::SetDisplayRegionEx(int iRegionNum, float fLeft, float fTop, float fRight, float fBottom,
                                           HWND hWnd, int iEnable) {
    return DisplayRegion(static_cast<DWORD>(iRegionNum), fLeft, fTop, fRight, fBottom, hWnd, iEnable, false);
}

// Checks in order: playing, library entries, fractions, then picture size and pixel span. The
// display region is not touched before the last call, so an earlier refusal leaves the shown
// region as it was.
bool CPlayORVLocalFile::DisplayRegion(DWORD uRegion, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd,
                                      BOOL bEnable, bool bLogSmall) {
    if (NotPlaying(__FUNCTION__, __LINE__, "SetDisplayRegion fail. Current is not play.")) return false;
    PFN_Vornex_SetDisplayRegion pfnRegion = Orv_Vornex_SetDisplayRegion.load();
    PFN_Vornex_GetPictureSize pfnSize = Orv_Vornex_GetPictureSize.load();
    if (pfnRegion == nullptr || pfnSize == nullptr) return false;
    if (!FractionInRange(fLeft) || !FractionInRange(fTop) || !FractionInRange(fRight) || !FractionInRange(fBottom)) {
        LF_FAIL_CODE(kInvalidParam,
                     "[iHandle=%d,iPlayHandle=%d,fLefPer=%f, fTopPer=%f, fRightPer=%f, fBottomPer=%f] SetDisplayRegion fail.",
                     Handle(), PlayHandle(), static_cast<double>(fLeft), static_cast<double>(fTop),
                     static_cast<double>(fRight), static_cast<double>(fBottom));
        return false;
    }
    RECT rcRegion{0, 0, 0, 0};
    RECT* pRect = nullptr;  // a reversed region: the whole picture
    // One reversed axis is enough to choose the whole picture. Equal edges are not reversed: they
    // go on and fail as a span of 0 pixels.
    if (fLeft <= fRight && fTop <= fBottom) {
        LONG lWidth = 0;
        LONG lHeight = 0;
        if (pfnSize(Port(), &lWidth, &lHeight) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,iRealError=%d] Vornex_GetPictureSize failed.",
                         Handle(), PlayHandle(), failure.iRealError);
            return false;
        }
        rcRegion.left = EdgePixels(fLeft, lWidth);
        rcRegion.top = EdgePixels(fTop, lHeight);
        rcRegion.right = EdgePixels(fRight, lWidth);
        rcRegion.bottom = EdgePixels(fBottom, lHeight);
        // With a width of 1920, 0.25 to 0.26 gives 480 to 499, a span of 19 that passes; 0.25 to
        // 0.258 gives 480 to 495, and 15 is refused. Either axis alone can refuse.
        if (rcRegion.right - rcRegion.left <= kMinRegionPixels || rcRegion.bottom - rcRegion.top <= kMinRegionPixels) {
            if (bLogSmall)
                LF_WARN_CODE(kPlayerBadArgument,
                             "[iHandle=%d,iPlayHandle=%d,left=%d,top=%d,right=%d,bottom=%d] SetDisplayRegion fail, region is too small.",
                             Handle(), PlayHandle(), static_cast<int>(rcRegion.left), static_cast<int>(rcRegion.top),
                             static_cast<int>(rcRegion.right), static_cast<int>(rcRegion.bottom));
            return false;
        }
        pRect = &rcRegion;
    }
    if (pfnRegion(Port(), uRegion, pRect, hWnd, bEnable) != 0) return true;
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,iRealError=%d] Vornex_SetDisplayRegion failed.", Handle(),
                 PlayHandle(), failure.iRealError);
    return false;
}

// ------------------------------------------------------------ digital zoom

bool CPlayORVLocalFile::EnterDigitalZoom(HWND hWnd, bool bCall) {
    IgnoreSlotArgs(bCall);
    PFN_Vornex_GetPictureSize pfnSize = Orv_Vornex_GetPictureSize.load();
    PFN_Vornex_SetDisplayRegion pfnRegion = Orv_Vornex_SetDisplayRegion.load();
    PFN_Vornex_RegisterDrawFunEx pfnDraw = Orv_Vornex_RegisterDrawFunEx.load();
    // All three entries are tested before the first call, so a library that lacks one of them is
    // left unchanged.
    if (pfnSize == nullptr || pfnRegion == nullptr || pfnDraw == nullptr) return false;
    const LONG nPort = Port();
    LONG lWidth = 0;
    LONG lHeight = 0;
    if (pfnSize(nPort, &lWidth, &lHeight) != 1) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,iRealError=%d] Vornex_GetPictureSize failed.", Handle(),
                     PlayHandle(), failure.iRealError);
        return false;
    }
    // Region 0 is the play window, so zoom regions count from 1; the counter holds the next free
    // number.
    const std::int32_t iRegion = m_iZoomRegionNum.load();
    RECT rcWhole{0, 0, lWidth, lHeight};
    if (pfnRegion(nPort, static_cast<DWORD>(iRegion), &rcWhole, hWnd, TRUE) != 1) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,iRealError=%d] Vornex_SetDisplayRegion failed.",
                     Handle(), PlayHandle(), failure.iRealError);
        return false;
    }
    // Published before the registration, because the library may draw on its own thread at once
    // and a cleared record draws nothing.
    m_stZoomDrawUser.Publish(this, kZoomKey);
    // The library hands this address back on its own thread, so the record must be a member that
    // outlives the registration, not a local.
    if (pfnDraw(nPort, iRegion, &CPlayORVLocalFile::DrawFunCallBack, &m_stZoomDrawUser) != 1) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,iRealError=%d] Vornex_RegisterDrawFunEx failed.",
                     Handle(), PlayHandle(), failure.iRealError);
        return false;
    }
    // The first zoom takes region 1 and leaves 2 here, the exclusive bound of the loop in
    // LeaveDigtalZoom.
    ++m_iZoomRegionNum;
    PushFileState(FILE_STATE_DIGITAL_ZOOM_ENTERED);
    return true;
}

// Takes back all counted zoom regions in one go; there is no argument to pick one. With none open
// the loop does nothing, yet the overlay store is emptied, the message is pushed and the result is
// true.
bool CPlayORVLocalFile::LeaveDigtalZoom() {
    PFN_Vornex_SetDisplayRegion pfnRegion = Orv_Vornex_SetDisplayRegion.load();
    PFN_Vornex_RegisterDrawFunEx pfnDraw = Orv_Vornex_RegisterDrawFunEx.load();
    if (pfnRegion == nullptr || pfnDraw == nullptr) return false;
    const LONG nPort = Port();
    // Every zoom region is switched off and loses its draw callback, also
    // when one call fails; the result tells whether all of them worked.
    bool bAll = true;
    const std::int32_t iRegions = m_iZoomRegionNum.load();
    for (std::int32_t iRegion = 1; iRegion < iRegions; ++iRegion) {
        if (pfnRegion(nPort, static_cast<DWORD>(iRegion), nullptr, nullptr, FALSE) != 1) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,iRealError=%d] Vornex_SetDisplayRegion failed.",
                         Handle(), PlayHandle(), failure.iRealError);
            bAll = false;
        }
        // A null rectangle with TRUE puts the play window back to the whole picture, undoing a
        // part chosen through SetDisplayRegion.
        if (pfnRegion(nPort, 0, nullptr, nullptr, TRUE) != 1) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,iRealError=%d] Vornex_SetDisplayRegion failed.",
                         Handle(), PlayHandle(), failure.iRealError);
            bAll = false;
        }
        if (pfnDraw(nPort, iRegion, nullptr, nullptr) != 1) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,iRealError=%d] Vornex_RegisterDrawFunEx failed.",
                         Handle(), PlayHandle(), failure.iRealError);
            bAll = false;
        }
    }
    // Reset after failures too, so the next zoom starts again at region 1.
    m_iZoomRegionNum = 1;
    // Cleared after the callbacks are taken off: a draw that still arrives reads a null player and
    // draws nothing.
    m_stZoomDrawUser.Clear();
    {
        // The draw callback copies the stores under their locks on the library's thread, so map
        // and count are emptied together under this one.
        ORX_Guard guard(m_graphLock);
        m_mapGraph.clear();
        m_uGraphCount = 0;
    }
    PushFileState(FILE_STATE_DIGITAL_ZOOM_LEFT);
    return bAll;
}

// ----------------------------------------------------- forwarding options

namespace {
// The options that hand one call through: the operation, the text of its
// playing check (none: no check) and the name in its failure line.
struct ForwardRow {
    const char* szNotPlaying;
    const char* szFailed;
};
constexpr ForwardRow kColorRow{nullptr, "SetColorParam"};
constexpr ForwardRow kEnhanceRow{"SetVideoEnhance fail. Current is not play.", "Vornex_VIE_SetModuConfig"};
constexpr ForwardRow kEnhanceParamRow{"SetEnhanceParamConfig fail. Current is not play.", "Vornex_VIE_SetParaConfig"};
constexpr ForwardRow kEnhanceRegionRow{"SetEnhanceRegion fail. Current is not play.", "Vornex_VIE_SetRegion"};
}  // namespace

// The playing check of a row; false when the operation may not go on.
#define VIDRA_ORV_FORWARD_CHECK(row) \
    ((row).szNotPlaying == nullptr || !NotPlaying(__FUNCTION__, __LINE__, (row).szNotPlaying))
// The result of the row's player call, with the failure report.
#define VIDRA_ORV_FORWARD_RESULT(row, result, detailfmt, ...)                                                        \
    do {                                                                                                             \
        if ((result) != 0) return true;                                                                              \
        const VornexFailure failure = StoreFailure();                                                                \
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d" detailfmt "] %s is Failed.", Handle(), \
                     PlayHandle(), failure.iRealError, __VA_ARGS__, (row).szFailed);                                 \
        return false;                                                                                                \
    } while (0)

int CPlayORVLocalFile::SetColorParam(COLOR_PARAM& stColor) {
    // The row has no text, so the macro does not call NotPlaying and the colour call is made even
    // while nothing plays.
    if (!VIDRA_ORV_FORWARD_CHECK(kColorRow)) return 0;
    PFN_Vornex_SetColor pfn = Orv_Vornex_SetColor.load();
    if (pfn == nullptr) return 0;
    const BOOL bResult = pfn(Port(), static_cast<DWORD>(stColor.iRegionNum), stColor.iBrightness, stColor.iContrast,
                             stColor.iSaturation, stColor.iHue);
    if (bResult != 0) return 1;
    // Written out in place of VIDRA_ORV_FORWARD_RESULT, whose argument list needs at least one
    // detail value; this log line has none.
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] %s is Failed.", Handle(), PlayHandle(),
                 failure.iRealError, kColorRow.szFailed);
    return 0;
}

bool CPlayORVLocalFile::SetVideoEnhance(int iType, bool bEnable) {
    // As a macro the check takes __FUNCTION__ and __LINE__ from this method, so the refusal names
    // the slot that was called.
    if (!VIDRA_ORV_FORWARD_CHECK(kEnhanceRow)) return false;
    PFN_Vornex_VIE_SetModuConfig pfn = Orv_Vornex_VIE_SetModuConfig.load();
    if (pfn == nullptr) return false;
    // The macro returns on both branches and evaluates the player call once, inside its test; a
    // statement after it would never run.
    VIDRA_ORV_FORWARD_RESULT(kEnhanceRow, pfn(Port(), iType, bEnable ? TRUE : FALSE), ",enhance_type=%d,bEnable=%d",
                             iType, bEnable ? 1 : 0);
}

bool CPlayORVLocalFile::SetEnhanceParamConfig(VIE_MODULE_PARAM& stParam) {
    if (!VIDRA_ORV_FORWARD_CHECK(kEnhanceParamRow)) return false;
    PFN_Vornex_VIE_SetParaConfig pfn = Orv_Vornex_VIE_SetParaConfig.load();
    if (pfn == nullptr) return false;
    // The caller's record is handed over in place, not converted field by field, which rests on
    // the static_assert about the two sizes.
    VIDRA_ORV_FORWARD_RESULT(kEnhanceParamRow, pfn(Port(), reinterpret_cast<KP_VIE_PARA_CONFIG*>(&stParam)),
                             ",modu_flag=%u", stParam.modu_flag);
}

bool CPlayORVLocalFile::SetEnhanceRegion(long lRectNum, RECT& rcRegion) {
    if (!VIDRA_ORV_FORWARD_CHECK(kEnhanceRegionRow)) return false;
    PFN_Vornex_VIE_SetRegion pfn = Orv_Vornex_VIE_SetRegion.load();
    if (pfn == nullptr) return false;
    VIDRA_ORV_FORWARD_RESULT(kEnhanceRegionRow, pfn(Port(), static_cast<LONG>(lRectNum), &rcRegion), ",region=%ld",
                             lRectNum);
}
#undef VIDRA_ORV_FORWARD_CHECK
#undef VIDRA_ORV_FORWARD_RESULT

// ------------------------------------------ picture size, rotation, stretch

bool CPlayORVLocalFile::GetPictureSize(unsigned int& uWidth, unsigned int& uHeight) {
    if (NotPlaying(__FUNCTION__, __LINE__, "GetPictureSize fail. Current is not play.")) return false;
    PFN_Vornex_GetPictureSize pfn = Orv_Vornex_GetPictureSize.load();
    if (pfn == nullptr) return false;
    WaitPlayReady();  // goes on whether or not the first frame came
    LONG lWidth = 0;
    LONG lHeight = 0;
    if (pfn(Port(), &lWidth, &lHeight) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetPictureSize is Failed.",
                     Handle(), PlayHandle(), failure.iRealError);
        return false;
    }
    // Written only on success; after a false return the caller's values are unchanged.
    uWidth = static_cast<unsigned int>(lWidth);
    uHeight = static_cast<unsigned int>(lHeight);
    return true;
}

// Returns a code, not a flag: kFunctionNotBound without the library entry, kPlayerErrorBase when
// the call works and the mapped player error when it fails. The method does not check that a file
// is playing.
int CPlayORVLocalFile::SetRotate(int iRegionNum, int iAngle) {
    PFN_Vornex_SetRotateAngle pfn = Orv_Vornex_SetRotateAngle.load();
    if (pfn == nullptr) return static_cast<int>(kFunctionNotBound);
    if (pfn(Port(), iRegionNum, iAngle) != 0) return static_cast<int>(kPlayerErrorBase);
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(
        failure.uCode,
        "[iHandle=%d,iRealError=%d,iPort=%d\xEF\xBC\x8CiRegionNum=%d,iRotate=%d] Vornex_SetRotateAngle failed.",
        PlayHandle(), failure.iRealError, PlayHandle(), iRegionNum, iAngle);
    return static_cast<int>(failure.uCode);
}

int CPlayORVLocalFile::SetStretchPlay(int iInterface, int iMillisecond) {
    PFN_Vornex_SetRenderDrawMode pfn = Orv_Vornex_SetRenderDrawMode.load();
    // Another interface number or a missing entry gives 0 without a log line, the same result as a
    // failed call.
    if (iInterface != kStretchInterface || pfn == nullptr) return 0;
    // Despite its name, iMillisecond is passed on as the draw mode.
    if (pfn(Port(), iMillisecond, 0) != 0) {
        LF_INFO("Vornex_SetRenderDrawMode succ,iPlayPort:%d,RenderDrawMode=%d!", PlayHandle(), iMillisecond);
        return 1;
    }
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode, "[iRealError=%d,iPort=%d,RenderDrawMode=%d] Vornex_SetRenderDrawMode failed.",
                 failure.iRealError, PlayHandle(), iMillisecond);
    return 0;
}

// -------------------------------------------------------------- pass-through

namespace {
// The format gives six decimals: 1.5 becomes "1.500000". The largest float has 39 digits before
// the point, so sign, digits, point and decimals take 47 characters and fit the buffer.
std::string FloatText(float fValue) {
    char szText[64] = {};
    std::snprintf(szText, sizeof(szText), "%f", static_cast<double>(fValue));
    return szText;
}
}  // namespace

// Takes a JSON request, calls the panorama function it names and writes a JSON reply. The return
// value speaks only for the request text: 0 also comes back when the library call failed or is not
// supported, and the caller finds that in result_code. On kTptmBadText strOut and iOutLen stay
// untouched.
int CPlayORVLocalFile::Tptm_Interface(const char* szIn, int iInLen, std::string& strOut, int& iOutLen) {
    LF_INFO("[m_iPlayPort=%d,funname=%s,isize=%d]TptmInterface is called", PlayHandle(), szIn != nullptr ? szIn : "",
             iInLen);
    // A text that does not parse, or with a value of the wrong type (a
    // "Param" that is not an array among them), is refused whole.
    TptmRequest request;
    // iInLen is only logged; the parser gets the pointer alone.
    if (!ParseTptmRequest(szIn, &request)) return static_cast<int>(kTptmBadText);
    const LONG nPort = Port();
    Json::Value reply;  // null for a name outside the three
    auto resultOf = [&reply](std::int64_t llCode) -> Json::Value& {
        // Indexing the null reply makes it an object, so resultInfo appears only when one of the
        // three names matched. The reference points into reply and must not outlive it.
        Json::Value& result = reply["resultInfo"];
        result["result_code"] = static_cast<Json::Int64>(llCode);
        return result;
    };
    const std::string& strName = request.strFuncName;
    if (strName == "Vornex_SetPanoramaDisplayEffect") {
        int iEffect = 0;
        if (!TptmIntParam(request, 0, &iEffect)) return static_cast<int>(kTptmBadText);
        PFN_Vornex_SetPanoramaDisplayEffect pfn = Orv_Vornex_SetPanoramaDisplayEffect.load();
        resultOf(pfn != nullptr ? pfn(nPort, iEffect, 0) : static_cast<std::int64_t>(kNotSupported));
    } else if (strName == "Vornex_GetPanoramaSphereViewParam") {
        int iKind = 0;
        if (!TptmIntParam(request, 0, &iKind)) return static_cast<int>(kTptmBadText);
        PFN_Vornex_GetPanoramaSphereViewParam pfn = Orv_Vornex_GetPanoramaSphereViewParam.load();
        if (pfn == nullptr) {
            resultOf(kNotSupported);
        } else {
            // Starts at 0, so the reply shows "0.000000" if the library leaves it alone.
            float fValue = 0.0f;
            Json::Value& result = resultOf(pfn(nPort, iKind, &fValue, nullptr));
            // The request's first parameter is copied so that its other fields go back to the
            // caller; type and value are then overwritten. 0u picks the array index, where a plain
            // 0 could also mean a null key pointer.
            Json::Value first = request.params.size() > 0 ? request.params[0u] : Json::Value(Json::objectValue);
            first["paramtype"] = 3;
            first["paramvalue"] = FloatText(fValue);
            result["result_value"] = Json::Value(Json::arrayValue);
            result["result_value"].append(first);
        }
    } else if (strName == "Vornex_SetPanoramaSphereViewParam") {
        int iKind = 0;
        if (!TptmIntParam(request, 0, &iKind)) return static_cast<int>(kTptmBadText);
        const float fValue = TptmFloatParam(request, 1);
        PFN_Vornex_SetPanoramaSphereViewParam pfn = Orv_Vornex_SetPanoramaSphereViewParam.load();
        resultOf(pfn != nullptr ? pfn(nPort, iKind, fValue, 0) : static_cast<std::int64_t>(kNotSupported));
    }
    Json::FastWriter writer;
    // For an unknown name reply is still null, so the text is a JSON null and the return value
    // stays 0.
    strOut = writer.write(reply);
    iOutLen = static_cast<int>(strOut.size());
    LF_INFO("[m_iPlayPort=%d,strresult=%s,isize=%d]TptmInterface is end", PlayHandle(), strOut.c_str(), iOutLen);
    return 0;
}

}  // namespace VIDRA
