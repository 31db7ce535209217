// The stand-in player library's contract: what it reports comes from the media
// it was fed, its callbacks run on its own threads only, and after a stop,
// close, port release or re-registration has returned the old callback neither
// runs nor is in flight (unless that call came from inside the callback).
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/LibraryPath.h"
#include "gdi/WinGdi.h"
#include "kavlo/KavloMissing.h"
#include "kavlo/KavloTest.h"
#include "media/SyntheticMedia.h"
#include "plugins/OrvDllLoader.h"
#include "plugins/VornexFunctionCatalog.h"
#include "support/SmallStream.h"
#include "support/WaitFor.h"

namespace {

// The longest any one step may take, in milliseconds. A step that never happens then fails its
// test instead of hanging it. It also bounds how long a held callback waits for its release.
constexpr DWORD kWaitMs = 5000;
// The time of frame 0 in the synthetic media. Frame n lies 40 ms * n after it, so the expected
// times below are worked out from this value and not from the wall clock.
constexpr std::int64_t kStartMs = vidratest::kSmallStreamStartMs;

// The kernel's thread id, widened to the type in which the test API reports its callback threads
// and in which events store theirs, so the two can be compared directly.
long long Tid() { return static_cast<long long>(syscall(SYS_gettid)); }
// The folder in which the loader's own lookup finds Vidra.dll. The tests take Kavlo.dll and the
// lean build's subfolder from it.
std::string BinDir() { return Base::GetLibraryPath("Vidra.dll", 0); }

// The frame number that an I420 picture's top strip shows (16 blocks of 8 x 8).
int StripNumber(const char* pYuv, LONG nWidth) {
    int iNumber = 0;
    // Samples the centre of each block in the luma plane: row 4, column 8 * iBit + 4, highest bit
    // first. Frame 5 has bright blocks 13 and 15, which gives binary 101. The cast to an unsigned
    // byte matters where char is signed: a bright 235 would otherwise be negative and read as
    // dark.
    for (int iBit = 0; iBit < 16; ++iBit)
        iNumber = iNumber << 1 | (static_cast<std::uint8_t>(pYuv[4 * nWidth + iBit * 8 + 4]) > 128 ? 1 : 0);
    return iNumber;
}

// What the callbacks saw, in order.
struct Event {
    std::string strKind;
    // The number read from the picture, or -1 for a callback that has none. The run-time callback
    // stores a packed time here and the encryption callback its key flag.
    int iFrame;
    LONG nStamp;
    // The thread the callback ran on, taken inside Add and so on the library's side.
    long long llThread;
};

// Shared by the library's callback threads and the test's thread. The mutex guards the events but
// not the hook, so a test sets the hook before frames flow and clears it once callbacks have
// ended.
struct Recorder {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<Event> events;
    // Hooks a test puts into a callback (run on the library's thread).
    std::function<void()> onDisplay;
    // Runs on the thread that made the callback, which is why Tid() here identifies the library's
    // thread. The order in the vector is the order in which callers got the lock.
    void Add(const std::string& strKind, int iFrame = -1, LONG nStamp = 0) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back({strKind, iFrame, nStamp, Tid()});
        cv.notify_all();
    }
    // Returns a copy, so a test can walk the events without the lock while the decode thread goes
    // on adding more.
    std::vector<Event> Of(const std::string& strKind) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.strKind == strKind) out.push_back(e);
        return out;
    }
    // Takes the lock through Of. The mutex is not recursive, so a caller must not already hold it.
    std::size_t Count(const std::string& strKind) { return Of(strKind).size(); }
};

// The plain display callback has no user pointer, so it finds its recorder here. It must stay set
// for as long as a port can still call back.
Recorder* g_pRecorder = nullptr;

// Records the event first and runs the hook afterwards, with the recorder's lock already released.
// A hook that blocks therefore holds up this callback alone: the decode thread can still add
// events and the test can still count them.
void OnDisplayEx(KP_DISPLAY_INFO* pInfo) {
    auto* pRec = static_cast<Recorder*>(pInfo->pUser);
    pRec->Add("display", StripNumber(pInfo->pBuf, pInfo->nWidth), pInfo->nStamp);
    if (pRec->onDisplay) pRec->onDisplay();
}
void OnDisplay(LONG, char* pBuf, LONG, LONG nWidth, LONG, LONG nStamp, LONG, LONG) {
    g_pRecorder->Add("plain", StripNumber(pBuf, nWidth), nStamp);
}
void OnYuv(KP_DISPLAY_INFO_YUV* pInfo) {
    static_cast<Recorder*>(pInfo->pUser)->Add("yuv", StripNumber(pInfo->pBuf, pInfo->nWidth));
}
// The draw callbacks get a live device context of the drawing layer holding
// the frame's picture (the top-left strip block of an even frame is black).
void OnDraw(LONG, HDC hDc, void* pUser) {
    // A device context that is dead or of the wrong size is recorded under another kind, so the
    // mismatch shows up as missing "draw" events and no assertion is needed on the library's
    // thread. The sizes are those of the small stream's picture.
    const bool bLive = GetMemoryDCWidth(hDc) == 320 && GetMemoryDCHeight(hDc) == 240 && GetPixel(hDc, 4, 4) != CLR_INVALID;
    static_cast<Recorder*>(pUser)->Add(bLive ? "draw" : "draw-not-a-dc");
}
void OnRunTime(LONG, KP_RUNTIME_INFO* pInfo, void* pUser) {
    // The record is read by byte offset: the type in four bytes at 16, the second at 27, the
    // millisecond in two bytes at 28, low byte first. The type becomes part of the event's kind,
    // such as "runtime8". Second 20 and millisecond 120 are packed as 20 * 1000 + 120 = 20120.
    const auto* p = reinterpret_cast<const std::uint8_t*>(pInfo);
    DWORD nType;
    std::memcpy(&nType, p + 16, 4);
    static_cast<Recorder*>(pUser)->Add("runtime" + std::to_string(nType), p[27] * 1000 + (p[28] | p[29] << 8));
}
// This callback and the three after it ignore their data. The tests need to know that they ran,
// how often and on which thread.
void OnDecode(LONG, char*, LONG, KP_FRAME_INFO*, void* pUser, LONG, LONG) { static_cast<Recorder*>(pUser)->Add("decode"); }
void OnAudio(LONG, KP_AUDIO_DB_INFO*, void* pUser) { static_cast<Recorder*>(pUser)->Add("audio"); }
void OnAddition(LONG, KP_ADDITION_DATA_INFO*, void* pUser) { static_cast<Recorder*>(pUser)->Add("addition"); }
void OnFileEnd(LONG, void* pUser) { static_cast<Recorder*>(pUser)->Add("fileend"); }
void OnEncrypt(LONG, KP_ENCRYPT_TYPE_INFO* pInfo, void* pUser, LONG) {
    // The flag that says whether a key was set travels in the event's frame field, where the
    // encryption test reads it back.
    static_cast<Recorder*>(pUser)->Add("encrypt", static_cast<int>(pInfo->nSetSecretKey));
}

// Gives each test a loaded library, its test API, an empty recorder and one free port. Helpers
// that use ASSERT_ return void, as those macros require; FreshPort returns a bool instead and is
// asserted by its caller.
class KavloContract : public ::testing::Test {
protected:
    void SetUp() override {
        // A null lookup puts the loader back to its normal search, in case another test has
        // pointed it at a different folder.
        ORV_Dll_Loader::SetFolderLookupForTest(nullptr);
        ASSERT_TRUE(ORV_Dll_Loader::loadDll());
        ASSERT_TRUE(m_api.Bind(BinDir() + "/Kavlo.dll"));
        // Called once before the port is taken and again after it is freed, so a test neither
        // starts with nor leaves behind the test API's state.
        m_api.KavloTest_Reset();
        g_pRecorder = &m_rec;
        ASSERT_TRUE(Orv_Vornex_GetPort(&m_nPort));
    }
    void TearDown() override {
        Orv_Vornex_FreePort(m_nPort);  // ends the port's threads before the recorder goes
        m_api.KavloTest_Reset();
        // Cleared only after the port is gone, since the plain display callback dereferences it
        // without a check.
        g_pRecorder = nullptr;
        // The media file is deleted after the port that had it open is freed. The name stays empty
        // in tests that play a stream.
        if (!m_strFile.empty()) std::remove(m_strFile.c_str());
    }

    // A new port in place of the fixture's (its threads ended), and no events.
    bool FreshPort() {
        // The port is freed before the lock is taken. Freeing waits for a callback in flight, and
        // that callback needs the same mutex in Add, so the other order could deadlock. It also
        // means no late event can arrive after the clear.
        Orv_Vornex_FreePort(m_nPort);
        std::lock_guard<std::mutex> lock(m_rec.mutex);
        m_rec.events.clear();
        return Orv_Vornex_GetPort(&m_nPort) != FALSE;
    }
    static kmedia::MediaSpec Spec(std::uint32_t uFrames) { return vidratest::SmallStreamSpec(uFrames); }
    // Opens a held stream on the port and feeds it in uneven chunks.
    void OpenAndFeed(const kmedia::MediaSpec& spec) {
        std::vector<std::uint8_t> data = kmedia::MakeStream(spec);
        // Opening gets just the media header; everything behind it goes in through InputData.
        ASSERT_TRUE(Orv_Vornex_OpenStream(m_nPort, data.data(), kmedia::kHeaderSize, 0));
        // From here on frames are shown when a test asks for them with DeliverFrames. The exact
        // counts in the tests depend on this hold, which is set before Play.
        ASSERT_TRUE(m_api.KavloTest_HoldFrames(m_nPort, TRUE));
        // Chunks of 77 bytes pay no heed to where a frame starts or ends, so the library has to
        // join the pieces itself. The last chunk is whatever is left: 200 bytes would go in as 77,
        // 77 and 46.
        for (std::size_t uPos = kmedia::kHeaderSize; uPos < data.size(); uPos += 77)
            ASSERT_TRUE(Orv_Vornex_InputData(m_nPort, data.data() + uPos,
                                             static_cast<DWORD>(std::min<std::size_t>(77, data.size() - uPos))));
    }
    void OpenFile(const kmedia::MediaSpec& spec) {
        // The process id keeps test processes that run side by side apart. Within one process the
        // name is the same each time, so a second OpenFile rewrites the file; the port that had it
        // open must be freed first.
        m_strFile = testing::TempDir() + "/kavlo_" + std::to_string(getpid()) + ".kv";
        ASSERT_TRUE(kmedia::WriteRecordFile(spec, m_strFile));
        ASSERT_TRUE(Orv_Vornex_OpenFile(m_nPort, m_strFile.c_str()));
        ASSERT_TRUE(m_api.KavloTest_HoldFrames(m_nPort, TRUE));
    }
    // Registers the callbacks that both library threads make, before anything is opened, so that
    // the very first frame already reaches them. The file-end and encryption callbacks are left to
    // the tests that need them.
    void RegisterAll() {
        ASSERT_TRUE(Orv_Vornex_SetDisplayCallBack(m_nPort, OnDisplay));
        ASSERT_TRUE(Orv_Vornex_SetDisplayCallBackEx(m_nPort, OnDisplayEx, &m_rec));
        ASSERT_TRUE(Orv_Vornex_SetDisplayCallBackYUV(m_nPort, OnYuv, TRUE, &m_rec));
        // Regions 0 and 2 both get a draw callback, which is why one shown frame yields two "draw"
        // events.
        ASSERT_TRUE(Orv_Vornex_RegisterDrawFunEx(m_nPort, 0, OnDraw, &m_rec));
        ASSERT_TRUE(Orv_Vornex_RegisterDrawFunEx(m_nPort, 2, OnDraw, &m_rec));
        ASSERT_TRUE(Orv_Vornex_SetRunTimeInfoCallBackEx(m_nPort, 3, OnRunTime, &m_rec));
        // Switches on the type 8 record, which the tests count once per shown frame. The type 5
        // record in the encryption test arrives through the same callback without a call like this
        // one.
        ASSERT_TRUE(Orv_Vornex_SetRunTimeInfoCallbackType(m_nPort, 3, 8, 1));
        ASSERT_TRUE(Orv_Vornex_SetDecCallBackExMend(m_nPort, OnDecode, 0, 0, &m_rec));
        ASSERT_TRUE(Orv_Vornex_RegisterAudioPlayDBCallBackEx(m_nPort, OnAudio, &m_rec, 1, 0));
        ASSERT_TRUE(Orv_Vornex_SetAdditionDataCallBack(m_nPort, 0, OnAddition, &m_rec));
    }
    // The numbers come out of the pictures' own pixels, so a list that matches proves the right
    // content as well as the right order.
    std::vector<int> Shown() {
        std::vector<int> numbers;
        for (const Event& e : m_rec.Of("display")) numbers.push_back(e.iFrame);
        return numbers;
    }

    kavlotest::KavloTestApi m_api;
    Recorder m_rec;
    // FreshPort replaces this during a test, so anything that must keep naming the earlier port
    // needs its own copy.
    LONG m_nPort = 0;
    std::string m_strFile;
};

TEST_F(KavloContract, FramesTimesAndSizesComeFromTheFedStream) {
    RegisterAll();
    OpenAndFeed(Spec(10));
    LONG nWidth = 0, nHeight = 0;
    ASSERT_TRUE(Orv_Vornex_GetPictureSize(m_nPort, &nWidth, &nHeight));  // known once data is in
    EXPECT_EQ(320, nWidth);
    EXPECT_EQ(240, nHeight);
    EXPECT_EQ(0u, Orv_Vornex_GetPlayedTimeEx(m_nPort));
    EXPECT_EQ(0xFFFFFFFFu, Orv_Vornex_GetSpecialData(m_nPort));  // nothing shown yet
    ASSERT_TRUE(Orv_Vornex_Play(m_nPort, nullptr));
    // Returns the number of frames delivered, 4 here. The counts below are read without any
    // further wait, so they rely on the callbacks of these frames having run by the time it
    // returns.
    ASSERT_EQ(4, m_api.KavloTest_DeliverFrames(m_nPort, 4, kWaitMs));

    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Shown());
    const std::vector<Event> display = m_rec.Of("display");
    // At 25 frames a second a frame lasts 1000 / 25 = 40 ms, so the stamps are 0, 40, 80 and 120,
    // counted from the start of the stream.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(40 * i, display[i].nStamp);
    EXPECT_EQ(4u, m_rec.Count("plain"));
    EXPECT_EQ(4u, m_rec.Count("yuv"));
    EXPECT_EQ(8u, m_rec.Count("draw"));  // two regions
    EXPECT_EQ(4u, m_rec.Count("runtime8"));
    // The decode thread runs ahead of the display by the display buffer: every
    // decoded frame has its audio level, every decoded key frame (0, 4, 8) its
    // additional data.
    EXPECT_GE(m_rec.Count("decode"), 4u);
    EXPECT_EQ(m_rec.Count("decode"), m_rec.Count("audio"));
    // One key frame in every four, rounded up: 4 decoded frames give (4 + 3) / 4 = 1, 5 give 2 and
    // all 10 give 3. The formula holds however far the decode thread has run ahead.
    EXPECT_EQ((m_rec.Count("decode") + 3) / 4, m_rec.Count("addition"));
    // The frame time of the run-time record: second and millisecond of frame 3.
    EXPECT_EQ(20 * 1000 + 120, m_rec.Of("runtime8")[3].iFrame);

    // The played time is that of the frame last shown, not the end of it: frame 3 * 40 ms = 120.
    EXPECT_EQ(120u, Orv_Vornex_GetPlayedTimeEx(m_nPort));
    EXPECT_EQ(25u, Orv_Vornex_GetCurrentFrameRate(m_nPort));
    // The packed time holds whole seconds. Frame 3 lies 120 ms after the start and so is still in
    // the start's own second.
    EXPECT_EQ(kStartMs / 1000, kmedia::UnpackTime(Orv_Vornex_GetSpecialData(m_nPort)));
    KP_SYSTEM_TIME st{};
    ASSERT_TRUE(Orv_Vornex_GetSystemTime(m_nPort, &st));  // TZ=UTC in the suite
    EXPECT_EQ((std::vector<DWORD>{2023, 11, 14, 22, 13, 20, 120}),
              (std::vector<DWORD>{st.dwYear, st.dwMonth, st.dwDay, st.dwHour, st.dwMinute, st.dwSecond,
                                  st.dwMilliseconds}));
    int iRate = 0, iTracks = 0;
    ASSERT_TRUE(Orv_Vornex_GetStreamInfo(m_nPort, &iRate, &iTracks));
    EXPECT_EQ(25, iRate);
}

TEST_F(KavloContract, CallbacksRunOnTheLibrarysTwoThreadsInTheirOrder) {
    RegisterAll();
    OpenAndFeed(Spec(6));
    ASSERT_TRUE(Orv_Vornex_Play(m_nPort, nullptr));
    ASSERT_EQ(3, m_api.KavloTest_DeliverFrames(m_nPort, 3, kWaitMs));
    long long aIds[2] = {0, 0};
    // Slot 0 gets the display thread's id and slot 1 the decode thread's; both must exist by now,
    // hence the expected count of 2.
    ASSERT_EQ(2, m_api.KavloTest_CallbackThreads(m_nPort, aIds, 2));
    const long long llDisplay = aIds[0], llDecode = aIds[1];
    EXPECT_NE(llDisplay, llDecode);
    std::vector<Event> events;
    {
        // The decode thread may still be adding events, so the list is copied under the lock and
        // checked from the copy.
        std::lock_guard<std::mutex> lock(m_rec.mutex);
        events = m_rec.events;
    }
    std::vector<std::string> order;
    for (const Event& e : events) {
        EXPECT_NE(Tid(), e.llThread) << e.strKind;
        const bool bDecodeKind = e.strKind == "decode" || e.strKind == "audio" || e.strKind == "addition";
        EXPECT_EQ(bDecodeKind ? llDecode : llDisplay, e.llThread) << e.strKind;
        // The order is checked for the display thread's kinds alone. The decode thread's events
        // fall between them at points that change from run to run.
        if (!bDecodeKind) order.push_back(e.strKind);
    }
    const std::vector<std::string> perFrame = {"plain", "display", "yuv", "draw", "draw", "runtime8"};
    // Three frames of six callbacks make 18 entries. This also stops a missing or extra callback
    // from shifting the comparison that follows.
    ASSERT_EQ(3 * perFrame.size(), order.size());
    // The pattern repeats for each frame: entry 6 is the "plain" of the second frame, entry 17 the
    // "runtime8" of the third.
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(perFrame[i % perFrame.size()], order[i]) << i;
}

// A display callback held inside by the test while another thread makes a
// quiescing call: the call returns only after the callback has, and no call
// of the old callback follows it.
TEST_F(KavloContract, QuiescingCallsWaitForTheCallbackInFlight) {
    struct Case {
        const char* szName;
        // The call under test. It runs on a thread of its own while the display callback is held,
        // and takes the port as an argument because each case has a new one.
        std::function<void(LONG)> quiesce;
    };
    const std::vector<Case> cases = {
        {"Stop", [](LONG n) { EXPECT_TRUE(Orv_Vornex_Stop(n)); }},
        {"CloseStream", [](LONG n) { EXPECT_TRUE(Orv_Vornex_CloseStream(n)); }},
        {"null re-registration", [](LONG n) { EXPECT_TRUE(Orv_Vornex_SetDisplayCallBackEx(n, nullptr, nullptr)); }},
        {"FreePort", [](LONG n) { EXPECT_TRUE(Orv_Vornex_FreePort(n)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // A new port for each case, since the one before has been stopped, closed or freed.
        ASSERT_TRUE(FreshPort());
        // The gate and the counters are locals that the hook captures by reference. They may go
        // out of scope only because the quiescing call has ended the callback and the hook is
        // cleared at the end of the round.
        std::mutex mutexGate;
        std::condition_variable cvGate;
        bool bInside = false, bRelease = false;
        // iCalls counts the hook's entries; iInside is above zero while a callback is still in the
        // hook.
        std::atomic<int> iCalls{0}, iInside{0};
        m_rec.onDisplay = [&] {
            ++iCalls;
            ++iInside;
            std::unique_lock<std::mutex> lock(mutexGate);
            bInside = true;
            cvGate.notify_all();
            // The wait gives up the gate's lock, so the test's thread can see bInside and later
            // set bRelease. Once bRelease is true it stays so, and a further callback would pass
            // straight through and be counted.
            cvGate.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return bRelease; });
            --iInside;
        };
        ASSERT_TRUE(Orv_Vornex_SetDisplayCallBackEx(m_nPort, OnDisplayEx, &m_rec));
        OpenAndFeed(Spec(20));
        // With the hold lifted, frames would go on arriving by themselves. Had they stayed held,
        // the later check that no callback follows would pass whatever the library did.
        ASSERT_TRUE(m_api.KavloTest_HoldFrames(m_nPort, FALSE));  // frames flow by the clock
        ASSERT_TRUE(Orv_Vornex_Play(m_nPort, nullptr));
        {
            std::unique_lock<std::mutex> lock(mutexGate);
            // The quiescing call must start while a callback is really inside; without this wait
            // it could run before the first frame and prove nothing.
            ASSERT_TRUE(cvGate.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return bInside; }));
        }
        std::atomic<bool> bReturned{false};
        // A plain int is enough: the quiescing thread writes it and this thread reads it after the
        // join. bReturned is atomic because it is polled while that thread runs.
        int iInsideAtReturn = -1;
        std::thread quiescer([&] {
            c.quiesce(m_nPort);
            // Read as the first thing after the call returns. A callback still in the hook at that
            // moment would show here as 1.
            iInsideAtReturn = iInside.load();
            bReturned = true;
        });
        // It does not return while the callback is held.
        EXPECT_FALSE(vidratest::WaitFor([&] { return bReturned.load(); }, std::chrono::milliseconds(100)));
        {
            std::lock_guard<std::mutex> lock(mutexGate);
            // Set under the gate's lock, so the change cannot fall between the hook's test of the
            // flag and its going to sleep, which would lose the wake-up.
            bRelease = true;
            cvGate.notify_all();
        }
        quiescer.join();
        EXPECT_EQ(0, iInsideAtReturn);
        const int iCallsAtReturn = iCalls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(120));  // three frame times: nothing may come
        EXPECT_EQ(iCallsAtReturn, iCalls.load());
        // Drops the references to this round's locals before they are destroyed.
        m_rec.onDisplay = nullptr;
    }
    // The last case has already freed this port, so the result is ignored. The port taken next
    // gives TearDown a live one to free.
    Orv_Vornex_FreePort(m_nPort);
    ASSERT_TRUE(Orv_Vornex_GetPort(&m_nPort));
}

TEST_F(KavloContract, ACallFromInsideTheCallbackDoesNotWaitForItself) {
    struct Case {
        const char* szName;
        // Made on the library's own display thread, from within the callback that the call would
        // otherwise wait for.
        std::function<void(LONG)> fromInside;
    };
    const std::vector<Case> cases = {
        {"re-registration", [](LONG n) { Orv_Vornex_SetDisplayCallBackEx(n, nullptr, nullptr); }},
        {"Stop", [](LONG n) { Orv_Vornex_Stop(n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(FreshPort());
        std::atomic<int> iCalls{0};
        std::atomic<bool> bDone{false};
        // The hook runs on the library's thread and uses this copy, so it does not read the
        // fixture's member from there.
        const LONG nPort = m_nPort;
        m_rec.onDisplay = [&] {
            // The first callback passes untouched and shows that delivery works; the second makes
            // the call. A third would raise the count past the 2 that is checked at the end.
            if (++iCalls == 2) {
                c.fromInside(nPort);
                bDone = true;
            }
        };
        ASSERT_TRUE(Orv_Vornex_SetDisplayCallBackEx(m_nPort, OnDisplayEx, &m_rec));
        OpenAndFeed(Spec(10));
        ASSERT_TRUE(Orv_Vornex_Play(m_nPort, nullptr));
        m_api.KavloTest_DeliverFrames(m_nPort, 2, kWaitMs);
        // If the call waited for its own callback, bDone would never be set and this wait would
        // fail.
        ASSERT_TRUE(vidratest::WaitFor([&] { return bDone.load(); }));
        // Asks for three more frames to give an old callback the chance to show itself. The limit
        // is 200 ms, not kWaitMs, because after a Stop there may be nothing to wait for.
        m_api.KavloTest_DeliverFrames(m_nPort, 3, 200);
        EXPECT_EQ(2, iCalls.load());
        m_rec.onDisplay = nullptr;
    }
}

TEST_F(KavloContract, AFilePlaysToItsEndBackwardsAndByStepsFromItsOwnTimes) {
    RegisterAll();
    ASSERT_TRUE(Orv_Vornex_SetFileEndCallback(m_nPort, OnFileEnd, &m_rec));
    OpenFile(Spec(50));
    // 50 frames of 40 ms last 2000 ms, reported in whole seconds.
    EXPECT_EQ(2u, Orv_Vornex_GetFileTime(m_nPort));
    DWORD dwStart = 0, dwStop = 0, dwReserved = 7;
    ASSERT_TRUE(Orv_Vornex_GetFileTimeEx(m_nPort, &dwStart, &dwStop, &dwReserved));
    EXPECT_EQ(kStartMs / 1000, kmedia::UnpackTime(dwStart));
    // The stop time is that of the last frame, not the end of it: 49 * 40 = 1960 ms after the
    // start. From second 20 this is 21.960, which the system times below show in full.
    EXPECT_EQ((kStartMs + 1960) / 1000, kmedia::UnpackTime(dwStop));
    KP_SYSTEM_TIME first{}, last{};
    ASSERT_TRUE(Orv_Vornex_GetFileTotalTime(m_nPort, &first, &last));
    EXPECT_EQ(20u, first.dwSecond);
    EXPECT_EQ(21u, last.dwSecond);
    EXPECT_EQ(960u, last.dwMilliseconds);

    ASSERT_TRUE(Orv_Vornex_Play(m_nPort, nullptr));
    ASSERT_EQ(10, m_api.KavloTest_DeliverFrames(m_nPort, 10, kWaitMs));
    // Forward play ended on frame 9, so the first frame backwards is 8 and the three delivered are
    // 8, 7 and 6.
    ASSERT_TRUE(Orv_Vornex_ReversePlay(m_nPort));
    ASSERT_EQ(3, m_api.KavloTest_DeliverFrames(m_nPort, 3, kWaitMs));
    // Stepping starts from a paused port. The steps are not asked for through DeliverFrames, so
    // each one is awaited by its display count.
    ASSERT_TRUE(Orv_Vornex_Pause(m_nPort, 1));
    ASSERT_TRUE(Orv_Vornex_OneByOneBack(m_nPort));
    // 10 forward, 3 backward and 1 step make 14. The test waits here before it steps the other
    // way, so that the two steps cannot overlap or change places.
    ASSERT_TRUE(vidratest::WaitFor([&] { return m_rec.Count("display") == 14; }));
    ASSERT_TRUE(Orv_Vornex_OneByOne(m_nPort));
    ASSERT_TRUE(vidratest::WaitFor([&] { return m_rec.Count("display") == 15; }));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 6}), Shown());
    // The step forward ended on frame 6, and 6 * 40 = 240 ms.
    EXPECT_EQ(240u, Orv_Vornex_GetPlayedTimeEx(m_nPort));

    ASSERT_TRUE(Orv_Vornex_SetPlayedTimeEx(m_nPort, 1800));  // frame 45, shown at once while paused
    ASSERT_TRUE(vidratest::WaitFor([&] { return m_rec.Count("display") == 16; }));
    EXPECT_EQ(45, Shown().back());
    // The position is a share of the last frame's time, 1960 ms, and not of the 2000 ms that the
    // file lasts. Frame 49 would therefore be exactly 1.
    EXPECT_FLOAT_EQ(1800.0f / 1960.0f, Orv_Vornex_GetPlayPos(m_nPort));
    // Resumes from the frame that was sought: 46, 47, 48 and 49 are the four left, so the end of
    // the file is reached without a further request.
    ASSERT_TRUE(Orv_Vornex_Play(m_nPort, nullptr));
    ASSERT_EQ(4, m_api.KavloTest_DeliverFrames(m_nPort, 4, kWaitMs));
    // The end is signalled apart from the last frame's display, so it is awaited and not read at
    // once.
    ASSERT_TRUE(vidratest::WaitFor([&] { return m_rec.Count("fileend") == 1; }));
    EXPECT_EQ(49, Shown().back());
    EXPECT_FALSE(Orv_Vornex_SetPlayedTimeEx(m_nPort, 5000));  // past the end
    EXPECT_EQ(9u, Orv_Vornex_GetLastError(m_nPort));
}

TEST_F(KavloContract, AnEncryptedFileNeedsItsKey) {
    struct Case {
        const char* szName;
        std::string strKey;  // empty: none set
        int iShown;
        // Type 5 run-time records expected. A wrong key is reported once for the whole file and
        // not once per frame; a key that was never set is not reported this way at all.
        std::size_t uKeyErrors;
        int iKeySet;  // what the encryption callback reports
    };
    const std::string strKey(16, 'q');
    const std::vector<Case> cases = {
        {"no key", "", 0, 0, 0}, {"wrong key", std::string(16, 'w'), 0, 1, 1}, {"right key", strKey, 5, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(FreshPort());
        RegisterAll();
        ASSERT_TRUE(Orv_Vornex_SetEncryptTypeCallBack(m_nPort, 1, OnEncrypt, &m_rec));
        if (!c.strKey.empty()) {
            // The length is in bits: the 16 bytes of the key are 128.
            ASSERT_TRUE(Orv_Vornex_SetSecretKey(m_nPort, 1, c.strKey.data(), 128));
        }
        kmedia::MediaSpec spec = Spec(5);
        // The file is encrypted with the same key in every case; what differs is the key given to
        // the port.
        spec.strKey = strKey;
        OpenFile(spec);
        ASSERT_TRUE(Orv_Vornex_Play(m_nPort, nullptr));
        // Five frames count as delivered even in the cases where no picture comes out, so this
        // number alone does not tell whether decryption worked. The display count does.
        EXPECT_EQ(5, m_api.KavloTest_DeliverFrames(m_nPort, 5, kWaitMs));
        EXPECT_EQ(c.iShown, static_cast<int>(m_rec.Count("display")));
        EXPECT_EQ(c.uKeyErrors, m_rec.Count("runtime5"));
        // The encryption callback runs once for the file. The assertion is fatal because the next
        // line takes the first element.
        ASSERT_EQ(1u, m_rec.Count("encrypt"));
        EXPECT_EQ(c.iKeySet, m_rec.Of("encrypt")[0].iFrame);
        if (c.iShown > 0) {
            EXPECT_EQ(4, Shown().back());
        }
    }
    // 256 bits would be 32 bytes, which does not go with encryption type 1. The refusal has an
    // error number of its own, 8.
    EXPECT_FALSE(Orv_Vornex_SetSecretKey(m_nPort, 1, strKey.data(), 256));  // type and length disagree
    EXPECT_EQ(8u, Orv_Vornex_GetLastError(m_nPort));
}

TEST_F(KavloContract, PicturesOfTheShownFrameAreRealFiles) {
    OpenAndFeed(Spec(8));
    // One MiB is ample for the bitmap, which needs 54 + 320 * 3 * 240 = 230454 bytes.
    std::vector<BYTE> buf(1 << 20);
    DWORD dwSize = 0;
    EXPECT_FALSE(Orv_Vornex_GetBMP(m_nPort, buf.data(), static_cast<DWORD>(buf.size()), &dwSize));  // nothing shown
    EXPECT_EQ(4u, Orv_Vornex_GetLastError(m_nPort));
    ASSERT_TRUE(Orv_Vornex_Play(m_nPort, nullptr));
    // The sixth frame delivered is frame 5, and the pictures taken below are of that one.
    ASSERT_EQ(6, m_api.KavloTest_DeliverFrames(m_nPort, 6, kWaitMs));

    ASSERT_TRUE(Orv_Vornex_GetBMP(m_nPort, buf.data(), static_cast<DWORD>(buf.size()), &dwSize));
    // 54 bytes of headers, then 24-bit rows. A row of 320 * 3 = 960 bytes is already a multiple of
    // 4, so the format adds no padding.
    ASSERT_EQ(54u + 320 * 3 * 240, dwSize);
    EXPECT_EQ(0, std::memcmp(buf.data(), "BM", 2));
    // Bottom-up rows: the strip is in the last rows; frame 5 = ...0101.
    const BYTE* pTopRow = buf.data() + 54 + static_cast<std::size_t>(240 - 1 - 4) * 320 * 3;
    int iNumber = 0;
    // The same sampling as in StripNumber, with three bytes to a pixel. The first byte is the blue
    // channel, which is enough to tell a dark block from a bright one.
    for (int iBit = 0; iBit < 16; ++iBit) iNumber = iNumber << 1 | (pTopRow[3 * (iBit * 8 + 4)] > 128 ? 1 : 0);
    EXPECT_EQ(5, iNumber);
    EXPECT_FALSE(Orv_Vornex_GetBMP(m_nPort, buf.data(), 100, &dwSize));
    EXPECT_EQ(10u, Orv_Vornex_GetLastError(m_nPort));

    // The edges are left, top, right and bottom, so the cropped picture is 240 - 80 = 160 wide and
    // 180 - 60 = 120 high.
    RECT crop = {80, 60, 240, 180};
    KP_PICTURE_INFO info{};
    info.pBuf = buf.data();
    info.dwBufSize = static_cast<DWORD>(buf.size());
    info.pCropRect = &crop;
    ASSERT_TRUE(Orv_Vornex_GetCropJPEG(m_nPort, &info));
    tjhandle hDecompress = tjInitDecompress();
    int iWidth = 0, iHeight = 0, iSubsamp = 0, iColorspace = 0;
    // Parsing the header proves that the buffer holds a JPEG of the cropped size, and needs no
    // pixels to be decoded. dwPicSize was filled in by the crop call.
    ASSERT_EQ(0, tjDecompressHeader3(hDecompress, buf.data(), info.dwPicSize, &iWidth, &iHeight, &iSubsamp, &iColorspace));
    tjDestroy(hDecompress);
    EXPECT_EQ(160, iWidth);
    EXPECT_EQ(120, iHeight);

    const std::string strPath = testing::TempDir() + "/kavlo_frame_" + std::to_string(getpid()) + ".bmp";
    // A whole I420 frame: 76800 luma bytes and half as many for the two chroma planes, 115200 in
    // all.
    std::vector<char> yuv(320 * 240 * 3 / 2, 16);
    ASSERT_TRUE(Orv_Vornex_ConvertToBmpFile(yuv.data(), static_cast<LONG>(yuv.size()), 320, 240, 3, strPath.c_str()));
    EXPECT_EQ(0, access(strPath.c_str(), F_OK));
    // Removed so that the next check means something: a file found at this path afterwards could
    // only come from the refused conversion.
    std::remove(strPath.c_str());
    EXPECT_FALSE(Orv_Vornex_ConvertToJpegFile(yuv.data(), 100, 320, 240, 3, strPath.c_str()));  // short frame
    EXPECT_NE(0, access(strPath.c_str(), F_OK));
}

TEST_F(KavloContract, ASmallSourceBufferRefusesInputUntilFramesAreShown) {
    kmedia::MediaSpec spec = Spec(10);
    const std::vector<std::uint8_t> data = kmedia::MakeStream(spec);
    // The bytes one frame takes in the stream, header and payload. The source buffer is sized in
    // multiples of this, so that it fills exactly.
    const std::size_t uFrame = kmedia::kFrameHeaderSize + spec.uPayloadSize;
    ASSERT_TRUE(Orv_Vornex_OpenStream(m_nPort, const_cast<BYTE*>(data.data()), kmedia::kHeaderSize,
                                      static_cast<DWORD>(3 * uFrame)));
    ASSERT_TRUE(m_api.KavloTest_HoldFrames(m_nPort, TRUE));
    BYTE* pFrames = const_cast<BYTE*>(data.data()) + kmedia::kHeaderSize;
    // Three whole frames fill the buffer to the last byte, and before Play nothing uses them up.
    ASSERT_TRUE(Orv_Vornex_InputData(m_nPort, pFrames, static_cast<DWORD>(3 * uFrame)));
    // The remainder counts the bytes still waiting in the buffer, not the room left: it equals the
    // full size here.
    EXPECT_EQ(3 * uFrame, Orv_Vornex_GetSourceBufferRemain(m_nPort));
    EXPECT_FALSE(Orv_Vornex_InputData(m_nPort, pFrames + 3 * uFrame, static_cast<DWORD>(uFrame)));
    EXPECT_EQ(7u, Orv_Vornex_GetLastError(m_nPort));
    ASSERT_TRUE(Orv_Vornex_Play(m_nPort, nullptr));
    // One frame shown makes room for one, so the very input that was refused with error 7 is now
    // accepted.
    ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(m_nPort, 1, kWaitMs));
    EXPECT_TRUE(Orv_Vornex_InputData(m_nPort, pFrames + 3 * uFrame, static_cast<DWORD>(uFrame)));

    // Order and argument errors, each with its own number.
    EXPECT_FALSE(Orv_Vornex_OpenStream(m_nPort, const_cast<BYTE*>(data.data()), 40, 0));  // already open
    EXPECT_EQ(3u, Orv_Vornex_GetLastError(m_nPort));
    EXPECT_FALSE(Orv_Vornex_InputData(m_nPort, nullptr, 10));
    EXPECT_EQ(2u, Orv_Vornex_GetLastError(m_nPort));
    EXPECT_FALSE(Orv_Vornex_CloseFile(m_nPort));  // a stream is open, not a file
    EXPECT_EQ(3u, Orv_Vornex_GetLastError(m_nPort));
    // Asking about a port that is not in use gives an error number of its own, 1, and not the last
    // error of the port that is.
    EXPECT_EQ(1u, Orv_Vornex_GetLastError(m_nPort + 100));  // not a port in use
}

TEST_F(KavloContract, ScriptsFailOrBlockCallsAndTheLogNamesThem) {
    OpenAndFeed(Spec(4));
    ASSERT_TRUE(Orv_Vornex_Play(m_nPort, nullptr));
    // The next two calls on this port return 0 with error 21; the third goes through to the real
    // function.
    m_api.KavloTest_ScriptResult("Vornex_Fast", m_nPort, 2, 0, 21);
    // The scripted 2 shows that a result other than 0 or 1 reaches the caller unchanged. After
    // that single call the function answers for itself again.
    m_api.KavloTest_ScriptResult("Vornex_Slow", 0, 1, 2, 0);  // any port: a result of 2
    EXPECT_FALSE(Orv_Vornex_Fast(m_nPort));
    EXPECT_EQ(21u, Orv_Vornex_GetLastError(m_nPort));
    EXPECT_FALSE(Orv_Vornex_Fast(m_nPort));
    EXPECT_TRUE(Orv_Vornex_Fast(m_nPort));
    EXPECT_EQ(2, Orv_Vornex_Slow(m_nPort));
    EXPECT_TRUE(Orv_Vornex_Slow(m_nPort));
    // A set value takes the place of what the media says: the stream's own size is 320 x 240 and
    // its rate 25. Port 0 in the next call stands for any port.
    m_api.KavloTest_SetValue(m_nPort, "PictureSize", 1920, 1080);
    m_api.KavloTest_SetValue(0, "FrameRate", 30, 0);
    LONG nWidth = 0, nHeight = 0;
    ASSERT_TRUE(Orv_Vornex_GetPictureSize(m_nPort, &nWidth, &nHeight));
    EXPECT_EQ(1920, nWidth);
    EXPECT_EQ(1080, nHeight);
    EXPECT_EQ(30u, Orv_Vornex_GetCurrentFrameRate(m_nPort));

    // The latch has to be in place before the thread starts, or the Stop could run past it.
    const int iLatch = m_api.KavloTest_BlockNext("Vornex_Stop", m_nPort, 1);
    std::atomic<bool> bStopped{false};
    std::thread stopper([&] {
        Orv_Vornex_Stop(m_nPort);
        bStopped = true;
    });
    // Waits until one call has reached the latch. Only then does an unset bStopped show a blocked
    // call and not a thread that has yet to start.
    ASSERT_TRUE(m_api.KavloTest_WaitBlocked(iLatch, 1, kWaitMs));
    EXPECT_FALSE(bStopped.load());
    m_api.KavloTest_Release(iLatch);
    stopper.join();
    EXPECT_TRUE(bStopped.load());

    const std::string strLog = m_api.CallLogText();
    // Scripted calls are counted like real ones: two failures and one success.
    EXPECT_EQ(3, m_api.KavloTest_CallCount("Vornex_Fast"));
    // A log line holds the function, its arguments and the calling thread, parted by bars. The
    // calls above were made on this thread, so its own id is expected.
    const std::string strFast = "Vornex_Fast|" + std::to_string(m_nPort) + "|" + std::to_string(Tid()) + "\n";
    EXPECT_NE(std::string::npos, strLog.find(strFast)) << strLog;
    // The key's bytes never reach the log.
    const std::string strKey = "SECRETSECRET1234";
    Orv_Vornex_SetSecretKey(m_nPort, 1, strKey.data(), 128);
    // The log is read again because the earlier copy was taken before the key was set. Searching
    // for a part of the key also catches one that is cut short.
    EXPECT_EQ(std::string::npos, m_api.CallLogText().find("SECRET"));
}

// Settings that the getters report back, and the values they refuse.
TEST_F(KavloContract, SettingsComeBackAsSetAndBadOnesAreRefused) {
    ASSERT_TRUE(Orv_Vornex_SetVolume(m_nPort, 65500));
    EXPECT_EQ(65500, Orv_Vornex_GetVolume(m_nPort));
    ASSERT_TRUE(Orv_Vornex_SetColor(m_nPort, 2, 10, 20, 30, 40));
    int aColor[4] = {0, 0, 0, 0};
    ASSERT_TRUE(Orv_Vornex_GetColor(m_nPort, 2, &aColor[0], &aColor[1], &aColor[2], &aColor[3]));
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40}), std::vector<int>(aColor, aColor + 4));
    // Colours are kept per region: region 0 still has its starting values after region 2 was
    // changed.
    ASSERT_TRUE(Orv_Vornex_GetColor(m_nPort, 0, &aColor[0], &aColor[1], &aColor[2], &aColor[3]));
    EXPECT_EQ((std::vector<int>{64, 64, 64, 0}), std::vector<int>(aColor, aColor + 4));  // region 0 untouched
    ASSERT_TRUE(Orv_Vornex_SetSupplementaryTimeZone(m_nPort, -300));
    int iZone = 0;
    ASSERT_TRUE(Orv_Vornex_GetSupplementaryTimeZone(m_nPort, &iZone));
    EXPECT_EQ(-300, iZone);
    ASSERT_TRUE(Orv_Vornex_SetDecodeOrDisplayMode(m_nPort, 2, 3));
    UINT uDecode = 0, uDisplay = 0;
    ASSERT_TRUE(Orv_Vornex_GetDecodeOrDisplayMode(m_nPort, &uDecode, &uDisplay));
    EXPECT_EQ(2u, uDecode);
    EXPECT_EQ(3u, uDisplay);
    KP_ENGINE_SUPPORT support;
    // Filled with a non-zero pattern first, so that a zero found later was written by the call and
    // not left over.
    std::memset(&support, 0xAB, sizeof(support));
    ASSERT_TRUE(Orv_Vornex_GetEngineSupport(m_nPort, &support));
    EXPECT_EQ(0, support.abyData[23]);  // no Direct3D display here

    // A call that must return FALSE, and the error number it must leave. The numbers in the table
    // are 2 for a bad argument, 3 for a call out of order, 5 for a file that cannot be opened and
    // 6 for a header that is not accepted.
    struct Refusal {
        const char* szName;
        std::function<BOOL(LONG)> call;
        DWORD dwError;
    };
    // Nothing has been opened in this test, which the two order errors depend on: opening a source
    // before this table would change what Play and Pause answer.
    const std::vector<Refusal> refusals = {
        {"colour region", [](LONG n) { return Orv_Vornex_SetColor(n, 16, 1, 1, 1, 1); }, 2},
        {"colour value", [](LONG n) { return Orv_Vornex_SetColor(n, 0, 129, 1, 1, 1); }, 2},
        {"time zone", [](LONG n) { return Orv_Vornex_SetSupplementaryTimeZone(n, 15 * 60); }, 2},
        {"null zone", [](LONG n) { return Orv_Vornex_GetSupplementaryTimeZone(n, nullptr); }, 2},
        {"draw region", [](LONG n) { return Orv_Vornex_RegisterDrawFunEx(n, 16, OnDraw, nullptr); }, 2},
        {"run-time module", [](LONG n) { return Orv_Vornex_SetRunTimeInfoCallBackEx(n, 5, OnRunTime, nullptr); }, 2},
        {"empty region", [](LONG n) { RECT r = {10, 10, 10, 20}; return Orv_Vornex_SetDisplayRegion(n, 1, &r, nullptr, 1); }, 2},
        {"play before open", [](LONG n) { return Orv_Vornex_Play(n, nullptr); }, 3},
        {"pause before play", [](LONG n) { return Orv_Vornex_Pause(n, 1); }, 3},
        {"Brisal header", [](LONG n) { BYTE ab[40] = {4, 4, 4, 4}; return Orv_Vornex_OpenStream(n, ab, 40, 0); }, 6},
        {"missing file", [](LONG n) { return Orv_Vornex_OpenFile(n, "/nonexistent/x.kv"); }, 5},
        {"month 13", [](LONG n) { KP_SYSTEM_TIME t{2024, 13, 1, 0, 0, 0, 0}; return Orv_Vornex_SetGlobalBaseTime(n, &t); }, 2},
    };
    for (const Refusal& r : refusals) {
        EXPECT_FALSE(r.call(m_nPort)) << r.szName;
        // Read straight after the refused call and before any other call on the port can replace
        // it.
        EXPECT_EQ(r.dwError, Orv_Vornex_GetLastError(m_nPort)) << r.szName;
    }
    // The watermark record: read whole, its names checked against their
    // lengths, and its bytes from offset 16 on in the call log.
    KP_WATERMARK_FONT font;
    // Zeroed so that the fields the test leaves alone appear as known zeros in the log text
    // compared below.
    std::memset(&font, 0, sizeof(font));
    char szFace[] = "DejaVu Sans";
    char* apFaces[] = {szFace};
    // The length of the face name without its closing zero: "DejaVu Sans" has 11 characters.
    int anLengths[] = {11};
    font.ppStrings = apFaces;
    font.pnLengths = anLengths;
    font.count = 1;
    font.colorR = 0x2C;
    ASSERT_TRUE(Orv_Vornex_SetWatermarkFont(m_nPort, &font, 0));
    const std::string strLog = m_api.CallLogText();
    // The log shows the bytes in hexadecimal, two digits each: the count 1 as 01000000, lowest
    // byte first, then 20 zero bytes, then the red value 2c. The two pointers at the front of the
    // record are not logged, and their values would differ from run to run.
    EXPECT_NE(std::string::npos, strLog.find("Vornex_SetWatermarkFont|" + std::to_string(m_nPort) + ",01000000" +
                                             std::string(2 * 20, '0') + "2c"))
        << strLog;
    EXPECT_NE(std::string::npos, strLog.find(",DejaVu Sans,0|"));
    // One more than the name's real length, so the check of names against lengths must refuse the
    // record.
    anLengths[0] = 12;
    EXPECT_FALSE(Orv_Vornex_SetWatermarkFont(m_nPort, &font, 0));
    // A function the simulation does not perform says so.
    EXPECT_FALSE(Orv_Vornex_MotionFlow(m_nPort));
    EXPECT_EQ(34u, Orv_Vornex_GetLastError(m_nPort));
}

// The settings that the simulation keeps without acting on them: each one
// accepted is kept (and only an accepted one), one out of its range is refused
// with the parameter error, and one of the decoding of what is open is refused
// with the order error while nothing is open.
TEST_F(KavloContract, KeptSettingsShowWhatWasAcceptedAndRefuseWhatDoesNotFit) {
    struct Case {
        // Serves as the trace's label and as the key under which the kept value is looked up.
        const char* szFunction;
        std::function<BOOL(LONG)> good;
        // The accepted arguments as text, joined by commas in the order of the call.
        const char* szKept;
        std::function<BOOL(LONG)> bad;  // out of range; null when every value fits
        bool bNeedsSource;
    };
    // The refused value often lies just past an accepted one, such as -2 for a group when -1 is
    // allowed, or 3 B frames when 2 are. When a setting is added, its good value must be one that
    // can be set twice, since both passes below use it.
    const std::vector<Case> cases = {
        {"Vornex_SetDelayPlayTime", [](LONG n) { return Orv_Vornex_SetDelayPlayTime(n, 300); }, "300", nullptr, true},
        {"Vornex_DisplayLostFrames", [](LONG n) { return Orv_Vornex_DisplayLostFrames(n, 1, 25, 1); }, "1,25,1",
         [](LONG n) { return Orv_Vornex_DisplayLostFrames(n, 1, -1, 1); }, false},
        {"Vornex_ThrowBFrameNum", [](LONG n) { return Orv_Vornex_ThrowBFrameNum(n, 2); }, "2",
         [](LONG n) { return Orv_Vornex_ThrowBFrameNum(n, 3); }, true},
        {"Vornex_SetPlayOrBackSwitchMode", [](LONG n) { return Orv_Vornex_SetPlayOrBackSwitchMode(n, 1); }, "1",
         [](LONG n) { return Orv_Vornex_SetPlayOrBackSwitchMode(n, -1); }, false},
        {"Vornex_SetDecodeFrameType", [](LONG n) { return Orv_Vornex_SetDecodeFrameType(n, 7); }, "7", nullptr, true},
        {"Vornex_SkipErrorData", [](LONG n) { return Orv_Vornex_SkipErrorData(n, 1); }, "1",
         [](LONG n) { return Orv_Vornex_SkipErrorData(n, 2); }, true},
        {"Vornex_SetDecodeERC", [](LONG n) { return Orv_Vornex_SetDecodeERC(n, 1); }, "1", nullptr, true},
        {"Vornex_SetDecodeERCEx", [](LONG n) { return Orv_Vornex_SetDecodeERCEx(n, 2, 30, 0); }, "2,30,0",
         [](LONG n) { return Orv_Vornex_SetDecodeERCEx(n, 2, 101, 0); }, true},
        {"Vornex_SetSmartFirstKeyFrameDisplay", [](LONG n) { return Orv_Vornex_SetSmartFirstKeyFrameDisplay(n, 1, 0); },
         "1,0", [](LONG n) { return Orv_Vornex_SetSmartFirstKeyFrameDisplay(n, 5, 0); }, false},
        {"Vornex_RenderPrivateData", [](LONG n) { return Orv_Vornex_RenderPrivateData(n, 4, 1); }, "4,1",
         [](LONG n) { return Orv_Vornex_RenderPrivateData(n, 4, 7); }, false},
        {"Vornex_RenderPrivateDataEx", [](LONG n) { return Orv_Vornex_RenderPrivateDataEx(n, 4, 2, 0); }, "4,2,0",
         [](LONG n) { return Orv_Vornex_RenderPrivateDataEx(n, 4, 2, -1); }, false},
        {"Vornex_SetOverlayPriInfoFlag", [](LONG n) { return Orv_Vornex_SetOverlayPriInfoFlag(n, 8, 1); }, "8,1",
         [](LONG n) { return Orv_Vornex_SetOverlayPriInfoFlag(n, 8, 2); }, false},
        {"Vornex_SetRotateAngle", [](LONG n) { return Orv_Vornex_SetRotateAngle(n, 3, 2); }, "3,2",
         [](LONG n) { return Orv_Vornex_SetRotateAngle(n, 16, 2); }, false},
        {"Vornex_SetSycGroup", [](LONG n) { return Orv_Vornex_SetSycGroup(n, -1); }, "-1",
         [](LONG n) { return Orv_Vornex_SetSycGroup(n, -2); }, false},
        {"Vornex_IgnoreHeaderAudioDefine", [](LONG n) { return Orv_Vornex_IgnoreHeaderAudioDefine(n, 1); }, "1",
         [](LONG n) { return Orv_Vornex_IgnoreHeaderAudioDefine(n, 3); }, false},
        {"Vornex_KeepPlaySpeed", [](LONG n) { return Orv_Vornex_KeepPlaySpeed(n, 1); }, "1",
         [](LONG n) { return Orv_Vornex_KeepPlaySpeed(n, 9); }, true},
        {"Vornex_SetAutoSmoothPlay", [](LONG n) { return Orv_Vornex_SetAutoSmoothPlay(n, 1, 0); }, "1,0",
         [](LONG n) { return Orv_Vornex_SetAutoSmoothPlay(n, 2, 0); }, false},
        {"Vornex_SetStretchPlay", [](LONG n) { return Orv_Vornex_SetStretchPlay(n, 1, 40.0f); }, "1,40.000000",
         [](LONG n) { return Orv_Vornex_SetStretchPlay(n, 1, -1.0f); }, false},
        {"Vornex_SetRenderDrawMode", [](LONG n) { return Orv_Vornex_SetRenderDrawMode(n, 5, 0); }, "5,0",
         [](LONG n) { return Orv_Vornex_SetRenderDrawMode(n, -5, 0); }, false},
        {"Vornex_IdleAutoRefresh", [](LONG n) { return Orv_Vornex_IdleAutoRefresh(n, 1, 40); }, "1,40",
         [](LONG n) { return Orv_Vornex_IdleAutoRefresh(n, 1, -40); }, false},
        {"Vornex_SetDemuxModel", [](LONG n) { return Orv_Vornex_SetDemuxModel(n, 1, 1); }, "1,1",
         [](LONG n) { return Orv_Vornex_SetDemuxModel(n, 1, 2); }, true},
        {"Vornex_SetAutoAdjustDisThreadResetThreshold",
         [](LONG n) { return Orv_Vornex_SetAutoAdjustDisThreadResetThreshold(n, 1, 0); }, "1,0",
         [](LONG n) { return Orv_Vornex_SetAutoAdjustDisThreadResetThreshold(n, 4, 0); }, false},
        {"Vornex_SetImageSharpen", [](LONG n) { return Orv_Vornex_SetImageSharpen(n, 3); }, "3",
         [](LONG n) { return Orv_Vornex_SetImageSharpen(n, -3); }, false},
        {"Vornex_SetPanoramaDisplayEffect", [](LONG n) { return Orv_Vornex_SetPanoramaDisplayEffect(n, 2, 0); }, "2,0",
         [](LONG n) { return Orv_Vornex_SetPanoramaDisplayEffect(n, -2, 0); }, false},
        {"Vornex_SetGlobalBaseTime",
         [](LONG n) { KP_SYSTEM_TIME t{2024, 2, 29, 23, 59, 58, 7}; return Orv_Vornex_SetGlobalBaseTime(n, &t); },
         "2024-02-29 23:59:58.007",
         [](LONG n) { KP_SYSTEM_TIME t{2024, 0, 1, 0, 0, 0, 0}; return Orv_Vornex_SetGlobalBaseTime(n, &t); }, false},
        {"Vornex_VIE_SetRegion", [](LONG n) { RECT r = {1, 2, 30, 40}; return Orv_Vornex_VIE_SetRegion(n, 1, &r); },
         "1,1,2,30,40", [](LONG n) { RECT r = {1, 2, 30, 40}; return Orv_Vornex_VIE_SetRegion(n, 16, &r); }, false},
        {"Vornex_FEC_SetConfig", [](LONG n) { return Orv_Vornex_FEC_SetConfig(n, 1); }, "1", nullptr, false},
        {"Vornex_FEC_Enable", [](LONG n) { return Orv_Vornex_FEC_Enable(n); }, "1", nullptr, false},
    };
    // Nothing open: the decoding settings are refused and nothing is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFunction);
        // On a port with nothing open, a setting is accepted exactly when it does not need a
        // source.
        EXPECT_EQ(!c.bNeedsSource, c.good(m_nPort) != FALSE);
        if (c.bNeedsSource) {
            EXPECT_EQ(3u, Orv_Vornex_GetLastError(m_nPort));
            EXPECT_EQ("(none)", m_api.Setting(m_nPort, c.szFunction));
        }
    }
    // From here on a file is open, so the settings refused with the order error must now be
    // accepted.
    OpenFile(Spec(10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFunction);
        ASSERT_TRUE(c.good(m_nPort));
        EXPECT_EQ(c.szKept, m_api.Setting(m_nPort, c.szFunction));
        // An empty function marks a setting with no bad value to try.
        if (!c.bad) continue;
        EXPECT_FALSE(c.bad(m_nPort));
        EXPECT_EQ(2u, Orv_Vornex_GetLastError(m_nPort));
        // Looked up again after the refusal: the text of the good value must still be there.
        EXPECT_EQ(c.szKept, m_api.Setting(m_nPort, c.szFunction)) << "a refused value is not kept";
    }
    EXPECT_TRUE(Orv_Vornex_FEC_Disable(m_nPort));
    // Switching off has no entry of its own; it turns the one kept under the enabling function's
    // name from "1" to "0".
    EXPECT_EQ("0", m_api.Setting(m_nPort, "Vornex_FEC_Enable"));
    EXPECT_TRUE(Orv_Vornex_FEC_Disable(m_nPort)) << "off stays off";

    // Fisheye sub-port settings: only for a sub-port of the port; a view
    // parameter set comes back from its getter.
    UINT uSub = 0;
    ASSERT_TRUE(Orv_Vornex_FEC_GetPort(m_nPort, &uSub, 1, 2));
    float fValue = 0.0f;
    EXPECT_FALSE(Orv_Vornex_FEC_GetViewParam(m_nPort, uSub, 3, &fValue));
    EXPECT_EQ(4u, Orv_Vornex_GetLastError(m_nPort));  // nothing set yet
    ASSERT_TRUE(Orv_Vornex_FEC_SetViewParam(m_nPort, uSub, 3, 1.25f));
    ASSERT_TRUE(Orv_Vornex_FEC_GetViewParam(m_nPort, uSub, 3, &fValue));
    // 1.25 has an exact binary form, so plain equality is enough after the round trip.
    EXPECT_EQ(1.25f, fValue);
    ASSERT_TRUE(Orv_Vornex_FEC_Set3DModelParam(m_nPort, uSub, 2, 0.5f));
    EXPECT_EQ(std::to_string(uSub) + ",2,0.5", m_api.Setting(m_nPort, "Vornex_FEC_Set3DModelParam"));
    // The calls that take a sub-port, each with otherwise valid arguments, so that the sub-port's
    // number alone decides between success and error 2.
    const std::vector<std::pair<const char*, std::function<BOOL(UINT)>>> subPortCalls = {
        {"SetWnd", [&](UINT s) { return Orv_Vornex_FEC_SetWnd(m_nPort, s, nullptr); }},
        {"SetCallBack", [&](UINT s) { return Orv_Vornex_FEC_SetCallBack(m_nPort, s, nullptr, nullptr); }},
        {"SetViewParam", [&](UINT s) { return Orv_Vornex_FEC_SetViewParam(m_nPort, s, 3, 2.0f); }},
        {"Set3DModelParam", [&](UINT s) { return Orv_Vornex_FEC_Set3DModelParam(m_nPort, s, 2, 1.0f); }},
        {"SetCorrectEffect", [&](UINT s) { return Orv_Vornex_FEC_SetCorrectEffect(m_nPort, s, 1, 1.0f); }},
        {"SetDisplayRegion",
         [&](UINT s) { return Orv_Vornex_FEC_SetDisplayRegion(m_nPort, s, 0, 0, nullptr, nullptr, 1); }},
    };
    for (const auto& call : subPortCalls) {
        EXPECT_TRUE(call.second(uSub)) << call.first;
        // Just one sub-port was requested on this port, so a number 7 higher does not belong to
        // it.
        EXPECT_FALSE(call.second(uSub + 7)) << call.first;
        EXPECT_EQ(2u, Orv_Vornex_GetLastError(m_nPort)) << call.first;
    }
    ASSERT_TRUE(Orv_Vornex_FEC_DelPort(m_nPort, uSub));
    EXPECT_FALSE(Orv_Vornex_FEC_SetWnd(m_nPort, uSub, nullptr)) << "a deleted sub-port is gone";

    // The extended engine record is filled whole.
    KP_ENGINE_SUPPORT_EX support;
    // The pattern makes any byte that the call leaves unwritten show up in the loop below, which
    // expects zeros from the second byte on.
    std::memset(&support, 0xAB, sizeof(support));
    ASSERT_TRUE(Orv_Vornex_GetEngineSupportEx(m_nPort, &support));
    EXPECT_EQ(1, support.stSupport.abyData[0]);
    for (std::size_t i = 1; i < sizeof(support.stSupport.abyData); ++i) EXPECT_EQ(0, support.stSupport.abyData[i]) << i;
    EXPECT_EQ(0x1u, support.dwDecodeEngines);   // software
    EXPECT_EQ(0x1u, support.dwDisplayEngines);  // GDI
    EXPECT_FALSE(Orv_Vornex_GetEngineSupportEx(m_nPort, nullptr));
    EXPECT_EQ(2u, Orv_Vornex_GetLastError(m_nPort));
}

// Does not use the fixture, which would load the normal build. This test loads and unloads the
// library itself.
TEST(KavloBuilds, TheLeanBuildLacksItsChosenFunctionsAndNoOthers) {
    std::set<std::string> lean;
// Turns the list of chosen functions into a set of their names, so that the list stays the one
// place where they are written down.
#define ADD_NAME(name) lean.insert(#name);
    KAVLO_LEAN_MISSING_FUNCTIONS(ADD_NAME)
#undef ADD_NAME
    static std::string s_strLeanDir;
    // Static, so the lambda below can read it without capturing anything. It is set before the
    // loader can ask for a folder.
    s_strLeanDir = BinDir() + "/kavlo_lean";
    // A library loaded by an earlier test must go first; the new lookup takes effect with the load
    // that follows.
    ORV_Dll_Loader::unloadDll();
    ORV_Dll_Loader::SetFolderLookupForTest(
        [](const char* szModule, int) { return std::string(szModule) == "Kavlo.dll" ? std::string() : s_strLeanDir; });
    ASSERT_TRUE(ORV_Dll_Loader::loadDll());
// Checks both directions at once for each function in the catalogue: its pointer is null if the
// name is in the lean list and set if it is not. A function missing by mistake fails as surely as
// one that should be missing but is there.
#define CHECK_BOUND(pointer, name, result, params) EXPECT_EQ(lean.count(#name) == 0, pointer.load() != nullptr) << #name;
    VORNEX_FUNCTION_LIST(CHECK_BOUND)
#undef CHECK_BOUND
    ORV_Dll_Loader::unloadDll();
    // The lookup is shared by the whole process, so it is put back for whatever test runs next.
    ORV_Dll_Loader::SetFolderLookupForTest(nullptr);
}

}  // namespace
