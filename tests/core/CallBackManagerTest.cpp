// Delivery of play-state messages: key order, merging, removal, callbacks that
// delete or create play objects, stop/start under load.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CallBackRecorder.h"
#include "FakePlayers.h"
#include "core/CallBackManager.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

namespace {

using namespace VIDRA;
using vidratest::CFakePlayLocalFile;
using vidratest::CFakePlayStream;
using vidratest::CGate;
using vidratest::CRecorder;
using vidratest::Delivery;
using vidratest::StaysFalse;
using vidratest::WaitFor;

// Leaves the file state at its default, which the log lines below show as 0. A test names only the
// fields it checks: state and resource id place a message in the queue, while error code and
// picture path are payload.
CallBackMessage StreamMsg(std::int32_t iState, std::uint32_t uId, std::int32_t iErr = 0, const std::string& strPic = "") {
    CallBackMessage msg;
    msg.enumPlay = PLAY_KIND_STREAM;
    msg.enumStreamState = iState;
    msg.errCode = iErr;
    msg.picPath = strPic;
    msg.idResource = uId;
    return msg;
}

// Mirror of StreamMsg for local files: the state goes into enumFileState and the stream state
// keeps its default. The kind set here has to match the type of object the message is pushed for,
// or the push is dropped.
CallBackMessage FileMsg(std::int32_t iState, std::uint32_t uId, std::int32_t iErr = 0) {
    CallBackMessage msg;
    msg.enumPlay = PLAY_KIND_LOCAL_FILE;
    msg.enumFileState = iState;
    msg.errCode = iErr;
    msg.idResource = uId;
    return msg;
}

// One manager serves the whole process, so its running state and its queues carry over from test
// to test. A test has to leave it stopped and without messages for objects that are gone.
CCallBackManager& Manager() { return CCallBackManager::Instance(); }

// Gives each test a running manager and stops it afterwards. TearDown runs after the locals of the
// test body are destroyed, so a callback that uses such locals must have finished before the body
// ends.
class CallBackManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Manager().Init(); }
    void TearDown() override { Manager().UnInit(); }

    // Holds the first delivery thread inside a stream callback until m_gate opens.
    void BlockFirstThread() {
        // The hook runs on the delivery thread, so waiting in it stops all further work of that
        // thread. Messages pushed meanwhile pile up, which lets a test see the order and merging
        // of a known set instead of racing the thread. The test has to open the gate before
        // TearDown, because UnInit joins this thread.
        m_blockerRecorder.m_hook = [this](const Delivery&) { m_gate.Wait(); };
        Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 9999), &m_blocker);
        // Once the callback has entered the gate, the blocker's own message has left the queue, so
        // what the test pushes next can't overtake it.
        ASSERT_TRUE(m_gate.WaitEntered());
    }

    // Members are destroyed in reverse order: first the blocker player, then its recorder, then
    // the gate. The hook uses the gate through this, so the gate has to go last.
    CGate m_gate;
    CRecorder m_blockerRecorder;
    CFakePlayStream m_blocker{&m_blockerRecorder};
};

// A queue entry is found by state, resource id and object. Player A's pushes arrive as states 15,
// 14, 14, 1 and go out as 1, 14, 15. The second 14 has the same key as the first and is refused,
// so the message already waiting wins.
TEST_F(CallBackManagerTest, PendingMessagesGoOutInKeyOrderAndEqualKeysOfOneObjectMerge) {
    vidratest::LogCapture log;
    // Recorders are declared before the players that point to them, so the players are destroyed
    // first. A player's destructor waits, up to a limit, for its running callback, which still
    // needs the recorder.
    CRecorder recA;
    CRecorder recB;
    CFakePlayStream playerA(&recA);
    CFakePlayStream playerB(&recB);
    BlockFirstThread();

    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_FIRST_DISPLAY, 7), &playerA);
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_SNAPSHOT_TAKEN, 7, 0, "first.jpg"), &playerA);
    // Differs from the push before it only in error code and path, which are not part of the key.
    // The later checks for error 0 and first.jpg prove that the refused message did not overwrite
    // the waiting one.
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_SNAPSHOT_TAKEN, 7, 5, "second.jpg"), &playerA);
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 7), &playerA);
    // Same key, other play object: both objects keep their state.
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_SNAPSHOT_TAKEN, 7, 0, "b.jpg"), &playerB);
    m_gate.Open();

    // Must be an ASSERT, since the checks below index into the delivery lists and would read past
    // their end if a message were missing.
    ASSERT_TRUE(WaitFor([&] { return recA.Count() == 3 && recB.Count() == 1; }));
    EXPECT_EQ((std::vector<std::int32_t>{1, 14, 15}), recA.States());
    EXPECT_EQ("first.jpg", recA.Deliveries()[1].strPicPath);
    EXPECT_EQ(0, recA.Deliveries()[1].iErrCode);
    EXPECT_EQ("b.jpg", recB.Deliveries()[0].strPicPath);

    // The flag makes the test fail when no line matches; the checks inside the loop alone would
    // then pass without having run.
    bool bRefusedLine = false;
    for (const vidratest::LogLine& line : log.Lines()) {
        if (line.text.find("PushCallBackMessage fail.enumStreamState:14,enumFileState:0,enumPlay:0,errCode:5,"
                           "idResource:7,picPath:second.jpg") != std::string::npos) {
            bRefusedLine = true;
            EXPECT_EQ(3, line.level);
            EXPECT_EQ("VidraInfo", line.tag);
            // The line is the pushing operation's, not its logging helper's.
            EXPECT_EQ(0u, line.text.rfind("[PushCallBackMessage line=", 0)) << line.text;
        }
    }
    EXPECT_TRUE(bRefusedLine) << log.All();
    // This needs no wait: state 1 is the first of player A's three deliveries on the one thread,
    // so its line is written by the time the third has been counted.
    EXPECT_TRUE(log.Contains("PopCallBackMessage succ.enumStreamState:1,enumFileState:0,enumPlay:0,errCode:0,idResource:7"));
    EXPECT_TRUE(WaitFor([] { return Manager().PendingCount() == 0; }));
}

// Each pass of the first delivery thread takes at most one stream message and then at most one
// file message, so neither kind can starve the other. A stream message whose object has no
// callback still uses up the stream turn of its pass.
TEST_F(CallBackManagerTest, StreamAndFileMessagesAlternateAndNullCallbacksAreDropped) {
    vidratest::LogCapture log;
    std::mutex orderMutex;
    std::vector<std::string> order;
    CRecorder recStream;
    CRecorder recFile;
    // The hooks run on the delivery thread while the test thread polls the list, hence the mutex
    // here and the copy made under it in orderSoFar.
    recStream.m_hook = [&](const Delivery&) { std::lock_guard<std::mutex> l(orderMutex); order.push_back("stream"); };
    recFile.m_hook = [&](const Delivery&) { std::lock_guard<std::mutex> l(orderMutex); order.push_back("file"); };
    CFakePlayStream stream(&recStream);
    CFakePlayStream mute(nullptr);
    CFakePlayLocalFile file(&recFile);
    BlockFirstThread();

    Manager().PushCallBackMessage(FileMsg(FILE_STATE_PAUSED, 3), &file);
    Manager().PushCallBackMessage(FileMsg(FILE_STATE_RESUMED, 3), &file);
    // State 1 sorts before the other stream message's 15, so the mute object's message is the one
    // the second pass picks. That pass delivers nothing and has no file message left to take,
    // unless file state 4 is still waiting for its turn behind it.
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 3), &mute);
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_FIRST_DISPLAY, 3), &stream);
    m_gate.Open();

    auto orderSoFar = [&] {
        std::lock_guard<std::mutex> l(orderMutex);
        return order;
    };
    ASSERT_TRUE(WaitFor([&] { return orderSoFar().size() == 3; }));
    // The blocker's pass takes file state 3; the next pass only drops the mute
    // stream message; the last delivers the stream message, then file state 4.
    EXPECT_EQ((std::vector<std::string>{"file", "stream", "file"}), orderSoFar());
    EXPECT_EQ((std::vector<std::int32_t>{3, 4}), recFile.States());
    EXPECT_EQ(vidratest::kOnFilePlayState, recFile.Deliveries()[0].eKind);
    EXPECT_TRUE(log.Contains("PopCallBackMessage fail.streamBase == NULL || streamBase->m_pPlayStateCallBack == NULL,"
                             "enumStreamState:1,"));

    // The cast selects the local-file overload. A null object is not refused at the push: the
    // message is queued and dropped only when it is popped, which is why the expected line comes
    // from PopCallBackMessage.
    Manager().PushCallBackMessage(FileMsg(FILE_STATE_PAUSED, 4), static_cast<CPlayLocalFileBase*>(nullptr));
    EXPECT_TRUE(WaitFor([&] { return log.Contains("PopCallBackMessage fail. pPlayFile == NULL,enumStreamState:0,enumFileState:3"); }));
}

TEST_F(CallBackManagerTest, MessagesOfAnotherKindAreDroppedWithoutATrace) {
    vidratest::LogCapture log;
    CRecorder rec;
    CFakePlayStream stream(&rec);
    CFakePlayLocalFile file(&rec);
    CallBackMessage kind2 = StreamMsg(STREAM_STATE_PLAY_STARTED, 1);
    // A kind that is neither stream nor local file. Both overloads must refuse it, whichever
    // object comes with it.
    kind2.enumPlay = 2;
    Manager().PushCallBackMessage(kind2, &stream);
    Manager().PushCallBackMessage(kind2, &file);
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 1), &file);  // a stream message for a file
    Manager().PushCallBackMessageSmootchSwitch(StreamMsg(STREAM_STATE_PLAY_STARTED, 1), &file);
    // An empty queue alone would prove little, as the running thread could already have taken a
    // message. The missing log line and the empty recorder rule that out.
    EXPECT_EQ(0u, Manager().PendingCount());
    EXPECT_FALSE(log.Contains("CallBackMessage")) << log.All();
    EXPECT_EQ(0u, rec.Count());
}

TEST_F(CallBackManagerTest, SmoothSwitchMessagesGoToTheirOwnCallbackOnTheSecondThread) {
    vidratest::LogCapture log;
    CRecorder rec;
    CFakePlayLocalFile file(&rec);
    BlockFirstThread();  // the first thread is busy; the second still delivers
    // The second thread gets a gate of its own, so that both messages for the file are pending
    // together before it picks one; they must then come out in ascending state order, 13 before
    // 22.
    CGate switchGate;
    CRecorder recSwitchBlocker;
    CFakePlayLocalFile switchBlocker(&recSwitchBlocker);
    recSwitchBlocker.m_hook = [&](const Delivery&) { switchGate.Wait(); };
    Manager().PushCallBackMessageSmootchSwitch(FileMsg(FILE_STATE_SHARE_PASSED, 6), &switchBlocker);
    ASSERT_TRUE(switchGate.WaitEntered());
    Manager().PushCallBackMessageSmootchSwitch(FileMsg(FILE_STATE_DIRECTION_CHANGED, 5), &file);
    Manager().PushCallBackMessageSmootchSwitch(FileMsg(FILE_STATE_FILE_END, 5), &file);
    switchGate.Open();
    ASSERT_TRUE(WaitFor([&] { return rec.Count() == 2; }));
    EXPECT_EQ((std::vector<std::int32_t>{13, 22}), rec.States());
    for (const Delivery& d : rec.Deliveries()) EXPECT_EQ(vidratest::kOnSmootchSwitch, d.eKind);
    EXPECT_TRUE(log.Contains("[PushCallBackMessageSmootchSwitch line="));
    // LogPush is the helper that writes the push lines. They have to carry the name of the
    // operation that called it.
    EXPECT_FALSE(log.Contains("[LogPush line=")) << log.All();
    // The first thread stayed blocked through all the checks above, which shows that the two
    // threads deliver independently. It is released here so that UnInit in TearDown can join it.
    m_gate.Open();
}

// A client callback that throws does not end the process: each of the three
// deliveries logs the exception's text at error and goes on with the next
// message (error code 1: a std::exception, 2: anything else, 0: no throw).
TEST_F(CallBackManagerTest, ACallbackThatThrowsIsLoggedAndDeliveryGoesOn) {
    vidratest::LogCapture log;
    CRecorder rec;
    CFakePlayStream stream(&rec);
    CFakePlayLocalFile file(&rec);
    rec.m_hook = [](const Delivery& d) {
        if (d.iErrCode == 1) throw std::runtime_error("thrown in callback kind " + std::to_string(d.eKind));
        if (d.iErrCode == 2) throw 42;
    };
    struct Case {
        const char* szDelivery;  // the delivering function, named in the log line
        std::function<void(std::int32_t iErr)> fnPush;
    };
    // The order matters: the index of a case is also the callback kind that the recorder reports
    // and the hook puts into its exception text, so case 2 has to be the smooth-switch callback.
    const Case cases[] = {
        {"PopCallBackMessage",
         [&](std::int32_t iErr) { Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_FIRST_DISPLAY, 1, iErr), &stream); }},
        {"PopCallBackMessage",
         [&](std::int32_t iErr) { Manager().PushCallBackMessage(FileMsg(FILE_STATE_PAUSED, 1, iErr), &file); }},
        {"PopCallBackMessageSmootchSwitch",
         [&](std::int32_t iErr) { Manager().PushCallBackMessageSmootchSwitch(FileMsg(FILE_STATE_PAUSED, 1, iErr), &file); }},
    };
    std::size_t uDelivered = 0;
    for (std::size_t uKind = 0; uKind < std::size(cases); ++uKind) {
        const Case& c = cases[uKind];
        SCOPED_TRACE(uKind);
        // The delivery that does not throw comes last on purpose. The same thread can start it
        // only after it has caught and logged both exceptions, so once it is counted both lines
        // are in the log.
        for (std::int32_t iErr : {1, 2, 0}) {
            c.fnPush(iErr);
            // The three messages of a case share state and id, so they would merge if they were
            // pending together. Waiting for each delivery before the next push keeps them apart.
            // The recorder counts a delivery even when its hook throws.
            ASSERT_TRUE(WaitFor([&] { return rec.Count() == uDelivered + 1; }));
            ++uDelivered;
        }
        const std::string strText = "thrown in callback kind " + std::to_string(uKind);
        bool bStd = false;
        bool bOther = false;
        for (const vidratest::LogLine& line : log.Lines()) {
            // rfind with position 0 matches only at the start of the line, so this keeps the lines
            // written by the delivering function itself.
            if (line.text.rfind(std::string("[") + c.szDelivery + " line=", 0) != 0) continue;
            if (line.text.find("a callback threw: " + strText) != std::string::npos) {
                bStd = true;
                EXPECT_EQ(line.level, 5) << line.text;  // error
            }
            if (line.text.find("a callback threw an exception that is not a std::exception.") != std::string::npos) {
                bOther = true;
                EXPECT_EQ(line.level, 5) << line.text;  // error
            }
        }
        EXPECT_TRUE(bStd && bOther) << log.All();
        // The first two cases both log as PopCallBackMessage. Without clearing, the second could
        // pass on the line that the first one left for its non-standard exception.
        log.Clear();
    }
    EXPECT_TRUE(Manager().IsRunning());
}

// Uses no fixture, because the manager has to be stopped while messages are pushed. All three
// streams use the same state and id, so removal has to go by object and not by key.
TEST(CallBackManagerLifecycle, RemovedAndDestroyedObjectsGetNothingAndPushesWaitForInit) {
    CRecorder recKept;
    CRecorder recGone;
    auto keptStream = std::make_unique<CFakePlayStream>(&recKept);
    auto removedStream = std::make_unique<CFakePlayStream>(&recGone);
    auto deletedStream = std::make_unique<CFakePlayStream>(&recGone);
    auto keptFile = std::make_unique<CFakePlayLocalFile>(&recKept);
    auto removedFile = std::make_unique<CFakePlayLocalFile>(&recGone);
    auto deletedFile = std::make_unique<CFakePlayLocalFile>(&recGone);

    ASSERT_FALSE(Manager().IsRunning());
    for (CFakePlayStream* p : {keptStream.get(), removedStream.get(), deletedStream.get()})
        Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 1), p);
    for (CFakePlayLocalFile* p : {keptFile.get(), removedFile.get(), deletedFile.get()}) {
        Manager().PushCallBackMessage(FileMsg(FILE_STATE_PAUSED, 1), p);
        // A local file can wait in both queues. Nine messages are pending after these loops: three
        // for streams and two for each of three files.
        Manager().PushCallBackMessageSmootchSwitch(FileMsg(FILE_STATE_FILE_END, 1), p);
    }
    Manager().RemoveStreamCallBackMessage(removedStream.get());
    Manager().RemoveFileCallBackMessage(removedFile.get());
    deletedStream.reset();
    deletedFile.reset();
    // Removing and destroying each take one stream message and two file messages, so 9 - 6 = 3
    // remain. A destructor therefore clears the object's messages just as an explicit removal
    // does, from both queues.
    EXPECT_EQ(3u, Manager().PendingCount());

    Manager().Init();
    EXPECT_TRUE(WaitFor([&] { return recKept.Count() == 3 && Manager().PendingCount() == 0; }));
    Manager().UnInit();
    // Checked after UnInit has joined the delivery threads, so no late callback can still arrive.
    EXPECT_EQ(0u, recGone.Count());
}

TEST(CallBackManagerLifecycle, UnInitDropsWhatIsPendingAndPushesAfterItWaitForTheNextInit) {
    CGate gate;
    CRecorder recBlocker;
    CRecorder rec;
    CFakePlayStream blocker(&recBlocker);
    CFakePlayStream player(&rec);
    recBlocker.m_hook = [&](const Delivery&) { gate.Wait(); };
    Manager().Init();
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 1), &blocker);
    ASSERT_TRUE(gate.WaitEntered());
    for (std::int32_t iState : {2, 10, 11, 12}) Manager().PushCallBackMessage(StreamMsg(iState, 1), &player);

    // UnInit joins the thread that is held at the gate, so it needs a thread of its own while this
    // one opens the gate.
    std::thread stopper([] { Manager().UnInit(); });
    // The gate may open only after the manager has stopped running. Opened earlier, the delivery
    // thread could go on and deliver some of the four pending states.
    ASSERT_TRUE(WaitFor([] { return !Manager().IsRunning(); }));
    gate.Open();
    stopper.join();
    EXPECT_EQ(0u, Manager().PendingCount());
    // The blocker's pass had already taken its stream message.
    EXPECT_EQ(0u, rec.Count());

    // Unlike the four messages dropped by UnInit, one pushed while the manager is stopped stays
    // queued and goes out after the next Init, here as state 10.
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_RESOLUTION_CHANGED, 1), &player);
    Manager().Init();
    EXPECT_TRUE(WaitFor([&] { return rec.Count() == 1; }));
    EXPECT_EQ(10, rec.States()[0]);
    Manager().UnInit();
}

TEST_F(CallBackManagerTest, DestroyingAnObjectWaitsForItsRunningCallback) {
    CRecorder rec;
    // A raw pointer, because the deleter thread below ends its life while the callback is still
    // running.
    auto* player = new CFakePlayStream(&rec);
    rec.m_hook = [this](const Delivery&) { m_gate.Wait(); };
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 1), player);
    ASSERT_TRUE(m_gate.WaitEntered());

    std::atomic<bool> bDeleted{false};
    std::thread deleter([&] {
        delete player;
        bDeleted = true;
    });
    // The delete must stay inside the destructor while the callback runs.
    EXPECT_TRUE(StaysFalse([&] { return bDeleted.load(); }, std::chrono::milliseconds(100)));
    // The 100 ms above have to stay below the time limit of a delete; otherwise it would return by
    // itself with the gate still closed.
    m_gate.Open();
    deleter.join();
    EXPECT_TRUE(bDeleted.load());
}

// The client's thread deletes a player while holding a lock that the player's
// running callback is waiting for (a stream front deleting its player under
// its call lock while the callback calls that front). The delete waits only a
// bounded time for the callback, so the two cannot block each other for ever.
TEST_F(CallBackManagerTest, DeletingUnderALockTheRunningCallbackNeedsWaitsBounded) {
    vidratest::LogCapture log;
    CRecorder rec;
    auto* player = new CFakePlayStream(&rec);
    // Not on the stack: ThreadSanitizer would take it for a lock that an
    // earlier test had at the same address (a log sink's) and report an
    // inversion that never happened.
    static std::mutex clientLock;
    std::atomic<bool> bGotLock{false};
    // The delete gives up while this hook is still running, so the hook must use only the captured
    // locals and never the player.
    rec.m_hook = [&](const Delivery&) {
        m_gate.Wait();
        // Gives up long after the bound, so a failing run still ends.
        if (WaitFor([&] { return clientLock.try_lock(); }, std::chrono::seconds(10))) {
            bGotLock = true;
            clientLock.unlock();
        }
    };
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 1), player);
    ASSERT_TRUE(m_gate.WaitEntered());

    std::atomic<bool> bDeleted{false};
    std::thread deleter([&] {
        std::lock_guard<std::mutex> guard(clientLock);
        // The gate opens only once the lock is held. The callback therefore can't get the lock
        // first, and the two really wait for each other until the delete gives up and the guard
        // releases it.
        m_gate.Open();
        delete player;
        bDeleted = true;
    });
    // The limit of the delete plus two seconds of slack for a slow machine. It stays clear of the
    // hook's ten seconds if the limit is well below eight.
    EXPECT_TRUE(WaitFor([&] { return bDeleted.load(); }, std::chrono::milliseconds(CCallBackManager::kRemoveWaitMs + 2000)));
    deleter.join();
    EXPECT_TRUE(WaitFor([&] { return bGotLock.load(); }));
    EXPECT_TRUE(log.Contains("not waiting longer"));
    Manager().UnInit();  // joins the delivery thread: the callback has returned before its recorder goes
}

// A callback on one delivery thread deleting an object whose callback runs on
// the other waits only a bounded time, so two such callbacks cannot block
// each other for ever.
TEST_F(CallBackManagerTest, ACallbackDeletingAnObjectBusyOnTheOtherThreadWaitsBounded) {
    vidratest::LogCapture log;
    CRecorder recFile;
    CRecorder recDeleter;
    auto* file = new CFakePlayLocalFile(&recFile);
    CFakePlayStream deleter(&recDeleter);
    std::atomic<bool> bDeleted{false};
    // Holds the second thread in the file's callback. The first thread then runs the deleter's
    // callback, which destroys that same file.
    recFile.m_hook = [this](const Delivery&) { m_gate.Wait(); };
    recDeleter.m_hook = [&](const Delivery&) {
        delete file;
        bDeleted = true;
    };
    Manager().PushCallBackMessageSmootchSwitch(FileMsg(FILE_STATE_FILE_END, 1), file);
    ASSERT_TRUE(m_gate.WaitEntered());
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 1), &deleter);
    // The gate is still closed here, so the delete can only have returned because its wait ran
    // out.
    EXPECT_TRUE(WaitFor([&] { return bDeleted.load(); }, std::chrono::milliseconds(4000)));
    EXPECT_TRUE(log.Contains("not waiting longer"));
    m_gate.Open();
}

TEST_F(CallBackManagerTest, CallbacksMayDeleteTheirOwnObjectAndStartAnother) {
    CRecorder recFirst;
    CRecorder recSecond;
    CRecorder recFileFirst;
    CRecorder recFileSecond;
    auto* first = new CFakePlayStream(&recFirst);
    auto* fileFirst = new CFakePlayLocalFile(&recFileFirst);
    std::unique_ptr<CFakePlayStream> second;
    std::unique_ptr<CFakePlayLocalFile> fileSecond;
    // The hook belongs to the recorder and not to the player, so it can go on after the delete.
    // The destructor must notice that it runs on the thread delivering this very callback and not
    // wait for it.
    recFirst.m_hook = [&](const Delivery&) {
        first->Stop();
        delete first;
        second = std::make_unique<CFakePlayStream>(&recSecond);
        Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 2), second.get());
    };
    recFileFirst.m_hook = [&](const Delivery& d) {
        delete fileFirst;
        fileSecond = std::make_unique<CFakePlayLocalFile>(&recFileSecond);
        Manager().PushCallBackMessageSmootchSwitch(FileMsg(d.iState, 2), fileSecond.get());
    };
    // With the thread blocked, both messages for the first player are queued before either is
    // delivered. The second is then still pending when the callback deletes its object, and has to
    // vanish with it.
    BlockFirstThread();
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 1), first);
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_FIRST_DISPLAY, 1), first);  // removed with its object
    Manager().PushCallBackMessageSmootchSwitch(FileMsg(FILE_STATE_FILE_END, 1), fileFirst);
    m_gate.Open();

    EXPECT_TRUE(WaitFor([&] { return recSecond.Count() == 1 && recFileSecond.Count() == 1; }));
    EXPECT_EQ((std::vector<std::int32_t>{1}), recFirst.States());
    EXPECT_EQ(0u, Manager().PendingCount());
}

TEST_F(CallBackManagerTest, UnInitFromACallbackDoesNotJoinItsOwnThread) {
    vidratest::LogCapture log;
    CRecorder rec;
    CFakePlayStream player(&rec);
    std::atomic<bool> bReturned{false};
    rec.m_hook = [&](const Delivery& d) {
        // Only the first message stops the manager. The one sent after the restart must return
        // here, or it would stop the manager again.
        if (d.iState != STREAM_STATE_PLAY_STARTED) return;
        // A thread can't join itself, so UnInit has to notice that it was called from the delivery
        // thread and return without joining that one.
        Manager().UnInit();
        bReturned = true;
    };
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_PLAY_STARTED, 1), &player);
    ASSERT_TRUE(WaitFor([&] { return bReturned.load(); }));
    EXPECT_FALSE(Manager().IsRunning());
    EXPECT_TRUE(log.Contains("CallBackManager UnInit is called in a callback on the first delivery thread"));

    Manager().Init();
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_FIRST_DISPLAY, 1), &player);
    // One delivery from before the stop and one after it: the manager works again although its
    // first thread was not joined by the UnInit in the callback.
    EXPECT_TRUE(WaitFor([&] { return rec.Count() == 2; }));
}

TEST(CallBackManagerLifecycle, InitWhileRunningAndUnInitWhileStoppedOnlyLog) {
    vidratest::LogCapture log;
    Manager().UnInit();
    Manager().Init();
    Manager().Init();
    Manager().UnInit();
    std::vector<std::string> texts;
    for (const vidratest::LogLine& line : log.Lines()) {
        EXPECT_EQ(3, line.level);
        EXPECT_EQ("VidraInfo", line.tag);
        // Cuts off the leading "[name line=N] ", so the comparison does not depend on source
        // positions.
        texts.push_back(line.text.substr(line.text.find("] ") + 2));
    }
    EXPECT_EQ((std::vector<std::string>{"CallBackManager UnInit fail.", "CallBackManager Init.",
                                        "CallBackManager Init fail.", "CallBackManager UnInit."}),
              texts);
    EXPECT_FALSE(Manager().IsRunning());
}

TEST(CallBackManagerLifecycle, InitUnInitLoopWithPushesInFlightNeverHangs) {
    constexpr int kProducers = 4;
    std::vector<std::unique_ptr<CRecorder>> recorders;
    std::vector<std::unique_ptr<CFakePlayStream>> streams;
    std::vector<std::unique_ptr<CFakePlayLocalFile>> files;
    for (int i = 0; i < kProducers; ++i) {
        recorders.push_back(std::make_unique<CRecorder>());
        streams.push_back(std::make_unique<CFakePlayStream>(recorders.back().get()));
        files.push_back(std::make_unique<CFakePlayLocalFile>(recorders.back().get()));
    }
    std::atomic<bool> bStop{false};
    std::vector<std::thread> producers;
    for (int i = 0; i < kProducers; ++i) {
        producers.emplace_back([&, i] {
            for (std::uint32_t n = 0; !bStop.load(); ++n) {
                // The remainders vary the keys: n = 25 gives stream state 6, file state 8 and id
                // 1. Equal keys of one object merge, so a producer can have at most 60 stream, 60
                // file and 3 switch messages waiting, however long the manager is stopped.
                Manager().PushCallBackMessage(StreamMsg(1 + static_cast<int>(n % 20), n % 3), streams[i].get());
                Manager().PushCallBackMessage(FileMsg(3 + static_cast<int>(n % 20), n % 3), files[i].get());
                Manager().PushCallBackMessageSmootchSwitch(FileMsg(21, n % 3), files[i].get());
            }
        });
    }
    auto cycles = std::async(std::launch::async, [] {
        for (int i = 0; i < 100; ++i) {
            Manager().Init();
            Manager().UnInit();
        }
    });
    // Running the cycles as a separate task lets the test notice a hang by timeout instead of
    // getting stuck in it.
    const bool bFinished = cycles.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    bStop = true;
    // The producers are joined before the ASSERT, because leaving the test with a joinable
    // std::thread would end the process.
    for (std::thread& t : producers) t.join();
    ASSERT_TRUE(bFinished) << "Init/UnInit hung";
    cycles.get();
    // Pushes made after the last UnInit may still be queued here. They go when the players are
    // destroyed at the end of the test.
    EXPECT_FALSE(Manager().IsRunning());
}

// Every object pushes its states in ascending order. Key order delivers the
// smallest pending state first, and a state pushed later is larger than every
// earlier one, so each object must see all of its states, ascending, whatever
// the interleaving. All objects share one idResource, so a lost message would
// also show merging across objects.
TEST_F(CallBackManagerTest, ManyProducersEachObjectSeesAllItsStatesInOrder) {
    constexpr int kThreads = 8;
    constexpr int kObjectsPerThread = 4;
    // Built from the list macro that defines the stream states, so a state added there is covered
    // without a change here.
    const std::vector<std::int32_t> states = {
#define VIDRA_TEST_STATE_NUMBER(name, number) number,
        VIDRA_STREAM_STATES(VIDRA_TEST_STATE_NUMBER)
#undef VIDRA_TEST_STATE_NUMBER
    };
    // The whole argument rests on pushing in ascending order, so a list that is not sorted has to
    // fail here and not as a confusing delivery error.
    ASSERT_TRUE(std::is_sorted(states.begin(), states.end()));
    std::vector<std::unique_ptr<CRecorder>> recorders;
    std::vector<std::unique_ptr<CFakePlayStream>> players;
    for (int i = 0; i < kThreads * kObjectsPerThread; ++i) {
        recorders.push_back(std::make_unique<CRecorder>());
        players.push_back(std::make_unique<CFakePlayStream>(recorders.back().get()));
    }
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            // States form the outer loop, so a thread gives one state to all of its objects before
            // it moves on. Each object belongs to one thread: t = 2 and o = 3 is player 11 of 32.
            for (std::int32_t iState : states)
                for (int o = 0; o < kObjectsPerThread; ++o)
                    Manager().PushCallBackMessage(StreamMsg(iState, 42), players[t * kObjectsPerThread + o].get());
        });
    }
    for (std::thread& t : producers) t.join();
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& r : recorders)
            if (r->Count() < states.size()) return false;
        return true;
    }));
    for (const auto& r : recorders) EXPECT_EQ(states, r->States());
}

}  // namespace

// Resource ids are compared unsigned: one above 0x7FFFFFFF goes out after a
// small one of the same state, not before it as a signed compare would have it.
// The lines name the operation that wrote them.
TEST_F(CallBackManagerTest, PendingMessagesOfOneStateGoOutByUnsignedResourceId) {
    vidratest::LogCapture log;
    CRecorder rec;
    CFakePlayStream player(&rec);
    BlockFirstThread();
    // As signed numbers these ids would be -2147483647, -2 and 5, giving high, top, low. Unsigned,
    // 5 is the smallest and the order is low, high, top.
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_SNAPSHOT_TAKEN, 0x80000001u, 0, "high.jpg"), &player);
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_SNAPSHOT_TAKEN, 0xFFFFFFFEu, 0, "top.jpg"), &player);
    Manager().PushCallBackMessage(StreamMsg(STREAM_STATE_SNAPSHOT_TAKEN, 5u, 0, "low.jpg"), &player);
    m_gate.Open();

    ASSERT_TRUE(WaitFor([&] { return rec.Count() == 3; }));
    const std::vector<Delivery> deliveries = rec.Deliveries();
    EXPECT_EQ(deliveries[0].strPicPath, "low.jpg");
    EXPECT_EQ(deliveries[1].strPicPath, "high.jpg");
    EXPECT_EQ(deliveries[2].strPicPath, "top.jpg");

    // (The push line is written by a helper; it carries the operation's name.)
    for (const char* szOperation : {"PushCallBackMessage", "PopCallBackMessage"}) {
        bool bFound = false;
        for (const vidratest::LogLine& line : log.Lines()) {
            // The line for high.jpg belongs to the second of three deliveries, so it is already
            // written once the third has been counted.
            if (line.text.find(std::string(szOperation) + " succ.") == std::string::npos ||
                line.text.find("picPath:high.jpg") == std::string::npos)
                continue;
            bFound = true;
            EXPECT_EQ(line.text.rfind(std::string("[") + szOperation + " line=", 0), 0u) << line.text;
        }
        EXPECT_TRUE(bFound) << szOperation << "\n" << log.All();
    }
}
