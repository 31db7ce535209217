#include "vidra/VideoFormatTransfer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "securec/Securec.h"
#include "transfer/MediaHeader.h"
#include "transfer/StreamShiftLibrary.h"
#include "transfer/TransferCatalog.h"
#include "transfer/VideoFormatTransferImpl.h"
#include "vidra/ResultCodes.h"
#include "win/FileMove.h"
#include "win/NativePath.h"

// Every line of a conversion is an info line of Translate with no trace text.
#define TRANSLATE_LOG(...)                                                                                   \
    ::VIDRA::WriteLogLine(::VIDRA::kLogInfo, ::VIDRA::LogTagOf(::VIDRA::kLogInfo),                               \
                          "VIDRA::CVideoFormatTransfer::Translate", __LINE__, std::string(), nullptr, __VA_ARGS__)

namespace VIDRA {
namespace {

constexpr std::size_t kMediaHeaderLen = MediaHeader::kHeaderSize;
constexpr std::size_t kKeyBufferLen = 512;
constexpr std::size_t kReadBufferLen = 524288;
constexpr std::size_t kReadLen = 512000;

struct FileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
using ShiftFunctions = CStreamShiftLibrary::Functions;

// Ends a created conversion on every path: Stop, then Release.
class ConversionHandle {
public:
    ConversionHandle(const ShiftFunctions& lib, SSHIFT_HANDLE hHandle) : m_lib(lib), m_hHandle(hHandle) {}
    ~ConversionHandle() { End(); }
    ConversionHandle(const ConversionHandle&) = delete;
    ConversionHandle& operator=(const ConversionHandle&) = delete;
    SSHIFT_HANDLE Get() const { return m_hHandle; }
    void End() {
        if (m_hHandle == nullptr) return;
        m_lib.pfnStop(m_hHandle);
        m_lib.pfnRelease(m_hHandle);
        m_hHandle = nullptr;
    }

private:
    const ShiftFunctions& m_lib;
    SSHIFT_HANDLE m_hHandle;
};

int SetKey(const ShiftFunctions& lib, SSHIFT_HANDLE hHandle, const std::string& strKey) {
    if (strKey.size() > kKeyBufferLen - 1) return -1;
    char szKey[kKeyBufferLen] = {0};
    std::memcpy(szKey, strKey.data(), strKey.size());
    // The length is that of the text up to its first NUL.
    const int iBits = static_cast<int>(8 * std::strlen(szKey));
    int iRet = lib.pfnSetEncryptKey(hHandle, SSHIFT_KEY_TYPE_TEXT, szKey, iBits);
    memset_s(szKey, sizeof(szKey), 0, sizeof(szKey));
    return iRet;
}

// Hands the data after the media header to the library in reads of kReadLen.
int HandOver(const ShiftFunctions& lib, SSHIFT_HANDLE hHandle, std::FILE* pSrc, const std::string& strSrcPath) {
    std::unique_ptr<unsigned char[]> pBuffer(new (std::nothrow) unsigned char[kReadBufferLen]);
    if (pBuffer == nullptr) return -1;
    while (std::feof(pSrc) == 0) {
        std::size_t uRead = std::fread(pBuffer.get(), 1, kReadLen, pSrc);
        if (uRead > 0) {
            // A chunk the library refused would leave a hole in the output: stop there.
            int iRet = lib.pfnInputData(hHandle, SSHIFT_DATA_STREAM, pBuffer.get(), static_cast<std::uint32_t>(uRead));
            if (iRet != 0) {
                TRANSLATE_LOG("[Err=%d] SSHIFT_InputData Failed!", iRet);
                return iRet;
            }
        } else if (std::ferror(pSrc) != 0) {
            TRANSLATE_LOG("Tanslate Failed, fread [%s] failed!", strSrcPath.c_str());
            return -1;
        }
    }
    return 0;
}

// Polls the library's percent until 100, the callback's stop, an error of the
// library, or no rise for the stall time. Reports 0 to 50.
int PollPercent(const ShiftFunctions& lib, SSHIFT_HANDLE hHandle, const CVideoFormatTransferImpl& impl) {
    const std::uint32_t uPollMs = CVideoFormatTransferImpl::PollIntervalMs();
    const std::uint32_t uStallMs = CVideoFormatTransferImpl::StallTimeoutMs();
    std::uint32_t uPercent = 0;
    std::uint32_t uBest = 0;
    std::uint64_t ullLastRise = ORX_GetTimeTick64();
    for (;;) {
        int iRet = lib.pfnGetTransPercent(hHandle, &uPercent);
        if (iRet != 0) {
            TRANSLATE_LOG("[Err=%d] SSHIFT_GetTransPercent Failed!", iRet);
            return iRet;
        }
        if (impl.m_pfnPercentCallBack != nullptr &&
            !impl.m_pfnPercentCallBack(static_cast<int>(uPercent / 2), impl.m_pUser)) {
            return -1;
        }
        if (uPercent == 100) return 0;
        const std::uint64_t ullNow = ORX_GetTimeTick64();
        if (uPercent > uBest) {
            uBest = uPercent;
            ullLastRise = ullNow;
        } else if (ullNow - ullLastRise >= uStallMs) {
            TRANSLATE_LOG("[Err=0x%08x, percent=%u, timeout=%u ms] SSHIFT_GetTransPercent shows no progress, "
                          "conversion stopped!",
                          static_cast<unsigned>(kTranslateNoProgress), uPercent, uStallMs);
            return kTranslateNoProgress;
        }
        ORX_Sleep(uPollMs);
    }
}

// True (and logged) when the path is there but is not a regular file.
bool RefusedAsNotAFile(const std::string& strPath) {
    if (!Win::IsThereButNotRegularFile(strPath)) return false;
    TRANSLATE_LOG("Translate Failed, [%s] is not a regular file!", strPath.c_str());
    return true;
}

// True when the destination names the file being read: the library would
// truncate its own input.
bool IsSameFile(const std::string& strNativeSrc, const std::string& strNativeDst) {
    if (strNativeSrc == strNativeDst) return true;
    struct stat stSrc;
    struct stat stDst;
    return ::stat(strNativeSrc.c_str(), &stSrc) == 0 && ::stat(strNativeDst.c_str(), &stDst) == 0 &&
           stSrc.st_dev == stDst.st_dev && stSrc.st_ino == stDst.st_ino;
}

// Creates an empty file beside the source, with its access mode, for the
// library to write; the result is the source path with a unique suffix.
bool MakeTempBeside(const std::string& strSrcPath, std::string& strTmpPath) {
    const std::string strNativeSrc = Win::ToNativePath(strSrcPath);
    std::string strTemplate = strNativeSrc + ".XXXXXX";
    int fd = ::mkostemp(&strTemplate[0], O_CLOEXEC);
    if (fd < 0) return false;
    struct stat stSrc;
    if (::stat(strNativeSrc.c_str(), &stSrc) == 0) ::fchmod(fd, stSrc.st_mode & 07777);
    ::close(fd);
    strTmpPath = strSrcPath + strTemplate.substr(strNativeSrc.size());
    return true;
}

}  // namespace

CVideoFormatTransfer::CVideoFormatTransfer() : m_pImpl(new CVideoFormatTransferImpl) {}

CVideoFormatTransfer::~CVideoFormatTransfer() { delete m_pImpl; }

void CVideoFormatTransfer::SetPercentCallBack(PercentCallBack pfnPercentCallBack, void* pUser) {
    m_pImpl->m_pfnPercentCallBack = pfnPercentCallBack;
    m_pImpl->m_pUser = pUser;
}

int CVideoFormatTransfer::Translate(std::string& strDstPath, std::string strSrcPath, int iType,
                                    std::string strKey) {
    // A fifo would hold the open (ours of the source, the library's of the
    // destination) until its other side appears: only regular files are converted.
    if (RefusedAsNotAFile(strSrcPath)) return -1;
    const std::string strNativeSrc = Win::ToNativePath(strSrcPath);
    // "e": close-on-exec, so that a process launched meanwhile does not inherit the file.
    FilePtr pSrc(std::fopen(strNativeSrc.c_str(), "rbe"));
    if (pSrc == nullptr) {
        TRANSLATE_LOG("Tanslate Failed, open [%s] failed!", strSrcPath.c_str());
        return -1;
    }
    // Lives until the handle is released: the library keeps its address.
    unsigned char abyHeader[kMediaHeaderLen] = {0};
    if (std::fread(abyHeader, 1, sizeof(abyHeader), pSrc.get()) == 0) {
        TRANSLATE_LOG("Tanslate Failed, fread [%s] failed!", strSrcPath.c_str());
        return -1;
    }
    if (strDstPath.empty()) strDstPath = DefaultDstFilePath(strSrcPath, iType);
    if (RefusedAsNotAFile(strDstPath)) return -1;

    const TransferType& type = TransferTypeOf(iType);
    TransCreateParam stParam;
    std::memset(&stParam, 0, sizeof(stParam));
    stParam.pMediaHeader = abyHeader;
    stParam.uHeaderLen = static_cast<std::uint32_t>(kMediaHeaderLen);
    stParam.uTargetFormat = type.uTargetFormat;
    // The conversion library is bound when a conversion first needs it; a
    // client that never converts runs without it.
    const ShiftFunctions* pLib = CStreamShiftLibrary::Bind();
    if (pLib == nullptr) return static_cast<int>(kConversionLibraryMissing);
    SSHIFT_HANDLE hHandle = nullptr;
    int iRet = pLib->pfnCreate(&hHandle, &stParam);
    if (iRet != 0) {
        TRANSLATE_LOG("[Err=%d] SSHIFT_Create Failed!", iRet);
        return iRet;
    }
    ConversionHandle conversion(*pLib, hHandle);

    if (type.bUsesKey) {
        iRet = SetKey(*pLib, conversion.Get(), strKey);
        if (iRet != 0) return iRet;
    }

    // Writing over the file being read would destroy it: convert into a file
    // beside it and move that into place once the conversion is whole.
    std::string strLibDst = strDstPath;
    const bool bInPlace = IsSameFile(strNativeSrc, Win::ToNativePath(strDstPath));
    if (bInPlace && !MakeTempBeside(strSrcPath, strLibDst)) {
        TRANSLATE_LOG("Translate Failed, create temporary file beside [%s] failed, errno=%d!", strSrcPath.c_str(),
                      errno);
        return -1;
    }

    const std::uint16_t uSystemFormat = MediaHeader::MediaSystemFormat(abyHeader);
    const SourceFeed feed = SourceFeedOf(uSystemFormat);
    iRet = pLib->pfnStart(conversion.Get(), feed == SourceFeed::kLibraryReads ? strSrcPath.c_str() : nullptr,
                        strLibDst.c_str());
    if (iRet != 0) {
        TRANSLATE_LOG("[Err=%d] SSHIFT_Start Failed!", iRet);
    } else if (feed == SourceFeed::kHandOver) {
        iRet = HandOver(*pLib, conversion.Get(), pSrc.get(), strSrcPath);
    } else if (feed == SourceFeed::kLibraryReads || feed == SourceFeed::kLibraryAlone) {
        iRet = PollPercent(*pLib, conversion.Get(), *m_pImpl);
    }
    // The library closes its output here; only then may it be moved.
    conversion.End();
    pSrc.reset();

    if (bInPlace) {
        if (iRet == 0 &&
            MoveFileWithProgress(strLibDst.c_str(), strDstPath.c_str(), &CVideoFormatTransfer::CopyProgressRoutine,
                                 this, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) == FALSE) {
            TRANSLATE_LOG("Translate Failed, move [%s] to [%s] failed, errno=%d!", strLibDst.c_str(),
                          strDstPath.c_str(), errno);
            iRet = -1;
        }
        if (iRet != 0) ::unlink(Win::ToNativePath(strLibDst).c_str());
    }
    return iRet;
}

DWORD CVideoFormatTransfer::CopyProgressRoutine(LARGE_INTEGER /*TotalFileSize*/,
                                                LARGE_INTEGER /*TotalBytesTransferred*/, LARGE_INTEGER StreamSize,
                                                LARGE_INTEGER StreamBytesTransferred, DWORD /*dwStreamNumber*/,
                                                DWORD /*dwCallbackReason*/, HANDLE /*hSourceFile*/,
                                                HANDLE /*hDestinationFile*/, LPVOID lpData) {
    const CVideoFormatTransfer* pThis = static_cast<const CVideoFormatTransfer*>(lpData);
    if (pThis == nullptr || pThis->m_pImpl->m_pfnPercentCallBack == nullptr) return 0;
    int iPercent = 100;  // an empty stream is moved whole at once
    if (StreamSize.QuadPart != 0) {
        const float fPercent = 50.0f + static_cast<float>(StreamBytesTransferred.QuadPart) /
                                           (static_cast<float>(StreamSize.QuadPart) / 50.0f);
        iPercent = static_cast<int>(fPercent);
    }
    pThis->m_pImpl->m_pfnPercentCallBack(iPercent, pThis->m_pImpl->m_pUser);
    return 0;
}

}  // namespace VIDRA
