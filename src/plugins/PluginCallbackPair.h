// PluginCallbackPair.h — a client function and its user value, kept by a
// plugin and read by its relays.
//
// The pair is written by the client's threads and read by the player
// library's threads; a small mutex makes it one unit, so a relay never calls a
// new function with an old user value. The relay copies the pair and calls
// outside the lock, so a client function may replace its own pair; it calls
// through CallClient (core/ClientCall.h), so a function that throws is logged
// and the relay still returns to the player library.
// Locks: m_mutex, a leaf (see core/LockOrder.h).
#pragma once

#include <mutex>
#include <utility>

template <typename Function>
class CPluginCallbackPair {
public:
    void Set(Function pfn, void* pUser) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pfn = pfn;
        m_pUser = pUser;
    }
    void Clear() { Set(nullptr, nullptr); }
    std::pair<Function, void*> Get() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_pfn, m_pUser};
    }

private:
    mutable std::mutex m_mutex;
    Function m_pfn = nullptr;
    void* m_pUser = nullptr;
};
