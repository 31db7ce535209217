/*
 * Forwards the exported local-file calls to a CPlayLocalFileImpl, which the constructor allocates
 * and the destructor deletes. The methods written out here add only small steps: a time
 * conversion, a start followed by a seek, and a check that the library is initialised. After a
 * false result, GetLastError reads the implementation's stored code.
 */
#include "vidra/PlayLocalFile.h"

#include "api/VidraState.h"
#include "fronts/PlayLocalFileImpl.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

CPlayLocalFile::CPlayLocalFile(CLocalFilePlayStateCallBack* pCallBack) : m_pImpl(new CPlayLocalFileImpl(pCallBack)) {}

CPlayLocalFile::~CPlayLocalFile() {
    delete m_pImpl;
    m_pImpl = nullptr;
}

int CPlayLocalFile::GetLastError() { return m_pImpl->GetLastError(); }

bool CPlayLocalFile::StartPlayFile(const std::string& strPath, HWND hWnd, bool bEndWhenOutside,
                                   std::int64_t llStartTime, std::string strKey, LOGINFO stLogInfo,
                                   std::string strKeyType, int iFixTime, bool bStartWhenOutside, int iUnused,
                                   int iDisplayEngine, int iReserved1, int iReserved2, int iKind) {
    return m_pImpl->StartPlayFile(strPath, hWnd, bEndWhenOutside, llStartTime, strKey, stLogInfo, strKeyType, iFixTime,
                                  bStartWhenOutside, iUnused, iDisplayEngine, iReserved1, iReserved2, iKind);
}

bool CPlayLocalFile::FramePrepareSetPosPlay(const std::string& strPath, LOGINFO stLogInfo, int iMode) {
    return m_pImpl->FramePrepareSetPosPlay(strPath, stLogInfo, iMode);
}

bool CPlayLocalFile::FrameStartSetPosPlay(const std::string& strPath, std::uint64_t ullTimeMs, HWND hWnd) {
    // The position is set only once the start has succeeded, so a false result can come from
    // either step; GetLastError is the way to learn more.
    if (!m_pImpl->FrameStartSetPosPlay(strPath, hWnd)) return false;
    return m_pImpl->SetPlayedTimeEx(ullTimeMs);
}

void CPlayLocalFile::StopPlay() {
    // Once the library is stopped, this call returns without touching the implementation.
    if (!IsVidraInit()) return;
    m_pImpl->StopPlay();
}

DecoderCompany::Type CPlayLocalFile::GetDecoderCompany() const { return m_pImpl->GetDecoderCompany(); }

bool CPlayLocalFile::SetPlayedTimeEx(unsigned int uSeconds) {
    // Widened before multiplying: 5,000,000 seconds make 5,000,000,000 ms, which no longer fits in
    // 32 bits.
    return m_pImpl->SetPlayedTimeEx(static_cast<std::uint64_t>(uSeconds) * 1000u);
}

namespace {

// The int status of a failed call: the stored code, or kPlayOperationFailed
// when the call left none (a failure must not read as success).
int FailedStatus(int iLastError) {
    return iLastError != 0 ? iLastError : static_cast<int>(kPlayOperationFailed);
}

}  // namespace

VIDRA_PLAY_LOCAL_FILE_CATALOG(VIDRA_PLAY_LOCAL_FILE_FACADE_DEFINE)

}  // namespace VIDRA
