#include "dpclient/OrvDecodeProcessMgr.h"

namespace VIDRA {

void COrvDecodeProcessMgr::GetDPStatus(DWORD& exitcode) { WaitStatus(exitcode, nullptr); }

}  // namespace VIDRA
