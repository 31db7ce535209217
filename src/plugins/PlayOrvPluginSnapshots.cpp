// CPlayOrvPlugin: snapshots (slot 74). One picture now (modes 0 and 3), a
// timed series on a thread of its own (mode 1), or pictures of the next
// displayed frame taken by the YUV relay (mode 2). Every picture works on its
// own copy of the request and result function, reports through it once, and
// is named folder\key_N.ext with one counter for the life of the plugin.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/Error.h"
#include "base/LibraryPath.h"
#include "core/ClientCall.h"
#include "orx/Orx.h"
#include "win/NativePath.h"
#include "plugins/PlayOrvPlugin.h"
#include "plugins/VornexFunctionCatalog.h"
#include "vidra/ResultCodes.h"

namespace {

// Types 0 and 2 are written as jpg, 1 and 3 as bmp. The same rule picks the file extension and the
// converter of a frame snapshot, so a new type has to be placed here too.
bool IsJpeg(int iPicType) { return iPicType == 0 || iPicType == 2; }

// The code of a snapshot call that failed, stored as the library's last
// error: an unbound function is a bad argument, a bound one gives the port's
// last player error (into *puPlayerError) mapped.
std::uint32_t SnapFailure(CPlayOrvPlugin& plugin, LONG lPort, bool bUnbound, std::uint32_t* puPlayerError) {
    // With no function there was no player call, so the port's last error would belong to some
    // earlier call; a fixed code is used and *puPlayerError stays unchanged.
    if (bUnbound) {
        Base::Error::SetLastError(VIDRA::kPlayerBadArgument);
        return VIDRA::kPlayerBadArgument;
    }
    std::uint32_t uCode = 0;
    plugin.SetLastErr(lPort, puPlayerError, &uCode);
    return uCode;
}

// A key name comes from the client: it may not lead the name out of its folder.
std::string SafeKeyName(const char* szKey) {
    std::string strKey = szKey;
    for (char& c : strKey) {
        // Each separator or drive colon becomes one underscore: "a/b:c" turns into "a_b_c". The
        // length stays the same, and two different keys may end up with the same text; the counter
        // in MakePicName still keeps their file names apart.
        if (c == '/' || c == '\\' || c == ':') c = '_';
    }
    return strKey;
}
}  // namespace

// Copies the request, keeps it as the latest one and then chooses by mode: 2 arms the YUV relay, 1
// starts the series thread, 0 and 3 take the picture before returning. For modes 1 and 2 true
// means only started or armed; how each picture went is told by the result function alone.
bool CPlayOrvPlugin::SnapShot(PluginSnapshotParam* pstSnapParam, PluginSnapshotCB pfnSnap, void* pUser) {
    if (pstSnapParam == nullptr) return FailNullArgument(__func__);
    const PluginSnapshotParam& p = *pstSnapParam;
    PLAYER_INFO(
        "[Handle:%d, m_lPlayPort:%ld, nFlag:%u, iSnapId:%d, iSnapType:%d, enumPicType:%d, iPicQuality:%d, "
        "enumSnapMode:%d, iSnapTimes:%d, iSpan:%d, szSavePath:%s, szKeyName:%s, left:%f, right:%f, top:%f, "
        "bottom:%f] SnapShot is Called.",
        m_iHandle, Port(), p.nFlag, p.iSnapId, p.iSnapType, p.stPicParam.enumPicType, p.stPicParam.iPicQuality,
        p.stModeParam.enumSnapMode, p.stModeParam.iSnapTimes, p.stModeParam.iSpan, p.szSavePath, p.szKeyName,
        static_cast<double>(p.stRegion.left), static_cast<double>(p.stRegion.right),
        static_cast<double>(p.stRegion.top), static_cast<double>(p.stRegion.bottom));
    SnapRequest request;
    request.stParam = p;
    // The two text fields are fixed arrays filled by the caller. The copy gets a terminator in the
    // last byte of each, because later steps read them as C strings.
    request.stParam.szSavePath[sizeof(request.stParam.szSavePath) - 1] = '\0';
    request.stParam.szKeyName[sizeof(request.stParam.szKeyName) - 1] = '\0';
    request.pfn = pfnSnap;
    request.pUser = pUser;
    {
        // Both are replaced under one lock, so the kept parameters and the kept result function
        // belong to the same request.
        std::lock_guard<std::mutex> lock(m_mutexSnap);
        m_stSnapParam = request.stParam;
        m_cbSnap.Set(pfnSnap, pUser);
    }
    const int iMode = p.stModeParam.enumSnapMode;
    const int iType = p.stPicParam.enumPicType;
    // Only modes 0 to 3 and types 0 to 3 pass. The check comes before any thread or relay is
    // touched, so a refused request leaves a running series and an armed frame snapshot alone.
    if (iMode < 0 || iMode > 3 || iType < 0 || iType > 3) {
        // Nothing to take: refused, and the result function hears of it.
        Base::Error::SetLastError(VIDRA::kInvalidParam);
        PLAYER_WARN_CODE(VIDRA::kInvalidParam,
                         "[Handle:%d, m_lPlayPort:%ld, enumSnapMode:%d, enumPicType:%d] SnapShot is failed.", m_iHandle,
                         Port(), iMode, iType);
        if (pfnSnap != nullptr) {
            // The result function gets a copy of the request and an empty path, and it runs on the
            // caller's thread with no plugin lock held.
            PluginSnapshotParam stCopy = request.stParam;
            pfnSnap("", VIDRA::kInvalidParam, &stCopy, pUser);
        }
        return false;
    }
    if (iMode == 2) {
        // Taken before m_mutexSnap, in the order the header gives. It keeps CompleteYuvRemoval
        // from removing the relay between the test below and the arming of the snapshot.
        std::lock_guard<std::mutex> lockYuv(m_mutexYuv);
        {
            std::lock_guard<std::mutex> lock(m_mutexSnap);
            // The request must be in place before m_bSnapByFrame is raised, since the display
            // thread reads it as soon as it sees the flag. A second frame request made before the
            // next frame replaces the first.
            m_stFrameRequest = request;
        }
        // The relay is registered already, for the caller or left from the
        // last frame snapshot.
        if (m_bDisplayCallBack.load() || m_bRemoveYuvPending.exchange(false)) {
            // Taking back the pending removal in the test above is what keeps the relay
            // registered: CompleteYuvRemoval then finds nothing to do.
            m_bSnapByFrame = true;
            return true;
        }
        PFN_Vornex_SetDisplayCallBackYUV pfn = Orv_Vornex_SetDisplayCallBackYUV.load();
        // m_bDisplayCallBack stays false here, which marks the relay as the snapshot's own: the
        // relay forwards no frames to the caller, and SnapByFrame asks for its removal afterwards.
        if (pfn != nullptr && pfn(m_lPlayPort, &CPlayOrvPlugin::DisplayCallBackYUV, 1, this) != 0) {
            // Armed only after the library accepted the relay, so a refused registration leaves no
            // armed request behind. A frame that arrives just before this line is passed over, and
            // the next one is used.
            m_bSnapByFrame = true;
            PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_SetDisplayCallBackYUV is succeed.", m_iHandle, Port());
            return true;
        }
        std::uint32_t uCode = VIDRA::kPlayerBadArgument;
        if (pfn != nullptr) {
            SetLastErr(m_lPlayPort, nullptr, &uCode);
        } else {
            Base::Error::SetLastError(VIDRA::kPlayerBadArgument);
        }
        PLAYER_WARN_CODE(uCode, "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_SetDisplayCallBackYUV is failed.", m_iHandle,
                         Port());
        return false;
    }
    // The other modes do not need the YUV relay, so one left over from an earlier frame snapshot
    // is removed here, on the client's thread.
    CompleteYuvRemoval();
    if (iMode == 1) {
        std::lock_guard<std::mutex> lockThread(m_mutexSnapThread);
        // A new series waits for the old one to finish all its pictures, with the caller blocked
        // meanwhile. The join is needed in any case: assigning to a std::thread that is still
        // joinable ends the process.
        if (m_thSnapTime.joinable()) m_thSnapTime.join();
        unsigned uGeneration = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutexSnap);
            // Read under m_mutexSnapThread. EndSnapSeries raises the number again while it holds
            // that lock, so a series started just before it still sees a change and stops.
            uGeneration = m_uSnapGeneration;
        }
        // The thread gets its own copy of the request, so later SnapShot calls that replace the
        // kept one do not change a running series.
        m_thSnapTime = std::thread(&CPlayOrvPlugin::SnapShotTime, this, request, uGeneration);
        return true;
    }
    return SnapShotOnce(request);
}

void CPlayOrvPlugin::EndSnapSeries() {
    // Once to end a running series (and let a SnapShot that waits for it go
    // on), once more under the thread lock to end a series that such a
    // SnapShot started meanwhile; none starts while the lock is held.
    auto bump = [this] {
        {
            // The number changes under the same mutex that the series holds when it tests it. A
            // raise therefore cannot slip in between the test and the start of the wait and be
            // missed.
            std::lock_guard<std::mutex> lock(m_mutexSnap);
            ++m_uSnapGeneration;
        }
        m_cvSnapStop.notify_all();
    };
    // This first raise must come before the thread lock: a SnapShot may hold that lock while it
    // joins the old series, and waiting for the lock first would mean waiting for all the pictures
    // of that series.
    bump();
    std::lock_guard<std::mutex> lockThread(m_mutexSnapThread);
    bump();
    // The series runs on members of this object, so the caller may go on tearing down only after
    // this join.
    if (m_thSnapTime.joinable()) m_thSnapTime.join();
}

void CPlayOrvPlugin::CompleteYuvRemoval() {
    // A quick look without the lock, so the usual call with nothing pending does not wait for a
    // YUV registration on another thread. The exchange under the lock below is what decides.
    if (!m_bRemoveYuvPending.load()) return;
    std::lock_guard<std::mutex> lock(m_mutexYuv);
    if (!m_bRemoveYuvPending.exchange(false)) return;
    // The caller registered its own YUV function meanwhile, or another frame
    // snapshot is armed: the relay stays.
    if (m_bDisplayCallBack.load() || m_bSnapByFrame.load()) return;
    // bStorePair is false, so only the library's registration goes and the kept caller pair is not
    // overwritten.
    RegisterYuv(nullptr, false, this, false);
}

// Takes up to iSnapTimes pictures, iSpan milliseconds apart from start to start. A picture that
// fails does not end the series; only a changed generation does. A count of 0 or less takes no
// picture and calls no result function.
void CPlayOrvPlugin::SnapShotTime(SnapRequest request, unsigned uGeneration) {
    LogCalled(__func__);
    const int iTimes = request.stParam.stModeParam.iSnapTimes;
    const int iSpan = request.stParam.stModeParam.iSpan;
    for (int i = 0; i < iTimes; ++i) {
        {
            std::lock_guard<std::mutex> lock(m_mutexSnap);
            // Compared for inequality with the number the series was started with, so each raise
            // ends it, whether one or several happened since the last look.
            if (m_uSnapGeneration != uGeneration) break;
        }
        const std::int64_t llStart = static_cast<std::int64_t>(ORX_GetTimeTick64());
        SnapShotOnce(request);
        const std::int64_t llEnd = static_cast<std::int64_t>(ORX_GetTimeTick64());
        // No wait follows the last picture, so the thread ends at once and a join does not have to
        // sit through one more span.
        if (i != iTimes - 1) {
            // The time the picture took comes off the span: with iSpan 1000, a picture of 300 ms
            // leaves a wait of 700. One of 1200 gives -200, so the next picture starts at once,
            // and the lost time is not made up later.
            const std::int64_t llWait = static_cast<std::int64_t>(iSpan) - (llEnd - llStart);
            if (llWait > 0) {
                std::unique_lock<std::mutex> lock(m_mutexSnap);
                // Waiting on the condition lets EndSnapSeries cut a long span short. The predicate
                // covers a raise that came before the wait and wakeups without cause; the loop's
                // own test then ends the series.
                m_cvSnapStop.wait_for(lock, std::chrono::milliseconds(llWait),
                                      [&] { return m_uSnapGeneration != uGeneration; });
            }
        }
        PLAYER_INFO(
            "[Handle:%d, m_lPlayPort:%ld, iSnapTimes:%d, iSpan:%d, startTime:%lld, endTime:%lld] SnapShotStep is "
            "succeed.",
            m_iHandle, Port(), iTimes, iSpan, static_cast<long long>(llStart), static_cast<long long>(llEnd));
    }
}

// Takes one picture in the lambda and reports it once after the lambda. uCode and strPath live
// outside it, so each early return still reaches the result function with what is known by then.
// Runs on the client's thread for a single shot and on the series thread for a timed one, so it
// works on the request it is given and not on the kept one.
bool CPlayOrvPlugin::SnapShotOnce(const SnapRequest& request) {
    LogCalled(__func__);
    const PluginSnapshotParam& p = request.stParam;
    const int iType = p.stPicParam.enumPicType;
    std::uint32_t uCode = 0;
    std::string strPath;
    const char* const szOp = __func__;
    // Called on the spot: a return inside leaves only the lambda, never the method, and so cannot
    // skip the report to the result function below.
    [&] {
        LONG lWidth = 0;
        LONG lHeight = 0;
        std::uint32_t uPlayerError = 0;
        PFN_Vornex_GetPictureSize pfnSize = Orv_Vornex_GetPictureSize.load();
        // The size comes first because the buffer and the crop rectangle are worked out from it.
        // If it fails, strPath is still empty, and the result function gets an empty name with the
        // code.
        if (pfnSize == nullptr || pfnSize(m_lPlayPort, &lWidth, &lHeight) == 0) {
            uCode = SnapFailure(*this, m_lPlayPort, pfnSize == nullptr, &uPlayerError);
            PLAYER_WARN_OF(
                szOp, uCode,
                "[Handle:%d, m_lPlayPort:%ld, dwError:%d, lWidth:%lu, lHeight:%lu] Orv_Vornex_GetPictureSize "
                "is failed.",
                m_iHandle, Port(), static_cast<int>(uPlayerError), static_cast<unsigned long>(lWidth),
                static_cast<unsigned long>(lHeight));
            return;
        }
        PLAYER_INFO_OF(szOp,
                       "[Handle:%d, m_lPlayPort:%ld, lWidth:%lu, lHeight:%lu] Orv_Vornex_GetPictureSize is succeed.",
                       m_iHandle, Port(), static_cast<unsigned long>(lWidth), static_cast<unsigned long>(lHeight));
        if (iType < 0 || iType > 3) return;
        // The name takes its number here, before the picture exists. A picture that fails later
        // leaves a gap in the file numbers, and the result function is told the name that was
        // meant for it.
        strPath = MakePicName(p.szSavePath, p.szKeyName, IsJpeg(iType) ? "jpg" : "bmp");

        // Five bytes a pixel hold any encoding of the picture; a size that
        // does not fit 32 bits is no buffer at all.
        const std::uint64_t ullSize = lWidth > 0 && lHeight > 0 ? static_cast<std::uint64_t>(lWidth) *
                                                                      static_cast<std::uint64_t>(lHeight) * 5u
                                                                : 0u;
        // Zeroed: a library that reports more bytes than it wrote leaves
        // zeros in the file, never old bytes (see PictureBuffer.h).
        CPictureBuffer::CLease buffer =
            m_pictureBuffer.Take(ullSize <= 0x7FFFFFFFu ? static_cast<std::size_t>(ullSize) : 0);
        // Covers a size that was refused as well as memory that could not be had; the logged size
        // tells the two apart.
        if (buffer.Data() == nullptr) {
            uCode = VIDRA::kNoPictureBuffer;
            Base::Error::SetLastError(uCode);
            PLAYER_WARN_OF(szOp, uCode, "[Handle:%d, m_lPlayPort:%ld, lSize:%lu] new failed.", m_iHandle, Port(),
                           static_cast<unsigned long>(ullSize));
            return;
        }
        const DWORD dwBufSize = static_cast<DWORD>(ullSize);
        DWORD dwGot = 0;
        BOOL bTaken = FALSE;
        bool bUnbound = false;
        const SnapshotRegion& r = p.stRegion;
        // The region counts only for types 0 and 1, and only when it has an area. An all-zero
        // region fails the test and the whole picture is taken; types 2 and 3 go to the capture
        // branch without looking at it.
        if (iType <= 1 && r.left < r.right && r.top < r.bottom) {
            RECT stCrop{};
            // The region is given as fractions of the picture, and the cast drops the part after
            // the point. With a width of 1920, left 0.25 and right 0.75 give the columns 480 and
            // 1440.
            stCrop.left = static_cast<LONG>(r.left * static_cast<float>(lWidth));
            stCrop.top = static_cast<LONG>(r.top * static_cast<float>(lHeight));
            stCrop.right = static_cast<LONG>(r.right * static_cast<float>(lWidth));
            stCrop.bottom = static_cast<LONG>(r.bottom * static_cast<float>(lHeight));
            KP_PICTURE_INFO stInfo;
            // Fields not set below reach the library as zero instead of stack contents.
            std::memset(&stInfo, 0, sizeof(stInfo));
            stInfo.pBuf = buffer.Data();
            stInfo.dwBufSize = dwBufSize;
            stInfo.nWidth = lWidth;
            stInfo.nHeight = lHeight;
            stInfo.pCropRect = &stCrop;
            PFN_Vornex_GetCropJPEG pfnCrop = iType == 0 ? Orv_Vornex_GetCropJPEG.load() : Orv_Vornex_GetCropBMP.load();
            // Kept apart from bTaken because SnapFailure must know whether a call was made at all
            // before it asks the port for its last error.
            bUnbound = pfnCrop == nullptr;
            bTaken = bUnbound ? FALSE : pfnCrop(m_lPlayPort, &stInfo);
            dwGot = bTaken ? stInfo.dwPicSize : 0;
            const char* szName = iType == 0 ? "Vornex_GetCropJPEG" : "Orv_Vornex_GetCropBMP";
            if (bTaken) {
                PLAYER_INFO_OF(
                    szOp,
                    "[Handle:%d, m_lPlayPort:%ld, lWidth:%ld, lHeight:%ld, dwBufSize:%llu, PicInfo.dwPicSize:%llu, "
                    "left:%lld, right:%lld, top:%lld, bottom:%lld] %s is succeed.",
                    m_iHandle, Port(), static_cast<long>(lWidth), static_cast<long>(lHeight),
                    static_cast<unsigned long long>(dwBufSize), static_cast<unsigned long long>(dwGot),
                    static_cast<long long>(stCrop.left), static_cast<long long>(stCrop.right),
                    static_cast<long long>(stCrop.top), static_cast<long long>(stCrop.bottom), szName);
            } else {
                uCode = SnapFailure(*this, m_lPlayPort, bUnbound, &uPlayerError);
                PLAYER_WARN_OF(szOp, uCode,
                               "[Handle:%d, m_lPlayPort:%ld, dwError:%u, lWidth:%d, lHeight:%d, dwBufSize:%lu, "
                               "lGetSize:%lu, left:%lld, right:%lld, top:%lld, bottom:%lld] %s is failed.",
                               m_iHandle, Port(), uPlayerError, static_cast<int>(lWidth), static_cast<int>(lHeight),
                               static_cast<unsigned long>(dwBufSize), static_cast<unsigned long>(dwGot),
                               static_cast<long long>(stCrop.left), static_cast<long long>(stCrop.right),
                               static_cast<long long>(stCrop.top), static_cast<long long>(stCrop.bottom), szName);
                return;
            }
        } else if (iType <= 1) {
            PFN_Vornex_GetJPEG pfnWhole = iType == 0 ? Orv_Vornex_GetJPEG.load() : Orv_Vornex_GetBMP.load();
            bUnbound = pfnWhole == nullptr;
            bTaken = bUnbound ? FALSE : pfnWhole(m_lPlayPort, buffer.Data(), dwBufSize, &dwGot);
            // A failed call may have left a number in dwGot; it is cleared so that the warning
            // below reports no bytes.
            if (!bTaken) dwGot = 0;
            const char* szName = iType == 0 ? "Orv_Vornex_GetJPEG" : "Orv_Vornex_GetBMP";
            if (bTaken) {
                PLAYER_INFO_OF(szOp,
                               "[Handle:%d, m_lPlayPort:%ld, lWidth:%ld, lHeight:%ld, lSize:%lu, lGetSize:%lu] %s is "
                               "succeed.",
                               m_iHandle, Port(), static_cast<long>(lWidth), static_cast<long>(lHeight),
                               static_cast<unsigned long>(dwBufSize), static_cast<unsigned long>(dwGot), szName);
            } else {
                uCode = SnapFailure(*this, m_lPlayPort, bUnbound, &uPlayerError);
                // The JPEG line also names the player's own error number.
                if (iType == 0) {
                    PLAYER_WARN_OF(szOp, uCode,
                                   "[Handle:%d, m_lPlayPort:%ld, lWidth:%ld, lHeight:%ld, lSize:%lu, lGetSize:%lu, "
                                   "dwError:%u] %s is failed.",
                                   m_iHandle, Port(), static_cast<long>(lWidth), static_cast<long>(lHeight),
                                   static_cast<unsigned long>(dwBufSize), static_cast<unsigned long>(dwGot),
                                   uPlayerError, szName);
                } else {
                    PLAYER_WARN_OF(
                        szOp, uCode,
                        "[Handle:%d, m_lPlayPort:%ld, lWidth:%ld, lHeight:%ld, lSize:%lu, lGetSize:%lu] %s is "
                        "failed.",
                        m_iHandle, Port(), static_cast<long>(lWidth), static_cast<long>(lHeight),
                        static_cast<unsigned long>(dwBufSize), static_cast<unsigned long>(dwGot), szName);
                }
                return;
            }
        } else {
            // Types 2 and 3 go through one capture function that serves both formats. It reports
            // the picture's size through a pointer to dwGot, not in a field of the structure.
            KP_D3D_CAPTURE_INFO stCapture;
            std::memset(&stCapture, 0, sizeof(stCapture));
            stCapture.nVersion = 1;
            stCapture.pBuf = buffer.Data();
            stCapture.dwBufSize = dwBufSize;
            stCapture.pdwPicSize = &dwGot;
            stCapture.nWidth = lWidth;
            stCapture.nHeight = lHeight;
            PFN_Vornex_GetD3DCapture pfnCapture = Orv_Vornex_GetD3DCapture.load();
            bUnbound = pfnCapture == nullptr;
            // The second argument picks the format: type 2 passes 0 and type 3 passes 1. This must
            // stay in step with IsJpeg, which names the files of these types jpg and bmp.
            bTaken = bUnbound ? FALSE : pfnCapture(m_lPlayPort, iType == 2 ? 0 : 1, &stCapture);
            if (!bTaken) dwGot = 0;
            if (bTaken) {
                PLAYER_INFO_OF(szOp,
                               "[Handle:%d, m_lPlayPort:%ld, lWidth:%d, lHeight:%d, lSize:%lu, lGetSize:%u] "
                               "Orv_Vornex_GetD3DCapture is succeed.",
                               m_iHandle, Port(), static_cast<int>(lWidth), static_cast<int>(lHeight),
                               static_cast<unsigned long>(dwBufSize), dwGot);
            } else {
                uCode = SnapFailure(*this, m_lPlayPort, bUnbound, &uPlayerError);
                PLAYER_WARN_OF(szOp, uCode,
                               "[Handle:%d, m_lPlayPort:%ld, lWidth:%ld, lHeight:%ld, lSize:%lu, iGetSize:%u] "
                               "Orv_Vornex_GetD3DCapture is failed.",
                               m_iHandle, Port(), static_cast<long>(lWidth), static_cast<long>(lHeight),
                               static_cast<unsigned long>(dwBufSize), dwGot);
                return;
            }
        }
        // A picture larger than the buffer would be a player fault; never
        // write past what was handed over.
        if (dwGot > dwBufSize) dwGot = dwBufSize;
        // Follows the clamp above, so the lease is never told of more bytes than the buffer holds.
        buffer.SetUsed(dwGot);
        // The cast to int keeps the value: dwGot is at most dwBufSize, and that passed the
        // 0x7FFFFFFF limit. A call that succeeded with 0 bytes is refused by WritePicFile and so
        // counts as a failed picture.
        uCode = WritePicFile(buffer.Data(), static_cast<int>(dwGot), strPath.c_str());
        if (uCode != 0) {
            // WritePicFile only returns its code, so the last error is stored here; the failures
            // further up have stored theirs already.
            Base::Error::SetLastError(uCode);
            // The capture types name the size as the capture request does.
            PLAYER_WARN_OF(szOp, uCode, "[Handle:%d, m_lPlayPort:%ld, %s:%lu, szPicName:%s] WritePicFile is failed.",
                           m_iHandle, Port(), iType <= 1 ? "lGetSize" : "iGetSize", static_cast<unsigned long>(dwGot),
                           strPath.c_str());
        } else {
            PLAYER_INFO_OF(szOp, "[Handle:%d, m_lPlayPort:%ld, lGetSize:%lu, szPicName:%s] WritePicFile is succeed.",
                           m_iHandle, Port(), static_cast<unsigned long>(dwGot), strPath.c_str());
        }
    }();
    if (request.pfn != nullptr) {
        // A fresh copy for each report: whatever the result function writes into it does not reach
        // the request that the next picture of a series uses.
        PluginSnapshotParam stCopy = p;
        VIDRA::CallClient(__func__, [&] { request.pfn(strPath.c_str(), uCode, &stCopy, request.pUser); });
    }
    return uCode == 0;
}

// Turns the frame in hand into iSnapTimes files, so the pictures of one request all show the same
// frame. It runs inside the YUV relay and the player's display thread waits for it, client calls
// included. It must not take m_mutexYuv: a registration holds that lock while it waits for the
// relay to return.
void CPlayOrvPlugin::SnapByFrame(KP_DISPLAY_INFO_YUV* pstDisplayInfo) {
    if (pstDisplayInfo == nullptr) {
        PLAYER_WARN_CODE(VIDRA::kPlayerBadArgument, "[Handle:%d, m_lPlayPort:%ld] SnapByFrame is failed.", m_iHandle,
                         Port());
        return;
    }
    LogCalled(__func__);
    SnapRequest request;
    {
        std::lock_guard<std::mutex> lock(m_mutexSnap);
        // The whole request is copied and the lock released before the pictures are made, so a
        // SnapShot call can store the next request meanwhile without changing this one.
        request = m_stFrameRequest;
    }
    const PluginSnapshotParam& p = request.stParam;
    const bool bJpeg = IsJpeg(p.stPicParam.enumPicType);
    for (int i = 0; i < p.stModeParam.iSnapTimes; ++i) {
        std::uint32_t uCode = 0;
        // Each picture takes a new number. If the counter stands at 4 and nothing else takes
        // pictures, three pictures end in _5, _6 and _7.
        const std::string strPath = MakePicName(p.szSavePath, p.szKeyName, bJpeg ? "jpg" : "bmp");
        PFN_Vornex_ConvertToJpegFile pfnConvert =
            bJpeg ? Orv_Vornex_ConvertToJpegFile.load() : Orv_Vornex_ConvertToBmpFile.load();
        if (pfnConvert == nullptr) {
            // A failure does not end the loop: each picture still gets its own report, and the
            // next one is tried.
            uCode = VIDRA::kPlayerBadArgument;
        } else if (pfnConvert(pstDisplayInfo->pBuf, pstDisplayInfo->nBufLen, pstDisplayInfo->nWidth,
                              pstDisplayInfo->nHeight, pstDisplayInfo->nType, strPath.c_str()) == 0) {
            uCode = VIDRA::kFunctionNotBound;
        }
        if (uCode != 0) {
            PLAYER_WARN_CODE(uCode, "[Handle:%d, m_lPlayPort:%ld] %s is failed.", m_iHandle, Port(),
                             bJpeg ? "Orv_Vornex_ConvertToJpegFile" : "Orv_Vornex_ConvertToBmpFile");
        }
        if (request.pfn != nullptr) {
            // The copy is made anew for each picture, so a change by the result function does not
            // carry over to the next report.
            PluginSnapshotParam stCopy = p;
            VIDRA::CallClient(__func__, [&] { request.pfn(strPath.c_str(), uCode, &stCopy, request.pUser); });
        }
    }
    // The relay was registered for this snapshot only: the next client call
    // or the destructor removes it (not this display thread).
    if (!m_bDisplayCallBack.load()) m_bRemoveYuvPending = true;
}

// Builds folder, separator, cleaned key and numbered tail. Folder "D:\pics", key "cam" and a
// counter at 4 give "D:\pics\cam_5.jpg". Only the key goes through SafeKeyName; the folder is used
// as the caller gave it.
std::string CPlayOrvPlugin::MakePicName(const char* szFolder, const char* szKey, const char* szExtension) {
    LogCalled(__func__);
    // An empty or null folder becomes the current one. That also keeps the text from being empty
    // here, which back() below relies on.
    std::string strName = szFolder != nullptr && szFolder[0] != '\0' ? szFolder : ".\\";
    Base::FileUtil::MakeFullPathDir(strName);
    // Either kind of separator at the end is accepted, so none is doubled.
    if (strName.back() != '\\' && strName.back() != '/') strName += '\\';
    if (szKey != nullptr) strName += SafeKeyName(szKey);
    char szTail[100] = {};
    // fetch_add gives the value before the addition, so the first picture is number 1. The step is
    // atomic: a series and a single shot that run side by side get different numbers.
    std::snprintf(szTail, sizeof(szTail), "_%d.%s", m_iPicIndex.fetch_add(1) + 1,
                  szExtension != nullptr ? szExtension : "unknow");
    return strName + szTail;
}

// Writes the picture whole or leaves no file, and returns 0 or the error code without storing it
// as the last error. An existing file of the same name is emptied by the open.
std::uint32_t CPlayOrvPlugin::WritePicFile(const BYTE* pBuf, int iSize, const char* szPath) {
    LogCalled(__func__);
    // Tested before the file is opened, so a picture without data does not leave an empty file
    // behind.
    if (pBuf == nullptr || iSize < 1 || szPath == nullptr) {
        PLAYER_WARN_CODE(VIDRA::kPictureWriterNoData, "[Handle:%d, m_lPlayPort:%ld] WritePicFile is failed.", m_iHandle,
                         Port());
        return VIDRA::kPictureWriterNoData;
    }
    // The name is built with backslashes, so it is converted before the C library sees it. The
    // unlink further down must use this same converted name.
    const std::string strNative = Win::ToNativePath(szPath);
    std::FILE* pFile = std::fopen(strNative.c_str(), "wb+");
    if (pFile == nullptr) {
        PLAYER_WARN_CODE(VIDRA::kPictureFileWriteFailed, "[Handle:%d, m_lPlayPort:%ld, iResult:%d] _wfopen is failed.",
                         m_iHandle, Port(), errno);
        return VIDRA::kPictureFileWriteFailed;
    }
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] _wfopen is succeed.", m_iHandle, Port());
    // The picture is in memory whole: one write of it, not a block-sized
    // part and a buffered rest (and no stream buffer to allocate).
    std::setvbuf(pFile, nullptr, _IONBF, 0);
    // One item per byte, so the return value is the number of bytes written and can be compared
    // with iSize directly.
    const std::size_t uWritten = std::fwrite(pBuf, 1, static_cast<std::size_t>(iSize), pFile);
    // Saved at once, because fclose may change errno. It is replaced only if the close fails
    // itself, and it is used only on the failure path.
    int iError = errno;
    // A full disk may show only when the buffered rest is written at close.
    const int iClose = std::fclose(pFile);
    if (iClose != 0) iError = errno;
    // Either fault alone is enough: a short write, or a close that reports an error after a full
    // write. The incomplete file is removed so that nobody takes it for a picture.
    if (uWritten < static_cast<std::size_t>(iSize) || iClose != 0) {
        ::unlink(strNative.c_str());
        PLAYER_WARN_CODE(VIDRA::kPictureFileWriteFailed, "[Handle:%d, m_lPlayPort:%ld, iResult:%d] fwrite is failed.",
                         m_iHandle, Port(), iError);
        return VIDRA::kPictureFileWriteFailed;
    }
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] fwrite is succeed.", m_iHandle, Port());
    return 0;
}
