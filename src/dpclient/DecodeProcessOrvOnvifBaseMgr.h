// DecodeProcessOrvOnvifBaseMgr.h — the own-device decode-process manager's
// operations: the requests that only own-device players send (IVS data,
// synchronised play, supplementary time zone, stream start time, fish-eye).
//
// The operations follow the forwarding pattern of CDecodeProcessBaseMgr, which
// also serves the stream resources and the lookups. The own-device process
// plays no record files: GetPlayFileByResource always gives null.
//
// Threads and lifetime: as CDecodeProcessBaseMgr. A pointer handed out by a
// lookup is valid while its player keeps its entry; a player leaves the table
// through FreeResource or, when it goes away without freeing, ForgetPlayBase.
#pragma once

#include "dpclient/DecodeProcessBaseMgr.h"

namespace VIDRA {

class CDecodeProcessOrvOnvifBaseMgr : public CDecodeProcessBaseMgr {
public:
    explicit CDecodeProcessOrvOnvifBaseMgr(int iKind) : CDecodeProcessBaseMgr(iKind) {}
    ~CDecodeProcessOrvOnvifBaseMgr() override = default;

    VIDRA_DPMGR_ORVONVIF_FORWARDS(VIDRA_DPMGR_DECLARE)
};

}  // namespace VIDRA
