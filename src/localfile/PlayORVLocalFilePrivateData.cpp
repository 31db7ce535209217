// CPlayORVLocalFile: the private-data switches (temperature, fire detection and
// the others by type).
#include "localfile/PlayORVLocalFile.h"
#include "localfile/PlayORVLocalFileLog.h"

#include "plugins/VornexFunctionCatalog.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

// Switches the player's private-data overlays on and off by type number, calling it through the
// entry points held in the Orv_Vornex pointers. OpenRenderPrivateData sends two types to methods
// with extra steps and hands any other number to RenderPrivateData as it is. A null entry point
// ends a request quietly with failure, while a player call that returns 0 goes through
// StoreFailure and into the log. The type itself is switched first, and its sub-type or capture
// flag is touched once that has worked.
constexpr int kRenderFireDetect = 16;
constexpr int kRenderTemperature = 32;

}  // namespace

// ---------------------------------------------------------- private data

// The private-data switches, by the type the client names.
bool CPlayORVLocalFile::OpenRenderPrivateData(int iType, bool bOpen) {
    // These two types need a second player call after the plain switch, so they are picked out
    // before the general road.
    if (iType == kRenderTemperature) return OpenTemperaryRenader(bOpen);
    if (iType == kRenderFireDetect) return OpenFireDetcet(bOpen);
    return RenderPrivateData(iType, bOpen);
}

bool CPlayORVLocalFile::OpenTemperaryRenader(bool bEnable) {
    PFN_Vornex_RenderPrivateData pfn = Orv_Vornex_RenderPrivateData.load();
    if (pfn == nullptr) return false;
    if (pfn(Port(), kRenderTemperature, bEnable ? 1 : 0) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode,
                     "[iHandle=%d,iPlayHandle=%d,realError=%d,data_type=%d,bEnable=%d] Vornex_RenderPrivateData "
                     "VORNEX_RENDER_TEM is Failed.",
                     Handle(), PlayHandle(), failure.iRealError, kRenderTemperature, bEnable ? 1 : 0);
        return false;
    }
    // Switching on counts as done once sub-type 7 is on as well. Switching off stops after the
    // base call and leaves the sub-type alone.
    return bEnable ? RenderPrivateDataEx(kRenderTemperature, 7, true) : true;
}

bool CPlayORVLocalFile::OpenFireDetcet(bool bEnable) {
    PFN_Vornex_RenderPrivateData pfn = Orv_Vornex_RenderPrivateData.load();
    if (pfn == nullptr) return false;
    if (pfn(Port(), kRenderFireDetect, bEnable ? 1 : 0) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode,
                     "[iHandle=%d,iPlayHandle=%d,realError=%d,data_type=%d,bEanble=%d] Vornex_RenderPrivateData "
                     "VORNEX_RENDER_FIRE_DETCET is Failed.",
                     Handle(), PlayHandle(), failure.iRealError, kRenderFireDetect, bEnable ? 1 : 0);
        return false;
    }
    // Sub-type 15 is requested just when switching on, and its result does not enter the return
    // value.
    if (bEnable) RenderPrivateDataEx(kRenderFireDetect, 15, true);
    // The capture flag follows the overlay in both directions, so this call also runs when
    // switching off, and its outcome decides the result.
    return SetShowPrivateDataOnCapture(kRenderFireDetect, bEnable) != 0;
}

int CPlayORVLocalFile::SetShowPrivateDataOnCapture(int iType, bool bShow) {
    PFN_Vornex_SetOverlayPriInfoFlag pfn = Orv_Vornex_SetOverlayPriInfoFlag.load();
    if (pfn == nullptr) return 0;
    // The player's nonzero answer is reduced to 1, and both failure roads give 0, so
    // OpenFireDetcet can test the result against 0.
    if (pfn(Port(), iType, bShow ? 1 : 0) != 0) return 1;
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode,
                 "[iHandle=%d,iPlayHandle=%d,realError=%d,pridata_type=%d,enable_show=%d] Vornex_SetOverlayPriInfoFlag "
                 " is Failed.",
                 Handle(), PlayHandle(), failure.iRealError, iType, bShow ? 1 : 0);
    return 0;
}

bool CPlayORVLocalFile::RenderPrivateData(int iType, bool bOpen) {
    PFN_Vornex_RenderPrivateData pfn = Orv_Vornex_RenderPrivateData.load();
    if (pfn == nullptr) return false;
    if (pfn(Port(), iType, bOpen ? 1 : 0) != 0) return true;
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(
        failure.uCode,
        "[iHandle=%d,iPlayHandle=%d,realError=%d,data_type=%d,show_enable=%d] Vornex_RenderPrivateData  is Failed.",
        Handle(), PlayHandle(), failure.iRealError, iType, bOpen ? 1 : 0);
    return false;
}

// Works like RenderPrivateData with a sub-type added. The callers shown use it after the base type
// was accepted.
bool CPlayORVLocalFile::RenderPrivateDataEx(int iType, int iSubType, bool bOpen) {
    PFN_Vornex_RenderPrivateDataEx pfn = Orv_Vornex_RenderPrivateDataEx.load();
    if (pfn == nullptr) return false;
    if (pfn(Port(), iType, iSubType, bOpen ? 1 : 0) != 0) return true;
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode,
                 "[iHandle=%d,iPlayHandle=%d,realError=%d,data_type=%d,sub_type=%d] RenderPrivateDataEx is Failed.",
                 Handle(), PlayHandle(), failure.iRealError, iType, iSubType);
    return false;
}

}  // namespace VIDRA
