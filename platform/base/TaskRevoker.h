// TaskRevoker.h — the shared switch between a CScopedRunnableMethodFactory and
// the tasks it made.
//
// A task enters the revoker before it calls its owner and leaves it after;
// Revoke turns the switch off for good and waits until no call made through it
// runs on another thread (a call on the revoking thread itself — an owner that
// revokes from inside one of its own tasks — is not waited for). Every method
// is thread-safe; the revoker lives as long as the factory or any task holds it.
#pragma once

#include <condition_variable>
#include <mutex>

namespace Base {

class CTaskRevoker {
public:
    explicit CTaskRevoker(void* pObject) : m_pObject(pObject) {}
    CTaskRevoker(const CTaskRevoker&) = delete;
    CTaskRevoker& operator=(const CTaskRevoker&) = delete;

    // The owner, or null once revoked. A non-null result must be paired with Leave.
    void* Enter();
    void Leave();
    void Revoke();

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    void* m_pObject;
    int m_iRunning = 0;
};

}  // namespace Base
