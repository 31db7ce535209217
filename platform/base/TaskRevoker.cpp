#include "base/TaskRevoker.h"

namespace Base {

namespace {

// The revokers whose calls run on this thread, innermost first.
struct RunFrame {
    const CTaskRevoker* pRevoker;
    RunFrame* pOuter;
};
thread_local RunFrame* tl_pRunning = nullptr;

int CallsOnThisThread(const CTaskRevoker* pRevoker) {
    int n = 0;
    for (RunFrame* f = tl_pRunning; f != nullptr; f = f->pOuter) n += f->pRevoker == pRevoker ? 1 : 0;
    return n;
}

}  // namespace

void* CTaskRevoker::Enter() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pObject == nullptr) return nullptr;
    ++m_iRunning;
    tl_pRunning = new RunFrame{this, tl_pRunning};
    return m_pObject;
}

void CTaskRevoker::Leave() {
    RunFrame* f = tl_pRunning;
    tl_pRunning = f->pOuter;
    delete f;
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_iRunning;
    m_cv.notify_all();
}

void CTaskRevoker::Revoke() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_pObject = nullptr;
    const int self = CallsOnThisThread(this);
    m_cv.wait(lock, [&] { return m_iRunning <= self; });
}

}  // namespace Base
