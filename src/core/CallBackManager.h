// CallBackManager.h — CCallBackManager, the process-wide delivery of
// play-state messages to the client's callbacks.
//
// Producers on any thread (players, the decode-process request receiver and
// sender, player-library callback threads) push a CallBackMessage with the
// play object it is for into one of three pending sets: stream messages and
// record-file messages go to the first delivery thread, which delivers them in
// alternation; record-file smooth-switch messages go to the second. The
// client's callbacks run only on these two threads. Within a set messages go
// out in key order (CallBackMessage.h), not in push order; a message equal in
// key to a pending one of the same object is refused.
//
// Locks: each set has its own lock (the now set of PushCallBackMessageNow
// too), held only to insert, to take one entry out, or to remove an object's
// entries; the now thread tests its set empty under the life lock. Each
// delivery thread has a wake lock, held only to test "stop or pending" and to
// wait, and by pushes (and Init, UnInit) only for a moment before they notify,
// outside it. The busy lock guards the list of objects whose callback is running.
// The life lock guards the two thread objects in Init and UnInit and is never
// held while a thread is joined. The order of these locks, and of the
// library's locks around them: core/LockOrder.h. No lock of the manager is held while a
// client callback runs, so a callback may push, remove, create, stop or delete
// play objects. A callback that throws is logged at error (CallClient) and the
// thread goes on delivering.
//
// Removal: RemoveStreamCallBackMessage / RemoveFileCallBackMessage erase the
// object's pending entries and then wait until a delivery to that object that
// is already running has returned, so that after they return no callback for
// the object is made or (within the bound) in progress. A delivery thread
// removing its own object (a callback deleting its play object) does not wait
// for itself; one delivery thread waits for the other at most
// kCrossDeliveryWaitMs, any other thread at most kRemoveWaitMs (the callback
// may be waiting for a lock that the remover holds).
//
// Lifecycle: Instance() creates the manager on first use; it is never
// destroyed. Init starts the two threads; UnInit stops them, joins them and
// drops what is pending (the pass a thread is in runs to its end). Pushes
// before Init or after UnInit wait for the next Init, except those of
// PushCallBackMessageNow, which a short thread delivers (Init joins it once it
// has ended; a removal waits for its running callback as for the others). An UnInit called from a
// client callback (on a delivery thread) does not join that thread: it logs
// it and leaves the thread to end by itself once the callback has returned.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <boost/thread/thread.hpp>

#include "base/Singleton.h"
#include "core/CallBackMessage.h"

namespace VIDRA {

class CPlayStreamBase;
class CPlayLocalFileBase;

class CCallBackManager : public Base::CSingleton<CCallBackManager> {
public:
    // How long a delivery thread that removes an object waits for the other
    // delivery thread's running callback of that object.
    static constexpr unsigned kCrossDeliveryWaitMs = 1000;
    // How long any other thread that removes an object waits for its running callback.
    static constexpr unsigned kRemoveWaitMs = 2000;

    void Init();
    void UnInit();

    // Stream messages (enumPlay 0) with their stream object, record-file
    // messages (enumPlay 1) with their record-file object; anything else is
    // dropped without a trace.
    void PushCallBackMessage(CallBackMessage msg, CPlayStreamBase* pStream);
    void PushCallBackMessage(CallBackMessage msg, CPlayLocalFileBase* pLocalFile);
    // A stream message that must reach the client even while the delivery
    // threads do not run (before Init, after UnInit): then a short thread of
    // the manager's own delivers it (and any other such message) and ends;
    // while they run, the same as PushCallBackMessage. For a start that
    // fails because the library is not started.
    void PushCallBackMessageNow(CallBackMessage msg, CPlayStreamBase* pStream);
    // Smooth-switch messages (enumPlay 1) of a record-file object.
    void PushCallBackMessageSmootchSwitch(CallBackMessage msg, CPlayLocalFileBase* pLocalFile);

    void RemoveStreamCallBackMessage(CPlayStreamBase* pStream);
    // The first step of a stream player's teardown: clears its state callback
    // (under the stream set's lock, so no delivery takes it after), then as
    // RemoveStreamCallBackMessage. A state pushed for it from then on is
    // dropped at delivery.
    void ForgetStreamCallBack(CPlayStreamBase* pStream);
    void RemoveFileCallBackMessage(CPlayLocalFileBase* pLocalFile);

    bool IsRunning() const { return m_bRunning.load(); }
    // Pending messages of the three sets (for diagnostics and tests).
    std::size_t PendingCount() const;

private:
    friend class Base::CSingleton<CCallBackManager>;
    CCallBackManager() = default;
    ~CCallBackManager() = default;

    typedef std::set<PendingCallBack<CPlayStreamBase>, PendingCallBackLess> StreamSet;
    typedef std::set<PendingCallBack<CPlayLocalFileBase>, PendingCallBackLess> FileSet;

    // Marks an object whose callback is running on the calling thread.
    class CBusyMark;

    bool IsRunning(std::uint64_t uGeneration) const;
    bool HasStreamOrFileMessage() const;
    bool HasSwitchMessage() const;
    void FirstLoop(std::uint64_t uGeneration);
    void SecondLoop(std::uint64_t uGeneration);
    void PopCallBackMessage();
    void PopCallBackMessageSmootchSwitch();
    // The short thread of PushCallBackMessageNow: delivers m_nowSet until it
    // is empty, then ends.
    void NowLoop();
    // Joins a short thread that has ended or is ending (not under a lock).
    void JoinNowThread();
    void MarkBusy(const void* pObject);
    void UnmarkBusy(const void* pObject);
    // szFunction: the removing operation, whose line a give-up warning is.
    void WaitNotBusy(const char* szFunction, const void* pObject);
    static void Notify(std::mutex& wakeLock, std::condition_variable& wakeCond);
    static void StopThread(const char* szFunction, boost::thread& thread, const char* szWhich);

    // Guarded by m_streamLock, m_fileLock and m_switchLock: one pending set each.
    mutable std::mutex m_streamLock;
    StreamSet m_streamSet;
    mutable std::mutex m_fileLock;
    FileSet m_fileSet;
    mutable std::mutex m_switchLock;
    FileSet m_switchSet;
    mutable std::mutex m_nowLock;
    StreamSet m_nowSet;

    // Guarded by m_firstWakeLock / m_secondWakeLock: the waits of the two
    // delivery threads (the conditions are the sets and the running flag).
    std::mutex m_firstWakeLock;
    std::condition_variable m_firstWakeCond;
    std::mutex m_secondWakeLock;
    std::condition_variable m_secondWakeCond;

    // Guarded by m_lifeLock (never held in a join): the two thread objects
    // between Init and UnInit.
    std::mutex m_lifeLock;
    boost::thread m_firstThread;
    boost::thread m_secondThread;
    boost::thread m_nowThread;       // PushCallBackMessageNow's short thread
    bool m_bNowThreadRunning = false;  // it runs and will take what is pushed

    // Guarded by m_busyLock: objects whose callback is running, with the
    // delivering thread.
    std::mutex m_busyLock;
    std::condition_variable m_busyCond;
    std::vector<std::pair<boost::thread::id, const void*>> m_vecBusy;

    // Atomics, no lock. Each Init starts a new generation; a thread of an
    // older one (left running by an UnInit from its own callback) ends at its
    // next check.
    std::atomic<bool> m_bRunning{false};
    std::atomic<std::uint64_t> m_uGeneration{0};
};

}  // namespace VIDRA
