/*
 * Forwards the watchdog's blocking wait to WaitStatus, with a null second argument.
 */
#include "dpclient/OrvDecodeProcessMgr.h"

#include "olog/WriteLogLine.h"

namespace VIDRA {

void COrvDecodeProcessMgr::GetDPStatus(DWORD& exitcode) { WaitStatus(exitcode, nullptr); }

}  // namespace VIDRA
