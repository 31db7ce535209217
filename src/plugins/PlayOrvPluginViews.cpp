// CPlayOrvPlugin: the hand-through slots of the 3D view (67 to 69), the video
// enhancement (70 to 73) and the fisheye correction (84 to 104). Each runs the
// same steps (HandThrough): a missing pointer argument or an unbound table
// function fails with kPlayerBadArgument before anything else is logged, then the call
// line, one player call on the port and its outcome line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/Error.h"
#include "base/FmtLog.h"
#include "plugins/PlayOrvPlugin.h"
#include "plugins/VornexFunctionCatalog.h"
#include "securec/Securec.h"
#include "vidra/PlayRecords.h"

namespace {

// The exported records handed through must keep the player library's layouts.
static_assert(sizeof(VIDRA::VIE_MODULE_PARAM) == sizeof(KP_VIE_PARA_CONFIG), "VIE_MODULE_PARAM layout");
// Equal size alone would not notice two swapped fields, so one offset in the middle is pinned too.
// VIE_SetParaConfig copies the record byte for byte and then reads usmAmount from the copy as the
// sharpening level, so a shift here would send a wrong level.
static_assert(offsetof(VIDRA::VIE_MODULE_PARAM, usm_amount) == offsetof(KP_VIE_PARA_CONFIG, usmAmount),
              "VIE_MODULE_PARAM layout");
// ToPlayerPoint copies sizeof(KP_FEC_PTZ_POINT) bytes out of a FishEyetagPTZParam. Equal sizes
// keep that read inside the source and leave no byte of the result unset.
static_assert(sizeof(VIDRA::FishEyetagPTZParam) == sizeof(KP_FEC_PTZ_POINT), "FishEyetagPTZParam layout");
// FishEyeSetParam and FishEyeGetParam pass the caller's record to the player by pointer without
// converting it, so these offsets are the contract. Colours start at 40 and fTop at 44, which
// leaves one byte for each of nR, nG, nB and nAlpha. Four floats then run from 44 to 59, nCut
// takes 60 to 63, and 40 more bytes make up the 104.
static_assert(offsetof(VIDRA::FishEyeFecParam, fPTZPositionX) == 8 && offsetof(VIDRA::FishEyeFecParam, nR) == 40 &&
                  offsetof(VIDRA::FishEyeFecParam, fTop) == 44 && offsetof(VIDRA::FishEyeFecParam, nCut) == 60 &&
                  sizeof(VIDRA::FishEyeFecParam) == 104,
              "FishEyeFecParam layout: the named fields fill the first 64 bytes");

// Stands in as the outcome of slots that have nothing to show: both outcome lines then carry just
// the handle and the port. The flag is ignored.
std::string NoOutcome(bool) { return std::string(); }

}  // namespace

// Shared body of the slots. logCalled and outcome are callables rather than ready strings because
// they may dereference the caller's pointers: logCalled runs after the argument check, and outcome
// runs after the player call, so it can read what the player wrote. args are taken by value and
// follow the port in the order the player function expects. The result is true exactly when the
// player returned non-zero.
template <typename Pfn, typename CalledLine, typename Outcome, typename... Args>
bool CPlayOrvPlugin::HandThroughShowing(const char* szOp, bool bArgsGiven, const std::atomic<Pfn>& pointer,
                                                        const char* szPointer, CalledLine logCalled, Outcome outcome, Args... args) {
    // Loaded once into a local, so the pointer that is tested is the same one that is called even
    // if the atomic changes in between.
    Pfn pfn = pointer.load();
    // This must stay ahead of logCalled, since several of the call lines dereference pointers that
    // bArgsGiven vouches for.
    if (!bArgsGiven || pfn == nullptr) return FailNullArgument(szOp);
    logCalled();
    if (pfn(m_lPlayPort, args...) != 0) {
        // The string returned by outcome is a temporary that lives until the end of this
        // statement, which is long enough for its c_str(). Its text has to start with a comma and
        // a space, because it is spliced in directly behind the port number.
        m_call.Log(::VIDRA::kLogInfo, szOp, __LINE__, nullptr, "[Handle:%d, m_lPlayPort:%ld%s] %s is succeed.",
                   m_iHandle, Port(), outcome(true).c_str(), szPointer);
        return true;
    }
    // The failure is stored before the warning is written, because the warning carries the code
    // that StoreFailure returns.
    const std::uint32_t uCode = m_call.StoreFailure(false);
    // outcome gets false here, so a slot can drop values that a failed call may not have filled
    // in.
    m_call.Log(::VIDRA::kLogWarn, szOp, __LINE__, &uCode, "[Handle:%d, m_lPlayPort:%ld%s] %s is failed.", m_iHandle,
               Port(), outcome(false).c_str(), szPointer);
    return false;
}

// Variant for slots with no result to display: it forwards everything and plugs in NoOutcome.
template <typename Pfn, typename CalledLine, typename... Args>
bool CPlayOrvPlugin::HandThrough(const char* szOp, bool bArgsGiven, const std::atomic<Pfn>& pointer,
                                 const char* szPointer, CalledLine logCalled, Args... args) {
    return HandThroughShowing(szOp, bArgsGiven, pointer, szPointer, logCalled, &NoOutcome, args...);
}

// A call line with the arguments that follow the port.
// (Inside a lambda __func__ names the lambda: the slot's name is captured.)
#define ORV_CALLED(fields, ...)                                                                                        \
    [&, szOp_ = __func__] {                                                                                            \
        PLAYER_INFO_OF(szOp_, "[Handle:%d, m_lPlayPort:%ld" fields "] %s is Called.", m_iHandle, Port(), __VA_ARGS__); \
    }
// For slots without fields of their own to log. Like ORV_CALLED it captures by reference, so the
// lambda must run before the slot returns, as it does inside HandThrough.
#define ORV_CALLED_BARE() [&, szOp_ = __func__] { LogCalled(szOp_); }

// ------------------------------------------------------ 3D view, enhancement

bool CPlayOrvPlugin::SR_SetConfig(UINT nCfgType, void* pConfig) {
    // szOp_ has to be the last argument of ORV_CALLED, as it fills the closing %s of the call
    // line. It can be named here because the macro expands its arguments inside the lambda that
    // captures it. The contents of pConfig are not logged.
    return HandThrough(__func__, pConfig != nullptr, ORV_FN(Vornex_SR_SetConfig),
                       ORV_CALLED(", nCfgType:%d", static_cast<int>(nCfgType), szOp_), nCfgType, pConfig);
}

// The file name is printed with %s in the call line, so a null name has to be turned away before
// that line is built.
bool CPlayOrvPlugin::SR_Capture(UINT nCfgType, const char* pFileName) {
    return HandThrough(__func__, pFileName != nullptr, ORV_FN(Vornex_SR_Capture),
                       ORV_CALLED(", nCfgType:%u, pFileName:%s", nCfgType, pFileName, szOp_), nCfgType, pFileName);
}

bool CPlayOrvPlugin::SR_Rotate(KP_SR_TRANSFORM_LIST* pstTransformList) {
    // Writes one line for the list and then one for each entry: a list of two transforms gives
    // three call lines. The list pointer is dereferenced here without a test because HandThrough
    // has checked it by then.
    auto logCalled = [&, szOp_ = __func__] {
        PLAYER_INFO_OF(szOp_, "[Handle:%d, m_lPlayPort:%ld, nTransformCount:%d] SR_Rotate is Called.", m_iHandle,
                       Port(), static_cast<int>(pstTransformList->nTransformCount));
        // A list with a count but a null pTransform logs no entries. It still goes to the player,
        // since the guard covers the logging and not the call.
        for (DWORD i = 0; i < pstTransformList->nTransformCount && pstTransformList->pTransform != nullptr; ++i) {
            const KP_SR_TRANSFORM& stEntry = pstTransformList->pTransform[i];
            PLAYER_INFO_OF(
                szOp_,
                "[Handle:%d, m_lPlayPort:%ld, i:%d, fAxisX:%f, fAxisY:%f, fAxisZ:%f, fValue:%f] SR_Rotate is "
                "Called.",
                m_iHandle, Port(), static_cast<int>(i), static_cast<double>(stEntry.fAxisX),
                static_cast<double>(stEntry.fAxisY), static_cast<double>(stEntry.fAxisZ),
                static_cast<double>(stEntry.fValue));
        }
    };
    // Just the list pointer itself is required. An empty list is handed on like any other.
    return HandThrough(__func__, pstTransformList != nullptr, ORV_FN(Vornex_SR_Rotate), logCalled, pstTransformList);
}

bool CPlayOrvPlugin::VIE_SetModuConfig(int iModuFlag, bool bEnable) {
    // The flag is true because there is no pointer to miss, which leaves an unbound function as
    // the one early failure. The bool becomes the integer BOOL of the player interface.
    return HandThrough(__func__, true, ORV_FN(Vornex_VIE_SetModuConfig),
                       ORV_CALLED(", iModuFlag:%d, bEnable:%d", iModuFlag, bEnable, szOp_), iModuFlag,
                       BOOL{bEnable});
}

bool CPlayOrvPlugin::VIE_SetRegion(LONG nRegNum, RECT* pRect) {
    // A null pRect is not refused: it reaches the player as it is. The call line shows the region
    // number but not the rectangle.
    return HandThrough(__func__, true, ORV_FN(Vornex_VIE_SetRegion),
                       ORV_CALLED(", nRegNum:%ld", static_cast<long>(nRegNum), szOp_), nRegNum, pRect);
}

bool CPlayOrvPlugin::VIE_GetModuConfig(int* piModuFlag) {
    // The success flag is ignored, so the failure line prints *piModuFlag too. After a failed call
    // that is whatever the integer holds then, not necessarily a value from the player.
    auto outcome = [&](bool) { return fmtlog::MakeStringFormat(", piModuFlag:%d", *piModuFlag); };
    return HandThroughShowing(__func__, piModuFlag != nullptr, ORV_FN(Vornex_VIE_GetModuConfig), ORV_CALLED_BARE(), outcome,
                       piModuFlag);
}

// Makes two player calls from one record: first the sharpening level, then the whole
// configuration. The slot's result comes from the second call alone.
bool CPlayOrvPlugin::VIE_SetParaConfig(VIDRA::VIE_MODULE_PARAM* pstParam) {
    // Both functions are tested up front, so an unbound VIE_SetParaConfig is found before the
    // sharpening has been changed.
    if (pstParam == nullptr || Orv_Vornex_SetImageSharpen.load() == nullptr ||
        Orv_Vornex_VIE_SetParaConfig.load() == nullptr)
        return FailNullArgument(__func__);
    KP_VIE_PARA_CONFIG stConfig;
    std::memset(&stConfig, 0, sizeof(stConfig));
    // Gives the same bytes the player library's field names. This relies on the layout assertions
    // at the top of the file.
    std::memcpy(&stConfig, pstParam, sizeof(stConfig));
    // The call line is written here, ahead of the sharpening call, so that the log keeps the order
    // of events. That is why HandThrough gets an empty lambda below.
    PLAYER_INFO(
        "[Handle:%d, m_lPlayPort:%ld, moduFlag:%d, brightVal:%d, contrastVal:%d, colorVal:%d, toneScale:%d, "
        "toneGain:%d, toneOffset:%d, toneColor:%d, dehazeLevel:%d, dehazeTrans:%d, dehazeBright:%d, "
        "denoiseLevel:%d, usmAmount:%d, usmRadius:%d, usmThreshold:%d, deblockLevel:%d, lensWarp:%d, "
        "lensZoom:%d] VIE_SetParaConfig is Called.",
        m_iHandle, Port(), stConfig.moduFlag, stConfig.brightVal, stConfig.contrastVal, stConfig.colorVal,
        stConfig.toneScale, stConfig.toneGain, stConfig.toneOffset, stConfig.toneColor, stConfig.dehazeLevel,
        stConfig.dehazeTrans, stConfig.dehazeBright, stConfig.denoiseLevel, stConfig.usmAmount, stConfig.usmRadius,
        stConfig.usmThreshold, stConfig.deblockLevel, stConfig.lensWarp, stConfig.lensZoom);
    // A refused sharpening leaves its code and warning but never fails the slot.
    PFN_Vornex_SetImageSharpen pfnSharpen = Orv_Vornex_SetImageSharpen.load();
    // usmAmount is used twice: alone as the sharpening level here, and again as part of the
    // configuration record below.
    if (pfnSharpen(m_lPlayPort, stConfig.usmAmount) != 0) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_SetImageSharpen is succeed.", m_iHandle, Port());
    } else {
        // Both start at zero so that the warning has defined values to print. SetLastErr takes
        // their addresses, and the warning then shows the player's own error next to the code.
        std::uint32_t uPlayerError = 0;
        std::uint32_t uCode = 0;
        SetLastErr(m_lPlayPort, &uPlayerError, &uCode);
        PLAYER_WARN_CODE(uCode, "[iHandle=%d,iRealError=%u,iPort=%d,iLevel=%d] Vornex_SetImageSharpen failed.",
                         m_iHandle, uPlayerError, m_lPlayPort, stConfig.usmAmount);
    }
    // stConfig is a local copy, so the player works on that and the caller's record is not
    // written. The argument flag is true because pstParam was checked above.
    return HandThrough(
        __func__, true, ORV_FN(Vornex_VIE_SetParaConfig), [] {}, &stConfig);
}

// ------------------------------------------------------------------ fisheye

namespace {

// Renders the named fields for the call and outcome lines of the parameter slots. The text opens
// with a comma and a space because it is inserted straight after the preceding field. The bytes
// behind nCut do not appear in the log. The reference must be valid: callers run this after the
// null check.
std::string FecParamFields(const VIDRA::FishEyeFecParam& p) {
    return fmtlog::MakeStringFormat(
        ", nUpDateType:%u, nPlaceAndCorrect:%u, fPTZPositionX:%f, fPTZPositionY:%f, fRadiusLeft:%f, fRadiusRight:%f, "
        "fRadiusTop:%f, fRadiusBottom:%f, fZoom:%f, fWideScanOffset:%f, nR:%u, nG:%u, nB:%u, nAlpha:%u, fTop:%f, "
        "fBottom:%f, fLeft:%f, fRight:%f, nCut:%u",
        p.nUpDateType, p.nPlaceAndCorrect, static_cast<double>(p.fPTZPositionX),
        static_cast<double>(p.fPTZPositionY), static_cast<double>(p.fRadiusLeft), static_cast<double>(p.fRadiusRight),
        static_cast<double>(p.fRadiusTop), static_cast<double>(p.fRadiusBottom), static_cast<double>(p.fZoom),
        static_cast<double>(p.fWideScanOffset), static_cast<unsigned>(p.nR), static_cast<unsigned>(p.nG),
        static_cast<unsigned>(p.nB), static_cast<unsigned>(p.nAlpha), static_cast<double>(p.fTop),
        static_cast<double>(p.fBottom), static_cast<double>(p.fLeft), static_cast<double>(p.fRight), p.nCut);
}

// Converts a point by copying its bytes, which holds as long as both types keep the same size and
// field order. The size is asserted at the top.
KP_FEC_PTZ_POINT ToPlayerPoint(const VIDRA::FishEyetagPTZParam& stPoint) {
    KP_FEC_PTZ_POINT stOut;
    std::memset(&stOut, 0, sizeof(stOut));
    memcpy_s(&stOut, sizeof(stOut), &stPoint, sizeof(stOut));
    return stOut;
}

}  // namespace

// *pnSubPort is logged twice, as it stands on entry and again after the player call. The outcome
// ignores the success flag, so a failure line shows the value as well. The entry value is printed
// unsigned and the later one signed: 0xFFFFFFFF reads as 4294967295 in the call line and as -1 in
// the outcome line.
bool CPlayOrvPlugin::FishEyeGetSubPort(UINT* pnSubPort, int emPlaceType, int emCorrectType) {
    auto outcome = [&](bool) { return fmtlog::MakeStringFormat(", nSubPort:%d", static_cast<int>(*pnSubPort)); };
    return HandThroughShowing(__func__, pnSubPort != nullptr, ORV_FN(Vornex_FEC_GetPort),
                       ORV_CALLED(", nSubPort:%u, emPlaceType:%d, emCorrectType:%d", pnSubPort ? *pnSubPort : 0u,
                                  emPlaceType, emCorrectType, szOp_),
                       outcome, pnSubPort, emPlaceType, emCorrectType);
}

// The callback and pUser are neither checked nor logged. A null callback is passed to the player
// like any other value.
bool CPlayOrvPlugin::FishEyeSetCallBack(UINT nSubPort, PluginFishEyeCB pfnFishEye, void* pUser) {
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_SetCallBack), ORV_CALLED(", nSubPort:%u", nSubPort, szOp_),
                       nSubPort, VORNEX_FEC_CB{pfnFishEye}, pUser);
}

// The port is the player's sole argument here, and the same goes for FishEyeDisable.
bool CPlayOrvPlugin::FishEyeEnable() {
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_Enable), ORV_CALLED_BARE());
}

bool CPlayOrvPlugin::FishEyeDisable() {
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_Disable), ORV_CALLED_BARE());
}

bool CPlayOrvPlugin::FishEyeDelPort(UINT uSubPort) {
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_DelPort), ORV_CALLED(", uSubPort:%u", uSubPort, szOp_),
                       uSubPort);
}

bool CPlayOrvPlugin::FishEyeSetConfig(bool bGPUDecode) {
    // Without GPU decoding the player is not called at all, and the slot succeeds even if
    // Vornex_FEC_SetConfig is unbound. Passing false therefore does not undo an earlier call with
    // true.
    if (!bGPUDecode) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, GPUDecode:%d] FishEyeSetConfig is Called.", m_iHandle, Port(), 0);
        return true;
    }
    // bGPUDecode is known to be true here, hence the literal 1 in the log. The player gets a fixed
    // value instead of the flag.
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_SetConfig), ORV_CALLED(", GPUDecode:%d", 1, szOp_), 1024);
}

bool CPlayOrvPlugin::FishEyeSetParam(UINT uSubPort, VIDRA::FishEyeFecParam* pstParam) {
    // Formatting is left to the lambda, so a null pstParam is rejected before FecParamFields
    // dereferences it.
    auto logCalled = [&, szOp_ = __func__] {
        PLAYER_INFO_OF(szOp_, "[Handle:%d, m_lPlayPort:%ld, uSubPort:%u%s] FishEyeSetParam is Called.", m_iHandle,
                       Port(), uSubPort, FecParamFields(*pstParam).c_str());
    };
    return HandThrough(__func__, pstParam != nullptr, ORV_FN(Vornex_FEC_SetParam), logCalled, uSubPort, pstParam);
}

bool CPlayOrvPlugin::FishEyeGetParam(UINT uSubPort, VIDRA::FishEyeFecParam* pstParam) {
    // Logs the record as the caller supplied it, before the player fills it in. Comparing this
    // line with the outcome line shows what the call changed.
    auto logCalled = [&, szOp_ = __func__] {
        PLAYER_INFO_OF(szOp_, "[Handle:%d, m_lPlayPort:%ld, uSubPort:%u%s] FishEyeGetParam is Called.", m_iHandle,
                       Port(), uSubPort, FecParamFields(*pstParam).c_str());
    };
    // The fields are repeated after a success. After a failure the string is empty, so the warning
    // does not present the caller's old values as a result.
    auto outcome = [&](bool bOk) { return bOk ? FecParamFields(*pstParam) : std::string(); };
    return HandThroughShowing(__func__, pstParam != nullptr, ORV_FN(Vornex_FEC_GetParam), logCalled, outcome, uSubPort,
                       pstParam);
}

bool CPlayOrvPlugin::FishEyeCapture(UINT uSubPort, UINT nType, const char* pFileName) {
    // The sub-port and type are passed on without a range check; the name is the one argument
    // tested here.
    return HandThrough(__func__, pFileName != nullptr, ORV_FN(Vornex_FEC_Capture),
                       ORV_CALLED(", uSubPort:%u, nType:%u, pFileName:%s", uSubPort, nType, pFileName, szOp_),
                       uSubPort, nType, pFileName);
}

bool CPlayOrvPlugin::FishEyeSetCurrentPTZPort(UINT nSubPort) {
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_SetCurrentPTZPort),
                       ORV_CALLED(", nSubPort:%u", nSubPort, szOp_), nSubPort);
}

bool CPlayOrvPlugin::FishEyeGetCurrentPTZPort(float fPositionX, float fPositionY, UINT* pnPort) {
    // Unlike in FishEyeGetSubPort, the port number is left out of the failure line.
    auto outcome = [&](bool bOk) { return bOk ? fmtlog::MakeStringFormat(", pnPort:%u", *pnPort) : std::string(); };
    return HandThroughShowing(__func__, pnPort != nullptr, ORV_FN(Vornex_FEC_GetCurrentPTZPort),
                       ORV_CALLED(", fPositionX:%f, fPositionY:%f, pnPort:%u", static_cast<double>(fPositionX),
                                  static_cast<double>(fPositionY), pnPort ? *pnPort : 0u, szOp_),
                       outcome, fPositionX, fPositionY, pnPort);
}

bool CPlayOrvPlugin::FishEyeSetPTZOutLineShowMode(int nPTZShowMode) {
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_SetPTZOutLineShowMode),
                       ORV_CALLED(", nPTZShowMode:%d", nPTZShowMode, szOp_), nPTZShowMode);
}

bool CPlayOrvPlugin::FishEyeGetViewParam(UINT nSubPort, int enViewParamType, float* pfValue) {
    // The same slot memory serves as input to the call line and as output here: the call line
    // prints *pfValue before the player call, this prints it after a successful one.
    auto outcome = [&](bool bOk) {
        return bOk ? fmtlog::MakeStringFormat(", fValue:%f", static_cast<double>(*pfValue)) : std::string();
    };
    return HandThroughShowing(__func__, pfValue != nullptr, ORV_FN(Vornex_FEC_GetViewParam),
                       ORV_CALLED(", nSubPort:%u, enViewParamType:%d, fValue:%f", nSubPort, enViewParamType,
                                  pfValue ? static_cast<double>(*pfValue) : 0.0, szOp_),
                       outcome, nSubPort, enViewParamType, pfValue);
}

// The widening to double concerns the log alone. The player receives fValue as the original float,
// and the same holds for the other setters that take one.
bool CPlayOrvPlugin::FishEyeSetViewParam(UINT nSubPort, int enViewParamType, float fValue) {
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_SetViewParam),
                       ORV_CALLED(", nSubPort:%u, enViewParamType:%d, fValue:%f", nSubPort, enViewParamType,
                                  static_cast<double>(fValue), szOp_),
                       nSubPort, enViewParamType, fValue);
}

bool CPlayOrvPlugin::FishEyeGetSpecialViewParam(UINT nSubPort, int enSVType, int enVPType, float* pfValue) {
    auto outcome = [&](bool bOk) {
        return bOk ? fmtlog::MakeStringFormat(", fValue:%f", static_cast<double>(*pfValue)) : std::string();
    };
    // enSVType and enVPType are both plain ints, so swapping them would still compile. The order
    // here has to match the player function.
    return HandThroughShowing(__func__, pfValue != nullptr, ORV_FN(Vornex_FEC_GetSpecialViewParam),
                       ORV_CALLED(", nSubPort:%u, enSVType:%d, enVPType:%d, fValue:%f", nSubPort, enSVType, enVPType,
                                  pfValue ? static_cast<double>(*pfValue) : 0.0, szOp_),
                       outcome, nSubPort, enSVType, enVPType, pfValue);
}

bool CPlayOrvPlugin::FishEyeSet3DModelParam(UINT nSubPort, int enType, float fValue) {
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_Set3DModelParam),
                       ORV_CALLED(", nSubPort:%u, enType:%d, fValue:%f", nSubPort, enType, static_cast<double>(fValue),
                                  szOp_),
                       nSubPort, enType, fValue);
}

bool CPlayOrvPlugin::FishEyeSetCorrectEffect(UINT nSubPort, int nCorrectEffect, float fValue) {
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_SetCorrectEffect),
                       ORV_CALLED(", nSubPort:%u, nCorrectEffect:%d, fValue:%f", nSubPort, nCorrectEffect,
                                  static_cast<double>(fValue), szOp_),
                       nSubPort, nCorrectEffect, fValue);
}

bool CPlayOrvPlugin::FishEyeSetDisplayRegion(UINT nSubPort, UINT nType, UINT nRegionNum, RECT* pSrcRect,
                                             HWND hDestWnd, bool bEnable) {
    // pSrcRect and hDestWnd are neither checked nor logged, so null values go through to the
    // player. The flag is true for that reason.
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_SetDisplayRegion),
                       ORV_CALLED(", nSubPort:%u, nType:%u, nRegionNum:%lu, bEnable:%d", nSubPort, nType,
                                  static_cast<unsigned long>(nRegionNum), bEnable, szOp_),
                       nSubPort, nType, nRegionNum, pSrcRect, hDestWnd, BOOL{bEnable});
}

bool CPlayOrvPlugin::FishEyePTZ2WindowEx(UINT nSubPortF, UINT nSubPortS, VIDRA::FishEyetagPTZParam stRefOrigin,
                                         VIDRA::FishEyetagPTZParam stRefWindow, VIDRA::FishEyetagPTZParam stWindow,
                                         float* pfXWindow, float* pfYWindow) {
    // Both outputs are needed, because the call line reads both of them.
    const bool bGiven = pfXWindow != nullptr && pfYWindow != nullptr;
    // The two window values are printed as they were before the call. This slot uses plain
    // HandThrough, so the computed coordinates do not show up in the log.
    auto logCalled = [&, szOp_ = __func__] {
        PLAYER_INFO_OF(
            szOp_,
            "[Handle:%d, m_lPlayPort:%ld, nSubPortF:%u, nSubPortS:%u, stRefOrigin:(%f, %f), stRefWindow:(%f, %f), "
            "stWindow:(%f, %f), fXWindow:%f, fYWindow:%f] FishEyePTZ2WindowEx is Called.",
            m_iHandle, Port(), nSubPortF, nSubPortS, static_cast<double>(stRefOrigin.fPTZPositionX),
            static_cast<double>(stRefOrigin.fPTZPositionY), static_cast<double>(stRefWindow.fPTZPositionX),
            static_cast<double>(stRefWindow.fPTZPositionY), static_cast<double>(stWindow.fPTZPositionX),
            static_cast<double>(stWindow.fPTZPositionY), static_cast<double>(*pfXWindow),
            static_cast<double>(*pfYWindow));
    };
    // The three conversions are evaluated before HandThrough checks anything. That is harmless, as
    // they work on by-value parameters and not on the caller's pointers.
    return HandThrough(__func__, bGiven, ORV_FN(Vornex_FEC_PTZ2WindowEx), logCalled, nSubPortF, nSubPortS,
                       ToPlayerPoint(stRefOrigin), ToPlayerPoint(stRefWindow), ToPlayerPoint(stWindow), pfXWindow,
                       pfYWindow);
}

bool CPlayOrvPlugin::FishEyeScan(UINT uSubPort, float fAngle, float* pfWindowX, float* pfWindowY, int iPlaceType) {
    // One flag covers both pointers: it decides whether the slot goes ahead and also guards the
    // reads in the call line.
    const bool bGiven = pfWindowX != nullptr && pfWindowY != nullptr;
    // The coordinates are shown again after a success, so the log holds the values before and
    // after the scan.
    auto outcome = [&](bool bOk) {
        return bOk ? fmtlog::MakeStringFormat(", fWindowX:%f, fWindowY:%f", static_cast<double>(*pfWindowX),
                                              static_cast<double>(*pfWindowY))
                   : std::string();
    };
    return HandThroughShowing(__func__, bGiven, ORV_FN(Vornex_FEC_Scan),
                       ORV_CALLED(", uSubPort:%u, fAngle:%f, fWindowX:%f, fWindowY:%f, iPlaceType:%d", uSubPort,
                                  static_cast<double>(fAngle), bGiven ? static_cast<double>(*pfWindowX) : 0.0,
                                  bGiven ? static_cast<double>(*pfWindowY) : 0.0, iPlaceType, szOp_),
                       outcome, uSubPort, fAngle, pfWindowX, pfWindowY, iPlaceType);
}

bool CPlayOrvPlugin::FishEyeSetWnd(UINT uSubPort, HWND hWnd) {
    // The window handle is handed on unchecked and is not part of the call line, so a null handle
    // reaches the player.
    return HandThrough(__func__, true, ORV_FN(Vornex_FEC_SetWnd), ORV_CALLED(", uSubPort:%u", uSubPort, szOp_),
                       uSubPort, hWnd);
}
