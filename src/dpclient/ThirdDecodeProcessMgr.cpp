#include "dpclient/ThirdDecodeProcessMgr.h"

#include "dpclient/PlayObjectTable.h"
#include "dpclient/SendMessageToDP.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

CThirdDecodeProcessMgr::CThirdDecodeProcessMgr() : CDecodeProcessBaseMgr(1) {
    LOG_INFO(std::string(), "CThirdDecodeProcessMgr().");
    CreateEndpoints();
}

CThirdDecodeProcessMgr::~CThirdDecodeProcessMgr() { LOG_INFO(std::string(), "~CThirdDecodeProcessMgr()."); }

void CThirdDecodeProcessMgr::Init(const std::string& path, version decode_version) { StartUp(path, decode_version); }

void CThirdDecodeProcessMgr::UnInit() { ShutDown(); }

void CThirdDecodeProcessMgr::GetDPStatus(DWORD& exitcode, bool& bNotLaunched) { WaitStatus(exitcode, &bNotLaunched); }

#define VIDRA_DPMGR_DEFINE_THIRD(slot, R, Name, Params, Call, Prefix, Args, Neutral)                                  \
    VIDRA_DPMGR_DEFINE_FORWARD(CThirdDecodeProcessMgr, "CThirdDecodeProcessMgr", R, Name, Params, Call, Prefix, Args, \
                               Neutral)
VIDRA_DPMGR_THIRD_FORWARDS(VIDRA_DPMGR_DEFINE_THIRD)
#undef VIDRA_DPMGR_DEFINE_THIRD

std::uint32_t CThirdDecodeProcessMgr::ApplyResource(CPlayStreamBase* pPlayBase, std::string strStreamPipeName,
                                                    std::string& pipe_name, int iHandle) {
    ORX_Guard guard(m_mutex);
    if (m_pSendMessageToDP == nullptr) {
        LOG_WARN_CODE(std::string(), 0x0E41000Au,
                      "[pPlayBase=%p,strStreamPipeName=%s,pipe_name=%s,iHandle=%d] "
                      "CThirdDecodeProcessMgr::ApplyResource is failed.m_pSendMessageToDP is NULL!",
                      static_cast<void*>(pPlayBase), strStreamPipeName.c_str(), pipe_name.c_str(), iHandle);
        return 0xFFFFFFFFu;
    }
    return ApplyStreamLocked(pPlayBase, strStreamPipeName, pipe_name, iHandle);
}

std::uint32_t CThirdDecodeProcessMgr::ApplyThirdFileResource(CPlayLocalFileBase* pPlayFile,
                                                             std::string strStreamPipeName, int iHandle) {
    ORX_Guard guard(m_mutex);
    if (m_pSendMessageToDP == nullptr) {
        LOG_WARN_CODE(std::string(), 0x0E41000Au,
                      "[pPlayFile=%p,strStreamPipeName=%s,iHandle=%d] "
                      "CThirdDecodeProcessMgr::ApplyThirdFileResource is failed.m_pSendMessageToDP is NULL!",
                      static_cast<void*>(pPlayFile), strStreamPipeName.c_str(), iHandle);
        return 0xFFFFFFFFu;
    }
    return ApplyFileLocked(pPlayFile, strStreamPipeName, iHandle);
}

bool CThirdDecodeProcessMgr::FreeResource(std::uint32_t idResource) { return FreeResource(idResource, nullptr); }

bool CThirdDecodeProcessMgr::FreeResource(std::uint32_t idResource, const CPlayStreamBase* pOwner) {
    ORX_Guard guard(m_mutex);
    if (m_pSendMessageToDP == nullptr) {
        LOG_WARN_CODE(std::string(), 0x0E41000Au,
                      "[idResource=%d] CThirdDecodeProcessMgr::FreeResource is failed.m_pSendMessageToDP is NULL!",
                      static_cast<int>(idResource));
        return false;
    }
    return FreeStreamLocked(idResource, pOwner);
}

bool CThirdDecodeProcessMgr::FreeThirdFileResource(std::uint32_t idResource) {
    return FreeThirdFileResource(idResource, nullptr);
}

bool CThirdDecodeProcessMgr::FreeThirdFileResource(std::uint32_t idResource, const CPlayLocalFileBase* pOwner) {
    ORX_Guard guard(m_mutex);
    if (m_pSendMessageToDP == nullptr) {
        LOG_WARN_CODE(
            std::string(), 0x0E41000Au,
            "[idResource=%u] CThirdDecodeProcessMgr::FreeThirdFileResource is failed.m_pSendMessageToDP is NULL!",
            idResource);
        return false;
    }
    return FreeFileLocked(idResource, pOwner);
}

void CThirdDecodeProcessMgr::ForgetPlayBase(const CPlayStreamBase* pPlayBase) {
    ORX_Guard guard(m_mutex);
    ForgetPlayBaseLocked(pPlayBase);
}

void CThirdDecodeProcessMgr::ForgetPlayFile(const CPlayLocalFileBase* pPlayFile) {
    ORX_Guard guard(m_mutex);
    ForgetPlayFileLocked(pPlayFile);
}

CPlayStreamBase* CThirdDecodeProcessMgr::GetPlayBaseByResource(std::uint32_t idResource) {
    return CPlayObjectTable::Of(Kind()).GetPlayBaseByResource(idResource);
}

// The record-file table has a lock of its own: a handler of the receiver that
// looks up a record-file player does not wait for a request in flight.
CPlayLocalFileBase* CThirdDecodeProcessMgr::GetPlayFileByResource(std::uint32_t idResource) {
    return CPlayObjectTable::Of(Kind()).GetPlayFileByResource(idResource);
}

}  // namespace VIDRA
