// The own-device players' picture, sound, play-window, pass-through and
// fisheye operations: the rows of StreamPictureCatalog.h, and the calls they name
// that take more than one request.
#include "base/Error.h"
#include "dpplayers/PlayORVStreamBase.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

namespace {

const CDecodeProcessProxy g_proxy;

// "fec_ptz_set_config" type that FishEyeSetParam mode 1 sends first.
constexpr int kFishEyePtzConfigType = 1024;

// A fraction of a picture edge in pixels, kept as a float (0.25 of 1920 is 480.5).
float PixelOf(float fFraction, UINT uEdge) { return fFraction * static_cast<float>(uEdge) + 0.5f; }

}  // namespace

// Generates the definitions for the picture rows the class declares; the functions below do the
// work that takes more than one request.
VIDRA_DP_PICTURE_OPS(VIDRA_DP_OP_DEFINE_OWN)

bool CPlayORVStreamBase::SnapshotInDecodeProcess(const SnapshotParam& stParam) {
    const UINT idResource = static_cast<UINT>(m_idResource.load());
    // Copied because the region is rewritten from fractions to pixels and the caller's record is
    // const.
    SnapshotParam stCopy = stParam;
    SnapshotRegion& region = stCopy.region;
    // Equal edges count as empty here, so a region from 0.5 to 0.5 also yields the whole picture.
    if (region.left >= region.right || region.top >= region.bottom) {
        region = SnapshotRegion();  // the whole picture
    } else {
        UINT uWidth = 0;
        UINT uHeight = 0;
        // The size is needed only to convert a real region. For a width of 1920, edges 0.25 and
        // 0.75 become 480.5 and 1440.5. If the size cannot be had, no snapshot is requested.
        if (!g_proxy.GetPictureSize(idResource, uWidth, uHeight)) return false;
        region.left = PixelOf(region.left, uWidth);
        region.right = PixelOf(region.right, uWidth);
        region.top = PixelOf(region.top, uHeight);
        region.bottom = PixelOf(region.bottom, uHeight);
    }
    return SnapshotThrough(g_proxy, *this, idResource, stCopy);
}

bool CPlayORVStreamBase::SetPlayHandleInDecodeProcess(HWND hWnd) {
    // The window is remembered only after the decode process took it, so a failure keeps the
    // former one.
    if (!g_proxy.SetPlayHandle(static_cast<UINT>(m_idResource.load()), hWnd)) return false;
    // The window in use from now on: a later Normal sends this one.
    m_hPlayWnd = hWnd;
    return true;
}

int CPlayORVStreamBase::FishEyeSetParamInDecodeProcess(FishEyeCorrectType eCorrect, FishEyePlaceType ePlace,
                                                      void* hWnd, int iMode) {
    const UINT idResource = static_cast<UINT>(m_idResource.load());
    const int iPort = static_cast<int>(idResource);
    // Mode 1 sends the configuration first, and its failure is only logged: the setup goes on.
    // Mode 0 skips it, and other modes are refused before anything is sent.
    if (iMode == 1) {
        if (!g_proxy.FishEyeSetConfig(idResource, kFishEyePtzConfigType))
            LOG_WARN(m_strLogPrefix, "[m_iPlayPort=%d] FishEyeSetConfig failed.", iPort);
    } else if (iMode != 0) {
        Base::Error::SetLastError(kPlayerBadArgument);
        return static_cast<int>(kPlayerBadArgument);
    }
    // Received in a local variable so that a failed request leaves the earlier m_uSubPort in
    // place.
    UINT uSubPort = 0;
    if (!g_proxy.FishEyeGetSubPort(idResource, uSubPort, ePlace, eCorrect)) {
        LOG_WARN(m_strLogPrefix, "[m_iPlayPort=%d, m_uSubPort=%d] FishEyeGetSubPort failed.", iPort,
                 static_cast<int>(m_uSubPort));
        return -1;
    }
    // Stored before the two requests that use it; if one of them fails, GetFishEyeSubPort already
    // answers the new sub-port although this call returns -1.
    m_uSubPort = uSubPort;
    if (!g_proxy.FishEyeSetParam(idResource, m_uSubPort, FishEyeFecParam())) {
        LOG_WARN(m_strLogPrefix, "[m_iPlayPort=%d, m_uSubPort=%d] FishEyeSetParam failed.", iPort,
                 static_cast<int>(m_uSubPort));
        return -1;
    }
    // This request reports success as 0, unlike the bool requests above.
    if (g_proxy.FishEyeSetWnd(idResource, m_uSubPort, static_cast<HWND>(hWnd)) != 0) {
        LOG_WARN(m_strLogPrefix, "[m_iPlayPort=%d, m_uSubPort=%d] FishEyeSetWnd failed.", iPort,
                 static_cast<int>(m_uSubPort));
        return -1;
    }
    LOG_INFO(m_strLogPrefix, "[m_iPlayPort=%d, m_uSubPort=%d] FishEyeSetParam succ.", iPort,
             static_cast<int>(m_uSubPort));
    return static_cast<int>(m_uSubPort);
}

bool CPlayORVStreamBase::FishEyeGetParamFromDecodeProcess(unsigned int uSubPort, FishEyeFecParam& stParam) {
    // The reply is collected apart and copied only on status 0, so stParam is unchanged after a
    // failure.
    FishEyeFecParam stReply;
    if (g_proxy.FishEyeGetParam(static_cast<UINT>(m_idResource.load()), stReply, uSubPort) != 0) return false;
    stParam = stReply;
    return true;
}

}  // namespace VIDRA
