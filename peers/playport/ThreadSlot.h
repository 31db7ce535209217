// ThreadSlot.h — a per-thread pointer or flag of the stand-in player
// libraries, kept in a POSIX thread key instead of a thread_local.
//
// The stand-ins are loaded and unloaded many times in one process. A
// thread_local of a library opened with dlopen lives in dynamic TLS, and once
// the library is closed the leak checker of the sanitizer builds can still
// hold a stale record of that block for a thread and read through it when it
// scans at exit (it then stops the process with "Tracer caught signal 11").
// A thread key is created when the stand-in is loaded and deleted when it is
// unloaded; a value needs no destructor and reads as null/false on a thread
// that never set it. Each thread reads and sets its own value; no lock.
#pragma once

#include <pthread.h>

#include <type_traits>

namespace playport {

template <typename T>
class CThreadSlot {
    static_assert(std::is_pointer_v<T> || std::is_same_v<T, bool>, "a slot holds a pointer or a flag");

public:
    CThreadSlot() { m_bKey = ::pthread_key_create(&m_key, nullptr) == 0; }
    ~CThreadSlot() {
        if (m_bKey) ::pthread_key_delete(m_key);
    }
    CThreadSlot(const CThreadSlot&) = delete;
    CThreadSlot& operator=(const CThreadSlot&) = delete;

    CThreadSlot& operator=(T value) {
        if (m_bKey) ::pthread_setspecific(m_key, Encode(value));
        return *this;
    }
    operator T() const { return Decode(m_bKey ? ::pthread_getspecific(m_key) : nullptr); }

private:
    static void* Encode(T value) {
        if constexpr (std::is_pointer_v<T>) {
            return const_cast<void*>(static_cast<const void*>(value));
        } else {
            return value ? &s_cSet : nullptr;
        }
    }
    static T Decode(void* p) {
        if constexpr (std::is_pointer_v<T>) {
            return static_cast<T>(p);
        } else {
            return p != nullptr;
        }
    }

    static inline char s_cSet = 0;  // what a set flag points at
    pthread_key_t m_key{};
    bool m_bKey = false;
};

}  // namespace playport
