// WinKernel.h — the Windows kernel services the library calls: events,
// processes, waits, the process id, sleeping and the thread's last error.
//
// Handles are small typed objects (an event, a process, a process's main
// thread) behind HANDLE, valid until CloseHandle. Events are eventfds: manual
// reset (signalled until ResetEvent) or automatic reset (one satisfied wait
// resets it). A process is started from a Windows command line — the program
// path, quoted when it holds blanks, with '\' separators, then blank-separated
// arguments (Windows quoting rules) — with posix_spawn; its handle is a pidfd.
// The show-window request of STARTUPINFO and the creation flags are accepted
// and have no effect (there are no windows). Named events, security attributes
// and inheritable handles are not supported (names and attributes are
// ignored; no descriptor of the library is inherited, all are close-on-exec).
//
// Children are reaped by one reaper thread as soon as they exit, so none is
// left a zombie, whether its handle is still open or closed; an open handle
// keeps reporting the exit code. The exit code is the process's own exit
// status; after TerminateProcess it is the code given there; a process killed
// by another signal reports 128 plus the signal number.
//
// WaitForMultipleObjects waits for any one of up to 64 handles (events and
// processes) and reports the lowest signalled index; waiting for all is not
// supported (WAIT_FAILED). Every wait takes a bound (INFINITE waits without).
//
// Threads: every function may be called from any thread. Closing a handle
// while another thread waits on it is allowed: the wait keeps the object
// alive until it returns.
#pragma once

#include <cstring>

#include "win/WinTypes.h"

#define STILL_ACTIVE 259u
#define STARTF_USESHOWWINDOW 0x00000001u
#define SW_HIDE 0
#define SW_SHOW 5
#define CREATE_NO_WINDOW 0x08000000u
#define MAXIMUM_WAIT_OBJECTS 64u
#define WAIT_ABANDONED_0 0x00000080u

#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_INVALID_PARAMETER 87u

typedef DWORD* LPDWORD;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOA, STARTUPINFO, *LPSTARTUPINFOA, *LPSTARTUPINFO;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// Events. lpName must be null or is ignored.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// Processes. lpEnvironment, when given, is a block of "NAME=value\0" strings
// ended by an empty one; lpCurrentDirectory may use '\' separators.
BOOL CreateProcess(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                   LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                   LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFO lpStartupInfo,
                   LPPROCESS_INFORMATION lpProcessInformation);
inline BOOL CreateProcessA(LPCSTR a, LPSTR b, LPSECURITY_ATTRIBUTES c, LPSECURITY_ATTRIBUTES d, BOOL e, DWORD f,
                           LPVOID g, LPCSTR h, LPSTARTUPINFO i, LPPROCESS_INFORMATION j) {
    return CreateProcess(a, b, c, d, e, f, g, h, i, j);
}
// Kills the process (SIGKILL); its exit code becomes uExitCode. FALSE with
// ERROR_ACCESS_DENIED when it has already ended.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
// STILL_ACTIVE while the process runs, else its exit code.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
DWORD GetProcessId(HANDLE hProcess);

// Waits: WAIT_OBJECT_0 (+ index), WAIT_TIMEOUT, or WAIT_FAILED (bad handle or
// argument; GetLastError tells which).
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

namespace Win {
// For tests only: how many waits are blocked now, counted from after a wait
// found nothing signalled until it wakes. A signal given once a waiter is
// counted reaches it, so a test can act then instead of after a guessed sleep.
int BlockedWaitCountForTest();
}  // namespace Win

BOOL CloseHandle(HANDLE hObject);

DWORD GetCurrentProcessId();
void Sleep(DWORD dwMilliseconds);

inline void ZeroMemory(void* pDestination, std::size_t uLength) { std::memset(pDestination, 0, uLength); }

// The calling thread's last error of these functions (an errno value for a
// failed system call, else one of the ERROR_ codes above).
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);
