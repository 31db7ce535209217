/*
 * Starts a decode process as a hidden child and, when the launcher object is destroyed, waits for
 * that child to exit or ends it. The constructor picks the executable by kind and version, builds
 * one command line carrying two pipe names and the client's process id, and runs it. The outcome
 * goes into the process record shared per kind: the new handle and id, or null and 0 on failure.
 * The destructor works on the same handle, so its wait concerns the process this object launched.
 */
#include "dpclient/AutoLaunch.h"

#include <cerrno>
#include <cstring>

#include "dpclient/DecodeProcessRecord.h"
#include "dpclient/DecodeProcessTimings.h"
#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "securec/Securec.h"
#include "vidra/ResultCodes.h"
#include "win/WinKernel.h"

namespace VIDRA {

const char* CAutoLaunch::ExecutablePart(int iKind, version decode_version) {
    // An empty result means the version has no executable, which happens only for kind 0 outside
    // VERSION_0, VERSION_1 and VERSION_4. The other kind falls back to the pd folder.
    const bool bPd = decode_version == VERSION_1;
    const bool bOwnFolder = decode_version == VERSION_0 || decode_version == VERSION_4;
    if (iKind == 0) {
        if (bPd) return "\\pd\\Mediahost.exe";
        return bOwnFolder ? "\\Mediahost.exe" : "";
    }
    return bOwnFolder ? "\\MediahostX.exe" : "\\pd\\MediahostX.exe";
}

bool CAutoLaunch::BuildCommandLine(int iKind, const std::string& path, version decode_version,
                                   const std::string& strSendPipeName, const std::string& strReceivePipeName,
                                   DWORD dwClientProcessId, std::string& strCommandLine) {
    // Cleared first, so both refusals leave it empty; the caller tells them apart by asking
    // ExecutablePart again.
    strCommandLine.clear();
    const char* szExe = ExecutablePart(iKind, decode_version);
    if (szExe[0] == '\0') return false;
    char szLine[kCommandLineBytes] = {};
    // Only the program path is quoted, so a pipe name containing a space would split into two
    // arguments. Path C:\app, VERSION_0, kind 0, pipes a and b and id 42 give
    // "C:\app\Mediahost.exe" a b 42.
    const int iLen = snprintf_s(szLine, sizeof(szLine), sizeof(szLine) - 1, "\"%s%s\" %s %s %u", path.c_str(), szExe,
                                strSendPipeName.c_str(), strReceivePipeName.c_str(), dwClientProcessId);
    // A line that does not fit is refused whole: cut short it could name
    // another program or other pipes.
    if (iLen < 0 || static_cast<std::size_t>(iLen) >= sizeof(szLine)) return false;
    strCommandLine.assign(szLine, static_cast<std::size_t>(iLen));
    return true;
}

CAutoLaunch::CAutoLaunch(int iKind, bool& bLaunched, const std::string& strSendPipeName,
                         const std::string& strReceivePipeName, const std::string& path, version decode_version,
                         HANDLE hCancel)
    : m_hCancel(hCancel) {
    CDecodeProcessRecord& record = CDecodeProcessRecord::Of(iKind);
    PROCESS_INFORMATION pi;
    ORX_ZeroMemory(&pi, sizeof(pi));
    STARTUPINFO si;
    ORX_ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;

    std::string strCommandLine;
    const bool bFits = BuildCommandLine(iKind, path, decode_version, strSendPipeName, strReceivePipeName,
                                        GetCurrentProcessId(), strCommandLine);
    LOG_INFO(std::string(), "[Path=%s] Init decodeprocess begin", strCommandLine.c_str());

    int iError = 0;
    bool bCreated = false;
    // A version without an executable leaves the line empty: the system
    // refuses that line and reports its own error number.
    if (bFits || ExecutablePart(iKind, decode_version)[0] == '\0') {
        // CreateProcess may write into its command line, hence a local array instead of c_str().
        char szLine[kCommandLineBytes] = {};
        strcpy_s(szLine, sizeof(szLine), strCommandLine.c_str());
        bCreated = CreateProcess(nullptr, szLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
        // Read at once, before logging or another system call can replace the error number.
        if (!bCreated) iError = static_cast<int>(GetLastError());
    } else {
        iError = E2BIG;  // a line too long is refused before anything runs
    }
    if (!bCreated) {
        // Written on failure only, so the caller must set it to true beforehand.
        bLaunched = false;
        LOG_WARN_CODE(std::string(), kLaunchFailed, "[error=%d] Init decodeprocess fail.", iError);
        record.SetProcess(nullptr, 0);
        return;
    }
    m_hProcess = pi.hProcess;
    record.SetProcess(pi.hProcess, pi.dwProcessId);
    // Closing the thread handle does not stop the child.
    if (pi.hThread != nullptr) CloseHandle(pi.hThread);
    if (iKind == 0) {
        LOG_INFO(std::string(), "Init ddecodeprocess success.dwProcessId:%d,cur_processId:%d,hProcess=%p",
                 static_cast<int>(pi.dwProcessId), static_cast<int>(GetCurrentProcessId()), pi.hProcess);
    } else {
        LOG_INFO(std::string(), "Init thirddecodeprocess success.dwProcessId:%d,cur_processId:%d",
                 static_cast<int>(pi.dwProcessId), static_cast<int>(GetCurrentProcessId()));
    }
}

CAutoLaunch::~CAutoLaunch() {
    if (m_bForgotten || m_hProcess == nullptr) return;
    const DWORD dwWait = CDecodeProcessTimings::uLauncherWaitMs.load();
    DWORD dwResult;
    if (m_hCancel != nullptr) {
        // The process comes first: if both handles are signalled, the lower index wins and the
        // exit counts as normal. A cancel returns WAIT_OBJECT_0 + 1 and leads to termination, as a
        // timeout does.
        HANDLE handles[2] = {m_hProcess, m_hCancel};
        dwResult = WaitForMultipleObjects(2, handles, FALSE, dwWait);
    } else {
        dwResult = WaitForSingleObject(m_hProcess, dwWait);
    }
    if (dwResult != WAIT_OBJECT_0) {
        // The process outlived its time (or shut-down is in a hurry): end it, so
        // that neither a shut-down nor a status wait can hang on it.
        LOG_INFO(std::string(), "[handle=%p]TerminateProcess start.", m_hProcess);
        TerminateProcess(m_hProcess, 0);
        // Termination is asynchronous, so this waits again, with the same limit: 2000 ms could
        // block for about 4000 ms in total.
        WaitForSingleObject(m_hProcess, dwWait);
        LOG_INFO(std::string(), "[handle=%p]TerminateProcess end.", m_hProcess);
    }
}

}  // namespace VIDRA
