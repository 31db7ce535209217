/*
 * Turns each call into one on the shared COrvDecodeProcessMgr instance and returns the manager's
 * result unchanged.
 */
#include "dpplayers/DecodeProcessProxy.h"

#include "dpplayers/StartPlayFields.h"

namespace VIDRA {

namespace {

COrvDecodeProcessMgr& Mgr() { return COrvDecodeProcessMgr::Instance(); }

}  // namespace

bool CDecodeProcessProxy::AddToSyncGroup(UINT idResource, UINT uGroup) const {
    // The flag true means join; a uGroup above 0x7FFFFFFF reaches the manager as a negative int.
    return Mgr().SyncControl(idResource, true, static_cast<int>(uGroup));
}

bool CDecodeProcessProxy::QuitSyncGroup(UINT idResource) const {
    // Leaving uses the same call with false; 0xFFFFFFFF becomes -1, filling the group argument
    // since the caller names no group.
    return Mgr().SyncControl(idResource, false, static_cast<int>(0xFFFFFFFFu));
}

bool CDecodeProcessProxy::FishEyeEnable(UINT idResource) const { return Mgr().FishEyeEnable(idResource, true); }

bool CDecodeProcessProxy::FishEyeDisable(UINT idResource) const { return Mgr().FishEyeEnable(idResource, false); }

bool CDecodeProcessProxy::FishEyeCapture(UINT idResource, UINT uSubPort, UINT uType,
                                         const std::string& strUtf8Path) const {
    // The local code page is UTF-8 here, so the path goes on as it is.
    return Mgr().FishEyeCapture(idResource, uSubPort, uType, strUtf8Path.c_str());
}

bool CDecodeProcessProxy::StartPlay(UINT idResource, const ORVStreamPlayParam& record,
                                    std::int32_t iStreamType) const {
    // The stream type is merged with the record into one temporary, which lives only until the
    // manager's StartPlay returns.
    return Mgr().StartPlay(idResource, StartPlayParamOf(record, iStreamType));
}

bool CDecodeProcessProxy::stGeneralInterface(int iType, int iParm1, int iParm2) const {
    return Mgr().stGeneralInterface(iType, iParm1, iParm2);
}

}  // namespace VIDRA
