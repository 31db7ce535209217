/*
 * Counts running calls under a mutex so that Revoke can bar new ones and outwait the rest.
 */
#include "base/TaskRevoker.h"

#include "base/ThreadCallMarks.h"

namespace Base {

bool CTaskRevoker::RunIfAlive(void (*pfnCall)(void* pOwner, void* pContext), void* pContext) {
    void* pOwner;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pObject == nullptr) return false;
        pOwner = m_pObject;
        // Shares the null check's lock, so Revoke sees every admitted call.
        ++m_iRunning;
    }
    struct Leave {
        CTaskRevoker& r;
        ~Leave() {
            std::lock_guard<std::mutex> lock(r.m_mutex);
            --r.m_iRunning;
            r.m_cv.notify_all();
        }
    } leave{*this};
    CThreadCallMarks<CTaskRevoker>::CScope mark(this);
    pfnCall(pOwner, pContext);
    return true;
}

void CTaskRevoker::Revoke() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_pObject = nullptr;
    const int self = CThreadCallMarks<CTaskRevoker>::CountOnThisThread(this);
    // With two calls running, one on this thread, self is 1 and the wait ends at m_iRunning 1.
    m_cv.wait(lock, [&] { return m_iRunning <= self; });
}

}  // namespace Base
