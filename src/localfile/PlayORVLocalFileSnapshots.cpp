// CPlayORVLocalFile: snapshots (slots 18 and 19). One picture now, a timed
// series on m_snapThread, the next displayed frames, or the next displayed
// frame for a waiting caller. Each request works on its own copy of its path
// and picture type, so a later request never renames or re-types pictures of
// one still running. Picture files are created exclusively: a name that is
// taken gets a "-2", "-3", ... before its extension, so no picture
// overwrites another.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/LibraryPath.h"
#include "core/CallBackManager.h"
#include "core/CallBackMessage.h"
#include "localfile/PlayORVLocalFile.h"
// The series and the frame steps write from threads of their own.
#define LF_TRACE CallbackTrace()
#include "localfile/PlayORVLocalFileLog.h"
#include "plugins/VornexFunctionCatalog.h"
#include "win/FileMove.h"
#include "win/NativePath.h"

namespace VIDRA {

namespace {

// Takes pictures of the playing file and writes them as JPEG or BMP. Snapshot builds a path, then
// runs SnapOnce at once, starts SnapShotEIT to call it repeatedly, or arms fields that
// DoSnapshotByFrame uses up as frames arrive. SnapshotByCBFunc instead blocks its caller until
// DoSnapshotByCBFunc has converted one frame or the wait runs out. The series, the frame request
// and the waiting request have mutexes of their own, with atomic flags as quick checks.
// EndSnapSeries must clear enable_snap_ before it joins, or it would wait for the whole series.
constexpr std::size_t kMaxPicturePath = 256;
// Shortest pause between two pictures of a series; a smaller, zero or negative span is raised to
// this.
constexpr std::int32_t kMinSpanMs = 20;
constexpr std::uint32_t kSnapByCBWaitMs = 1000;
// Number 1 stands for the plain name, so the forms tried are the name itself and then "-2" to
// "-1000".
constexpr int kMaxNameSuffix = 1000;

bool IsJpegType(std::int32_t iType) { return iType == SNAPSHOT_JPEG || iType == SNAPSHOT_D3D_JPEG; }
// A range test, so it relies on the picture types being consecutive values from SNAPSHOT_JPEG to
// SNAPSHOT_D3D_BMP.
bool IsKnownType(std::int32_t iType) { return iType >= SNAPSHOT_JPEG && iType <= SNAPSHOT_D3D_BMP; }

// A name part from the client may not lead the picture out of its folder.
std::string SafeNamePart(std::string strPart) {
    // Both kinds of separator and the colon become underscores, so "a/b:c" turns into "a_b_c".
    for (char& c : strPart) {
        if (c == '/' || c == '\\' || c == ':') c = '_';
    }
    return strPart;
}

// Where the extension of the file name begins (the end when there is none).
std::size_t ExtensionAt(const std::string& strPath) {
    // A dot that comes before the last separator belongs to a folder. "/a.b/pic" therefore has no
    // extension, and the end of the string is returned.
    const std::size_t uDot = strPath.rfind('.');
    const std::size_t uSep = strPath.find_last_of("/\\");
    if (uDot == std::string::npos || (uSep != std::string::npos && uDot < uSep)) return strPath.size();
    return uDot;
}

// The n-th picture of a request: "_n" before the last '.', or "_n" and the
// type's extension appended when the path has none.
std::string NumberedPath(const std::string& strPath, std::uint32_t uNumber, std::int32_t iType) {
    // With number 3, "cam_17.jpg" becomes "cam_17_3.jpg", and a path without any dot such as "cam"
    // becomes "cam_3.jpg" for a JPEG type.
    const std::size_t uDot = strPath.rfind('.');
    const std::string strNumber = "_" + std::to_string(uNumber);
    if (uDot == std::string::npos) return strPath + strNumber + (IsJpegType(iType) ? ".jpg" : ".bmp");
    return strPath.substr(0, uDot) + strNumber + strPath.substr(uDot);
}

std::string SuffixedPath(const std::string& strPath, int iSuffix) {
    // Number 1 or less gives the path unchanged, which lets the callers' loops start with the
    // plain name. Number 2 turns "a.jpg" into "a-2.jpg".
    if (iSuffix <= 1) return strPath;
    const std::size_t uExt = ExtensionAt(strPath);
    return strPath.substr(0, uExt) + "-" + std::to_string(iSuffix) + strPath.substr(uExt);
}

bool PathExists(const std::string& strPath) { return ::access(Win::ToNativePath(strPath).c_str(), F_OK) == 0; }

// The path, or the first suffixed form of it that names no file yet.
std::string FreePicturePath(const std::string& strPath) {
    // This looks without reserving anything: another writer may take the name before the picture
    // is created. CreatePictureFile and the move in SnapOnce therefore still have to cope with a
    // taken name. If all 1000 forms exist, the plain path comes back.
    for (int iSuffix = 1; iSuffix <= kMaxNameSuffix; ++iSuffix) {
        const std::string strTry = SuffixedPath(strPath, iSuffix);
        if (!PathExists(strTry)) return strTry;
    }
    return strPath;
}

// Creates the picture file exclusively at strPath or, when that is taken, at
// its first free suffixed form (strPath then names it). -1 with errno set.
int CreatePictureFile(std::string& strPath) {
    for (int iSuffix = 1; iSuffix <= kMaxNameSuffix; ++iSuffix) {
        const std::string strTry = SuffixedPath(strPath, iSuffix);
        // O_EXCL makes the existence test and the creation one step, so two threads cannot both
        // get the same name.
        const int fd = ::open(Win::ToNativePath(strTry).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            strPath = strTry;
            return fd;
        }
        // Another suffix helps only against a taken name. Errors such as a missing folder or
        // denied access would repeat for each form, so they end the search at once.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Writes the whole buffer and closes; false with errno set on a short
// write or a failed close.
bool WriteAndClose(int fd, const BYTE* pData, std::size_t uSize) {
    std::size_t uDone = 0;
    // write may take just part of the buffer, so the loop goes on from uDone until everything is
    // out. An interrupted call is repeated, and a size of 0 skips the loop and leaves an empty
    // file.
    while (uDone < uSize) {
        const ssize_t iWritten = ::write(fd, pData + uDone, uSize - uDone);
        if (iWritten < 0 && errno == EINTR) continue;
        if (iWritten <= 0) {
            // A write of 0 bytes sets no errno, so EIO stands in for it. The value is kept aside
            // because close may overwrite errno before the caller reads it.
            const int iErrno = iWritten == 0 ? EIO : errno;
            ::close(fd);
            errno = iErrno;
            return false;
        }
        uDone += static_cast<std::size_t>(iWritten);
    }
    // Closing can report a write error that was delayed until now, so its result counts as part of
    // the write.
    return ::close(fd) == 0;
}

// "/a/b.jpg" gives "/a" and a bare name gives ".". A file directly under the root gives an empty
// string, which still works because the caller appends "/" and a name.
std::string FolderOf(const std::string& strNativePath) {
    const std::size_t uSep = strNativePath.rfind('/');
    return uSep == std::string::npos ? std::string(".") : strNativePath.substr(0, uSep);
}

}  // namespace

void CPlayORVLocalFile::PushPictureState(std::int32_t iErrCode, const std::string& strPath) {
    // Without a registered state callback no message is built or queued.
    if (m_pLocalFilePlayStateCallBack == nullptr) return;
    CallBackMessage msg = LocalFileStateMessage(FILE_STATE_SNAPSHOT_TAKEN, iErrCode, Port());
    msg.picPath = strPath;
    CCallBackManager::Instance().PushCallBackMessage(msg, this);
}

// ------------------------------------------------------------- the path

bool CPlayORVLocalFile::GetSnapshotFilePathAndName(std::string& strPath, std::string& strName,
                                                   const SnapshotParam& stParam) {
    const std::string& strFolder = stParam.system_config_save_path;
    if (strFolder.empty()) {
        LF_FAIL_CODE(kInvalidParam, "[iHandle=%d,iPlayHandle=%d] GetSnapshotFilePathAndName fail, SystemCfgPath is empty.",
                     Handle(), PlayHandle());
        return false;
    }
    std::string strFolderPart = strFolder;
    // The folder must end in a separator before the name is appended, and its final length is used
    // below to cut the bare name out of the full path. A folder that already ends in either kind
    // of slash is left as it is.
    const char cLast = strFolder.back();
    if (cLast != '/' && cLast != '\\') strFolderPart += "/";
    Base::FileUtil::MakeFullPathDir(strFolderPart);

    std::string strFileName;
    // A custom name replaces both group and camera name. Otherwise the parts that are present are
    // joined, so group "g", camera "c" and time 5000 give "g_c_5000" before the extension.
    if (!stParam.custom_filename.empty()) {
        strFileName = SafeNamePart(stParam.custom_filename) + "_";
    } else {
        if (!stParam.group_name.empty()) strFileName += SafeNamePart(stParam.group_name) + "_";
        if (!stParam.camera_name.empty()) strFileName += SafeNamePart(stParam.camera_name) + "_";
    }
    // Milliseconds: two pictures of one second get names of their own.
    strFileName += std::to_string(static_cast<long long>(ORX_TimeNow()));
    const std::int32_t iType = stParam.picture_type;
    if (!IsKnownType(iType)) {
        LF_FAIL_CODE(kInvalidParam, "[iHandle=%d,iPlayHandle=%d,enumSnapshotType=%d] GetSnapshotFilePathAndName fail.",
                     Handle(), PlayHandle(), static_cast<int>(iType));
        return false;
    }
    strFileName += IsJpegType(iType) ? ".jpg" : ".bmp";
    // The free form is chosen before the length test, so a suffix such as "-2" counts towards the
    // limit of 256. A path of exactly 256 characters still passes.
    const std::string strFull = FreePicturePath(strFolderPart + strFileName);
    if (strFull.size() > kMaxPicturePath) {
        LF_FAIL_CODE(kPicturePathTooLong,
                     "[iHandle=%d,iPlayHandle=%d,size=%d] GetSnapshotFilePathAndName fail, strFilePath.size is too long.",
                     Handle(), PlayHandle(), static_cast<int>(strFull.size()));
        return false;
    }
    strPath = strFull;
    strName = strFull.substr(strFolderPart.size());
    return true;
}

// --------------------------------------------------------------- slot 18

bool CPlayORVLocalFile::Snapshot(const SnapshotParam& stParam) {
    // Cleared first, so a request refused before it has a path does not leave the previous
    // picture's path behind.
    m_strLastSnapshotPath.clear();
    if (NotPlaying(__FUNCTION__, __LINE__, "Snapshot fail. Current is not play.")) return false;
    // EndSnapSeries leaves this flag false, and a new series would stop before its first picture
    // if it were not raised again here.
    enable_snap_ = true;
    std::string strPath;
    std::string strName;
    if (!GetSnapshotFilePathAndName(strPath, strName, stParam)) return false;
    m_strLastSnapshotPath = strPath;
    switch (stParam.snap_mode.enumSnapMode) {
        case 0: {
            const bool bDone = SnapOnce(stParam.smalleagleeye_ability, stParam.fisheye_ability, stParam.fisheye_subport,
                                        stParam.region, stParam.picture_type, strPath);
            // SnapOnce may have moved to a suffixed name, so the path is stored again with the
            // name really used. On failure it keeps the planned one.
            m_strLastSnapshotPath = strPath;
            return bDone;
        }
        case 1: {
            std::lock_guard<std::mutex> lock(m_mtxSnapThread);
            // A running series is waited for and not cancelled, so this call can block until its
            // last picture and pause are over. The join is also required by the language:
            // assigning to a thread object that is still joinable terminates the program.
            if (m_snapThread.joinable()) m_snapThread.join();
            // std::thread copies both arguments, so the series does not depend on the caller's
            // objects after this call returns.
            m_snapThread = std::thread(&CPlayORVLocalFile::SnapShotEIT, this, stParam, strPath);
            return true;
        }
        case 2: {
            if (stParam.smalleagleeye_ability || stParam.fisheye_ability) {
                LF_FAIL_CODE(kNotSupported, "[iHandle=%d,iPlayHandle=%d] SmallEagleEye is upsport snap by Frame.",
                             Handle(), PlayHandle());
                return false;
            }
            // The five fields change together under this lock. DoSnapshotByFrame takes the same
            // lock before it reads them, so it cannot mix an old path with a new count. A newer
            // request simply replaces one whose frames are not all taken.
            std::lock_guard<std::mutex> lock(m_mtxSnapFrame);
            m_bSnapByFrame = true;
            m_uSnapFrameTotal = static_cast<std::uint32_t>(stParam.snap_mode.iSnapTimes);
            m_uSnapFrameCount = 0;
            m_iSnapFrameType = stParam.picture_type;
            m_strSnapFramePath = strPath;
            return true;
        }
        default:
            // Mode 3 names the picture and takes none.
            return true;
    }
}

// ------------------------------------------------------- one picture now

bool CPlayORVLocalFile::SnapOnce(bool bSmallEagle, bool bFishEye, std::int32_t iFishSubPort, SnapshotRegion stRegion,
                                 SnapshotType eType, std::string& strPath) {
    // The entry points are loaded once and checked together, so a null one refuses the picture
    // even if the chosen road would not call it.
    PFN_Vornex_GetPictureSize pfnSize = Orv_Vornex_GetPictureSize.load();
    PFN_Vornex_GetD3DCapture pfnD3D = Orv_Vornex_GetD3DCapture.load();
    PFN_Vornex_SR_Capture pfnSR = Orv_Vornex_SR_Capture.load();
    PFN_Vornex_FEC_Capture pfnFEC = Orv_Vornex_FEC_Capture.load();
    PFN_Vornex_GetJPEG pfnJpeg = Orv_Vornex_GetJPEG.load();
    PFN_Vornex_GetBMP pfnBmp = Orv_Vornex_GetBMP.load();
    PFN_Vornex_GetCropJPEG pfnCropJpeg = Orv_Vornex_GetCropJPEG.load();
    PFN_Vornex_GetCropBMP pfnCropBmp = Orv_Vornex_GetCropBMP.load();
    if (pfnSize == nullptr || pfnD3D == nullptr || pfnSR == nullptr || pfnFEC == nullptr || pfnJpeg == nullptr ||
        pfnBmp == nullptr || pfnCropJpeg == nullptr || pfnCropBmp == nullptr)
        return false;
    const LONG nPort = Port();
    LONG lWidth = 0;
    LONG lHeight = 0;
    if (pfnSize(nPort, &lWidth, &lHeight) == 0) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetPictureSize is Failed.",
                     Handle(), PlayHandle(), failure.iRealError);
        return false;
    }
    const std::int32_t iType = eType;
    const bool bJpeg = IsJpegType(iType);
    // The picture's buffer, zero-filled, sized from the picture.
    const unsigned long long ullBuffer = bJpeg ? static_cast<unsigned long long>(lWidth) * lHeight * 3 / 2
                                               : static_cast<unsigned long long>(lWidth) * lHeight * 5;
    // The size is computed in 64 bits: one and a half bytes per pixel for JPEG and five for BMP. A
    // 1920 by 1080 picture thus gets 3110400 or 10368000 bytes.
    std::unique_ptr<BYTE[]> pBuffer;
    auto allocate = [&]() -> bool {
        // The player takes the buffer size as a 32-bit value, so anything larger is refused here.
        // The sign test matters too, because a negative side would turn into a huge number in the
        // unsigned product.
        if (lWidth <= 0 || lHeight <= 0 || ullBuffer > 0xFFFFFFFFull) return false;
        pBuffer.reset(new (std::nothrow) BYTE[ullBuffer]());
        return pBuffer != nullptr;
    };
    auto noBuffer = [&]() {
        LF_FAIL_CODE(kNoPictureBuffer, "[iHandle=%d,iPlayHandle=%d,width=%d,height=%d] SnapOnce is Failed, no buffer.",
                     Handle(), PlayHandle(), static_cast<int>(lWidth), static_cast<int>(lHeight));
        return false;
    };
    // This narrowing may cut the value, but the number is used only after allocate has confirmed
    // that it fits.
    const DWORD dwBuffer = static_cast<DWORD>(ullBuffer);
    DWORD dwPicture = 0;

    // The D3D capture needs both a D3D type and the display mode flag. Without the flag, a D3D
    // type goes down the ordinary road and is treated as plain JPEG or BMP.
    if (m_bDisplayModeSet.load() && (iType == SNAPSHOT_D3D_JPEG || iType == SNAPSHOT_D3D_BMP)) {
        if (!allocate()) return noBuffer();
        KP_D3D_CAPTURE_INFO stInfo;
        std::memset(&stInfo, 0, sizeof(stInfo));
        stInfo.nVersion = 1;
        stInfo.pBuf = pBuffer.get();
        stInfo.dwBufSize = dwBuffer;
        // The capture reports its length through this pointer, straight into dwPicture, while the
        // crop road reads the length from its struct afterwards.
        stInfo.pdwPicSize = &dwPicture;
        stInfo.nWidth = lWidth;
        stInfo.nHeight = lHeight;
        if (pfnD3D(nPort, bJpeg ? 0 : 1, &stInfo) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d] Vornex_GetD3DCapture failed.", PlayHandle(),
                         failure.iRealError);
            // Later pictures of this player take the ordinary road.
            m_bDisplayModeSet = false;
            return false;
        }
    } else {
        if (!IsKnownType(iType)) {
            LF_FAIL_CODE(kInvalidParam, "[iHandle=%d,iPlayHandle=%d,snap_mod=%d] SnapOnce is Failed.", Handle(),
                         PlayHandle(), static_cast<int>(iType));
            return false;
        }
        if (bSmallEagle || bFishEye) {
            // The capture writes its own file: into a temporary file of a
            // unique name in the destination folder, then renamed into place
            // without replacing a picture that is there.
            std::string strTemp = FolderOf(Win::ToNativePath(strPath)) + "/.vidra-snap-XXXXXX";
            // mkstemp replaces the X characters inside the string with the name it created, so
            // strTemp must be writable and holds the real name from here on. Its descriptor is
            // closed because the capture opens the file by name.
            const int fdTemp = ::mkstemp(&strTemp[0]);
            if (fdTemp < 0) {
                const std::int32_t iCode = TransErrnoError(errno);
                LF_FAIL_CODE(static_cast<std::uint32_t>(iCode),
                             "[iHandle=%d,iPlayHandle=%d,iRealErr=%d,path=%s] SnapOnce temporary file is Failed.",
                             Handle(), PlayHandle(), errno, strTemp.c_str());
                return false;
            }
            ::close(fdTemp);
            const UINT uFormat = bJpeg ? 0 : 1;
            // When both abilities are set, the small eagle capture wins and the fisheye sub-port
            // is not used.
            if (bSmallEagle) {
                if (pfnSR(nPort, uFormat, strTemp.c_str()) == 0) {
                    ::unlink(strTemp.c_str());
                    const VornexFailure failure = StoreFailure();
                    LF_WARN_CODE(
                        failure.uCode,
                        "[iHandle=%d,iPlayHandle=%d,realError=%d,is_small_eagle=%d] Vornex_SR_Capture is Failed.",
                        Handle(), PlayHandle(), failure.iRealError, 1);
                    return false;
                }
            } else if (pfnFEC(nPort, static_cast<UINT>(iFishSubPort), uFormat, strTemp.c_str()) == 0) {
                ::unlink(strTemp.c_str());
                const VornexFailure failure = StoreFailure();
                LF_WARN_CODE(failure.uCode,
                             "[iHandle=%d,iPlayHandle=%d,realError=%d,is_fish_eye=%d] Vornex_FEC_Capture is Failed.",
                             Handle(), PlayHandle(), failure.iRealError, 1);
                return false;
            }
            // The temporary file is tried under the plain name first, then under each suffix while
            // the move fails with EEXIST. Any other error leaves the loop, and strPath is changed
            // only on success.
            for (int iSuffix = 1; iSuffix <= kMaxNameSuffix; ++iSuffix) {
                const std::string strTry = SuffixedPath(strPath, iSuffix);
                if (MoveFileWithProgress(strTemp.c_str(), strTry.c_str(), nullptr, nullptr, 0) != FALSE) {
                    strPath = strTry;
                    return true;  // this road sends no state message
                }
                if (errno != EEXIST) break;
            }
            // Saved before the temporary file is removed, because unlink may change errno and the
            // log needs the reason of the move.
            const int iErrno = errno;
            ::unlink(strTemp.c_str());
            const std::int32_t iCode = TransErrnoError(iErrno);
            LF_FAIL_CODE(static_cast<std::uint32_t>(iCode), "[iHandle=%d,iRealError=%d,olname=%s,newname=%s] _wrename failed.",
                         PlayHandle(), iErrno, strTemp.c_str(), strPath.c_str());
            return false;
        }
        // A crop region in fractions; a reversed or empty one is the whole picture.
        if (stRegion.left - stRegion.right >= 0.0f || stRegion.top - stRegion.bottom >= 0.0f) {
            stRegion = SnapshotRegion();
        } else {
            if (pfnSize(nPort, &lWidth, &lHeight) == 0) {
                const VornexFailure failure = StoreFailure();
                LF_WARN_CODE(failure.uCode,
                             "[iHandle=%d,iPlayHandle=%d,realError=%d] Orv_Vornex_GetPictureSize is Failed.", Handle(),
                             PlayHandle(), failure.iRealError);
                return false;
            }
            // Fractions become pixels, and the added half makes the later cut to an integer round
            // to the nearest one. At a width of 1920, 0.25 gives 480.5 and then 480, while 1.0
            // gives 1920.
            stRegion.left = stRegion.left * static_cast<float>(lWidth) + 0.5f;
            stRegion.right = stRegion.right * static_cast<float>(lWidth) + 0.5f;
            stRegion.top = stRegion.top * static_cast<float>(lHeight) + 0.5f;
            stRegion.bottom = stRegion.bottom * static_cast<float>(lHeight) + 0.5f;
        }
        if (!allocate()) return noBuffer();
        // A region must be more than one pixel wide and high to be cropped. Anything smaller falls
        // through to the calls for the whole picture.
        if (stRegion.right - stRegion.left > 1.0f && stRegion.bottom - stRegion.top > 1.0f) {
            RECT rcCrop{static_cast<LONG>(stRegion.left), static_cast<LONG>(stRegion.top),
                        static_cast<LONG>(stRegion.right), static_cast<LONG>(stRegion.bottom)};
            // The player takes no crop edge on the picture's border.
            if (rcCrop.left == 0) rcCrop.left = 1;
            if (rcCrop.top == 0) rcCrop.top = 1;
            // A right edge of 1920 in a picture 1920 wide becomes 1919, and the bottom edge is
            // pulled in by one pixel the same way.
            if (rcCrop.right == lWidth) rcCrop.right = lWidth - 1;
            if (rcCrop.bottom == lHeight) rcCrop.bottom = lHeight - 1;
            KP_PICTURE_INFO stInfo;
            std::memset(&stInfo, 0, sizeof(stInfo));
            stInfo.pBuf = pBuffer.get();
            stInfo.dwBufSize = dwBuffer;
            stInfo.nWidth = lWidth;
            stInfo.nHeight = lHeight;
            stInfo.pCropRect = &rcCrop;
            if ((bJpeg ? pfnCropJpeg : pfnCropBmp)(nPort, &stInfo) == 0) {
                if (bJpeg) {
                    const VornexFailure failure = StoreFailure();
                    LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d] Vornex_GetCropJPEG  failed.", PlayHandle(),
                                 failure.iRealError);
                } else {
                    const VornexFailure failure = StoreFailure();
                    LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d] Vornex_GetCropBMP  failed.", PlayHandle(),
                                 failure.iRealError);
                }
                return false;
            }
            dwPicture = stInfo.dwPicSize;
        } else if (bJpeg) {
            if (pfnJpeg(nPort, pBuffer.get(), dwBuffer, &dwPicture) == 0) {
                const VornexFailure failure = StoreFailure();
                LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetJPEG is Failed.",
                             Handle(), PlayHandle(), failure.iRealError);
                return false;
            }
            LF_INFO("[iHandle=%d,iPlayHandle=%d] Vornex_GetJPEG is succ.", Handle(), PlayHandle());
        } else if (pfnBmp(nPort, pBuffer.get(), dwBuffer, &dwPicture) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_GetBMP is Failed.", Handle(),
                         PlayHandle(), failure.iRealError);
            return false;
        }
    }

    // The reported length is limited to the buffer, so the write below cannot read past its end.
    if (dwPicture > dwBuffer) dwPicture = dwBuffer;
    // A copy is handed over because CreatePictureFile changes its argument. The caller's path
    // stays as it was unless the whole picture gets written.
    std::string strWritten = strPath;
    const int fd = CreatePictureFile(strWritten);
    if (fd < 0) {
        const int iErrno = errno;
        const std::int32_t iCode = TransErrnoError(iErrno);
        LF_FAIL_CODE(static_cast<std::uint32_t>(iCode), "[iHandle=%d,iPlayHandle=%d,path=%s,iRealErr=%d] ORX_OpenFile is Failed.",
                     Handle(), PlayHandle(), strPath.c_str(), iErrno);
        return false;
    }
    // A partly written picture is deleted, so a file that stays under this name is complete.
    if (!WriteAndClose(fd, pBuffer.get(), dwPicture)) {
        const int iErrno = errno;
        ::unlink(Win::ToNativePath(strWritten).c_str());
        const std::int32_t iCode = TransErrnoError(iErrno);
        LF_FAIL_CODE(static_cast<std::uint32_t>(iCode), "[iHandle=%d,iPlayHandle=%d,iRealErr=%d] ORX_WriteFile is Failed.",
                     Handle(), PlayHandle(), iErrno);
        return false;
    }
    // The caller learns the final name through the reference, and the state message carries the
    // same one. Failures send no message from here; the series sends its own.
    strPath = strWritten;
    PushPictureState(0, strPath);
    return true;
}

// ------------------------------------------------------------ the series

void CPlayORVLocalFile::SnapShotEIT(SnapshotParam stParam, std::string strPath) {
    const std::int32_t iSpan = stParam.snap_mode.iSpan < kMinSpanMs ? kMinSpanMs : stParam.snap_mode.iSpan;
    // Numbering starts at 1, and a count of zero or less takes no picture at all.
    for (std::int32_t n = 1; n <= stParam.snap_mode.iSnapTimes; ++n) {
        // Both flags are read again before each picture, so a stop takes effect between pictures
        // and does not interrupt one being captured.
        if (!enable_snap_.load() || !current_play_start_.load()) {
            LF_WARN_CODE(0u, "[iHandle=%d,iPlayHandle=%d,enable_snap_=%d,current_play_start_=%d] SnapShotEIT is end.",
                         Handle(), PlayHandle(), enable_snap_.load() ? 1 : 0, current_play_start_.load() ? 1 : 0);
            return;
        }
        std::string strPicture =
            FreePicturePath(NumberedPath(strPath, static_cast<std::uint32_t>(n), stParam.picture_type));
        // A failed picture is reported with the last error code, and the series goes on with the
        // next number.
        if (!SnapOnce(stParam.smalleagleeye_ability, stParam.fisheye_ability, stParam.fisheye_subport, stParam.region,
                      stParam.picture_type, strPicture)) {
            PushPictureState(static_cast<std::int32_t>(Base::Error::GetLastError()), strPicture);
        }
        // The interval, cut short by a stop.
        std::unique_lock<std::mutex> lock(m_mtxSnapWait);
        // The pause starts after the picture is finished, so the real period is the capture time
        // plus the span. The condition ignores stray wake-ups and returns at once if the flag was
        // already cleared.
        m_cvSnapWait.wait_for(lock, std::chrono::milliseconds(iSpan), [this] { return !enable_snap_.load(); });
    }
}

void CPlayORVLocalFile::EndSnapSeries() {
    // The flag has to fall first: it is what makes the series leave its loop and its pause.
    enable_snap_ = false;
    {
        // The empty locked block closes a gap. The series may have just seen the flag still true
        // and not yet be asleep, and it holds this mutex until it sleeps. Passing through the lock
        // means the notification below cannot arrive too early and get lost.
        std::lock_guard<std::mutex> lock(m_mtxSnapWait);
    }
    m_cvSnapWait.notify_all();
    std::lock_guard<std::mutex> lock(m_mtxSnapThread);
    // A thread cannot join itself, so a call made from the series thread, for instance out of a
    // callback, only raises the stop and returns.
    if (m_snapThread.joinable() && m_snapThread.get_id() != std::this_thread::get_id()) m_snapThread.join();
}

// ------------------------------------------------ displayed-frame pictures

bool CPlayORVLocalFile::ConverToFiles(std::int32_t iType, const std::string& strPath, char* pBuf, LONG nSize,
                                      LONG nWidth, LONG nHeight, LONG nType) {
    // Both JPEG types share one converter and both BMP types the other. An unknown type or a null
    // converter fails without a log line, and a refused conversion is logged with its path.
    if (IsJpegType(iType)) {
        PFN_Vornex_ConvertToJpegFile pfn = Orv_Vornex_ConvertToJpegFile.load();
        if (pfn == nullptr) return false;
        if (pfn(pBuf, nSize, nWidth, nHeight, nType, strPath.c_str()) != 0) return true;
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode,
                     "[iHandle=%d,iPlayHandle=%d,realError=%d,snap_name=%s] Vornex_ConvertToJpegFile is Failed.",
                     Handle(), PlayHandle(), failure.iRealError, strPath.c_str());
        return false;
    }
    if (iType != SNAPSHOT_BMP && iType != SNAPSHOT_D3D_BMP) return false;
    PFN_Vornex_ConvertToBmpFile pfn = Orv_Vornex_ConvertToBmpFile.load();
    if (pfn == nullptr) return false;
    if (pfn(pBuf, nSize, nWidth, nHeight, nType, strPath.c_str()) != 0) return true;
    const VornexFailure failure = StoreFailure();
    LF_WARN_CODE(failure.uCode,
                 "[iHandle=%d,iPlayHandle=%d,realError=%d,snap_name=%s] Vornex_ConvertToBmpFile is Failed.", Handle(),
                 PlayHandle(), failure.iRealError, strPath.c_str());
    return false;
}

void CPlayORVLocalFile::DoSnapshotByFrame(char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType) {
    // This first look costs no lock for frames that nobody asked for. It is repeated under the
    // lock because the request may have ended or been replaced in between.
    if (!m_bSnapByFrame.load()) return;
    std::lock_guard<std::mutex> lock(m_mtxSnapFrame);
    if (!m_bSnapByFrame.load()) return;
    const std::uint32_t uCount = ++m_uSnapFrameCount;
    // With a total of 3, frames 1 to 3 are pictured and the fourth clears the flag. The comparison
    // is signed, so a zero or negative total ends at the first frame.
    if (static_cast<std::int32_t>(uCount) > static_cast<std::int32_t>(m_uSnapFrameTotal.load())) {
        m_bSnapByFrame = false;
        return;
    }
    const std::string strPicture = FreePicturePath(NumberedPath(m_strSnapFramePath, uCount, m_iSnapFrameType));
    // The lock is held during the conversion, so a new frame request waits until this picture is
    // written. A frame that fails to convert has used up its number and sends no message.
    if (ConverToFiles(m_iSnapFrameType, strPicture, pBuf, nSize, nWidth, nHeight, nType)) {
        PushPictureState(0, strPicture);
    }
}

// --------------------------------------------------------------- slot 19

bool CPlayORVLocalFile::SnapshotByCBFunc(const std::string& strPath, SnapshotType eType) {
    if (!IsPlay() || strPath.empty()) {
        LF_FAIL_CODE(kNotPlaying,
                     "[iHandle=%d,iPlayHandle=%d,playstate=%d] Snapshot fail, SystemCfgPath is empty or current is not play.",
                     Handle(), PlayHandle(), IsPlay() ? 1 : 0);
        return false;
    }
    // Stored before the length test, so the path stays recorded even when the request is refused
    // for being too long.
    m_strLastSnapshotPath = strPath;
    if (strPath.size() > kMaxPicturePath) {
        LF_FAIL_CODE(kPicturePathTooLong,
                     "[iHandle=%d,iPlayHandle=%d,size=%d] Snapshot fail, m_strLastSnapshotPath.size() is too long.",
                     Handle(), PlayHandle(), static_cast<int>(strPath.size()));
        return false;
    }
    ORX_SEM sem = nullptr;
    // The semaphore starts at 0, so the wait below blocks until a frame posts it or 1000 ms have
    // passed.
    if (ORX_SemCreate(&sem, 0) != 0) {
        const int iErrno = ORX_GetSystemLastError();
        LF_FAIL_CODE(static_cast<std::uint32_t>(TransErrnoError(iErrno)),
                     "[iHandle=%d,iPlayHandle=%d,iRealErr=%d] ORX_SemCreate fail.", Handle(), PlayHandle(), iErrno);
        return false;
    }
    std::uint64_t uId = 0;
    {
        // A newer request replaces an older one that still waits: the older
        // one then times out and its semaphore is never posted.
        std::lock_guard<std::mutex> lock(m_mtxSnapByCB);
        // The number tells requests apart. Waiter and frame handler both compare it before they
        // touch the shared fields, which may by then belong to a newer request.
        uId = ++m_uSnapByCBId;
        m_bSnapByCBPending = true;
        m_bSnapByCallBackDone = false;
        m_iSnapByCBType = eType;
        m_strSnapByCBPath = strPath;
        m_semSnapByCB = sem;
        m_bSnapByCallBack = true;
    }
    // The result of the wait is not used. A post can arrive just as the time runs out, so the
    // outcome is read from the fields under the lock.
    ORX_SemTimedWait(sem, kSnapByCBWaitMs);
    bool bServed = false;
    bool bResult = false;
    {
        std::lock_guard<std::mutex> lock(m_mtxSnapByCB);
        // If the number has moved on, the fields and the semaphore there are the newer request's
        // and must be left alone. bServed then stays false, and this request is reported as timed
        // out.
        if (m_uSnapByCBId == uId) {
            bServed = !m_bSnapByCBPending;
            bResult = m_bSnapByCallBackDone.load();
            m_bSnapByCBPending = false;
            m_semSnapByCB = nullptr;
            m_bSnapByCallBack = false;
        }
    }
    // Destroying it here cannot collide with a post. Posting happens under the lock for a request
    // still pending, and by now this one is served, withdrawn or replaced.
    ORX_SemDestroy(sem);
    if (!bServed) {
        LF_FAIL_CODE(kSnapshotTimeout, "[iHandle=%d,iPlayHandle=%d] Snapshot fail, take too long time.", Handle(),
                     PlayHandle());
        return false;
    }
    if (!bResult) {
        const VornexFailure failure = StoreFailure();
        LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Snapshot is Failed.", Handle(),
                     PlayHandle(), failure.iRealError);
    }
    return bResult;
}

void CPlayORVLocalFile::DoSnapshotByCBFunc(char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType) {
    if (!m_bSnapByCallBack.load()) return;
    std::uint64_t uId = 0;
    std::string strPath;
    std::int32_t iType = 0;
    {
        // The request is copied and the lock released before the slow conversion, so the waiting
        // caller can still time out or a newer request come in meanwhile.
        std::lock_guard<std::mutex> lock(m_mtxSnapByCB);
        if (!m_bSnapByCBPending) return;
        uId = m_uSnapByCBId;
        strPath = m_strSnapByCBPath;
        iType = m_iSnapByCBType;
    }
    const bool bConverted = ConverToFiles(iType, strPath, pBuf, nSize, nWidth, nHeight, nType);
    {
        std::lock_guard<std::mutex> lock(m_mtxSnapByCB);
        // Both tests are needed: the number detects a replaced request, and the pending flag
        // detects one that gave up without a successor.
        if (m_uSnapByCBId == uId && m_bSnapByCBPending) {
            m_bSnapByCallBackDone = bConverted;
            m_bSnapByCBPending = false;
            // Posted while the lock is held, after the result is stored. The waiter needs the same
            // lock before it can destroy the semaphore, so the handle is still valid here.
            ORX_SemPost(m_semSnapByCB);
            return;
        }
    }
    // The request gave up (or was replaced) while this frame was converted:
    // it was reported as failed, so its picture does not stay behind.
    if (bConverted) ::unlink(Win::ToNativePath(strPath).c_str());
}

}  // namespace VIDRA
