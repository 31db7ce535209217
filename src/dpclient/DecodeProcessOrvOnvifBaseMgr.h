// DecodeProcessOrvOnvifBaseMgr.h — the own-device decode-process manager's
// operations: the stream play-object table with its resource requests and
// lookups, and the requests that only own-device players send (IVS data,
// synchronised play, supplementary time zone, stream start time, fish-eye).
//
// The operations follow the forwarding pattern of CDecodeProcessBaseMgr. The
// lookups send nothing and take only the table's own reader/writer lock, so
// the receiver and a sender's failure notice can use them while a request
// holds the manager mutex. The own-device process plays no record files:
// GetPlayFileByResource always gives null.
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

    // The new idResource (the player is entered under it, replacing an entry the
    // id already has), or 0xFFFFFFFF.
    std::uint32_t ApplyResource(CPlayStreamBase* pPlayBase, std::string strStreamPipeName, std::string& pipe_name,
                                int iHandle);
    // True when the decode process freed the resource; the entry then leaves
    // the table. With pOwner only the owner's own entry is touched, and a
    // resource of an earlier decode process leaves the table without a request.
    bool FreeResource(std::uint32_t idResource);
    bool FreeResource(std::uint32_t idResource, const CPlayStreamBase* pOwner);
    // Removes every entry of a player that goes away without freeing.
    void ForgetPlayBase(const CPlayStreamBase* pPlayBase);

    CPlayStreamBase* GetPlayBaseByResource(std::uint32_t idResource);
    CPlayLocalFileBase* GetPlayFileByResource(std::uint32_t idResource);

    VIDRA_DPMGR_ORVONVIF_FORWARDS(VIDRA_DPMGR_DECLARE)
};

}  // namespace VIDRA
