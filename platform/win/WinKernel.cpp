/*
 * Implements the event, process and wait calls over the handle table, with poll as the blocking
 * step. Creating calls build an object and publish it through NewHandle; the others look the
 * handle up and hold a shared reference while they work, so a concurrent CloseHandle can't destroy
 * the object under them. Waits sleep on the objects' descriptors, but TryAcquire alone decides
 * whether a wait is satisfied. The last error is kept per thread and a success doesn't clear it,
 * so it has meaning only right after a failed call.
 */
#include "win/WinKernel.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "win/NativePath.h"
#include "win/CommandLine.h"
#include "win/EventObject.h"
#include "win/ProcessObject.h"

namespace {

thread_local DWORD tl_dwLastError = 0;
std::atomic<int> g_iBlockedWaits{0};

// A handle of the wrong kind, such as an event passed to TerminateProcess, fails the cast and is
// reported just like a closed one.
template <class T>
std::shared_ptr<T> LookupAs(HANDLE h) {
    auto p = std::dynamic_pointer_cast<T>(Win::CKernelObject::Lookup(h));
    if (!p) SetLastError(ERROR_INVALID_HANDLE);
    return p;
}

// Splits a block of zero-terminated strings. For "A=1\0BC=2\0\0" the pointer moves 4 characters,
// then 5, and stops at the empty string. Without that final empty string the loop would read past
// the block.
std::vector<std::string> EnvironmentBlock(const char* pBlock) {
    std::vector<std::string> env;
    while (*pBlock != '\0') {
        env.emplace_back(pBlock);
        pBlock += env.back().size() + 1;
    }
    return env;
}

}  // namespace

DWORD GetLastError() { return tl_dwLastError; }
void SetLastError(DWORD dwErrCode) { tl_dwLastError = dwErrCode; }

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR) {
    auto event = std::make_shared<Win::CEventObject>(bManualReset != FALSE, bInitialState != FALSE);
    if (!event->IsValid()) {
        SetLastError(static_cast<DWORD>(errno));
        return nullptr;
    }
    return Win::CKernelObject::NewHandle(std::move(event));
}

BOOL SetEvent(HANDLE hEvent) {
    auto event = LookupAs<Win::CEventObject>(hEvent);
    return event && event->Set() ? TRUE : FALSE;
}

BOOL ResetEvent(HANDLE hEvent) {
    auto event = LookupAs<Win::CEventObject>(hEvent);
    return event && event->Reset() ? TRUE : FALSE;
}

BOOL CreateProcess(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                   BOOL, DWORD, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFO,
                   LPPROCESS_INFORMATION lpProcessInformation) {
    // Cleared before any check, so a failed call leaves null handles and zero ids rather than old
    // values.
    if (lpProcessInformation != nullptr) std::memset(lpProcessInformation, 0, sizeof *lpProcessInformation);
    std::vector<std::string> args = Win::SplitCommandLine(lpCommandLine != nullptr ? lpCommandLine : "");
    // An application name wins over the command line, whose first word then serves only as a
    // placeholder for argument zero.
    std::string program = lpApplicationName != nullptr ? lpApplicationName : (args.empty() ? "" : args[0]);
    if (program.empty() || lpProcessInformation == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    program = Win::ToNativePath(program);
    if (args.empty()) args.push_back(program);
    // Argument zero becomes the native program path. With no application name, the command line
    // "bin\tool -x" runs bin/tool with the arguments "bin/tool" and "-x".
    args[0] = program;
    std::vector<std::string> env;
    if (lpEnvironment != nullptr) env = EnvironmentBlock(static_cast<const char*>(lpEnvironment));
    int error = 0;
    auto process = Win::CProcessObject::Spawn(program, args, lpEnvironment != nullptr ? &env : nullptr,
                                              lpCurrentDirectory != nullptr ? Win::ToNativePath(lpCurrentDirectory)
                                                                            : std::string(),
                                              error);
    if (!process) {
        SetLastError(static_cast<DWORD>(error));
        return FALSE;
    }
    lpProcessInformation->dwProcessId = static_cast<DWORD>(process->GetPid());
    // On Linux the main thread's id equals the process id.
    lpProcessInformation->dwThreadId = static_cast<DWORD>(process->GetPid());
    // The main thread's handle waits like the process's: it ends with it.
    lpProcessInformation->hThread = Win::CKernelObject::NewHandle(process);
    // Both handles share one object but are separate table entries, so each needs its own
    // CloseHandle. The reference is moved only here, after its last other use.
    lpProcessInformation->hProcess = Win::CKernelObject::NewHandle(std::move(process));
    return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
    auto process = LookupAs<Win::CProcessObject>(hProcess);
    if (!process) return FALSE;
    // This only sends the signal; a caller that needs the process gone must still wait on the
    // handle.
    if (!process->Terminate(uExitCode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    auto process = LookupAs<Win::CProcessObject>(hProcess);
    if (!process || lpExitCode == nullptr) return FALSE;
    *lpExitCode = process->GetExitCode();
    return TRUE;
}

DWORD GetProcessId(HANDLE hProcess) {
    auto process = LookupAs<Win::CProcessObject>(hProcess);
    // The pid is stored in the object, so it can be read after the process has ended, as long as
    // the handle is open.
    return process ? static_cast<DWORD>(process->GetPid()) : 0;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

// Alternates between trying every object and sleeping in poll until one succeeds, the time runs
// out or poll fails.
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || lpHandles == nullptr || bWaitAll != FALSE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<Win::CKernelObject>> objects;
    std::vector<pollfd> fds;
    // All handles are resolved before the first TryAcquire, so one bad handle fails the call
    // without consuming an event's signal. The references in objects last until the return.
    for (DWORD i = 0; i < nCount; ++i) {
        auto object = Win::CKernelObject::Lookup(lpHandles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // A descriptor of -1 is ignored by poll but keeps its slot.
        fds.push_back(pollfd{object->WaitFd(), POLLIN, 0});
        objects.push_back(std::move(object));
    }
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so wake-ups that lead to nothing don't lengthen the wait. It
    // isn't consulted for INFINITE.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(dwMilliseconds);
    for (;;) {
        // Lowest index first; an automatic-reset event that another waiter
        // took in the meantime simply does not count.
        for (DWORD i = 0; i < nCount; ++i) {
            // Returning at the first success leaves the signals of later automatic-reset events
            // for other waits.
            if (objects[i]->TryAcquire()) return WAIT_OBJECT_0 + i;
        }
        int timeout = -1;
        if (dwMilliseconds != INFINITE) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // Checked after the objects were tried, so a timeout of zero still makes one full
            // pass.
            if (left <= 0) return WAIT_TIMEOUT;
            // Round up so that a wait never ends before its time.
            timeout = static_cast<int>(left) + 1;
        }
        g_iBlockedWaits.fetch_add(1);
        // The poll results are not examined: readiness is only a hint, and the next pass asks the
        // objects again.
        const int iPolled = ::poll(fds.data(), fds.size(), timeout);
        const int iPollErrno = errno;
        g_iBlockedWaits.fetch_sub(1);
        // An interrupted poll just goes round again with the remaining time worked out afresh.
        if (iPolled < 0 && iPollErrno != EINTR) {
            SetLastError(static_cast<DWORD>(iPollErrno));
            return WAIT_FAILED;
        }
    }
}

int Win::BlockedWaitCountForTest() { return g_iBlockedWaits.load(); }

BOOL CloseHandle(HANDLE hObject) {
    // Closing only drops the table's reference; a process behind the handle keeps running and the
    // reaper still collects it.
    if (!Win::CKernelObject::CloseHandle(hObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

void Sleep(DWORD dwMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds)); }
