/*
 * Withdraws a record-file player's queued callbacks at destruction and stores its log identity.
 */
#include "core/PlayLocalFileBase.h"

#include "core/CallBackManager.h"

namespace VIDRA {

VIDRA_CHECK_SLOT_CATALOGUE(VIDRA_PLAY_LOCAL_FILE_CATALOG, 63)

CPlayLocalFileBase::CPlayLocalFileBase(CLocalFilePlayStateCallBack* pCallBack)
    : m_pLocalFilePlayStateCallBack(pCallBack) {}

CPlayLocalFileBase::~CPlayLocalFileBase() {
    // Comes first because a delivery still running may read the callback pointer cleared below.
    CCallBackManager::Instance().RemoveFileCallBackMessage(this);
    m_hPlayWnd = nullptr;
    m_pLocalFilePlayStateCallBack = nullptr;
}

void CPlayLocalFileBase::SetLogInfo(const std::string& strTrace, std::int32_t iCallerHandle) {
    // A plain string written without a lock, so set it before other threads read it.
    m_strLogPrefix = strTrace;
    iHandle = iCallerHandle;
}

}  // namespace VIDRA
