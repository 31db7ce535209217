// Message-loop thread and tasks: order, thread, Stop (nothing runs after it,
// queued tasks are deleted), cancelled tasks, tasks of a destroyed factory.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/MessageLoopWorkThread.h"
#include "base/ScopedRunnableMethodFactory.h"
#include "support/WaitFor.h"

using namespace std::chrono_literals;

namespace {

// A task that counts its runs and its deletion, and can hold the loop.
struct Counters {
    // Atomic because the loop thread writes these while the test thread polls them.
    std::atomic<int> runs{0};
    std::atomic<int> deleted{0};
    std::atomic<bool> holding{false};
    // True by default, so a task passes straight through; a test that wants the loop held clears
    // it before posting.
    std::atomic<bool> release{true};
};

class CountingTask : public Base::CTask {
public:
    explicit CountingTask(Counters& c) : m_c(c) {}
    // Counts every deletion, run or not, so deleted minus runs shows how many tasks were dropped
    // unrun.
    ~CountingTask() override { ++m_c.deleted; }
    void Run() override {
        ++m_c.runs;
        // Set after runs is raised: a test that sees holding also sees this run counted.
        m_c.holding = true;
        vidratest::WaitFor([&] { return m_c.release.load(); });
        m_c.holding = false;
    }

private:
    Counters& m_c;
};

class Owner {
public:
    explicit Owner(std::vector<int>& log) : m_log(log), m_factory(this) {}
    // Logs i plus the value behind keep, or i alone when keep is null. The shared_ptr lets a test
    // follow through use_count how long a task keeps its arguments.
    void Record(int i, std::shared_ptr<int> keep) { m_log.push_back(i + (keep ? *keep : 0)); }
    // Doubles as a marker: a kernel thread id is never 0, so a nonzero value means this task has
    // run, and with it the tasks queued before it.
    void Tid(std::atomic<int>* tid) { *tid = static_cast<int>(::syscall(SYS_gettid)); }
    Base::CScopedRunnableMethodFactory<Owner>& Factory() { return m_factory; }

private:
    std::vector<int>& m_log;
    // Declared last, so it is destroyed first, before the rest of the owner goes away.
    Base::CScopedRunnableMethodFactory<Owner> m_factory;
};

}  // namespace

TEST(MessageLoop, RunsTasksInOrderOnItsThread) {
    std::vector<int> log;
    Owner owner(log);
    Base::CMessageLoopWorkThread loop;
    ASSERT_TRUE(loop.Start());
    std::atomic<int> tid{0};
    ASSERT_TRUE(loop.PostTask(owner.Factory().NewRunnableMethod(&Owner::Tid, &tid)));
    for (int i = 0; i < 500; ++i) loop.PostTask(owner.Factory().NewRunnableMethod(&Owner::Record, i, nullptr));
    ASSERT_TRUE(vidratest::WaitFor([&] { return tid.load() != 0; }));
    EXPECT_EQ(tid.load(), loop.GetRunThreadID());
    EXPECT_NE(tid.load(), static_cast<int>(::syscall(SYS_gettid)));
    // The value behind the pointer is 0, so this logs -1 + 0 = -1, after the 500 numbered entries.
    loop.PostTask(owner.Factory().NewRunnableMethod(&Owner::Record, -1, std::make_shared<int>(0)));
    std::atomic<int> last{0};
    loop.PostTask(owner.Factory().NewRunnableMethod(&Owner::Tid, &last));
    ASSERT_TRUE(vidratest::WaitFor([&] { return last.load() != 0; }));
    // The log has no lock. It is read after Stop, when the loop thread can no longer append to it.
    loop.Stop();
    ASSERT_EQ(log.size(), 501u);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(log[i], i);
    EXPECT_EQ(log[500], -1);
}

TEST(MessageLoop, NoTaskRunsAfterStopAndQueuedOnesAreDeleted) {
    Counters c;
    // Cleared before the first post, so that task holds the loop and the ten posted later stay
    // queued.
    c.release = false;
    auto loop = std::make_unique<Base::CMessageLoopWorkThread>();
    ASSERT_TRUE(loop->Start());
    ASSERT_TRUE(loop->PostTask(new CountingTask(c)));
    // Without this wait Stop could come before the first task has begun, and runs would be 0
    // instead of 1.
    ASSERT_TRUE(vidratest::WaitFor([&] { return c.holding.load(); }));
    for (int i = 0; i < 10; ++i) loop->PostTask(new CountingTask(c));
    std::atomic<bool> stopped{false};
    // Stop blocks until the held task ends, and this thread has to release that task, so Stop
    // needs a thread of its own.
    std::thread stopper([&] {
        loop->Stop();
        stopped = true;
    });
    // Stop waits for the running task: it is joining, and has not returned.
    ASSERT_TRUE(vidratest::WaitFor([&] { return loop->JoiningCount() == 1; }));
    EXPECT_FALSE(stopped.load());
    c.release = true;
    stopper.join();
    EXPECT_EQ(c.runs.load(), 1);
    // The one that ran plus the ten still queued.
    EXPECT_EQ(c.deleted.load(), 11);
    EXPECT_FALSE(loop->PostTask(new CountingTask(c)));  // refused and deleted
    EXPECT_EQ(c.deleted.load(), 12);
    EXPECT_EQ(loop->GetRunThreadID(), 0);
    loop.reset();
    EXPECT_EQ(c.runs.load(), 1);
}

TEST(MessageLoop, StopFromInsideATaskAndStartAgain) {
    Base::CMessageLoopWorkThread loop;
    Counters c;
    ASSERT_TRUE(loop.Start());
    // Calls Stop on the loop's own thread, which cannot join itself.
    struct StopTask : Base::CTask {
        Base::CMessageLoopWorkThread* pLoop;
        void Run() override { pLoop->Stop(); }
    };
    auto* t = new StopTask;
    t->pLoop = &loop;
    loop.PostTask(t);
    // Polls until a post is refused, which shows that the stop has taken effect. Each try posts a
    // new task; those accepted earlier sit behind StopTask in the queue and must be dropped unrun,
    // hence 0 runs below.
    ASSERT_TRUE(vidratest::WaitFor([&] { return !loop.PostTask(new CountingTask(c)); }));
    EXPECT_EQ(c.runs.load(), 0);
    ASSERT_TRUE(loop.Start());
    ASSERT_TRUE(loop.PostTask(new CountingTask(c)));
    ASSERT_TRUE(vidratest::WaitFor([&] { return c.runs.load() == 1; }));
}

TEST(MessageLoop, CancelledTaskAndTasksOfADestroyedFactoryDoNothing) {
    std::vector<int> log;
    Counters hold;
    hold.release = false;
    Base::CMessageLoopWorkThread loop;
    ASSERT_TRUE(loop.Start());
    // Holds the loop so that everything posted below is still queued when it is cancelled or loses
    // its owner.
    loop.PostTask(new CountingTask(hold));
    ASSERT_TRUE(vidratest::WaitFor([&] { return hold.holding.load(); }));
    {
        Owner kept(log);
        Base::CCancelableTask* cancelled = kept.Factory().NewRunnableMethod(&Owner::Record, 1, nullptr);
        cancelled->Cancel();
        // Posted although cancelled: the loop takes it and deletes it, but its Run must not reach
        // Record.
        loop.PostTask(cancelled);
        loop.PostTask(kept.Factory().NewRunnableMethod(&Owner::Record, 2, nullptr));
        auto gone = std::make_unique<Owner>(log);
        auto arg = std::make_shared<int>(100);
        loop.PostTask(gone->Factory().NewRunnableMethod(&Owner::Record, 3, arg));
        EXPECT_FALSE(gone->Factory().empty());
        gone.reset();  // its queued task must not reach it
        EXPECT_EQ(arg.use_count(), 2);  // still held by the queued task
        hold.release = true;
        std::atomic<int> tid{0};
        // Queued behind the tasks above; once it has run, they have been run and deleted.
        loop.PostTask(kept.Factory().NewRunnableMethod(&Owner::Tid, &tid));
        ASSERT_TRUE(vidratest::WaitFor([&] { return tid.load() != 0; }));
        EXPECT_EQ(arg.use_count(), 1);  // the disabled task was deleted after its (empty) run
        // RevokeAll disables what was made before it, not what is made after.
        loop.PostTask(new CountingTask(hold));
        hold.release = false;
        Base::CCancelableTask* before = kept.Factory().NewRunnableMethod(&Owner::Record, 4, nullptr);
        kept.Factory().RevokeAll();
        loop.PostTask(before);
        loop.PostTask(kept.Factory().NewRunnableMethod(&Owner::Record, 5, nullptr));
        hold.release = true;
        // The earlier marker task has already run, so the variable can be cleared and used again.
        tid = 0;
        loop.PostTask(kept.Factory().NewRunnableMethod(&Owner::Tid, &tid));
        ASSERT_TRUE(vidratest::WaitFor([&] { return tid.load() != 0; }));
        // Stopped while kept is still alive, and before the log is read below.
        loop.Stop();
    }
    // 1 was cancelled, 3 (which would log 3 + 100 = 103) lost its owner and 4 was revoked, which
    // leaves 2 and 5.
    EXPECT_EQ(log, (std::vector<int>{2, 5}));
}

TEST(MessageLoop, DestroyingTheFactoryWaitsForItsRunningTask) {
    struct Slow {
        Slow() : factory(this) {}
        void Work() {
            inside = true;
            // Long enough that a RevokeAll which did not wait would return with inside still true
            // and done still 0.
            std::this_thread::sleep_for(100ms);
            inside = false;
            ++done;
        }
        std::atomic<bool> inside{false};
        std::atomic<int> done{0};
        // Declared last, so it is destroyed first, while the flags that Work writes still exist.
        Base::CScopedRunnableMethodFactory<Slow> factory;
    };
    Base::CMessageLoopWorkThread loop;
    ASSERT_TRUE(loop.Start());
    auto slow = std::make_unique<Slow>();
    loop.PostTask(slow->factory.NewRunnableMethod(&Slow::Work));
    // Work must have begun: revoked while still queued, it would not run and done would stay 0.
    ASSERT_TRUE(vidratest::WaitFor([&] { return slow->inside.load(); }));
    {
        Base::CScopedRunnableMethodFactory<Slow>* f = &slow->factory;
        f->RevokeAll();  // returns only after Work has finished
    }
    EXPECT_FALSE(slow->inside.load());
    EXPECT_EQ(slow->done.load(), 1);
    loop.Stop();
}

// The owner stops the loop while a task of that loop stops it too: both Stops
// return (the task's only quits; the owner's joins the thread).
TEST(MessageLoop, StopFromATaskWhileTheOwnerStopsReturns) {
    auto* loop = new Base::CMessageLoopWorkThread;  // leaked if Stop hangs, so the test can fail
    ASSERT_TRUE(loop->Start());
    std::atomic<bool> taskRunning{false};
    std::atomic<bool> ownerStopping{false};
    std::atomic<bool> taskStopped{false};
    struct StopTask : Base::CTask {
        Base::CMessageLoopWorkThread* pLoop;
        std::atomic<bool>* pTaskRunning;
        std::atomic<bool>* pOwnerStopping;
        std::atomic<bool>* pTaskStopped;
        void Run() override {
            *pTaskRunning = true;
            // Until the owner's Stop is joining this very thread.
            vidratest::WaitFor([&] { return pOwnerStopping->load() && pLoop->JoiningCount() == 1; });
            // By now the owner's Stop is joining this thread, so a Stop that waited for the owner
            // here would deadlock.
            pLoop->Stop();
            *pTaskStopped = true;
        }
    };
    auto* task = new StopTask;
    task->pLoop = loop;
    task->pTaskRunning = &taskRunning;
    task->pOwnerStopping = &ownerStopping;
    task->pTaskStopped = &taskStopped;
    ASSERT_TRUE(loop->PostTask(task));
    // The task must be running before the owner stops the loop, or it could be deleted from the
    // queue unrun.
    ASSERT_TRUE(vidratest::WaitFor([&] { return taskRunning.load(); }));
    std::atomic<bool> ownerStopped{false};
    std::thread owner([&] {
        ownerStopping = true;
        loop->Stop();
        ownerStopped = true;
    });
    if (!vidratest::WaitFor([&] { return ownerStopped.load(); }, 3000ms)) {
        // Destroying a std::thread that is still joinable ends the process, so the stuck thread is
        // detached to let the test report its failure.
        owner.detach();
        FAIL() << "Stop of the owner and Stop of a task of the loop wait for each other";
    }
    owner.join();
    // No wait is needed: the owner's Stop has joined the loop thread, so the task has finished.
    EXPECT_TRUE(taskStopped.load());
    delete loop;
}
