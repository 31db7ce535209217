// DecodeProcessProxyCommon.h — CDecodeProcessProxyCommon, the adapted
// forwarders that the two decode-process proxies share, written once over the
// manager type (COrvDecodeProcessMgr or CThirdDecodeProcessMgr).
//
// Sound goes to the manager's ControlSound (0 open, 1 close, 2 set volume,
// 3 get volume); a display region without a rectangle is the whole picture
// (0, 0, 1, 1); Stop drops the manager's result. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "vidra/PlayRecords.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

class CPlayStreamBase;

template <typename TMgr>
class CDecodeProcessProxyCommon {
public:
    bool OpenSound(UINT idResource, bool bShare) const {
        UINT uScratch = 0;
        return TMgr::Instance().ControlSound(idResource, 0, 0, uScratch, bShare);
    }
    bool CloseSound(UINT idResource, bool bShare) const {
        UINT uScratch = 0;
        return TMgr::Instance().ControlSound(idResource, 1, 0, uScratch, bShare);
    }
    bool SetVolume(UINT idResource, std::uint16_t uVolume) const {
        UINT uScratch = 0;
        return TMgr::Instance().ControlSound(idResource, 2, uVolume, uScratch, 1);
    }
    // The volume the decode process reported, 0xFFFFFFFF when it did not.
    UINT GetVolume(UINT idResource) const {
        UINT uVolume = 0;
        return TMgr::Instance().ControlSound(idResource, 3, 0, uVolume, 1) ? uVolume : 0xFFFFFFFFu;
    }
    bool SetDisplayRegion(UINT idResource, UINT uRegionNum, const RECT* pRect, HWND hWnd, bool bEnable) const {
        DisplayRegionPer stRegion;
        if (pRect != nullptr) {
            stRegion.fLeftPer = static_cast<float>(pRect->left);
            stRegion.fTopPer = static_cast<float>(pRect->top);
            stRegion.fRightPer = static_cast<float>(pRect->right);
            stRegion.fBottomPer = static_cast<float>(pRect->bottom);
        }
        return TMgr::Instance().SetDisplayRegion(idResource, uRegionNum, stRegion, hWnd, bEnable);
    }
    void Stop(UINT idResource) const { TMgr::Instance().Stop(idResource); }
    // The granted idResource, or 0xFFFFFFFF; the player enters the manager's
    // table, and uGeneration receives the decode-process generation of the grant.
    UINT ApplyResource(CPlayStreamBase* pPlayer, const std::string& strStreamPipeName, std::string& strPipeName,
                       int iHandle, std::uint32_t& uGeneration) const {
        return TMgr::Instance().ApplyResource(pPlayer, strStreamPipeName, strPipeName, iHandle, &uGeneration);
    }
    // The generation of the decode process that requests reach now.
    std::uint32_t Generation() const { return TMgr::Instance().Generation(); }
    // Frees only the player's own entry of the id.
    bool FreeResource(UINT idResource, const CPlayStreamBase* pOwner) const {
        return TMgr::Instance().FreeResource(idResource, pOwner);
    }
    // Removes every table entry that still names the player (it is going away).
    void ForgetPlayBase(const CPlayStreamBase* pPlayer) const { TMgr::Instance().ForgetPlayBase(pPlayer); }
    // Why no resource can be had now (CDecodeProcessBaseMgr::StartRefusal).
    std::uint32_t StartRefusal() const { return TMgr::Instance().StartRefusal(); }
};

}  // namespace VIDRA
