#include "fronts/PlayLocalFileImpl.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Error.h"
#include "olog/WriteLogLine.h"
#include "dpplayers/PlayThirdLocalFile.h"
#include "localfile/PlayORVLocalFile.h"
#include "vidra/ResultCodes.h"
#include "win/NativePath.h"

namespace VIDRA {

namespace {

constexpr int kModeKeepPlayer = 3;

// 0x0E410027 stored, the no-player value (none for a void operation) given.
template <typename T, typename... V>
T NoPlayer(V... value) {
    Base::Error::SetLastError(kNoFilePlayer);
    return T(value...);
}

// The access-gateway header magic, in either byte order.
bool IsGatewayMagic(const unsigned char* pBytes) {
    return std::memcmp(pBytes, "QZEL", 4) == 0 || std::memcmp(pBytes, "LEZQ", 4) == 0;
}

// A record file that is there but is not a regular file is refused before
// anything opens it: a fifo would hold the open (the front's probe, the player
// library's, the decode process's) until a writer appears. The code is that
// of a denied open, what opening a folder gives on the system the file
// codes come from.
bool RefusedAsNotAFile(const std::string& strPath, const std::string& strTrace) {
    if (!Win::IsThereButNotRegularFile(strPath)) return false;
    const std::uint32_t uCode = static_cast<std::uint32_t>(CPlayORVLocalFile::TransErrnoError(EACCES));
    Base::Error::SetLastError(uCode);
    LOG_WARN_CODE(strTrace, uCode, "[strFilePath=%s] is not a regular file, refused.", strPath.c_str());
    return true;
}

}  // namespace

CPlayLocalFileImpl::CPlayLocalFileImpl(CLocalFilePlayStateCallBack* pCallBack)
    : m_pLocalFilePlayStateCallBack(pCallBack) {}

CPlayLocalFileImpl::~CPlayLocalFileImpl() { DeletePlayers(); }

void CPlayLocalFileImpl::DeleteOrvPlayer() {
    if (m_pPlayLocalFileBase == m_pOrvLocalFile) m_pPlayLocalFileBase = nullptr;
    delete m_pOrvLocalFile;
    m_pOrvLocalFile = nullptr;
}

void CPlayLocalFileImpl::DeleteThirdPlayer() {
    if (m_pThirdLocalFile == nullptr) return;
    if (m_pPlayLocalFileBase == m_pThirdLocalFile) m_pPlayLocalFileBase = nullptr;
    // No pending message may name the player once it is gone.
    m_pThirdLocalFile->DelMessageFromMap();
    delete m_pThirdLocalFile;
    m_pThirdLocalFile = nullptr;
}

void CPlayLocalFileImpl::DeletePlayers() {
    DeleteOrvPlayer();
    DeleteThirdPlayer();
    m_pPlayLocalFileBase = nullptr;
}

bool CPlayLocalFileImpl::TakePlayer(DecoderCompany::Type eKind) {
    // A player of the other kind goes first, so at most one exists.
    if (eKind == DecoderCompany::ORV) {
        DeleteThirdPlayer();
        if (m_pOrvLocalFile == nullptr) m_pOrvLocalFile = new CPlayORVLocalFile(m_pLocalFilePlayStateCallBack);
        m_pPlayLocalFileBase = m_pOrvLocalFile;
        return true;
    }
    DeleteOrvPlayer();
    if (m_pThirdLocalFile == nullptr) m_pThirdLocalFile = new CPlayThirdLocalFile(m_pLocalFilePlayStateCallBack);
    m_pPlayLocalFileBase = m_pThirdLocalFile;
    return true;
}

int CPlayLocalFileImpl::GetLastError() { return static_cast<int>(Base::Error::GetLastError()); }

bool CPlayLocalFileImpl::StartPlayFile(const std::string& strPath, HWND hWnd, bool bEndWhenOutside,
                                       std::int64_t llStartTime, std::string strKey, LOGINFO stLogInfo,
                                       std::string strKeyType, int iFixTime, bool bStartWhenOutside, int iUnused,
                                       int iDisplayEngine, int iReserved1, int iReserved2, int iKind) {
    static_cast<void>(iUnused);
    if (RefusedAsNotAFile(strPath, stLogInfo.traceid)) return false;
    if (!TakePlayer(iKind != 0 ? DecoderCompany::THIRD : DecoderCompany::ORV)) return false;
    m_pPlayLocalFileBase->SetLogInfo(stLogInfo.traceid, stLogInfo.iHandle);
    if (iFixTime >= 1) {
        m_pPlayLocalFileBase->SetInstanceType(1, iFixTime);
    } else {
        m_pPlayLocalFileBase->SetInstanceType(0, 0);
    }
    return m_pPlayLocalFileBase->StartPlayFile(strPath, hWnd, bEndWhenOutside, llStartTime, std::move(strKey),
                                               std::move(strKeyType), bStartWhenOutside, iDisplayEngine, iReserved1,
                                               iReserved2);
}

bool CPlayLocalFileImpl::ChooseLocalFilePlayer(const std::string& strPath, int iMode) {
    if (iMode == kModeKeepPlayer) {
        if (m_pPlayLocalFileBase == nullptr) return TakePlayer(DecoderCompany::ORV);
        return true;
    }
    errno = 0;
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr) {
        Base::Error::SetLastError(static_cast<std::uint32_t>(CPlayORVLocalFile::TransErrnoError(errno)));
        return false;
    }
    unsigned char abyMagic[4] = {0, 0, 0, 0};
    // Cleared first: a short read at the end of the file leaves errno 0,
    // which maps to the file code of "any other error".
    errno = 0;
    const std::size_t uRead = std::fread(abyMagic, 1, sizeof(abyMagic), pFile);
    const int iReadErrno = errno;
    std::fclose(pFile);
    if (uRead < sizeof(abyMagic)) {
        Base::Error::SetLastError(static_cast<std::uint32_t>(CPlayORVLocalFile::TransErrnoError(iReadErrno)));
        return false;
    }
    const DecoderCompany::Type eKind = IsGatewayMagic(abyMagic) ? DecoderCompany::THIRD : DecoderCompany::ORV;
    m_enumDecoderCompany = eKind;
    if (m_pPlayLocalFileBase != nullptr && m_pPlayLocalFileBase->GetDecoderCompany() == eKind) return true;
    return TakePlayer(eKind);
}

bool CPlayLocalFileImpl::FramePrepareSetPosPlay(const std::string& strPath, LOGINFO stLogInfo, int iMode) {
    if (RefusedAsNotAFile(strPath, stLogInfo.traceid)) return false;
    if (!ChooseLocalFilePlayer(strPath, iMode)) return false;
    if (m_pPlayLocalFileBase == nullptr) return NoPlayer<bool>(false);
    m_pPlayLocalFileBase->SetLogInfo(stLogInfo.traceid, stLogInfo.iHandle);
    if (!m_pPlayLocalFileBase->FramePreparePlay(strPath)) return false;
    return m_pPlayLocalFileBase->FrameGetLocalFileTime(strPath);
}

bool CPlayLocalFileImpl::FrameStartSetPosPlay(const std::string& strPath, HWND hWnd) {
    if (m_pPlayLocalFileBase == nullptr) return NoPlayer<bool>(false);
    if (RefusedAsNotAFile(strPath, std::string())) return false;
    return m_pPlayLocalFileBase->FrameStartPlay(strPath, hWnd);
}

bool CPlayLocalFileImpl::SetPlayedTimeEx(std::uint64_t ullTimeMs) {
    if (m_pPlayLocalFileBase == nullptr) return NoPlayer<bool>(false);
    return m_pPlayLocalFileBase->SetPlayedTimeEx(static_cast<std::int64_t>(ullTimeMs), false, false, false);
}

VIDRA_PLAY_LOCAL_FILE_CATALOG(VIDRA_PLAY_LOCAL_FILE_FRONT_DEFINE)

}  // namespace VIDRA
