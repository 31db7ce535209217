// E2eSupport.h — what the end-to-end tests of the library's lifecycle share:
// a pipe folder and a peer control folder of this test process's own (set up
// before the first manager exists, since a manager serves its pipes from the
// moment it is created, and inherited by every decode process the library
// launches), short time bounds, and looks at the processes of the machine.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/LibraryPath.h"
#include "dpclient/DecodeProcessBaseMgr.h"
#include "dpclient/DecodeProcessRecord.h"
#include "dpclient/DecodeProcessTimings.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "support/MediahostDriver.h"
#include "support/PipeDir.h"
#include "support/WaitFor.h"
#include "vidra/VidraApi.h"

namespace vidratest {

class E2eEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_pPipes = new ScopedPipeDir();
        m_pPeer = new MediahostDriver();
        m_pPeer->ExportControlDir();
        ShortBounds();
    }
    void TearDown() override {
        delete m_pPeer;
        delete m_pPipes;
    }
    static void ShortBounds() {
        VIDRA::CDecodeProcessTimings::uInitPollMs = 5;
        VIDRA::CDecodeProcessTimings::uRestartCheckMs = 10;
        VIDRA::CDecodeProcessTimings::uRestartSettleMs = 10;
        VIDRA::CDecodeProcessTimings::uLauncherWaitMs = 5000;
        VIDRA::CDecodeProcessTimings::uConnectTimeoutMs = 5000;
    }
    static MediahostDriver& Peer() { return *m_pPeer; }

private:
    static ScopedPipeDir* m_pPipes;
    static MediahostDriver* m_pPeer;
};

inline ScopedPipeDir* E2eEnvironment::m_pPipes = nullptr;
inline MediahostDriver* E2eEnvironment::m_pPeer = nullptr;

inline MediahostDriver& Peer() { return E2eEnvironment::Peer(); }

// The arguments a running process was started with; empty when it is gone.
inline std::vector<std::string> CommandLineOf(long lPid) {
    std::ifstream in("/proc/" + std::to_string(lPid) + "/cmdline", std::ios::binary);
    std::vector<std::string> vecArgs;
    std::string strArg;
    while (std::getline(in, strArg, '\0')) vecArgs.push_back(strArg);
    return vecArgs;
}

// State letter and parent of a process from /proc/<pid>/stat; false when gone.
inline bool StatOf(long lPid, char& cState, long& lParent) {
    std::ifstream in("/proc/" + std::to_string(lPid) + "/stat");
    std::string strStat;
    if (!std::getline(in, strStat)) return false;
    std::size_t uClose = strStat.rfind(')');
    if (uClose == std::string::npos) return false;
    std::istringstream rest(strStat.substr(uClose + 2));
    rest >> cState >> lParent;
    return true;
}

// Running (not a zombie).
inline bool IsAlive(long lPid) {
    char cState = 0;
    long lParent = 0;
    return lPid > 0 && StatOf(lPid, cState, lParent) && cState != 'Z' && cState != 'X';
}

inline std::vector<long> AllPids() {
    std::vector<long> vecPids;
    if (DIR* d = ::opendir("/proc")) {
        while (dirent* e = ::readdir(d)) {
            char* pEnd = nullptr;
            long lPid = std::strtol(e->d_name, &pEnd, 10);
            if (pEnd != e->d_name && *pEnd == '\0') vecPids.push_back(lPid);
        }
        ::closedir(d);
    }
    return vecPids;
}

// Live processes started with this pipe name as their first argument.
inline int CountLiveWithPipe(const std::string& strPipeName) {
    int iCount = 0;
    for (long lPid : AllPids()) {
        std::vector<std::string> vecArgs = CommandLineOf(lPid);
        if (vecArgs.size() >= 2 && vecArgs[1] == strPipeName && IsAlive(lPid)) ++iCount;
    }
    return iCount;
}

// Children of this process that have ended and were not reaped.
inline int CountZombieChildren() {
    int iCount = 0;
    for (long lPid : AllPids()) {
        char cState = 0;
        long lParent = 0;
        if (StatOf(lPid, cState, lParent) && lParent == static_cast<long>(::getpid()) && cState == 'Z') ++iCount;
    }
    return iCount;
}

inline std::string OrvSendPipe() { return "\\\\.\\pipe\\orv.CTOD." + std::to_string(::getpid()); }
inline std::string OrvReceivePipe() { return "\\\\.\\pipe\\orv.DTOC." + std::to_string(::getpid()); }
inline std::string ThirdSendPipe() { return "\\\\.\\pipe\\Third.CTOD." + std::to_string(::getpid()); }
inline std::string ThirdReceivePipe() { return "\\\\.\\pipe\\Third.DTOC." + std::to_string(::getpid()); }

// The build's output folder, where the library and the simulated decode
// processes lie.
inline std::string BinDir() {
    const char* szBin = std::getenv("VIDRA_BIN_DIR");
    return szBin != nullptr ? szBin : Base::GetLibraryPath("Vidra.dll", 0);
}

// The manager's decode process is fully joined: both pipes are connected and
// its launch is recorded. The receive pipe alone (IsConnected) is not enough:
// it may connect before the send pipe and before the launch step has recorded
// the process.
inline bool Joined(VIDRA::CDecodeProcessBaseMgr& mgr) {
    return mgr.IsConnected() && mgr.IsSendPipeConnected() &&
           VIDRA::CDecodeProcessRecord::Of(mgr.Kind()).ProcessId() != 0;
}

// VidraInit with version 0, and both decode processes joined.
inline bool InitBothJoined() {
    return VIDRA::VidraInit(VIDRA::VERSION_0) && WaitFor([] {
               return Joined(VIDRA::COrvDecodeProcessMgr::Instance()) &&
                      Joined(VIDRA::CThirdDecodeProcessMgr::Instance());
           });
}

}  // namespace vidratest
