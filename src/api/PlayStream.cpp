// The exported stream class: a facade over CPlayStreamImpl. It adds the
// int-status results, the refused Stop of a stopped library and nothing else.
#include "vidra/PlayStream.h"

#include "api/VidraState.h"
#include "base/Error.h"
#include "olog/WriteLogLine.h"
#include "fronts/PlayStreamImpl.h"

namespace VIDRA {

namespace {

// The int status of a failed call: the stored code, or kPlayOperationFailed
// when the call left none (a failure must not read as success).
int FailedStatus(int iLastError) {
    return iLastError != 0 ? iLastError : static_cast<int>(kPlayOperationFailed);
}

}  // namespace

CPlayStream::CPlayStream(CPlayStateCallBack* pCallBack, bool bDecode)
    : m_pImpl(new CPlayStreamImpl(pCallBack, bDecode)) {}

CPlayStream::~CPlayStream() {
    delete m_pImpl;
    m_pImpl = nullptr;
}

int CPlayStream::GetLastError() { return m_pImpl->GetLastError(); }

bool CPlayStream::StartPlayStream(const PlayStreamParam& param) { return m_pImpl->StartPlayStream(param); }

void CPlayStream::Stop() {
    if (!IsVidraInit()) {
        LOG_INFO(std::string(), "Stop fail. Vidra Already Uninit!");
        return;
    }
    m_pImpl->Stop();
}

bool CPlayStream::DecodeFrameI() { return m_pImpl->SetDecodeFrameType(1); }

int CPlayStream::stGeneralInterface(int iType, int iParm1, int iParm2) {
    return CPlayStreamImpl::stGeneralInterface(iType, iParm1, iParm2) ? 0 : -1;
}

int CPlayStream::SetShowPrivateDataOnCapture(int iType, bool bShow) {
    if (m_pImpl->SetShowPrivateDataOnCapture(iType, bShow)) return 0;
    const int iCode = m_pImpl->GetLastError();
    LOG_INFO_CODE(std::string(), iCode, "[iType=%d,bShow=%d] SetShowPrivateDataOnCapture error!", iType, bShow);
    return FailedStatus(iCode);
}

int CPlayStream::SetRotate(int iRegionNum, int iAngle) {
    if (m_pImpl->SetRotate(iRegionNum, iAngle)) return 0;
    const int iCode = m_pImpl->GetLastError();
    LOG_WARN_CODE(std::string(), iCode, "SetRotate error!");
    return FailedStatus(iCode);
}

int CPlayStream::SetIVSDataCallBack(const char* szDllPath, bool bOpen) {
    if (m_pImpl->SetIVSDataCallBack(szDllPath, bOpen)) return 0;
    const int iCode = m_pImpl->GetLastError();
    LOG_WARN_CODE(std::string(), iCode, "SetIVSDataCallBack error!");
    return FailedStatus(iCode);
}

int CPlayStream::Tptm_Interface(const char* szIn, int iInLen, std::string& strOut, int& iOutLen) {
    if (m_pImpl->Tptm_Interface(szIn, iInLen, strOut, iOutLen)) return 0;
    const int iCode = m_pImpl->GetLastError();
    if (iCode != 0) LOG_WARN_CODE(std::string(), iCode, "Tptm_Interface error!");
    return FailedStatus(iCode);
}

// The pass-throughs, made from the catalogue.
VIDRA_PLAY_STREAM_CATALOG(VIDRA_PLAY_STREAM_FACADE_DEFINE)

}  // namespace VIDRA
