#include "base/MessageLoopWorkThread.h"

#include <system_error>

#include "base/ThreadJoin.h"

namespace Base {

CMessageLoopWorkThread::~CMessageLoopWorkThread() { Stop(); }

bool CMessageLoopWorkThread::Start() {
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        if (m_thread.joinable() && !IsQuit()) return true;
        finished = std::move(m_thread);
    }
    // An earlier thread that quit from inside a task: collect it, outside the
    // lock (its own Stop takes the lock on its way out).
    if (finished.joinable()) {
        JoinUnlessCurrent(finished);
        m_loopThreadId = std::thread::id();
    }
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_thread.joinable()) return true;
    Rearm();
    try {
        m_thread = std::thread([this] {
            m_loopThreadId = std::this_thread::get_id();
            Run();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CMessageLoopWorkThread::Stop() {
    Quit();
    JoinThread();
}

void CMessageLoopWorkThread::JoinThread() {
    // A task of the loop only quits, and must not wait for the lock that
    // another Stop holds while it joins this very thread.
    if (m_loopThreadId.load() == std::this_thread::get_id()) return;
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id()) return;
    ++m_iJoining;
    m_thread.join();
    --m_iJoining;
    m_loopThreadId = std::thread::id();
}

}  // namespace Base
