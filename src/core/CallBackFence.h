// CallBackFence.h — CCallBackFence, the record of one player's data-callback
// deliveries in flight, so that a registration or a teardown can wait until
// the callback it replaced has returned without holding any lock of the
// library while it waits.
//
// The delivering thread (a pipe's reader) takes the callback it is about to
// call inside Enter, under the fence's lock, and counts as delivering until
// Leave; it holds no lock while the callback runs. A registration changes the
// callback inside Update and then, once the stream front has released its
// call lock, calls WaitIdle: every delivery that took the old callback before
// the change has returned by then. Close stops every later Enter.
//
// Threads: any. Locks: m_mutex, a leaf (nothing is taken
// inside it; see core/LockOrder.h). WaitIdle waits for
// client code: it returns at once on a delivering thread (a callback that
// registers or stops its own stream), and must not be called with a lock that
// a callback may need (the front's call lock). Shared between the player and
// the front that waits after the player may be gone.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace VIDRA {

class CCallBackFence {
public:
    CCallBackFence() = default;
    CCallBackFence(const CCallBackFence&) = delete;
    CCallBackFence& operator=(const CCallBackFence&) = delete;

    // Runs fnTake under the lock; when the fence is open and fnTake returns
    // true (it took a callback to call), the calling thread delivers until Leave.
    template <typename Fn>
    bool Enter(Fn&& fnTake) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bClosed || !fnTake()) return false;
        m_vecDelivering.push_back(std::this_thread::get_id());
        return true;
    }
    void Leave();
    // Runs fn under the lock: the changes that Enter must see whole.
    template <typename Fn>
    void Update(Fn&& fn) {
        std::lock_guard<std::mutex> lock(m_mutex);
        fn();
    }
    // No delivery enters after it; idempotent.
    void Close();
    bool IsClosed() const;
    bool InDeliveryOnThisThread() const;
    // Waits until the deliveries in flight when it was called have returned;
    // at once on a delivering thread.
    void WaitIdle();

private:
    bool DeliveringHereLocked() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_cvIdle;
    bool m_bClosed = false;
    std::vector<std::thread::id> m_vecDelivering;
    std::uint64_t m_uIdleCount = 0;  // how often the last delivery in flight returned
};

}  // namespace VIDRA
