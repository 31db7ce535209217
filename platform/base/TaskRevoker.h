// TaskRevoker.h — the shared switch between a CScopedRunnableMethodFactory and
// the tasks it made.
//
// A task calls its owner through RunIfAlive, which counts and marks the call
// (CThreadCallMarks<CTaskRevoker>) while it runs; Revoke turns
// the switch off for good and waits until no call made through it runs on
// another thread (a marked call on the revoking thread itself — an owner that
// revokes from inside one of its own tasks — is not waited for). Every method
// is thread-safe; the revoker lives as long as the factory or any task holds it.
// Locks: m_mutex, a leaf (see src/core/LockOrder.h).
#pragma once

#include <condition_variable>
#include <mutex>

namespace Base {

class CTaskRevoker {
public:
    explicit CTaskRevoker(void* pObject) : m_pObject(pObject) {}
    CTaskRevoker(const CTaskRevoker&) = delete;
    CTaskRevoker& operator=(const CTaskRevoker&) = delete;

    // Calls pfnCall(owner, pContext) unless revoked; true when it called.
    bool RunIfAlive(void (*pfnCall)(void* pOwner, void* pContext), void* pContext);
    void Revoke();

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    void* m_pObject;
    int m_iRunning = 0;
};

}  // namespace Base
