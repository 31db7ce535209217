// Orx.h — stand-in for the portable runtime: mutexes and guards, sleeping,
// time, semaphores, events, threads and dynamic-library loading.
//
// ORX_Mutex is re-entrant, like the Windows critical section it stands for: the
// thread that holds it may lock it again. ORX_Guard locks for a scope.
// Semaphores, events and threads are thin wrappers over the standard library;
// every wait takes a bound in milliseconds. Libraries are loaded with dlopen;
// paths may use '\' as the separator (it is mapped at the call).
// All functions are callable from any thread.
// Locks: each semaphore and event has a leaf lock of its own (see
// src/core/LockOrder.h).
#pragma once

#include <cstdint>
#include <mutex>

#include "win/WinTypes.h"

#define ORX_TRUE 1
#define ORX_FALSE 0

class ORX_Mutex {
public:
    ORX_Mutex() = default;
    ORX_Mutex(const ORX_Mutex&) = delete;
    ORX_Mutex& operator=(const ORX_Mutex&) = delete;
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }
    // So that std::lock_guard / std::unique_lock work too.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    std::recursive_mutex m_mutex;
};

class ORX_Guard {
public:
    explicit ORX_Guard(ORX_Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~ORX_Guard() { m_mutex.Unlock(); }
    ORX_Guard(const ORX_Guard&) = delete;
    ORX_Guard& operator=(const ORX_Guard&) = delete;

private:
    ORX_Mutex& m_mutex;
};

// Sleeps the calling thread.
void ORX_Sleep(std::uint32_t uMilliseconds);
// Monotonic milliseconds since an arbitrary start.
std::uint64_t ORX_GetTimeTick64();
std::uint32_t ORX_GetTimeTick();
// Wall-clock time now, in milliseconds since 1970-01-01 UTC.
std::int64_t ORX_TimeNow();
void ORX_ZeroMemory(void* pDest, std::size_t uSize);
// errno of the calling thread's last failed system call.
int ORX_GetSystemLastError();

// Counting semaphores. Create returns 0, or -1 on failure.
typedef void* ORX_SEM;
int ORX_SemCreate(ORX_SEM* pSem, std::uint32_t uInitialCount);
int ORX_SemPost(ORX_SEM sem);
// 0 when taken, 1 on time-out, -1 on a bad semaphore.
int ORX_SemTimedWait(ORX_SEM sem, std::uint32_t uMilliseconds);
int ORX_SemDestroy(ORX_SEM sem);

// Events (manual or automatic reset). ORX_WaitForSingleObject returns
// WAIT_OBJECT_0 when signalled within the wait, WAIT_TIMEOUT otherwise
// (INFINITE waits without bound), WAIT_FAILED for a null event.
HANDLE ORX_CreateEvent(int bManualReset);
int ORX_SetEvent(HANDLE hEvent);
DWORD ORX_WaitForSingleObject(HANDLE hEvent, DWORD dwMilliseconds);
void ORX_CloseEvent(HANDLE hEvent);

// Threads. A joinable thread is joined (and its handle freed) with
// ORX_Thread_Join; a detached one frees itself. Create returns 0 or -1.
typedef void* ORX_THREAD;
typedef void* (*ORX_THREAD_FUNC)(void* pArg);
int ORX_Thread_Create(ORX_THREAD* pThread, ORX_THREAD_FUNC pFunc, void* pArg, int iReserved1, int iReserved2);
int ORX_Thread_Join(ORX_THREAD thread);

// Dynamic libraries. Load returns null on failure (the reason is logged at
// debug level); Sym returns null for a missing name.
void* ORX_LoadDSo(const char* szPath);
void* ORX_GetDsoSym(void* hModule, const char* szName);
void ORX_UnloadDSo(void* hModule);
