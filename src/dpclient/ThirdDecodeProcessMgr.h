// ThirdDecodeProcessMgr.h — the manager of the other-vendor decode process
// (MediahostX.exe), a process-wide singleton created on first use.
//
// Its pipes are "\\.\pipe\Third.CTOD.<pid>" and "\\.\pipe\Third.DTOC.<pid>".
// Besides the common operations it serves the other-vendor players: the
// record-file resources (kept, like the stream ones, by CDecodeProcessBaseMgr
// in the kind's tables, each with its own reader/writer lock, so that the
// receiver's lookups never wait behind a request that holds the manager mutex)
// and the record-file controls.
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
    // As COrvDecodeProcessMgr::GetDPStatus; when there is no launched process
    // at the first status check after construction, sets bNotLaunched.
    void GetDPStatus(DWORD& exitcode, bool& bNotLaunched);

    // The record-file resources (CDecodeProcessBaseMgr serves them).
    using CDecodeProcessBaseMgr::ApplyThirdFileResource;
    using CDecodeProcessBaseMgr::ForgetPlayFile;
    using CDecodeProcessBaseMgr::FreeThirdFileResource;

    VIDRA_DPMGR_THIRD_FORWARDS(VIDRA_DPMGR_DECLARE)

private:
    CThirdDecodeProcessMgr() : CDecodeProcessBaseMgr(1) {}
    ~CThirdDecodeProcessMgr() override = default;
};

}  // namespace VIDRA
