// OrvDecodeProcessMgr.h — the manager of the own-device decode process
// (Mediahost.exe), a process-wide singleton created on first use.
//
// Its pipes are "\\.\pipe\orv.CTOD.<pid>" (client to decode process) and
// "\\.\pipe\orv.DTOC.<pid>" (decode process to client), <pid> the client's
// process id in decimal. Init starts the decode process and its connections
// and returns at once; UnInit shuts both down and returns when done;
// GetDPStatus is the watchdog's blocking wait. See CDecodeProcessBaseMgr for
// the threads, locks and what happens after UnInit.
#pragma once

#include "base/Singleton.h"
#include "dpclient/DecodeProcessOrvOnvifBaseMgr.h"

namespace VIDRA {

class COrvDecodeProcessMgr : public Base::CSingleton<COrvDecodeProcessMgr>, public CDecodeProcessOrvOnvifBaseMgr {
    friend class Base::CSingleton<COrvDecodeProcessMgr>;

public:
    // Blocks until the decode process has ended or a message pipe broke (the
    // process is then ended); returns at once without a sender or receiver or
    // without a process to watch. exitcode is written only after a wait.
    void GetDPStatus(DWORD& exitcode);

private:
    COrvDecodeProcessMgr() : CDecodeProcessOrvOnvifBaseMgr(0) {}
    ~COrvDecodeProcessMgr() override = default;
};

}  // namespace VIDRA
