// ThirdDecodeProcessMgr.h — the manager of the other-vendor decode process
// (MediahostX.exe), a process-wide singleton created on first use.
//
// Its pipes are "\\.\pipe\Third.CTOD.<pid>" and "\\.\pipe\Third.DTOC.<pid>".
// Besides the common operations it serves the other-vendor players: a stream
// table and a record-file table (each with its own reader/writer lock, so that
// the receiver's lookups never wait behind a request that holds the manager
// mutex), the record-file resource requests and the record-file controls.
// GetDPStatus also reports, at the first status check after the manager was
// created, that no decode process had been launched.
//
// Threads, locks and lifetime: as CDecodeProcessBaseMgr.
#pragma once

#include "base/Singleton.h"
#include "dpclient/DecodeProcessBaseMgr.h"

namespace VIDRA {

class CThirdDecodeProcessMgr : public Base::CSingleton<CThirdDecodeProcessMgr>, public CDecodeProcessBaseMgr {
    friend class Base::CSingleton<CThirdDecodeProcessMgr>;

public:
    ~CThirdDecodeProcessMgr() override;

    void Init(const std::string& path, version decode_version) override;
    void UnInit() override;

    // As COrvDecodeProcessMgr::GetDPStatus; when there is no launched process
    // at the first status check after construction, sets bNotLaunched.
    void GetDPStatus(DWORD& exitcode, bool& bNotLaunched);

    std::uint32_t ApplyResource(CPlayStreamBase* pPlayBase, std::string strStreamPipeName, std::string& pipe_name,
                                int iHandle);
    std::uint32_t ApplyThirdFileResource(CPlayLocalFileBase* pPlayFile, std::string strStreamPipeName, int iHandle);
    // See CDecodeProcessOrvOnvifBaseMgr::FreeResource for pOwner.
    bool FreeResource(std::uint32_t idResource);
    bool FreeResource(std::uint32_t idResource, const CPlayStreamBase* pOwner);
    bool FreeThirdFileResource(std::uint32_t idResource);
    bool FreeThirdFileResource(std::uint32_t idResource, const CPlayLocalFileBase* pOwner);
    void ForgetPlayBase(const CPlayStreamBase* pPlayBase);
    void ForgetPlayFile(const CPlayLocalFileBase* pPlayFile);

    CPlayStreamBase* GetPlayBaseByResource(std::uint32_t idResource);
    CPlayLocalFileBase* GetPlayFileByResource(std::uint32_t idResource);

    VIDRA_DPMGR_THIRD_FORWARDS(VIDRA_DPMGR_DECLARE)

private:
    CThirdDecodeProcessMgr();
};

}  // namespace VIDRA
