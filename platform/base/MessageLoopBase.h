// MessageLoopBase.h — a queue of tasks run one at a time, in posting order,
// on the thread that calls Run.
//
// PostTask takes ownership of the task: it is run once and deleted, or deleted
// unrun when the loop quits first. Quit makes Run return after the task that
// runs now; tasks still queued are then deleted without running and PostTask
// refuses (deletes) new ones until the loop runs again.
//
// Threads: PostTask and Quit from any thread (also from inside a task); Run
// on the one thread that serves the loop. m_mutex guards the queue and flags
// and is never held while a task runs or is deleted.
// Locks: m_mutex, the queue's leaf lock (see src/core/LockOrder.h).
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "base/Task.h"

namespace Base {

class CMessageLoopBase {
public:
    CMessageLoopBase() = default;
    virtual ~CMessageLoopBase();
    CMessageLoopBase(const CMessageLoopBase&) = delete;
    CMessageLoopBase& operator=(const CMessageLoopBase&) = delete;

    // Ends the loop (see the derived loop for whether it waits).
    virtual void Stop();
    // Asks Run to return after the current task.
    virtual void Quit();
    // Runs tasks on the calling thread until Quit.
    virtual void Run();
    // The kernel id of the thread that runs the loop, 0 when none does.
    virtual int GetRunThreadID();

    // True when the loop took the task; false (the task is deleted) once it quit.
    bool PostTask(CTask* pTask);

protected:
    // Makes a quit loop accept tasks again (before it is run anew).
    void Rearm();
    bool IsQuit();

private:
    void DropQueued();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<CTask*> m_tasks;
    bool m_bQuit = false;
    int m_iRunThreadId = 0;
    unsigned m_uEpoch = 0;  // bumped by Rearm
};

}  // namespace Base
