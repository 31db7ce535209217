// ProcessObject.h — a child process behind a process handle, over a pidfd.
//
// Spawn starts a program with posix_spawn (signal mask cleared and common
// signals back at their defaults in the child) and opens its pidfd, which
// becomes readable when the child exits. Capture reaps the child once it has
// exited and keeps its exit code; the child reaper (CChildReaper) calls it as
// soon as the pidfd signals, so no zombie stays behind, and waits call it too.
//
// Threads: all methods are thread-safe; m_mutex guards the exit state and is
// held only for non-blocking calls.
// Locks: m_mutex, a leaf (see src/core/LockOrder.h).
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win/KernelObject.h"

namespace Win {

class CProcessObject : public CKernelObject {
public:
    // Null on failure, with the errno value in iError.
    static std::shared_ptr<CProcessObject> Spawn(const std::string& strPath, const std::vector<std::string>& vecArgs,
                                                 const std::vector<std::string>* pEnvironment,
                                                 const std::string& strDirectory, int& iError);
    CProcessObject(pid_t pid, int pidfd) : m_pid(pid), m_pidfd(pidfd) {}
    ~CProcessObject() override;

    pid_t GetPid() const { return m_pid; }
    // True once the child has exited (it is reaped then).
    bool Capture();
    // STILL_ACTIVE while running, else the exit code.
    DWORD GetExitCode();
    // Sends SIGKILL; false when the child had already ended.
    bool Terminate(UINT uExitCode);

    bool TryAcquire() override { return Capture(); }
    int WaitFd() const override { return m_pidfd; }

private:
    const pid_t m_pid;
    const int m_pidfd;
    std::mutex m_mutex;
    bool m_bExited = false;
    DWORD m_dwExitCode = STILL_ACTIVE_CODE;
    bool m_bTerminated = false;
    UINT m_uTerminateCode = 0;
    static constexpr DWORD STILL_ACTIVE_CODE = 259;
};

}  // namespace Win
