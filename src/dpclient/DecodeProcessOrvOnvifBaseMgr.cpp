#include "dpclient/DecodeProcessOrvOnvifBaseMgr.h"

#include "dpclient/PlayObjectTable.h"
#include "dpclient/SendMessageToDP.h"

namespace VIDRA {

#define VIDRA_DPMGR_DEFINE_ORVONVIF(slot, R, Name, Params, Call, Prefix, Args, Neutral)                               \
    VIDRA_DPMGR_DEFINE_FORWARD(CDecodeProcessOrvOnvifBaseMgr, "CDecodeProcessBaseMgr", R, Name, Params, Call, Prefix, \
                               Args, Neutral)
VIDRA_DPMGR_ORVONVIF_FORWARDS(VIDRA_DPMGR_DEFINE_ORVONVIF)
#undef VIDRA_DPMGR_DEFINE_ORVONVIF

std::uint32_t CDecodeProcessOrvOnvifBaseMgr::ApplyResource(CPlayStreamBase* pPlayBase, std::string strStreamPipeName,
                                                           std::string& pipe_name, int iHandle) {
    ORX_Guard guard(m_mutex);
    if (m_pSendMessageToDP == nullptr) {
        LOG_WARN_CODE(std::string(), kNoSender,
                      "[pPlayBase=%p,strStreamPipeName=%s,pipe_name=%s,iHandle=%d] "
                      "CDecodeProcessBaseMgr::ApplyResource is failed.m_pSendMessageToDP is NULL!",
                      static_cast<void*>(pPlayBase), strStreamPipeName.c_str(), pipe_name.c_str(), iHandle);
        return 0xFFFFFFFFu;
    }
    return ApplyStreamLocked(pPlayBase, strStreamPipeName, pipe_name, iHandle);
}

bool CDecodeProcessOrvOnvifBaseMgr::FreeResource(std::uint32_t idResource) { return FreeResource(idResource, nullptr); }

bool CDecodeProcessOrvOnvifBaseMgr::FreeResource(std::uint32_t idResource, const CPlayStreamBase* pOwner) {
    ORX_Guard guard(m_mutex);
    if (m_pSendMessageToDP == nullptr) {
        LOG_WARN_CODE(std::string(), kNoSender,
                      "[idResource=%u] CDecodeProcessBaseMgr::FreeResource is failed.m_pSendMessageToDP is NULL!",
                      idResource);
        return false;
    }
    return FreeStreamLocked(idResource, pOwner);
}

void CDecodeProcessOrvOnvifBaseMgr::ForgetPlayBase(const CPlayStreamBase* pPlayBase) {
    ORX_Guard guard(m_mutex);
    ForgetPlayBaseLocked(pPlayBase);
}

CPlayStreamBase* CDecodeProcessOrvOnvifBaseMgr::GetPlayBaseByResource(std::uint32_t idResource) {
    return CPlayObjectTable::Of(Kind()).GetPlayBaseByResource(idResource);
}

CPlayLocalFileBase* CDecodeProcessOrvOnvifBaseMgr::GetPlayFileByResource(std::uint32_t /*idResource*/) {
    return nullptr;
}

}  // namespace VIDRA
