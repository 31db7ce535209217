// Callbacks and the end of a stream: a data callback that calls its own
// stream while another thread stops it (no lock that the stream front holds
// while it calls into the player is one the callback needs, so both end
// within a bound), and a stream being deleted, which hears no play state from
// the moment its destructor begins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "core/CallBackManager.h"
#include "core/CallBackRecorder.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "e2e/E2eSupport.h"
#include "support/WaitFor.h"
#include "vidra/Vidra.h"

using namespace VIDRA;

namespace {

struct CallBackCalls {
    CPlayStream* pStream = nullptr;
    std::atomic<bool> bStopping{false};
    std::atomic<int> iEntered{0};
    std::atomic<int> iReturned{0};
    std::atomic<bool> bSawPlay{true};
};

// Waits until the other thread is about to stop the stream (and a moment
// for it to take the front's locks), then calls the stream's own operations.
void OnDecData(const char*, int, FRAME_INFO*, void* pUser) {
    CallBackCalls& calls = *static_cast<CallBackCalls*>(pUser);
    if (calls.iEntered.fetch_add(1) != 0) return;
    vidratest::WaitFor([&] { return calls.bStopping.load(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    calls.bSawPlay = calls.pStream->IsPlay();
    calls.pStream->Stop();
    calls.iReturned.fetch_add(1);
}

// Ends the test program when a deadlock keeps the threads: nothing could
// clean up after them.
void FailHard(const char* szWhat) {
    std::fprintf(stderr, "deadlock: %s\n", szWhat);
    std::fflush(stderr);
    ::_exit(3);
}

}  // namespace

TEST(DataCallBackStop, ACallBackCallingItsOwnStreamDoesNotBlockAConcurrentStop) {
    ASSERT_TRUE(VidraInit(VERSION_0));
    ASSERT_TRUE(vidratest::WaitFor([] { return vidratest::Joined(COrvDecodeProcessMgr::Instance()); }));
    {
        vidratest::CRecorder rec;
        CPlayStream stream(&rec, true);
        CallBackCalls calls;
        calls.pStream = &stream;
        PlayStreamParam param;
        param.hwnd = reinterpret_cast<HWND>(0x4242);
        ASSERT_TRUE(stream.StartPlayStream(param));
        ASSERT_TRUE(vidratest::WaitFor([&] { return stream.IsPlay(); }));
        ASSERT_TRUE(stream.SetDecDataCallBack(&OnDecData, &calls));
        ASSERT_TRUE(vidratest::Peer().WaitStreamConnected("orv", 1));

        // One decoded frame: its header, a payload piece, and the next header
        // that delivers it.
        const std::string strHeader = "stream 1 0 fill " + std::to_string(sizeof(FRAME_INFO));
        ASSERT_TRUE(vidratest::Peer().Ok("orv", strHeader));
        ASSERT_TRUE(vidratest::Peer().Ok("orv", "stream 1 1 fill 64"));
        ASSERT_TRUE(vidratest::Peer().Ok("orv", strHeader));
        ASSERT_TRUE(vidratest::WaitFor([&] { return calls.iEntered.load() == 1; }));

        std::future<void> stopper = std::async(std::launch::async, [&] {
            calls.bStopping = true;
            stream.Stop();
        });
        if (stopper.wait_for(std::chrono::seconds(5)) != std::future_status::ready) FailHard("Stop");
        if (!vidratest::WaitFor([&] { return calls.iReturned.load() == 1; }, std::chrono::seconds(5)))
            FailHard("the callback");
        EXPECT_FALSE(stream.IsPlay());

        // A registration made while a delivery runs returns once that delivery
        // has: the callback it replaced is not in flight after it.
        ASSERT_TRUE(stream.StartPlayStream(param));
        ASSERT_TRUE(vidratest::WaitFor([&] { return stream.IsPlay(); }));
        calls.iEntered = 0;
        calls.iReturned = 0;
        calls.bStopping = false;
        ASSERT_TRUE(vidratest::Peer().Ok("orv", strHeader));
        ASSERT_TRUE(vidratest::Peer().Ok("orv", "stream 1 1 fill 64"));
        ASSERT_TRUE(vidratest::Peer().Ok("orv", strHeader));
        ASSERT_TRUE(vidratest::WaitFor([&] { return calls.iEntered.load() == 1; }));
        calls.bStopping = true;
        std::future<bool> reg = std::async(std::launch::async, [&] { return stream.SetDecDataCallBack(nullptr, nullptr); });
        if (reg.wait_for(std::chrono::seconds(5)) != std::future_status::ready) FailHard("the registration");
        reg.get();
        EXPECT_EQ(1, calls.iReturned.load());
    }
    VidraUninit();
}

TEST(DataCallBackStop, ADeletedStreamHearsNoStatePushedWhileItsResourceIsFreed) {
    ASSERT_TRUE(VidraInit(VERSION_0));
    ASSERT_TRUE(vidratest::WaitFor([] { return vidratest::Joined(COrvDecodeProcessMgr::Instance()); }));
    vidratest::CRecorder rec;
    std::unique_ptr<CPlayStream> pStream(new CPlayStream(&rec, true));
    PlayStreamParam param;
    param.hwnd = reinterpret_cast<HWND>(0x4242);
    ASSERT_TRUE(pStream->StartPlayStream(param));
    ASSERT_TRUE(vidratest::WaitFor([&] { return pStream->IsPlay(); }));
    // "free_resource" goes unanswered for the request's whole wait; meanwhile
    // the decode process reports a resolution change for the resource.
    ASSERT_TRUE(vidratest::Peer().Fault("orv", "free_resource", "noreply"));
    const std::size_t uMark = vidratest::Peer().JournalMark("orv");
    std::future<void> deletion = std::async(std::launch::async, [&] { pStream.reset(); });
    ASSERT_TRUE(vidratest::Peer().WaitJournal("orv", "recv", "ctod", "<event>free_resource</event>",
                                              std::chrono::milliseconds(5000), nullptr, uMark));
    ASSERT_TRUE(vidratest::Peer().Cue("orv", "resolution_change", 1));
    ASSERT_TRUE(vidratest::Peer().WaitJournal("orv", "recv", "dtoc", "<event>resolution_change</event>",
                                              std::chrono::milliseconds(5000), nullptr, uMark));
    ASSERT_EQ(deletion.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Nothing is left to deliver, and nothing reached the client after the start.
    EXPECT_TRUE(vidratest::WaitFor([] { return CCallBackManager::Instance().PendingCount() == 0; }));
    for (const vidratest::Delivery& d : rec.Deliveries()) EXPECT_EQ(1, d.iState);
    VidraUninit();
}
