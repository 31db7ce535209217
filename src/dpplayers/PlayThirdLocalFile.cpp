/*
 * Plays a local file in the other-vendor decode process. A start obtains a decode resource, whose
 * id is kept in iPlayHandle, and sends the path and window; the controls then address that id
 * until StopPlay frees it. CheckResource compares the stored generation with the proxy's current
 * one, because an id from a replaced decode process is no longer valid. Most regular operations
 * come from a row list expanded by a macro, and the functions written out here hold the logic that
 * needs more than one step. Playing, pause, stepping and speed state is kept on this side and
 * follows the outcome of the requests.
 */
#include "dpplayers/PlayThirdLocalFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Error.h"
#include "core/CallBackManager.h"
#include "core/SlotMacros.h"
#include "core/GraphParam.h"
#include "dpplayers/DecodeProcessStream.h"
#include "dpplayers/OperationGuard.h"
#include "dpplayers/ThirdDecodeProcessProxy.h"
#include "dpplayers/ThirdLocalFileCatalog.h"
#include "olog/WriteLogLine.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

const CThirdDecodeProcessProxy g_proxy;

constexpr std::int32_t kNoResource = -1;
// Bounds the speed level both ways: Fast stops at 7 and Slow at -7.
constexpr std::int32_t kTopSpeed = 7;
// Below this many pixels in either direction a display region is not sent.
constexpr int kMinRegionPixels = 17;

// The private-data overlays: the type of "render_private_data" and, when it
// is switched on, the shapes of "render_private_data_ex" in order, each with
// the name its warning carries.
struct OverlayShape {
    int iShape;
    const char* szName;
};
struct Overlay {
    int iType;
    const char* szName;
    OverlayShape shapes[4];
    // The number of entries in shapes that are sent. For RENDER_TEM it is 3, so the empty fourth
    // entry is never used.
    std::size_t uShapes;
};
// OpenOverlay picks a row by its position: 0 is type 32 and 1 is type 16. Reordering the rows
// would change what a given index opens.
constexpr Overlay kOverlays[] = {
    {32, "RENDER_TEM", {{1, "RegionBox"}, {2, "RegionLine"}, {4, "RegionPoint"}, {0, ""}}, 3},
    {16,
     "FIRE_DETCET",
     {{1, "FIRE_FRAME_DIS"}, {2, "FIRE_MAX_TEMP"}, {4, "FIRE_MAX_TEMP_POSITION"}, {8, "FIRE_DISTANCE"}},
     4},
};

// Any finite fraction is a region, also one beyond the picture's edge; NaN
// and infinity have no pixels.
bool AllFinite(float fLeft, float fTop, float fRight, float fBottom) {
    return std::isfinite(fLeft) && std::isfinite(fTop) && std::isfinite(fRight) && std::isfinite(fBottom);
}

// An edge in pixels: the product as a float, widened, plus 0.5, truncated.
// A fraction beyond the picture or a huge picture can leave the int range:
// such an edge is held at the range's end on either side.
int PixelOf(float fFraction, UINT uEdge) {
    const double dPixel = std::trunc(static_cast<double>(fFraction * static_cast<float>(uEdge)) + 0.5);
    // The limits are applied while the value is still a double, because converting a double
    // outside the int range is undefined. A float product that overflowed to infinity is caught
    // here as well. In the ordinary case 0.25 of 1920 gives 480.5, truncated to 480.
    return static_cast<int>(std::max(static_cast<double>(INT32_MIN), std::min(dPixel, static_cast<double>(INT32_MAX))));
}

}  // namespace

CPlayThirdLocalFile::CPlayThirdLocalFile(CLocalFilePlayStateCallBack* pCallBack)
    : CPlayLocalFileBase(pCallBack),
      m_strStreamPipeName(CDecodeProcessStream::MakeStreamPipeName(CDecodeProcessStream::kOtherVendor)) {}

CPlayThirdLocalFile::~CPlayThirdLocalFile() {
    m_hPlayWnd = nullptr;
    FreeDecodeResource();
    // Freed or not: no record-file table entry may name this player any more.
    g_proxy.ForgetPlayFile(this);
}

// ---- resource

bool CPlayThirdLocalFile::CheckResource() {
    // Having no resource also counts as true, so a caller that needs one must look at iPlayHandle
    // itself, as ApplyDecodeResource does. False means that a resource was held but belonged to an
    // earlier generation, for example obtained in generation 3 when the proxy is now at 4.
    if (iPlayHandle.load() == kNoResource || m_uResourceGeneration.load() == g_proxy.Generation()) return true;
    LOG_INFO(m_strLogPrefix, "[iHandle=%d, iPlayHandle=%d] the decode process of the resource was replaced; the "
             "resource is forgotten.", iHandle.load(), iPlayHandle.load());
    m_bPlay = false;
    iPlayHandle = kNoResource;
    // The replaced process took the resource with it: no "free_resource".
    g_proxy.ForgetPlayFile(this);
    Base::Error::SetLastError(kNotPlaying);
    return false;
}

bool CPlayThirdLocalFile::ApplyDecodeResource() {
    // The result is not needed: a stale resource has been reset to kNoResource by now, so the next
    // line tells whether a usable one is left to reuse.
    CheckResource();
    if (iPlayHandle.load() != kNoResource) return true;
    std::uint32_t uGeneration = 0;
    const UINT idResource = g_proxy.ApplyThirdFileResource(this, m_strStreamPipeName, iHandle.load(), &uGeneration);
    // The failure value has the same bits as kNoResource, so it can never be mistaken for a held
    // id.
    if (idResource == 0xFFFFFFFFu) {
        LOG_WARN_CODE(m_strLogPrefix, Base::Error::GetLastError(),
                      "[iHandle=%d] CPlayThirdLocalFile Apply decode resource failed.", iHandle.load());
        return false;
    }
    // Stored before the handle, so a thread that sees the new id also finds its generation and
    // does not take the resource for a stale one.
    m_uResourceGeneration = uGeneration;
    iPlayHandle = static_cast<std::int32_t>(idResource);
    return true;
}

bool CPlayThirdLocalFile::FreeDecodeResource() {
    const std::int32_t idResource = iPlayHandle.load();
    if (idResource == kNoResource) return true;
    // On failure the id is kept, so a later call can try again and ApplyDecodeResource would reuse
    // the resource.
    if (!g_proxy.FreeThirdFileResource(static_cast<UINT>(idResource), this)) {
        LOG_WARN_CODE(m_strLogPrefix, Base::Error::GetLastError(),
                      "[iHandle=%d] CPlayThirdLocalFile_FreeThird decode resource failed.", iHandle.load());
        return false;
    }
    iPlayHandle = kNoResource;
    return true;
}

void CPlayThirdLocalFile::StopSnap() { g_proxy.StopSnap(static_cast<UINT>(iPlayHandle.load())); }

bool CPlayThirdLocalFile::Admit(OpGuard eGuard, const char* szName) const {
    return AdmitOp(eGuard, {IsPlay(), false, false, m_strLogPrefix, iHandle.load()}, szName);
}

// ---- the regular operations

#define VIDRA_THIRD_FILE_DEFINE(ret, name, params, args, guard, stop, request, call) \
    ret CPlayThirdLocalFile::name params {                                          \
        ::VIDRA::IgnoreSlotArgs args; /* a row whose call leaves some out */        \
        if ((request)[0] != '\0' && !CheckResource()) return (stop);                \
        const UINT idResource = static_cast<UINT>(iPlayHandle.load());              \
        static_cast<void>(idResource);                                              \
        if (!Admit(::VIDRA::OpGuard::guard, #name)) return (stop);                  \
        return (call);                                                              \
    }
// In each generated function a row with request text runs CheckResource first; a row with an empty
// one skips it. The id is read after that check because the check may reset it. Then Admit applies
// the row's guard, and either refusal returns the row's stop value without making the call.
VIDRA_THIRD_FILE_OPS(VIDRA_THIRD_FILE_DEFINE)
#undef VIDRA_THIRD_FILE_DEFINE

bool CPlayThirdLocalFile::MarkFrame(bool bDone) {
    // A failed step leaves the flag as it was; MarkNormal treats its two flags the same way.
    if (bDone) m_bFrame = true;
    return bDone;
}

bool CPlayThirdLocalFile::MarkNormal(bool bDone) {
    if (bDone) {
        m_bPause = false;
        m_bFrame = false;
    }
    return bDone;
}

bool CPlayThirdLocalFile::DrawGraphInDecodeProcess(unsigned int uRegionNum, int& iGraphId, const std::string& strXml) {
    GraphParam graph;
    graph.region_num = uRegionNum;
    // The request takes the region number from graph and leaves the new shape's id there; iGraphId
    // is written only on success.
    if (!g_proxy.DrawGraph(static_cast<UINT>(iPlayHandle.load()), graph, strXml)) return false;
    iGraphId = graph.graph_id;
    return true;
}

int CPlayThirdLocalFile::StoreInstanceType(int iType, int iValue) {
    // Only stored here and always answered with 0. StartPlayFile sends both values with its next
    // start, and only when the type is not 0.
    m_iInstanceType = iType;
    m_iInstanceTime = iValue;
    return 0;
}

// ---- starts and stop

bool CPlayThirdLocalFile::StartInDecodeProcess(const std::string& strPath, HWND hWnd, bool bInstanceType) {
    if (!ApplyDecodeResource()) return false;
    const UINT idResource = static_cast<UINT>(iPlayHandle.load());
    // Sent before the start request. FrameStartPlay passes false, so its starts never carry the
    // stored type.
    if (bInstanceType && m_iInstanceType.load() != 0)
        g_proxy.SetInstanceType(idResource, m_iInstanceType.load(), m_iInstanceTime.load());
    // If the start fails, the playing state is untouched, but the resource obtained above stays
    // held and the next start reuses it.
    if (!g_proxy.StartPlayLocalFile(idResource, strPath, hWnd)) return false;
    m_hPlayWnd = hWnd;
    m_strFilePath = strPath;
    m_bPlay = true;
    m_bPause = false;
    m_bFrame = false;
    // Reset before the next line, which adds it to the file time; the end time therefore equals
    // the file time.
    m_tmBegTime = 0;
    m_tmEndTime = GetFileTime() + m_tmBegTime.load();
    return true;
}

bool CPlayThirdLocalFile::StartPlayFile(const std::string& strPath, HWND hWnd, bool bSeekFlag, std::int64_t llStartTime,
                                        std::string strKey, std::string strKeyType, bool bSeekFlag2,
                                        int iDisplayEngine, int iReserved1, int iReserved2) {
    // Only the path and the window affect the start; the other arguments are accepted and ignored.
    IgnoreSlotArgs(bSeekFlag, llStartTime, strKey, strKeyType, bSeekFlag2, iDisplayEngine, iReserved1, iReserved2);
    // Without a window the file that plays is left alone (its resource is reused).
    if (hWnd != nullptr) StopPlay();
    return StartInDecodeProcess(strPath, hWnd, true);
}

bool CPlayThirdLocalFile::FrameStartPlay(const std::string& strPath, HWND hWnd) {
    // Called whether or not there is a window, unlike in StartPlayFile.
    StopPlay();
    return StartInDecodeProcess(strPath, hWnd, false);
}

void CPlayThirdLocalFile::StopPlay() {
    // Comes first because a replaced decode process makes it clear m_bPlay and forget the id, so
    // that no stop is sent to a resource that went with the old process.
    CheckResource();
    if (!Admit(OpGuard::PlayingFailLine, "StopPlay")) return;
    // Sound is closed and the file stopped while the id is still valid; freeing the resource has
    // to stay last.
    CloseSound(false);
    g_proxy.Stop(static_cast<UINT>(iPlayHandle.load()));
    m_bPlay = false;
    m_bPause = false;
    m_bFrame = false;
    // Speed and frame dropping go back to 0, so the next file does not inherit them.
    m_iPlaySpeed = 0;
    m_uThrowBFrameNum = 0;
    FreeDecodeResource();
}

// ---- controls

bool CPlayThirdLocalFile::Pause(bool bPause) {
    if (!Admit(OpGuard::PlayingFailLine, "Pause") || !CheckResource()) return false;
    // Nothing is sent when the player is already in the requested state.
    if (m_bPause.load() == bPause) return true;
    const bool bDone = g_proxy.Pause(static_cast<UINT>(iPlayHandle.load()), bPause);
    // Equal values returned above, so on failure !bPause is the value the flag already had: a
    // refused pause leaves it false.
    m_bPause = bDone ? bPause : !bPause;
    return bDone;
}

bool CPlayThirdLocalFile::Fast() {
    if (!Admit(OpGuard::PlayingFailLine, "Fast") || !CheckResource()) return false;
    // The limit is tested before any request: from 6 one more Fast reaches 7, and the next is
    // refused here.
    if (m_iPlaySpeed.load() >= kTopSpeed) {
        Base::Error::SetLastError(kSpeedOutOfRange);
        LOG_WARN_CODE(m_strLogPrefix, kSpeedOutOfRange,
                      "[iHandle=%d,iPlayHandle=%d,m_iPlaySpeed=%d,rangeSpeed=%d] Fast is error.play speed is out limit.",
                      iHandle.load(), iPlayHandle.load(), m_iPlaySpeed.load(), kTopSpeed);
        return false;
    }
    if (!g_proxy.Fast(static_cast<UINT>(iPlayHandle.load()))) return false;
    // Counted only after the decode process accepted the step, which keeps the level in line with
    // the speed it plays at. Slow counts down in the same way.
    ++m_iPlaySpeed;
    return true;
}

bool CPlayThirdLocalFile::Slow() {
    if (!Admit(OpGuard::PlayingFailLine, "Slow") || !CheckResource()) return false;
    // The mirror of the limit in Fast: at -7 a further step is refused without a request.
    if (m_iPlaySpeed.load() <= -kTopSpeed) {
        Base::Error::SetLastError(kSpeedOutOfRange);
        LOG_WARN_CODE(m_strLogPrefix, kSpeedOutOfRange,
                      "[iHandle=%d,iPlayHandle=%d,m_iPlaySpeed=%d,rangeSpeed=%d] Slow is error.play speed is out limit.",
                      iHandle.load(), iPlayHandle.load(), m_iPlaySpeed.load(), kTopSpeed);
        return false;
    }
    if (!g_proxy.Slow(static_cast<UINT>(iPlayHandle.load()))) return false;
    --m_iPlaySpeed;
    return true;
}

bool CPlayThirdLocalFile::Snapshot(const SnapshotParam& stParam) {
    // Cleared before the checks, so after a refused or failed snapshot no path from an earlier one
    // remains.
    m_strLastSnapshotPath.clear();
    if (!Admit(OpGuard::PlayingFailLine, "Snapshot") || !CheckResource()) return false;
    PictureFileInfo stPicture;
    if (!g_proxy.Snapshot(static_cast<UINT>(iPlayHandle.load()), stPicture, stParam)) {
        LOG_WARN_CODE(m_strLogPrefix, Base::Error::GetLastError(), "[iHandle=%d] Third Snapshot fail.",
                      iHandle.load());
        return false;
    }
    m_strLastSnapshotPath = stPicture.picture_path;
    return true;
}

// ---- display regions

bool CPlayThirdLocalFile::PixelRegion(float fLeft, float fTop, float fRight, float fBottom, RECT& rect) {
    UINT uWidth = 0;
    UINT uHeight = 0;
    // The fractions can be converted only with the current picture size; without it the region is
    // refused. With a width of 1920, 0.25 to 0.75 gives 480 to 1440, which is 960 pixels and
    // accepted, while 0 to 0.008 gives 0 to 15 and is too narrow.
    if (!g_proxy.GetPictureSize(static_cast<UINT>(iPlayHandle.load()), uWidth, uHeight)) return false;
    rect.left = PixelOf(fLeft, uWidth);
    rect.right = PixelOf(fRight, uWidth);
    rect.top = PixelOf(fTop, uHeight);
    rect.bottom = PixelOf(fBottom, uHeight);
    // In 64 bits: edges held at the int range's ends are 2^32 apart.
    return static_cast<std::int64_t>(rect.right) - rect.left >= kMinRegionPixels &&
           static_cast<std::int64_t>(rect.bottom) - rect.top >= kMinRegionPixels;
}

bool CPlayThirdLocalFile::DisplayRegionInDecodeProcess(float fLeft, float fTop, float fRight, float fBottom) {
    if (!AllFinite(fLeft, fTop, fRight, fBottom)) {
        Base::Error::SetLastError(kInvalidParam);
        return false;
    }
    const UINT idResource = static_cast<UINT>(iPlayHandle.load());
    // An inverted rectangle stands for the whole picture and needs no size. Equal edges are not
    // inverted: they go on to PixelRegion, where a width or height of 0 is refused.
    if (fLeft - fRight > 0.0f || fTop - fBottom > 0.0f)
        return g_proxy.SetDisplayRegion(idResource, 0, nullptr, m_hPlayWnd, true);  // the whole picture
    RECT rect{};
    if (!PixelRegion(fLeft, fTop, fRight, fBottom, rect)) return false;
    return g_proxy.SetDisplayRegion(idResource, 0, &rect, m_hPlayWnd, true);
}

bool CPlayThirdLocalFile::DisplayRegionExInDecodeProcess(int iRegionNum, float fLeft, float fTop, float fRight,
                                                         float fBottom, HWND hWnd, int iEnable) {
    if (!AllFinite(fLeft, fTop, fRight, fBottom)) {
        Base::Error::SetLastError(kInvalidParam);
        return false;
    }
    RECT rect{};
    // There is no whole-picture case here. An inverted rectangle gives a negative extent, for
    // example 480 - 1440 = -960, and PixelRegion refuses it.
    if (!PixelRegion(fLeft, fTop, fRight, fBottom, rect)) return false;
    return g_proxy.SetDisplayRegion(static_cast<UINT>(iPlayHandle.load()), static_cast<UINT>(iRegionNum), &rect, hWnd,
                                    iEnable != 0);
}

// ---- private-data overlays

bool CPlayThirdLocalFile::OpenOverlay(std::size_t uOverlay, bool bEnable) {
    // The index is not checked, so callers must pass 0 or 1.
    const Overlay& overlay = kOverlays[uOverlay];
    const UINT idResource = static_cast<UINT>(iPlayHandle.load());
    if (!g_proxy.RenderPrivateData(idResource, overlay.iType, bEnable)) {
        LOG_WARN_CODE(m_strLogPrefix, Base::Error::GetLastError(), "[iHandle=%d] RenderPrivateData_%s fail.",
                      iHandle.load(), overlay.szName);
        return false;
    }
    // Switching off takes just the one request; the shapes are sent only when switching on.
    if (!bEnable) return true;
    // Each shape is a request of its own, sent after the overlay itself is on. The first failure
    // ends the loop and is logged with that shape's name.
    for (std::size_t i = 0; i < overlay.uShapes; ++i) {
        if (!g_proxy.RenderPrivateDataEx(idResource, overlay.iType, overlay.shapes[i].iShape, true)) {
            LOG_WARN_CODE(m_strLogPrefix, Base::Error::GetLastError(),
                          "[iHandle=%d,bEanble=%d] RenderPrivateDataEx_%s fail.", iHandle.load(), bEnable,
                          overlay.shapes[i].szName);
            return false;
        }
    }
    return true;
}

// ---- region map and messages

std::string CPlayThirdLocalFile::GetRegion(unsigned int uRegionNum) {
    ORX_Guard guard(m_regionLock);
    // Uses find rather than the index operator, so asking for an unknown region adds no entry. The
    // text is copied into the result while the lock is still held.
    const auto it = m_mapRegion.find(uRegionNum);
    return it == m_mapRegion.end() ? std::string() : it->second;
}

bool CPlayThirdLocalFile::SetRegion(unsigned int uRegionNum, const std::string& strRegion) {
    ORX_Guard guard(m_regionLock);
    // Replaces any earlier text of the region. It is only kept here for GetRegion; this call sends
    // nothing to the decode process.
    m_mapRegion[uRegionNum] = strRegion;
    return true;
}

void CPlayThirdLocalFile::DelMessageFromMap() {
    CCallBackManager::Instance().RemoveFileCallBackMessage(this);
    LOG_INFO(m_strLogPrefix, "[Handle:%d] DelMessageFromMap is Called.", iPlayHandle.load());
}

}  // namespace VIDRA
