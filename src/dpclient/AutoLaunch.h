// AutoLaunch.h — launches one decode process and, when it is deleted, waits
// for that process to end.
//
// The constructor builds the command line of the kind and version
// ("\"<path>\Mediahost.exe\" <send pipe> <receive pipe> <client pid>"),
// creates the process with a hidden window and records handle and id in the
// kind's CDecodeProcessRecord; the launch flag tells whether it worked. A
// command line that does not fit the launcher's 1024-byte buffer is refused
// (nothing is started) instead of being cut, since a cut line could name
// another program.
//
// The destructor waits for the process to end, at most
// CDecodeProcessTimings::uLauncherWaitMs or until the cancel event is set, and
// then ends a process that is still running, so that no decode process that
// ignores "exit" outlives its launcher. Forget() makes the destructor skip all
// that (a launcher replaced by a newer one).
//
// Threads: a launcher is created on a manager's launch thread and deleted under
// its record's launcher lock; it is not shared otherwise.
#pragma once

#include <string>

#include "vidra/PlayRecords.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

class CDecodeProcessRecord;

class CAutoLaunch {
public:
    static constexpr std::size_t kCommandLineBytes = 1024;

    // iKind 0: own-device (Mediahost.exe), 1: other-vendor (MediahostX.exe).
    // hCancel (may be null) cuts the destructor's wait short.
    CAutoLaunch(int iKind, bool& bLaunched, const std::string& strSendPipeName,
                const std::string& strReceivePipeName, const std::string& path, version decode_version,
                HANDLE hCancel);
    ~CAutoLaunch();
    CAutoLaunch(const CAutoLaunch&) = delete;
    CAutoLaunch& operator=(const CAutoLaunch&) = delete;

    void Forget() { m_bForgotten = true; }

    // The executable part for the kind and version ("\Mediahost.exe",
    // "\pd\MediahostX.exe"), empty when the kind launches nothing for it.
    static const char* ExecutablePart(int iKind, version decode_version);
    // The whole command line; false (and an empty line) when the kind launches
    // nothing for the version or the line would not fit the buffer.
    static bool BuildCommandLine(int iKind, const std::string& path, version decode_version,
                                 const std::string& strSendPipeName, const std::string& strReceivePipeName,
                                 DWORD dwClientProcessId, std::string& strCommandLine);

private:
    HANDLE m_hProcess = nullptr;
    HANDLE m_hCancel;
    bool m_bForgotten = false;
};

}  // namespace VIDRA
