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
    if (!m_pImpl->FrameStartSetPosPlay(strPath, hWnd)) return false;
    return m_pImpl->SetPlayedTimeEx(ullTimeMs);
}

void CPlayLocalFile::StopPlay() {
    if (!IsVidraInit()) return;
    m_pImpl->StopPlay();
}

DecoderCompany::Type CPlayLocalFile::GetDecoderCompany() const { return m_pImpl->GetDecoderCompany(); }

bool CPlayLocalFile::SetPlayedTimeEx(unsigned int uSeconds) {
    return m_pImpl->SetPlayedTimeEx(static_cast<std::uint64_t>(uSeconds) * 1000u);
}

// A failure without a code of its own still reads as a failure.
static int StatusOf(CPlayLocalFileImpl* pImpl, bool bDone) {
    if (bDone) return 0;
    const int iCode = pImpl->GetLastError();
    return iCode != 0 ? iCode : static_cast<int>(kPlayOperationFailed);
}

#define VIDRA_LOCAL_FACADE_BODY(name, ret, params, args, none, body, facade) \
    VIDRA_LOCAL_FACADE_BODY_##facade(name, ret, params, args)
#define VIDRA_LOCAL_FACADE_BODY_PASS(name, ret, params, args) \
    ret CPlayLocalFile::name params { return m_pImpl->name args; }
#define VIDRA_LOCAL_FACADE_BODY_CONST(name, ret, params, args) \
    ret CPlayLocalFile::name params const { return m_pImpl->name args; }
#define VIDRA_LOCAL_FACADE_BODY_STATUS(name, ret, params, args) \
    int CPlayLocalFile::name params { return StatusOf(m_pImpl, m_pImpl->name args); }
#define VIDRA_LOCAL_FACADE_BODY_HAND(name, ret, params, args)
VIDRA_PLAY_LOCAL_FILE_OPS(VIDRA_LOCAL_FACADE_BODY)
#undef VIDRA_LOCAL_FACADE_BODY_HAND
#undef VIDRA_LOCAL_FACADE_BODY_STATUS
#undef VIDRA_LOCAL_FACADE_BODY_CONST
#undef VIDRA_LOCAL_FACADE_BODY_PASS
#undef VIDRA_LOCAL_FACADE_BODY

}  // namespace VIDRA
