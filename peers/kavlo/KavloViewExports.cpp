// The 3D-view, enhancement, fisheye, panorama and watermark functions of the
// simulated player library. The rendering itself is not simulated: what a
// setter is given is kept per port (or per fisheye sub-port) and what a getter
// answers comes from that or from a value a test set (KavloTest_SetValue,
// numbers in thousandths where a float is answered); what no getter answers
// is kept for KavloTest_Setting. A fisheye setter refuses a sub-port that
// Vornex_FEC_GetPort did not hand out, as the getters do. The capture functions
// write the picture on display as a real JPEG (type 0) or BMP (type 1) file.
// SetWatermarkFont keeps a deep copy of the record and its strings for tests.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "KavloEnter.h"
#include "KavloPort.h"
#include "KavloTest.h"
#include "PortPictures.h"
#include "SyntheticMedia.h"
#include "plugins/VornexFunctionCatalog.h"

using kavlo::CKavloPort;

namespace {

// What is kept for one port; before its first call a port has no enhancement flags, no sub-ports
// and no view values.
struct ViewState {
    std::map<std::pair<UINT, int>, float> mapFecView;  // (sub-port, view parameter) -> value
    int iModuFlags = 0;
    // The count only goes up, so the number of a deleted sub-port is not handed out again. It
    // starts at 1, while uCurrentPTZPort is 0 until one is set.
    UINT uNextSubPort = 1;
    std::map<UINT, std::vector<BYTE>> mapSubPorts;  // the first 64 bytes of each sub-port's parameters
    UINT uCurrentPTZPort = 0;
    std::map<int, float> mapSphere;
};

// The state shared by the exports here, in one instance that States makes on first use. The mutex
// covers the port map and the watermark alike and is not recursive, so a function holding it must
// not reach another that locks it.
struct ViewStates {
    std::mutex mutex;
    std::map<LONG, ViewState> mapPorts;
    // The watermark is one record for the whole library, not one per port: a later call on a
    // different port replaces it. The flag tells a kept record from none at all.
    bool bWatermark = false;
    KP_WATERMARK_FONT stWatermark{};
    std::vector<std::string> vecWatermarkNames;
};

ViewStates& States() {
    static ViewStates s_states;  // given back when the library is unloaded
    return s_states;
}

// The player library's correction record: 128 bytes, kept and handed back whole.
constexpr std::size_t kFecRecordBytes = 128;

// Turns a value that a test set from thousandths into a float: 1500 becomes 1.5. With no such
// value it returns false and leaves *pfValue alone, so the caller can fall back on the kept state.
bool ScriptedFloat(LONG nPort, const char* szName, float* pfValue) {
    long long llValue = 0;
    if (!kavlo::ScriptedValue(nPort, szName, &llValue, nullptr)) return false;
    *pfValue = static_cast<float>(llValue) / 1000.0f;
    return true;
}

// Shared by the plain and the fisheye capture. The arguments are checked before a picture is
// encoded, so a bad type or a null name leaves no file.
BOOL Capture(CKavloPort& port, UINT nType, const char* szFileName) {
    if (szFileName == nullptr || nType > 1) return port.Fail(kavlo::kErrorParameter);
    std::vector<std::uint8_t> file;
    if (!kavlo::PictureFile(port, nType == 0, nullptr, &file)) return FALSE;
    std::string strPath = szFileName;
    // A caller may pass a Windows path, which a POSIX fopen would take for one long file name:
    // shots\a.bmp becomes shots/a.bmp.
    for (char& c : strPath)
        if (c == '\\') c = '/';
    return kmedia::WriteBytes(file, strPath) ? TRUE : port.Fail(kavlo::kErrorEncode);
}

}  // namespace

// Locks the shared state until the enclosing block ends and binds state to the port's entry, which
// the map creates on first use. This macro and KAVLO_SUB_PORT declare names, so they belong at
// block level, once per block. KAVLO_SUB_PORT also uses pPort and so must follow KAVLO_ENTER. The
// iterator it finds is to be used only while the lock is held.
#define KAVLO_PORT_STATE                                  \
    std::lock_guard<std::mutex> lockStates(States().mutex); \
    ViewState& state = States().mapPorts[nPort]

// A known sub-port of the port, or failure with the parameter error.
#define KAVLO_SUB_PORT(sub)                                                    \
    KAVLO_PORT_STATE;                                                          \
    auto itSub = state.mapSubPorts.find(sub);                                  \
    if (itSub == state.mapSubPorts.end()) return pPort->Fail(kavlo::kErrorParameter)

// ---- 3D view ----------------------------------------------------------------

extern "C" BOOL Vornex_SR_SetConfig(LONG nPort, UINT nCfgType, void* pConfig) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SR_SetConfig, nPort, "%d,%u,%p", nPort, nCfgType, pConfig);
    if (pConfig == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    return pPort->Accept("Vornex_SR_SetConfig", std::to_string(nCfgType), false);
}

extern "C" BOOL Vornex_SR_Rotate(LONG nPort, KP_SR_TRANSFORM_LIST* pstTransformList) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SR_Rotate, nPort, "%d,%u", nPort,
                pstTransformList != nullptr ? pstTransformList->nTransformCount : 0u);
    // An empty list may come without an array: count 0 with a null pTransform is kept as "0",
    // count 2 with a null one is refused. The transforms themselves are not read.
    if (pstTransformList == nullptr || (pstTransformList->nTransformCount > 0 && pstTransformList->pTransform == nullptr))
        return pPort->Fail(kavlo::kErrorParameter);
    return pPort->Accept("Vornex_SR_Rotate", std::to_string(pstTransformList->nTransformCount), false);
}

extern "C" BOOL Vornex_SR_Capture(LONG nPort, UINT nCfgType, const char* szFileName) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SR_Capture, nPort, "%d,%u,%s", nPort, nCfgType,
                szFileName != nullptr ? szFileName : "(null)");
    // The configuration type doubles as the picture type here, so 0 writes a JPEG, 1 a BMP, and 2
    // or more is a parameter error.
    return Capture(*pPort, nCfgType, szFileName);
}

// ---- enhancement ------------------------------------------------------------

extern "C" BOOL Vornex_VIE_SetModuConfig(LONG nPort, int nModuFlag, BOOL bEnable) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_VIE_SetModuConfig, nPort, "%d,%d,%d", nPort, nModuFlag, bEnable);
    KAVLO_PORT_STATE;
    // nModuFlag is a bit mask, and the bits outside it keep their state. With flags 5, enabling 2
    // gives 7, and disabling 1 after that gives 6.
    state.iModuFlags = bEnable != 0 ? (state.iModuFlags | nModuFlag) : (state.iModuFlags & ~nModuFlag);
    return TRUE;
}

extern "C" BOOL Vornex_VIE_GetModuConfig(LONG nPort, int* pnModuFlag) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_VIE_GetModuConfig, nPort, "%d", nPort);
    if (pnModuFlag == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    KAVLO_PORT_STATE;
    *pnModuFlag = state.iModuFlags;
    return TRUE;
}

extern "C" BOOL Vornex_VIE_SetRegion(LONG nPort, LONG nRegNum, RECT* pRect) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_VIE_SetRegion, nPort, "%d,%d,%ld,%ld,%ld,%ld", nPort, nRegNum,
                pRect != nullptr ? static_cast<long>(pRect->left) : -1L,
                pRect != nullptr ? static_cast<long>(pRect->top) : -1L,
                pRect != nullptr ? static_cast<long>(pRect->right) : -1L,
                pRect != nullptr ? static_cast<long>(pRect->bottom) : -1L);
    if (pRect == nullptr || nRegNum < 0 || nRegNum >= CKavloPort::kRegions) return pPort->Fail(kavlo::kErrorParameter);
    return pPort->Accept("Vornex_VIE_SetRegion",
                         kavlo::Args("%d,%ld,%ld,%ld,%ld", nRegNum, static_cast<long>(pRect->left),
                                     static_cast<long>(pRect->top), static_cast<long>(pRect->right),
                                     static_cast<long>(pRect->bottom)),
                         false);
}

extern "C" BOOL Vornex_VIE_SetParaConfig(LONG nPort, KP_VIE_PARA_CONFIG* pstParaConfig) {
    // Built before KAVLO_ENTER because the call log takes the fields as one text. For a null
    // record it stays empty and the call is refused below.
    std::string strFields;
    if (pstParaConfig != nullptr) {
        // Walks the record as an array of int, which holds only while moduFlag is the first member
        // and the others are int too. A further int member shows up in the text without a change
        // here.
        const int* piField = &pstParaConfig->moduFlag;
        for (std::size_t i = 0; i < sizeof(KP_VIE_PARA_CONFIG) / sizeof(int); ++i)
            strFields += (i == 0 ? "" : ",") + std::to_string(piField[i]);
    }
    KAVLO_ENTER(BOOL, FALSE, Vornex_VIE_SetParaConfig, nPort, "%d,%s", nPort, strFields.c_str());
    if (pstParaConfig == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    return pPort->Accept("Vornex_VIE_SetParaConfig", strFields, false);
}

// ---- fisheye ----------------------------------------------------------------

// Fisheye correction is on from Vornex_FEC_Enable to Vornex_FEC_Disable
// (KavloTest_Setting "Vornex_FEC_Enable" answers "1" or "0"); switching it off
// when it is off changes nothing, as a stop does it unasked.
extern "C" BOOL Vornex_FEC_Enable(LONG nPort) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_Enable, nPort, "%d", nPort);
    return pPort->Accept("Vornex_FEC_Enable", "1", false);
}

extern "C" BOOL Vornex_FEC_Disable(LONG nPort) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_Disable, nPort, "%d", nPort);
    // Kept under the name Vornex_FEC_Enable, so that one setting tells whether correction is on;
    // under a name of its own the old "1" would stay.
    return pPort->Accept("Vornex_FEC_Enable", "0", false);
}

extern "C" BOOL Vornex_FEC_GetPort(LONG nPort, UINT* pnSubPort, int emPlaceType, int emCorrectType) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_GetPort, nPort, "%d,%d,%d", nPort, emPlaceType, emCorrectType);
    if (pnSubPort == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    KAVLO_PORT_STATE;
    // The place and correction types are only logged. The first call on a port answers 1 and the
    // next 2, also when 1 was deleted in between.
    const UINT uSub = state.uNextSubPort++;
    // The record gets its full size here, and SetParam and GetParam copy exactly that many bytes
    // without looking at the vector's length. Until SetParam is called, GetParam hands back zeros.
    state.mapSubPorts[uSub].assign(kFecRecordBytes, 0);
    *pnSubPort = uSub;
    return TRUE;
}

extern "C" BOOL Vornex_FEC_DelPort(LONG nPort, UINT nSubPort) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_DelPort, nPort, "%d,%u", nPort, nSubPort);
    KAVLO_SUB_PORT(nSubPort);
    state.mapSubPorts.erase(itSub);
    // The view values live in a map of their own and have to go with the sub-port. erase returns
    // the iterator after the removed entry, so the loop must not advance again in that case.
    for (auto it = state.mapFecView.begin(); it != state.mapFecView.end();)
        it = it->first.first == nSubPort ? state.mapFecView.erase(it) : std::next(it);
    return TRUE;
}

extern "C" BOOL Vornex_FEC_SetParam(LONG nPort, UINT nSubPort, VIDRA::FishEyeFecParam* pstParam) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_SetParam, nPort, "%d,%u", nPort, nSubPort);
    if (pstParam == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    KAVLO_SUB_PORT(nSubPort);
    // Reads 128 bytes from the caller whatever the declared type says, so the caller's record must
    // be at least that long.
    std::memcpy(itSub->second.data(), pstParam, kFecRecordBytes);
    return TRUE;
}

extern "C" BOOL Vornex_FEC_GetParam(LONG nPort, UINT nSubPort, VIDRA::FishEyeFecParam* pstParam) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_GetParam, nPort, "%d,%u", nPort, nSubPort);
    if (pstParam == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    KAVLO_SUB_PORT(nSubPort);
    std::memcpy(pstParam, itSub->second.data(), kFecRecordBytes);
    return TRUE;
}

extern "C" BOOL Vornex_FEC_SetCurrentPTZPort(LONG nPort, UINT nSubPort) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_SetCurrentPTZPort, nPort, "%d,%u", nPort, nSubPort);
    KAVLO_SUB_PORT(nSubPort);
    state.uCurrentPTZPort = nSubPort;
    return TRUE;
}

extern "C" BOOL Vornex_FEC_GetCurrentPTZPort(LONG nPort, float fPositionX, float fPositionY, UINT* pnSubPort) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_GetCurrentPTZPort, nPort, "%d,%f,%f", nPort, static_cast<double>(fPositionX),
                static_cast<double>(fPositionY));
    if (pnSubPort == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    // The position is logged but does not pick the sub-port: the answer is the one last given to
    // Vornex_FEC_SetCurrentPTZPort, or 0 if there was none.
    KAVLO_PORT_STATE;
    *pnSubPort = state.uCurrentPTZPort;
    return TRUE;
}

extern "C" BOOL Vornex_FEC_GetViewParam(LONG nPort, UINT nSubPort, int enViewParamType, float* pfValue) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_GetViewParam, nPort, "%d,%u,%d", nPort, nSubPort, enViewParamType);
    if (pfValue == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    // A scripted value wins over a kept one and is answered before the sub-port and the parameter
    // type are looked at: with FecViewParam at 2500 the answer is 2.5 for each of them.
    if (ScriptedFloat(nPort, "FecViewParam", pfValue)) return TRUE;
    KAVLO_SUB_PORT(nSubPort);
    auto it = state.mapFecView.find({nSubPort, enViewParamType});
    // A known sub-port whose parameter was not set gives the no-data error, which a caller can
    // tell from the parameter error for an unknown sub-port.
    if (it == state.mapFecView.end()) return pPort->Fail(kavlo::kErrorNoData);
    *pfValue = it->second;
    return TRUE;
}

extern "C" BOOL Vornex_FEC_GetSpecialViewParam(LONG nPort, UINT nSubPort, int enSVType, int enVPType, float* pfValue) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_GetSpecialViewParam, nPort, "%d,%u,%d,%d", nPort, nSubPort, enSVType, enVPType);
    if (pfValue == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    // The answer can only be scripted, so without a value set by the test the call fails with the
    // no-data error. The sub-port and both types are just logged.
    return ScriptedFloat(nPort, "FecSpecialViewParam", pfValue) ? TRUE : pPort->Fail(kavlo::kErrorNoData);
}

// The window point is worked out from the three points so that a test sees
// which point went where: x from the first, y from the second, plus the third.
extern "C" BOOL Vornex_FEC_PTZ2WindowEx(LONG nPort, UINT nSubPortF, UINT nSubPortS, KP_FEC_PTZ_POINT stRefOrigin,
                                        KP_FEC_PTZ_POINT stRefWindow, KP_FEC_PTZ_POINT stWindow, float* pfXWindow,
                                        float* pfYWindow) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_PTZ2WindowEx, nPort, "%d,%u,%u,%g,%g,%g,%g,%g,%g", nPort, nSubPortF, nSubPortS,
                static_cast<double>(stRefOrigin.fPTZPositionX), static_cast<double>(stRefOrigin.fPTZPositionY),
                static_cast<double>(stRefWindow.fPTZPositionX), static_cast<double>(stRefWindow.fPTZPositionY),
                static_cast<double>(stWindow.fPTZPositionX), static_cast<double>(stWindow.fPTZPositionY));
    // With origin (1, 2), reference window (3, 4) and window (10, 20) the answer is x = 1 + 10 =
    // 11 and y = 4 + 20 = 24. The sub-ports are logged and not looked up.
    if (pfXWindow == nullptr || pfYWindow == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    *pfXWindow = stRefOrigin.fPTZPositionX + stWindow.fPTZPositionX;
    *pfYWindow = stRefWindow.fPTZPositionY + stWindow.fPTZPositionY;
    return TRUE;
}

extern "C" BOOL Vornex_FEC_Scan(LONG nPort, UINT nSubPort, float fAngle, float* pfWindowX, float* pfWindowY,
                                int nPlaceType) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_Scan, nPort, "%d,%u,%g,%d", nPort, nSubPort, static_cast<double>(fAngle),
                nPlaceType);
    // The answer is a point on the unit circle for an angle in radians: 0 gives (1, 0), and a
    // quarter turn, about 1.5708, gives roughly (0, 1).
    if (pfWindowX == nullptr || pfWindowY == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    *pfWindowX = std::cos(fAngle);
    *pfWindowY = std::sin(fAngle);
    return TRUE;
}

extern "C" BOOL Vornex_FEC_Capture(LONG nPort, UINT nSubPort, UINT nType, const char* szFileName) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_Capture, nPort, "%d,%u,%u,%s", nPort, nSubPort, nType,
                szFileName != nullptr ? szFileName : "(null)");
    {
        // The inner block lets go of the lock before the picture is encoded and written, so that
        // slow file work does not hold up calls on other ports. The sub-port is only checked;
        // Capture is given the port alone.
        KAVLO_SUB_PORT(nSubPort);
    }
    return Capture(*pPort, nType, szFileName);
}

// Setters whose effect is not simulated: each keeps what it accepted for
// KavloTest_Setting, those of a sub-port only for a sub-port of the port.
#define KAVLO_FEC_KEEP(name, params, format, ...)                               \
    extern "C" BOOL name params {                                               \
        const std::string strArgs = kavlo::Args(format, __VA_ARGS__);           \
        KAVLO_ENTER(BOOL, FALSE, name, nPort, "%d,%s", nPort, strArgs.c_str()); \
        return pPort->Accept(#name, strArgs, false);                            \
    }
// Formats the arguments once, for the call log and for the kept text alike. The sub-port is
// checked before Accept, so a refused call does not replace what an earlier one left. The lock is
// held through Accept, and the iterator serves the check alone.
#define KAVLO_FEC_SUB_KEEP(name, params, format, ...)                           \
    extern "C" BOOL name params {                                               \
        const std::string strArgs = kavlo::Args(format, __VA_ARGS__);           \
        KAVLO_ENTER(BOOL, FALSE, name, nPort, "%d,%s", nPort, strArgs.c_str()); \
        KAVLO_SUB_PORT(nSubPort);                                               \
        (void)itSub;                                                            \
        return pPort->Accept(#name, strArgs, false);                            \
    }

KAVLO_FEC_SUB_KEEP(Vornex_FEC_SetWnd, (LONG nPort, UINT nSubPort, HWND hWnd), "%u,%p", nSubPort,
                   static_cast<void*>(hWnd))
KAVLO_FEC_SUB_KEEP(Vornex_FEC_SetCallBack, (LONG nPort, UINT nSubPort, VORNEX_FEC_CB pfnFec, void* pUser), "%u,%p,%p",
                   nSubPort, reinterpret_cast<void*>(pfnFec), pUser)
KAVLO_FEC_KEEP(Vornex_FEC_SetConfig, (LONG nPort, int nConfig), "%d", nConfig)
KAVLO_FEC_KEEP(Vornex_FEC_SetPTZOutLineShowMode, (LONG nPort, int nPTZShowMode), "%d", nPTZShowMode)
KAVLO_FEC_SUB_KEEP(Vornex_FEC_Set3DModelParam, (LONG nPort, UINT nSubPort, int enType, float fValue), "%u,%d,%g",
                   nSubPort, enType, static_cast<double>(fValue))
KAVLO_FEC_SUB_KEEP(Vornex_FEC_SetCorrectEffect, (LONG nPort, UINT nSubPort, int nCorrectEffect, float fValue),
                   "%u,%d,%g", nSubPort, nCorrectEffect, static_cast<double>(fValue))
KAVLO_FEC_SUB_KEEP(Vornex_FEC_SetDisplayRegion,
                   (LONG nPort, UINT nSubPort, UINT nType, UINT nRegionNum, RECT* pSrcRect, HWND hDestWnd,
                    BOOL bEnable),
                   "%u,%u,%u,%p,%p,%d", nSubPort, nType, nRegionNum, static_cast<void*>(pSrcRect),
                   static_cast<void*>(hDestWnd), bEnable)
#undef KAVLO_FEC_KEEP
#undef KAVLO_FEC_SUB_KEEP

// A view parameter is answered by Vornex_FEC_GetViewParam.
extern "C" BOOL Vornex_FEC_SetViewParam(LONG nPort, UINT nSubPort, int enViewParamType, float fValue) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_FEC_SetViewParam, nPort, "%d,%u,%d,%g", nPort, nSubPort, enViewParamType,
                static_cast<double>(fValue));
    KAVLO_SUB_PORT(nSubPort);
    // A second call for the same sub-port and type overwrites the first. The type is not checked
    // against a list.
    state.mapFecView[{nSubPort, enViewParamType}] = fValue;
    return TRUE;
}

// ---- panorama ---------------------------------------------------------------

extern "C" BOOL Vornex_SetPanoramaSphereViewParam(LONG nPort, int nParamType, float fValue, int nReserved) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetPanoramaSphereViewParam, nPort, "%d,%d,%g,%d", nPort, nParamType,
                static_cast<double>(fValue), nReserved);
    KAVLO_PORT_STATE;
    state.mapSphere[nParamType] = fValue;
    return TRUE;
}

// The reserved argument must be null.
extern "C" BOOL Vornex_GetPanoramaSphereViewParam(LONG nPort, int nParamType, float* pfValue, void* pReserved) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetPanoramaSphereViewParam, nPort, "%d,%d,%p", nPort, nParamType, pReserved);
    if (pfValue == nullptr || pReserved != nullptr) return pPort->Fail(kavlo::kErrorParameter);
    if (ScriptedFloat(nPort, "PanoramaSphereViewParam", pfValue)) return TRUE;
    KAVLO_PORT_STATE;
    auto it = state.mapSphere.find(nParamType);
    // The lookup uses find because the subscript operator would add a 0 for a type that was not
    // set and answer it as if it were data.
    if (it == state.mapSphere.end()) return pPort->Fail(kavlo::kErrorNoData);
    *pfValue = it->second;
    return TRUE;
}

// ---- watermark --------------------------------------------------------------

// The call log shows bytes 16 to 111 in hex (the two pointers before them
// differ from run to run) and the names.
static std::string WatermarkArgs(LONG nPort, const KP_WATERMARK_FONT* pFont, int nReserved) {
    // The result reads port, hex, names, reserved: port 0 with a null font and reserved 0 gives
    // "0,(null),0". It runs before the export has checked the record, so it copes with null
    // pointers itself.
    std::string strArgs = std::to_string(nPort) + ",";
    if (pFont == nullptr) return strArgs + "(null)," + std::to_string(nReserved);
    const auto* pBytes = reinterpret_cast<const std::uint8_t*>(pFont);
    char szHex[3];
    for (std::size_t i = 16; i < sizeof(KP_WATERMARK_FONT); ++i) {
        std::snprintf(szHex, sizeof(szHex), "%02x", pBytes[i]);
        strArgs += szHex;
    }
    // Stops at 64 names so that a wrong count does not flood the log. The lengths are not used, so
    // each name must end in a zero byte.
    for (DWORD i = 0; pFont->ppStrings != nullptr && i < pFont->count && i < 64; ++i)
        strArgs += std::string(",") + (pFont->ppStrings[i] != nullptr ? pFont->ppStrings[i] : "(null)");
    return strArgs + "," + std::to_string(nReserved);
}

// The record is read whole (its 112 bytes and every string it points at), as a
// library drawing the watermark would, and copied deep.
extern "C" BOOL Vornex_SetWatermarkFont(LONG nPort, KP_WATERMARK_FONT* pstWatermarkFont, int nReserved) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetWatermarkFont, nPort, "%s",
                WatermarkArgs(nPort, pstWatermarkFont, nReserved).c_str());
    if (pstWatermarkFont == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    KP_WATERMARK_FONT font;
    std::memcpy(&font, pstWatermarkFont, sizeof(font));
    if (font.count > 0 && (font.ppStrings == nullptr || font.pnLengths == nullptr))
        return pPort->Fail(kavlo::kErrorParameter);
    std::vector<std::string> vecNames;
    for (DWORD i = 0; i < font.count; ++i) {
        // The stated length must be the string's real one: "AB" passes with 2 and is refused with
        // 3. The test for a negative length comes before the cast, which would make a huge number
        // of it.
        if (font.ppStrings[i] == nullptr || font.pnLengths[i] < 0 ||
            std::strlen(font.ppStrings[i]) != static_cast<std::size_t>(font.pnLengths[i]))
            return pPort->Fail(kavlo::kErrorParameter);
        vecNames.emplace_back(font.ppStrings[i], static_cast<std::size_t>(font.pnLengths[i]));
    }
    // Both pointers lead into the caller's memory, which may be gone when a test asks for the
    // record, so the copy keeps neither. The names are in vecNames instead.
    font.ppStrings = nullptr;
    font.pnLengths = nullptr;
    // Locked only once the whole record has passed, so a refused call leaves the earlier watermark
    // untouched.
    std::lock_guard<std::mutex> lock(States().mutex);
    States().bWatermark = true;
    States().stWatermark = font;
    States().vecWatermarkNames = std::move(vecNames);
    return TRUE;
}

// Answers -1 before the first accepted watermark, otherwise the full length of the names, each
// followed by a newline: "AB" and "C" give 5. At most uSize bytes are written, without a
// terminator, so a result above uSize tells that the text was cut. Both output pointers may be
// null.
extern "C" long long KavloTest_LastWatermark(KP_WATERMARK_FONT* pstFont, char* pNames, std::size_t uSize) {
    std::lock_guard<std::mutex> lock(States().mutex);
    if (!States().bWatermark) return -1;
    if (pstFont != nullptr) *pstFont = States().stWatermark;
    std::string strNames;
    for (const std::string& strName : States().vecWatermarkNames) strNames += strName + "\n";
    if (pNames != nullptr && uSize > 0)
        std::memcpy(pNames, strNames.data(), strNames.size() < uSize ? strNames.size() : uSize);
    return static_cast<long long>(strNames.size());
}
