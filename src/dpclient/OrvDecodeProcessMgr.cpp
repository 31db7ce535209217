#include "dpclient/OrvDecodeProcessMgr.h"

#include "olog/WriteLogLine.h"

namespace VIDRA {

COrvDecodeProcessMgr::COrvDecodeProcessMgr() : CDecodeProcessOrvOnvifBaseMgr(0) {
    LOG_INFO(std::string(), "COrvDecodeProcessMgr().");
    CreateEndpoints();
}

COrvDecodeProcessMgr::~COrvDecodeProcessMgr() { LOG_INFO(std::string(), "~COrvDecodeProcessMgr()."); }

void COrvDecodeProcessMgr::Init(const std::string& path, version decode_version) { StartUp(path, decode_version); }

void COrvDecodeProcessMgr::UnInit() { ShutDown(); }

void COrvDecodeProcessMgr::GetDPStatus(DWORD& exitcode) { WaitStatus(exitcode, nullptr); }

}  // namespace VIDRA
