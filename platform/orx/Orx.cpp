/*
 * Implements the portable runtime calls over the C++ standard library and dlopen. Semaphores,
 * events and threads are heap objects handed out as untyped pointers; each call casts the pointer
 * back, so a handle must go only to the functions of its own kind. Waiters sleep on a condition
 * variable and recheck the state under the object's mutex, which makes spurious wake-ups harmless.
 * The caller owns each handle until the matching destroy, close or join call frees it.
 */
#include "orx/Orx.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>

#include "olog/OLog.h"
#include "olog/WriteLogLine.h"
#include "win/NativePath.h"

void ORX_Sleep(std::uint32_t uMilliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(uMilliseconds));
}

// Uses the steady clock, so a change of the wall clock does not disturb measured intervals.
std::uint64_t ORX_GetTimeTick64() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Keeps the low 32 bits, which wrap after about 49.7 days. Unsigned subtraction still gives the
// right interval across one wrap: from 4294967290 to 4 is 10 ms.
std::uint32_t ORX_GetTimeTick() { return static_cast<std::uint32_t>(ORX_GetTimeTick64()); }

std::int64_t ORX_TimeNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void ORX_ZeroMemory(void* pDest, std::size_t uSize) {
    // memset must not be given a null pointer, not even with size 0.
    if (pDest != nullptr && uSize != 0) std::memset(pDest, 0, uSize);
}

int ORX_GetSystemLastError() { return errno; }

namespace {

struct Semaphore {
    std::mutex mutex;
    std::condition_variable cond;
    std::uint64_t count = 0;
};

// The signal is a flag, not a count: setting an event twice before a wait releases no more than
// setting it once.
struct Event {
    std::mutex mutex;
    std::condition_variable cond;
    bool manual = false;
    bool signalled = false;
};

}  // namespace

int ORX_SemCreate(ORX_SEM* pSem, std::uint32_t uInitialCount) {
    if (pSem == nullptr) return -1;
    Semaphore* sem = new Semaphore;
    sem->count = uInitialCount;
    *pSem = sem;
    return 0;
}

int ORX_SemPost(ORX_SEM sem) {
    Semaphore* s = static_cast<Semaphore*>(sem);
    if (s == nullptr) return -1;
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        ++s->count;
    }
    // One post adds one unit, so waking one waiter is enough. The lock is already released, so the
    // woken thread does not block on it at once.
    s->cond.notify_one();
    return 0;
}

int ORX_SemTimedWait(ORX_SEM sem, std::uint32_t uMilliseconds) {
    Semaphore* s = static_cast<Semaphore*>(sem);
    if (s == nullptr) return -1;
    std::unique_lock<std::mutex> lock(s->mutex);
    // The predicate is tested before sleeping, so a time of 0 polls: it takes a unit that is there
    // and otherwise returns 1.
    if (!s->cond.wait_for(lock, std::chrono::milliseconds(uMilliseconds), [s] { return s->count > 0; })) return 1;
    --s->count;
    return 0;
}

// No thread may still be waiting on or posting to the semaphore, since its mutex goes with it. A
// null handle is accepted and also returns 0.
int ORX_SemDestroy(ORX_SEM sem) {
    delete static_cast<Semaphore*>(sem);
    return 0;
}

HANDLE ORX_CreateEvent(int bManualReset) {
    Event* ev = new Event;
    ev->manual = bManualReset != 0;
    return ev;
}

int ORX_SetEvent(HANDLE hEvent) {
    Event* ev = static_cast<Event*>(hEvent);
    if (ev == nullptr) return -1;
    {
        std::lock_guard<std::mutex> lock(ev->mutex);
        ev->signalled = true;
    }
    // A manual event has to release every waiter. With an automatic one all of them wake too, but
    // the first to get the mutex clears the flag and the others go back to sleep.
    ev->cond.notify_all();
    return 0;
}

DWORD ORX_WaitForSingleObject(HANDLE hEvent, DWORD dwMilliseconds) {
    Event* ev = static_cast<Event*>(hEvent);
    if (ev == nullptr) return WAIT_FAILED;
    std::unique_lock<std::mutex> lock(ev->mutex);
    auto ready = [ev] { return ev->signalled; };
    // INFINITE needs its own branch, as wait_for would take it as an ordinary number of
    // milliseconds.
    if (dwMilliseconds == INFINITE) {
        ev->cond.wait(lock, ready);
    } else if (!ev->cond.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), ready)) {
        return WAIT_TIMEOUT;
    }
    // Still under the mutex, so just one waiter consumes an automatic event's signal.
    if (!ev->manual) ev->signalled = false;
    return WAIT_OBJECT_0;
}

void ORX_CloseEvent(HANDLE hEvent) { delete static_cast<Event*>(hEvent); }

int ORX_Thread_Create(ORX_THREAD* pThread, ORX_THREAD_FUNC pFunc, void* pArg, int, int) {
    if (pThread == nullptr || pFunc == nullptr) return -1;
    // std::thread throws when the system cannot start a thread; that becomes -1 here, and *pThread
    // is left unwritten. The value pFunc returns is dropped.
    try {
        *pThread = new std::thread([pFunc, pArg] { pFunc(pArg); });
    } catch (...) {
        return -1;
    }
    return 0;
}

int ORX_Thread_Join(ORX_THREAD thread) {
    std::thread* th = static_cast<std::thread*>(thread);
    if (th == nullptr) return -1;
    // Destroying a std::thread that is still joinable ends the program, so the join must come
    // before the delete. The handle is invalid afterwards and must not be joined twice.
    if (th->joinable()) th->join();
    delete th;
    return 0;
}

void* ORX_LoadDSo(const char* szPath) {
    if (szPath == nullptr) return nullptr;
    std::string path = Win::ToNativePath(szPath);
    // RTLD_NOW resolves the library's undefined symbols at load, so a missing one fails here and
    // not at a later call. RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded
    // afterwards.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears the message as it returns it, so it is called once and its result kept.
        const char* why = dlerror();
        std::string text = "ORX_LoadDSo failed: ";
        text += why != nullptr ? why : path.c_str();
        olog::LogEntry(olog::kDebug, VIDRA::LogTagOf(VIDRA::kLogDebug), text.c_str());
    }
    return handle;
}

void* ORX_GetDsoSym(void* hModule, const char* szName) {
    if (hModule == nullptr || szName == nullptr) return nullptr;
    return dlsym(hModule, szName);
}

void ORX_UnloadDSo(void* hModule) {
    if (hModule != nullptr) dlclose(hModule);
}
