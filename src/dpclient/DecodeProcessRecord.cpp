/*
 * Keeps the launch state of each decode-process kind across restarts. SetProcess swaps in a new
 * handle and parks the old one, MarkHandled flags the current one, and Clear closes them all.
 * Launcher and process data have separate locks; only Clear takes both, launcher first.
 */
#include "dpclient/DecodeProcessRecord.h"

#include "dpclient/AutoLaunch.h"
#include "win/WinKernel.h"

namespace VIDRA {

CDecodeProcessRecord& CDecodeProcessRecord::Of(int iDecodeProcessKind) {
    // Never destroyed: a launcher or status wait may still use it while the
    // process exits.
    static CDecodeProcessRecord* s_pOwnDevice = new CDecodeProcessRecord();
    static CDecodeProcessRecord* s_pOtherVendor = new CDecodeProcessRecord();
    // Every kind other than 0, so 2 as well as 1, shares the second record.
    return iDecodeProcessKind == 0 ? *s_pOwnDevice : *s_pOtherVendor;
}

void CDecodeProcessRecord::SetProcess(HANDLE hProcess, DWORD dwProcessId) {
    std::lock_guard<std::mutex> lock(m_procLock);
    if (dp_proc_handle_ != nullptr) m_vecRetiredHandles.push_back(dp_proc_handle_);
    dp_proc_handle_ = hProcess;
    m_bHandled = false;
    // A failed launch leaves the count alone: success, failure, success gives 1, 1, 2.
    if (hProcess != nullptr) ++m_uGeneration;
    dp_proc_id_.store(dwProcessId);
}

HANDLE CDecodeProcessRecord::ProcessHandle(bool* pbHandled) const {
    std::lock_guard<std::mutex> lock(m_procLock);
    if (pbHandled != nullptr) *pbHandled = m_bHandled;
    return dp_proc_handle_;
}

void CDecodeProcessRecord::MarkHandled() {
    std::lock_guard<std::mutex> lock(m_procLock);
    m_bHandled = true;
}

std::uint32_t CDecodeProcessRecord::Generation() const {
    std::lock_guard<std::mutex> lock(m_procLock);
    return m_uGeneration;
}

void CDecodeProcessRecord::ReplaceLauncher(std::unique_ptr<CAutoLaunch> pLauncher) {
    std::lock_guard<std::mutex> lock(m_launcherLock);
    // Must precede the assignment, which destroys the old launcher and would otherwise wait.
    if (dp_launcher_) dp_launcher_->Forget();
    dp_launcher_ = std::move(pLauncher);
}

bool CDecodeProcessRecord::EndLauncher() {
    std::lock_guard<std::mutex> lock(m_launcherLock);
    if (!dp_launcher_) return false;
    // The wait runs under the lock; a concurrent second caller blocks, then gets false.
    dp_launcher_.reset();
    return true;
}

void CDecodeProcessRecord::Clear() {
    std::lock_guard<std::mutex> launcherLock(m_launcherLock);
    if (dp_launcher_) dp_launcher_->Forget();
    dp_launcher_.reset();
    std::lock_guard<std::mutex> lock(m_procLock);
    for (HANDLE h : m_vecRetiredHandles) CloseHandle(h);
    m_vecRetiredHandles.clear();
    if (dp_proc_handle_ != nullptr) CloseHandle(dp_proc_handle_);
    dp_proc_handle_ = nullptr;
    m_bHandled = false;
    // m_uGeneration is not reset, so the next launch continues the count.
    dp_proc_id_.store(0);
}

}  // namespace VIDRA
