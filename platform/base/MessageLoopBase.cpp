/*
 * Feeds queued tasks to the thread inside Run and deletes each after it has run. PostTask and Quit
 * wake that thread through the condition variable. Tasks are run and deleted with the mutex free,
 * so a task may itself post or quit. After a Quit the loop needs Rearm before it accepts tasks
 * again.
 */
#include "base/MessageLoopBase.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace Base {

CMessageLoopBase::~CMessageLoopBase() { DropQueued(); }

void CMessageLoopBase::Stop() { Quit(); }

void CMessageLoopBase::Quit() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bQuit = true;
        m_cv.notify_all();
    }
    DropQueued();
}

void CMessageLoopBase::Rearm() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bQuit = false;
    ++m_uEpoch;  // a Run still finishing an earlier round stops at its next check
}

bool CMessageLoopBase::IsQuit() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bQuit;
}

int CMessageLoopBase::GetRunThreadID() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_iRunThreadId;
}

bool CMessageLoopBase::PostTask(CTask* pTask) {
    if (pTask == nullptr) return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bQuit) {
            m_tasks.push_back(pTask);
            m_cv.notify_one();
            return true;
        }
    }
    delete pTask;
    return false;
}

void CMessageLoopBase::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // If Quit and Rearm both happen while a task runs, m_bQuit is false again on return; the
    // changed epoch still ends this round.
    const unsigned epoch = m_uEpoch;
    m_iRunThreadId = static_cast<int>(::syscall(SYS_gettid));
    for (;;) {
        m_cv.wait(lock, [&] { return m_bQuit || epoch != m_uEpoch || !m_tasks.empty(); });
        if (m_bQuit || epoch != m_uEpoch) break;
        CTask* pTask = m_tasks.front();
        m_tasks.pop_front();
        lock.unlock();
        pTask->Run();
        delete pTask;
        lock.lock();
    }
    if (epoch != m_uEpoch) return;  // the loop is someone else's now
    m_iRunThreadId = 0;
    lock.unlock();
    DropQueued();
}

void CMessageLoopBase::DropQueued() {
    std::deque<CTask*> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapped out first so that task destructors run without the mutex and may call the loop.
        dropped.swap(m_tasks);
    }
    for (CTask* pTask : dropped) delete pTask;
}

}  // namespace Base
