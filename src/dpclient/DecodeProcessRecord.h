// DecodeProcessRecord.h — what the library knows of one launched decode
// process: its launcher, its process handle and id, and the launch generation.
//
// One record per decode-process kind (Of(0) own-device, Of(1) other-vendor),
// living as long as the process, shared by the kind's manager and its
// launcher. VidraGetDecodeProgressPid reads the process id without a lock.
//
// Locks: the launcher lock serialises reading, replacing and ending the
// launcher, so that a launcher is waited for and deleted exactly once; it may be
// held through a launcher's bounded wait. The process lock guards the handle,
// the handled mark and the generation, and is held only for short steps. Lock
// order: core/LockOrder.h.
//
// The handle is closed only by Clear (the manager's shut-down, under its status
// mutex, once the process has ended), so a status wait that holds the handle
// never sees it closed under it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "vidra/WinTypes.h"

namespace VIDRA {

class CAutoLaunch;

class CDecodeProcessRecord {
public:
    static CDecodeProcessRecord& Of(int iDecodeProcessKind);

    CDecodeProcessRecord() = default;
    CDecodeProcessRecord(const CDecodeProcessRecord&) = delete;
    CDecodeProcessRecord& operator=(const CDecodeProcessRecord&) = delete;

    // 0 until a launch succeeded; the id of the latest successful launch.
    DWORD ProcessId() const { return dp_proc_id_.load(); }

    // Records a launch (handle and id; both zero for a failed launch). A
    // successful launch starts a new generation. A handle of an earlier launch
    // that is still recorded is kept until Clear.
    void SetProcess(HANDLE hProcess, DWORD dwProcessId);
    // The handle of the latest launch (null when none or failed) and whether a
    // status wait already handled that process.
    HANDLE ProcessHandle(bool* pbHandled = nullptr) const;
    void MarkHandled();
    std::uint32_t Generation() const;

    // Launcher ownership, under the launcher lock.
    // Records a new launcher; one still recorded is dropped without its wait.
    void ReplaceLauncher(std::unique_ptr<CAutoLaunch> pLauncher);
    // Deletes the recorded launcher (its destructor waits for the process, with
    // its bound, and ends a process that outlives it); false when none.
    bool EndLauncher();

    // Forgets launcher, handle(s) and id; closes the handles. Called once the
    // process has ended and no status wait can use the handle any more.
    void Clear();

private:
    // Guarded by m_launcherLock.
    mutable std::mutex m_launcherLock;
    std::unique_ptr<CAutoLaunch> dp_launcher_;

    // Guarded by m_procLock (the id is also read without it, hence atomic).
    mutable std::mutex m_procLock;
    HANDLE dp_proc_handle_ = nullptr;
    std::vector<HANDLE> m_vecRetiredHandles;
    bool m_bHandled = false;
    std::uint32_t m_uGeneration = 0;
    std::atomic<DWORD> dp_proc_id_{0};
};

}  // namespace VIDRA
