// MessageLoopWorkThread.h — a message loop with a thread of its own.
//
// Start starts the thread, which runs the loop (tasks one at a time, in
// posting order). Stop quits the loop and joins the thread: once Stop has
// returned no task runs any more, and the tasks still queued have been deleted
// unrun. Stop called from a task of the loop itself only quits (the thread
// ends after that task and is joined by the destructor or the next Start).
// The destructor stops the loop. Start after Stop starts a fresh thread.
//
// Threads: Start, Stop and PostTask from any thread; Start and Stop are not
// called concurrently with each other, except that a task may Stop the loop
// while its owner stops it. m_threadMutex guards the thread handle and is held
// while Stop joins the thread; a task of the loop never takes it in Stop.
// Locks: m_threadMutex, a leaf (see src/core/LockOrder.h).
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "base/MessageLoopBase.h"

namespace Base {

class CMessageLoopWorkThread : public CMessageLoopBase {
public:
    CMessageLoopWorkThread() = default;
    ~CMessageLoopWorkThread() override;

    // True when the thread runs (also when it was running already).
    bool Start();
    void Stop() override;
    // For tests of a Stop that races another: how many Stops are joining the
    // thread right now.
    int JoiningCount() const { return m_iJoining.load(); }

private:
    void JoinThread();

    std::mutex m_threadMutex;
    std::thread m_thread;
    std::atomic<int> m_iJoining{0};
    std::atomic<std::thread::id> m_loopThreadId{};  // the thread that runs the loop (read without the lock)
};

}  // namespace Base
