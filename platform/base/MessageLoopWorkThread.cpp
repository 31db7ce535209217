#include "base/MessageLoopWorkThread.h"

#include <system_error>

namespace Base {

CMessageLoopWorkThread::~CMessageLoopWorkThread() { Stop(); }

bool CMessageLoopWorkThread::Start() {
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (m_thread.joinable()) {
        if (!IsQuit()) return true;
        // An earlier thread that quit from inside a task: collect it first.
        if (m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
        else m_thread.detach();
    }
    Rearm();
    try {
        m_thread = std::thread([this] { Run(); });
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
    std::lock_guard<std::mutex> lock(m_threadMutex);
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id()) return;
    m_thread.join();
}

}  // namespace Base
