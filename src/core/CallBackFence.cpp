#include "core/CallBackFence.h"

#include <algorithm>

namespace VIDRA {

void CCallBackFence::Leave() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find(m_vecDelivering.begin(), m_vecDelivering.end(), std::this_thread::get_id());
        if (it != m_vecDelivering.end()) m_vecDelivering.erase(it);
        if (m_vecDelivering.empty()) ++m_uIdleCount;
    }
    m_cvIdle.notify_all();
}

void CCallBackFence::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bClosed = true;
}

bool CCallBackFence::IsClosed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bClosed;
}

bool CCallBackFence::DeliveringHereLocked() const {
    return std::find(m_vecDelivering.begin(), m_vecDelivering.end(), std::this_thread::get_id()) !=
           m_vecDelivering.end();
}

bool CCallBackFence::InDeliveryOnThisThread() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return DeliveringHereLocked();
}

void CCallBackFence::WaitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_vecDelivering.empty() || DeliveringHereLocked()) return;
    // Deliveries follow one another on a pipe's thread: each time the last one
    // in flight returns counts, so a stream of deliveries cannot hold this up.
    const std::uint64_t uIdleAtCall = m_uIdleCount;
    m_cvIdle.wait(lock, [&] { return m_vecDelivering.empty() || m_uIdleCount != uIdleAtCall; });
}

}  // namespace VIDRA
