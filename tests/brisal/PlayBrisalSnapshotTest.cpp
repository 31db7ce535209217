// Snapshots and callbacks of CPlayBrisalPlugin over the stand-in library:
// frame snapshots with and without the client's display callback, pictures
// now (files that decode), a failed capture, timed series, and the records
// that the library's callbacks hand on.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BrisalFixture.h"
#include "support/LogCapture.h"
#include "support/PictureFiles.h"
#include "vidra/ResultCodes.h"
#include "support/WaitFor.h"

namespace {

using vidratest::BrisalFixture;
using vidratest::BrisalTid;
using vidratest::kBrisalWaitMs;
using vidratest::DecodeJpeg;
using vidratest::ReadBmp;
using vidratest::WaitFor;

struct SnapResult {
    std::string strPath;
    unsigned int uError;
    int iSnapId;
    long long llThread;
    std::chrono::steady_clock::time_point tWhen;
};

struct SnapSink {
    std::mutex mutex;
    std::vector<SnapResult> vecResults;
    std::vector<SnapResult> Results() {
        std::lock_guard<std::mutex> lock(mutex);
        return vecResults;
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return vecResults.size();
    }
};

void OnSnap(const char* szPath, unsigned int uError, PluginSnapshotParam* pParam, void* pUser) {
    auto* pSink = static_cast<SnapSink*>(pUser);
    std::lock_guard<std::mutex> lock(pSink->mutex);
    pSink->vecResults.push_back(
        {szPath != nullptr ? szPath : "(null)", uError, pParam->iSnapId, BrisalTid(), std::chrono::steady_clock::now()});
}

struct DisplaySink {
    std::atomic<int> iCalls{0};
    std::mutex mutex;
    KP_DISPLAY_INFO stLast{};
    void* pUserSeen = nullptr;
};

void OnDisplay(KP_DISPLAY_INFO* pInfo, void* pUser) {
    auto* pSink = static_cast<DisplaySink*>(pUser);
    std::lock_guard<std::mutex> lock(pSink->mutex);
    pSink->stLast = *pInfo;
    pSink->pUserSeen = pUser;
    ++pSink->iCalls;
}

class PlayBrisalSnapshotTest : public BrisalFixture {
protected:
    void SetUp() override {
        BrisalFixture::SetUp();
        m_strDir = "/tmp/vidra_brisal_snap_" + std::to_string(getpid());
    }
    void TearDown() override {
        BrisalFixture::TearDown();
        std::system(("rm -rf '" + m_strDir + "'").c_str());
    }
    PluginSnapshotParam Request(int iMode, int iPicType, int iTimes, int iSpan = 0) const {
        PluginSnapshotParam stParam;
        stParam.iSnapId = 42;
        stParam.stPicParam.enumPicType = iPicType;
        stParam.stModeParam.enumSnapMode = iMode;
        stParam.stModeParam.iSnapTimes = iTimes;
        stParam.stModeParam.iSpan = iSpan;
        std::snprintf(stParam.szSavePath, sizeof(stParam.szSavePath), "%s", m_strDir.c_str());
        std::snprintf(stParam.szKeyName, sizeof(stParam.szKeyName), "cam1");
        return stParam;
    }
    std::string Pic(int iIndex, const char* szExt) const {
        return m_strDir + "\\cam1_" + std::to_string(iIndex) + "." + szExt;
    }
    static std::string Native(std::string strPath) {
        for (char& c : strPath)
            if (c == '\\') c = '/';
        return strPath;
    }
    // The null registrations of the display callback made so far, with their thread.
    std::vector<long long> DisplayRemovals(LONG nPort) const {
        std::vector<long long> vecThreads;
        const std::vector<std::string> vecCalls = Calls("BRS_SetDisplayCallBack");
        const std::vector<long long> vecAll = CallThreads("BRS_SetDisplayCallBack");
        for (size_t i = 0; i < vecCalls.size() && i < vecAll.size(); ++i)
            if (vecCalls[i].find(std::to_string(nPort) + ",(nil),") != std::string::npos) vecThreads.push_back(vecAll[i]);
        return vecThreads;
    }

    std::string m_strDir;
};

// Without the client's display callback a frame snapshot registers the
// plugin's own, takes the next frame iSnapTimes times on the display thread
// and switches the registration off again from another thread; twice in a
// row, both complete.
TEST_F(PlayBrisalSnapshotTest, FrameSnapshotWithoutClientCallbackTakesOneFrameAndRemovesItself) {
    const LONG nPort = NextPort();
    CPlayBrisalPlugin plugin;
    OpenAndFeed(plugin, nPort, 20);
    ASSERT_TRUE(plugin.Play(nullptr));
    ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kBrisalWaitMs));
    SnapSink sink;
    for (int iRound = 0; iRound < 2; ++iRound) {
        PluginSnapshotParam stParam = Request(2, iRound == 0 ? 0 : 1, 3);
        m_api.KavloTest_ClearLog();
        ASSERT_TRUE(plugin.SnapShot(&stParam, &OnSnap, &sink));
        ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kBrisalWaitMs));
        ASSERT_TRUE(WaitFor([&] { return sink.Count() == 3u * (iRound + 1); }));
        ASSERT_TRUE(WaitFor([&] { return DisplayRemovals(nPort).size() == 1; })) << iRound;
        long long aThreads[2] = {0, 0};
        ASSERT_EQ(2, m_api.KavloTest_CallbackThreads(nPort, aThreads, 2));
        EXPECT_NE(aThreads[1], DisplayRemovals(nPort)[0]);
        EXPECT_NE(aThreads[0], DisplayRemovals(nPort)[0]);
    }
    const std::vector<SnapResult> vecResults = sink.Results();
    for (int i = 0; i < 6; ++i) {
        const char* szExt = i < 3 ? "jpg" : "bmp";
        EXPECT_EQ(Pic(i + 1, szExt), vecResults[i].strPath);
        EXPECT_EQ(0u, vecResults[i].uError);
        EXPECT_EQ(42, vecResults[i].iSnapId);
        const std::pair<int, int> size =
            i < 3 ? DecodeJpeg(Native(vecResults[i].strPath)) : ReadBmp(Native(vecResults[i].strPath));
        EXPECT_EQ(std::make_pair(320, 240), size) << vecResults[i].strPath;
    }
    // The registration is gone: later frames take no picture.
    ASSERT_EQ(2, m_api.KavloTest_DeliverFrames(nPort, 2, kBrisalWaitMs));
    EXPECT_EQ(6u, sink.Count());
}

// With the client's display callback registered, a frame snapshot only arms;
// the client's callback goes on after the pictures and nothing is removed.
TEST_F(PlayBrisalSnapshotTest, FrameSnapshotWithClientCallbackKeepsIt) {
    const LONG nPort = NextPort();
    CPlayBrisalPlugin plugin;
    OpenAndFeed(plugin, nPort, 20);
    DisplaySink display;
    ASSERT_TRUE(plugin.SetDisplayCallBack(&OnDisplay, &display));
    ASSERT_TRUE(plugin.Play(nullptr));
    ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kBrisalWaitMs));
    SnapSink sink;
    PluginSnapshotParam stParam = Request(2, 0, 2);
    m_api.KavloTest_ClearLog();
    ASSERT_TRUE(plugin.SnapShot(&stParam, &OnSnap, &sink));
    EXPECT_EQ(0, m_api.KavloTest_CallCount("BRS_SetDisplayCallBack"));
    ASSERT_EQ(3, m_api.KavloTest_DeliverFrames(nPort, 3, kBrisalWaitMs));
    EXPECT_EQ(2u, sink.Count());
    EXPECT_EQ(4, display.iCalls.load());
    EXPECT_EQ(0, m_api.KavloTest_CallCount("BRS_SetDisplayCallBack"));
    {
        std::lock_guard<std::mutex> lock(display.mutex);
        EXPECT_EQ(nPort, display.stLast.nPort);
        EXPECT_EQ(320, display.stLast.nWidth);
        EXPECT_EQ(240, display.stLast.nHeight);
        EXPECT_EQ(320 * 240 * 3 / 2, display.stLast.nBufLen);
        EXPECT_EQ(3 * 40, display.stLast.nStamp);  // frame 3, 40 ms apart
        EXPECT_EQ(&display, display.pUserSeen);
        EXPECT_EQ(static_cast<LONG>(reinterpret_cast<std::uintptr_t>(&display) & 0xFFFFFFFFu),
                  display.stLast.nReserved);
    }
    // A null registration that the library accepts ends the client's callback.
    ASSERT_TRUE(plugin.SetDisplayCallBack(nullptr, nullptr));
    ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kBrisalWaitMs));
    EXPECT_EQ(4, display.iCalls.load());
}

// The client registering its display callback while the removal after a
// frame snapshot is on its way keeps it: the removal waits for the
// registration lock and then sees the client's callback.
TEST_F(PlayBrisalSnapshotTest, RemovalAfterAFrameSnapshotSilencesNoClientRegistration) {
    const LONG nPort = NextPort();
    CPlayBrisalPlugin plugin;
    OpenAndFeed(plugin, nPort, 20);
    ASSERT_TRUE(plugin.Play(nullptr));
    SnapSink sink;
    PluginSnapshotParam stParam = Request(2, 0, 1);
    ASSERT_TRUE(plugin.SnapShot(&stParam, &OnSnap, &sink));
    // The removal's library call is held inside the library.
    const int iLatch = m_api.KavloTest_BlockNext("BRS_SetDisplayCallBack", nPort, 1);
    ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kBrisalWaitMs));
    ASSERT_TRUE(m_api.KavloTest_WaitBlocked(iLatch, 1, kBrisalWaitMs));
    DisplaySink display;
    std::atomic<bool> bRegistered{false};
    std::thread client([&] {
        EXPECT_TRUE(plugin.SetDisplayCallBack(&OnDisplay, &display));
        bRegistered = true;
    });
    // The client's registration does not overtake the removal in progress.
    EXPECT_FALSE(WaitFor([&] { return bRegistered.load(); }, std::chrono::milliseconds(200)));
    m_api.KavloTest_Release(iLatch);
    client.join();
    ASSERT_EQ(2, m_api.KavloTest_DeliverFrames(nPort, 2, kBrisalWaitMs));
    EXPECT_EQ(2, display.iCalls.load());
    EXPECT_EQ(1u, sink.Count());
}

struct RearmSink {
    SnapSink sink;
    CPlayBrisalPlugin* pPlugin = nullptr;
    PluginSnapshotParam stParam;
    std::atomic<int> iRearms{0};
};

void OnSnapRearm(const char* szPath, unsigned int uError, PluginSnapshotParam* pParam, void* pUser) {
    auto* pRearm = static_cast<RearmSink*>(pUser);
    OnSnap(szPath, uError, pParam, &pRearm->sink);
    if (pRearm->iRearms.fetch_add(1) < 2) pRearm->pPlugin->SnapShot(&pRearm->stParam, &OnSnapRearm, pUser);
}

// A result function that asks for the next frame snapshot from inside the
// display callback, while the removal of the previous one may be under way,
// neither hangs nor loses the new snapshot.
TEST_F(PlayBrisalSnapshotTest, FrameSnapshotArmedFromItsOwnResultTakesTheNextFrame) {
    const LONG nPort = NextPort();
    CPlayBrisalPlugin plugin;
    OpenAndFeed(plugin, nPort, 20);
    ASSERT_TRUE(plugin.Play(nullptr));
    RearmSink rearm;
    rearm.pPlugin = &plugin;
    rearm.stParam = Request(2, 1, 1);
    ASSERT_TRUE(plugin.SnapShot(&rearm.stParam, &OnSnapRearm, &rearm));
    for (size_t uWant = 1; uWant <= 3; ++uWant) {
        ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kBrisalWaitMs));
        ASSERT_TRUE(WaitFor([&] { return rearm.sink.Count() == uWant; })) << uWant;
    }
    // The last one re-armed nothing: its registration goes and frames take no picture.
    ASSERT_TRUE(WaitFor([&] { return !DisplayRemovals(nPort).empty(); }));
    ASSERT_EQ(2, m_api.KavloTest_DeliverFrames(nPort, 2, kBrisalWaitMs));
    EXPECT_EQ(3u, rearm.sink.Count());
}

// A picture now, by type: JPEG and BMP files that decode, types 2 and 3 taken
// as JPEG and BMP, any other type no picture with an empty path; the result
// function hears of each.
TEST_F(PlayBrisalSnapshotTest, PictureNowWritesAFileThatDecodes) {
    const LONG nPort = NextPort();
    CPlayBrisalPlugin plugin;
    OpenAndFeed(plugin, nPort, 20);
    ASSERT_TRUE(plugin.Play(nullptr));
    ASSERT_EQ(2, m_api.KavloTest_DeliverFrames(nPort, 2, kBrisalWaitMs));
    struct Row {
        int iMode;
        int iPicType;
        const char* szExt;  // null: no picture
    };
    SnapSink sink;
    int iIndex = 0;
    for (const Row& row : {Row{0, 0, "jpg"}, Row{3, 1, "bmp"}, Row{0, 2, "jpg"}, Row{0, 3, "bmp"}, Row{0, 7, nullptr},
                           Row{1, 9, nullptr}, Row{2, -1, nullptr}}) {
        PluginSnapshotParam stParam = Request(row.iMode, row.iPicType, 1);
        const SnapResult result = [&] {
            // A type no encoder takes is refused with the parameter code, in
            // every mode, and the result function hears of it.
            EXPECT_EQ(row.szExt != nullptr, plugin.SnapShot(&stParam, &OnSnap, &sink)) << row.iPicType;
            return sink.Results().back();
        }();
        if (row.szExt == nullptr) {
            EXPECT_EQ(VIDRA::kInvalidParam, Base::Error::GetLastError());
            EXPECT_EQ(VIDRA::kInvalidParam, result.uError);
            EXPECT_EQ("", result.strPath);
            continue;
        }
        EXPECT_EQ(0u, result.uError);
        EXPECT_EQ(Pic(++iIndex, row.szExt), result.strPath);
        const std::string strNative = Native(result.strPath);
        const std::pair<int, int> size = row.szExt[0] == 'j' ? DecodeJpeg(strNative) : ReadBmp(strNative);
        EXPECT_EQ(std::make_pair(320, 240), size) << strNative;
    }
    EXPECT_EQ(7u, sink.Count());
    // A mode outside 0 to 3 takes nothing and succeeds.
    PluginSnapshotParam stOther = Request(9, 0, 1);
    EXPECT_TRUE(plugin.SnapShot(&stOther, &OnSnap, &sink));
    EXPECT_EQ(7u, sink.Count());
}

// A failed capture: the library's error is stored, given to the result
// function and the snapshot fails; an empty folder gives ".\".
TEST_F(PlayBrisalSnapshotTest, FailedCaptureReachesTheResultFunction) {
    const LONG nPort = NextPort();
    CPlayBrisalPlugin plugin;
    SnapSink sink;
    PluginSnapshotParam stParam = Request(0, 0, 1);
    stParam.szSavePath[0] = '\0';
    m_api.KavloTest_ScriptResult("BRS_CatchPicEx", nPort, 1, 0, 11);
    EXPECT_FALSE(plugin.SnapShot(&stParam, &OnSnap, &sink));
    EXPECT_EQ(0x0E487530u + 11u, Base::Error::GetLastError());
    ASSERT_EQ(1u, sink.Count());
    EXPECT_EQ(0x0E487530u + 11u, sink.Results()[0].uError);
    EXPECT_EQ(".\\cam1_1.jpg", sink.Results()[0].strPath);
    // Nothing shown yet: the stand-in's own refusal travels the same way.
    EXPECT_FALSE(plugin.SnapShot(&stParam, &OnSnap, &sink));
    EXPECT_EQ(0x0E487530u + 4u, sink.Results()[1].uError);  // no data
    EXPECT_EQ(".\\cam1_2.jpg", sink.Results()[1].strPath);
}

// A timed series: pictures start iSpan apart, with no wait after the last.
TEST_F(PlayBrisalSnapshotTest, TimedSeriesKeepsItsSpan) {
    constexpr int kSpanMs = 300;
    const LONG nPort = NextPort();
    SnapSink sink;
    {
        CPlayBrisalPlugin plugin;
        OpenAndFeed(plugin, nPort, 20);
        ASSERT_TRUE(plugin.Play(nullptr));
        ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kBrisalWaitMs));
        PluginSnapshotParam stParam = Request(1, 1, 3, kSpanMs);
        const auto tStart = std::chrono::steady_clock::now();
        ASSERT_TRUE(plugin.SnapShot(&stParam, &OnSnap, &sink));
        EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::milliseconds(kSpanMs));
        ASSERT_TRUE(WaitFor([&] { return sink.Count() == 3; }, std::chrono::seconds(10)));
    }
    const auto tDestroyed = std::chrono::steady_clock::now();
    const std::vector<SnapResult> vecAll = sink.Results();
    ASSERT_EQ(3u, vecAll.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(42, vecAll[i].iSnapId);
        EXPECT_EQ(Pic(i + 1, "bmp"), vecAll[i].strPath);
    }
    // Half the span: a late delivery shortens the next gap, but a series that
    // does not wait has none at all.
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(vecAll[i].tWhen - vecAll[i - 1].tWhen, std::chrono::milliseconds(kSpanMs / 2));
    EXPECT_LT(tDestroyed - vecAll[2].tWhen, std::chrono::milliseconds(kSpanMs));  // no wait after the last
    // No picture and no result for a series of 0 or fewer pictures.
    {
        CPlayBrisalPlugin plugin;
        PluginSnapshotParam stNone = Request(1, 0, 0, kSpanMs);
        EXPECT_TRUE(plugin.SnapShot(&stNone, &OnSnap, &sink));
        PluginSnapshotParam stNegative = Request(1, 0, -2, kSpanMs);
        EXPECT_TRUE(plugin.SnapShot(&stNegative, &OnSnap, &sink));
    }
    EXPECT_EQ(3u, sink.Count());
}

// A series ends at once: a new series takes its place without waiting
// for it, and Stop and the destructor end the one that runs. Each took only
// the picture it had taken when it was ended.
TEST_F(PlayBrisalSnapshotTest, NewSeriesStopAndDestructorEndARunningSeriesAtOnce) {
    constexpr int kSpanMs = 1500;
    constexpr auto kAtOnce = std::chrono::milliseconds(kSpanMs / 2);
    const LONG nPort = NextPort();
    SnapSink sink;
    auto taken = [&](int iSnapId) {
        int iCount = 0;
        for (const SnapResult& result : sink.Results()) iCount += result.iSnapId == iSnapId ? 1 : 0;
        return iCount;
    };
    auto pPlugin = std::make_unique<CPlayBrisalPlugin>();
    OpenAndFeed(*pPlugin, nPort, 20);
    ASSERT_TRUE(pPlugin->Play(nullptr));
    ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kBrisalWaitMs));
    PluginSnapshotParam stFirst = Request(1, 0, 3, kSpanMs);
    ASSERT_TRUE(pPlugin->SnapShot(&stFirst, &OnSnap, &sink));
    ASSERT_TRUE(WaitFor([&] { return taken(42) == 1; }, std::chrono::seconds(10)));

    PluginSnapshotParam stSecond = Request(1, 0, 3, kSpanMs);
    stSecond.iSnapId = 43;
    auto tStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(pPlugin->SnapShot(&stSecond, &OnSnap, &sink));
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, kAtOnce);
    ASSERT_TRUE(WaitFor([&] { return taken(43) == 1; }, std::chrono::seconds(10)));

    tStart = std::chrono::steady_clock::now();
    EXPECT_TRUE(pPlugin->Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, kAtOnce);
    EXPECT_EQ(1, taken(42));
    EXPECT_EQ(1, taken(43));

    PluginSnapshotParam stThird = Request(1, 0, 3, kSpanMs);
    stThird.iSnapId = 44;
    ASSERT_TRUE(pPlugin->SnapShot(&stThird, &OnSnap, &sink));
    ASSERT_TRUE(WaitFor([&] { return taken(44) == 1; }, std::chrono::seconds(10)));
    tStart = std::chrono::steady_clock::now();
    pPlugin.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, kAtOnce);
    EXPECT_EQ(3u, sink.Count());
}

struct DecodeSink {
    std::atomic<int> iCalls{0};
    std::mutex mutex;
    VIDRA::FRAME_INFO stLast;
    int iSize = 0;
};

void OnDecode(const char* /*pData*/, int iSize, KP_FRAME_INFO* pInfo, void* pUser) {
    auto* pSink = static_cast<DecodeSink*>(pUser);
    std::lock_guard<std::mutex> lock(pSink->mutex);
    pSink->stLast = *reinterpret_cast<VIDRA::FRAME_INFO*>(pInfo);
    pSink->iSize = iSize;
    ++pSink->iCalls;
}

void CountUser(void* pUser) { ++*static_cast<std::atomic<int>*>(pUser); }

void CountDraw(HDC hDc, void* pUser) {
    if (hDc != nullptr) ++*static_cast<std::atomic<int>*>(pUser);
}

// The records and user values that the library's callbacks hand on: decoded
// data, file end, encoding change and drawing; the draw callback is switched
// off when the setting says so.
TEST_F(PlayBrisalSnapshotTest, CallbacksHandOnTheLibrarysRecords) {
    const LONG nPort = NextPort();
    const std::string strPort = std::to_string(nPort);
    CVpConfig::m_iIsOpenDrawCallbak = -1;  // not configured: on
    CPlayBrisalPlugin plugin;
    DecodeSink decode;
    std::atomic<int> iFileEnds{0}, iEncChanges{0}, iDraws{0};
    ASSERT_TRUE(plugin.SetDecodeDataCallBack(&OnDecode, &decode));
    ASSERT_TRUE(plugin.SetFileEndCallback(&CountUser, &iFileEnds));
    ASSERT_TRUE(plugin.SetEncTypeChangeCallBack(&CountUser, &iEncChanges));
    ASSERT_TRUE(plugin.SetDrawCallback(0, &CountDraw, &iDraws));
    kmedia::MediaSpec spec = Spec(6);
    spec.strKey = "0123456789abcdef";  // encrypted frames announce an encoding change
    const std::string strFile = "/tmp/vidra_brisal_cb_" + std::to_string(getpid()) + ".rec";
    ASSERT_TRUE(kmedia::WriteBytes(kmedia::MakeStream(spec), strFile));
    m_vecFiles.push_back(strFile);
    ASSERT_TRUE(plugin.OpenFile(strFile));
    ASSERT_TRUE(plugin.Play(nullptr));
    ASSERT_TRUE(WaitFor([&] { return iFileEnds.load() == 1; }));
    EXPECT_EQ(1, iEncChanges.load());
    // Encrypted frames do not decode without a key (the plugin takes none),
    // so a clear file shows the decoded-data record.
    EXPECT_TRUE(plugin.Stop());
    ASSERT_TRUE(plugin.OpenFile(RecordFile(6)));
    ASSERT_TRUE(plugin.Play(nullptr));
    ASSERT_TRUE(WaitFor([&] { return iFileEnds.load() == 2; }));
    EXPECT_EQ(6, decode.iCalls.load());
    EXPECT_EQ(6, iDraws.load());
    {
        std::lock_guard<std::mutex> lock(decode.mutex);
        EXPECT_EQ(320, decode.stLast.nWidth);
        EXPECT_EQ(240, decode.stLast.nHeight);
        EXPECT_EQ(5 * 40, decode.stLast.nStamp);
        EXPECT_EQ(0, decode.stLast.nType);  // frame 5 is no key frame (every 4th is)
        EXPECT_EQ(decode.stLast.nType, decode.stLast.nReserved);
        EXPECT_EQ(64, decode.iSize);
    }
    CVpConfig::m_iIsOpenDrawCallbak = 0;
    m_api.KavloTest_ClearLog();
    ASSERT_TRUE(plugin.SetDrawCallback(0, &CountDraw, &iDraws));
    const std::vector<std::string> vecCalls = Calls("BRS_RegisterDrawFun");
    ASSERT_EQ(1u, vecCalls.size());
    EXPECT_EQ(0u, vecCalls[0].find("BRS_RegisterDrawFun|" + strPort + ",(nil),")) << vecCalls[0];
    // A failed registration keeps the client's pair and stores the library's code.
    m_api.KavloTest_ScriptResult("BRS_SetFileEndCallBack", nPort, 1, 0, 2);
    EXPECT_FALSE(plugin.SetFileEndCallback(&CountUser, &iFileEnds));
    EXPECT_EQ(0x0E487532u, Base::Error::GetLastError());
}

// MakePicName counts per plugin from 1, keeps a trailing separator and
// makes the folder.
TEST_F(PlayBrisalSnapshotTest, PictureNamesCountPerPlugin) {
    CPlayBrisalPlugin plugin;
    EXPECT_EQ(m_strDir + "\\k_1.jpg", plugin.MakePicName(m_strDir, "k", "jpg"));
    EXPECT_EQ(m_strDir + "/k_2.bmp", plugin.MakePicName(m_strDir + "/", "k", "bmp"));
    EXPECT_EQ(".\\k_3.jpg", plugin.MakePicName("", "k", "jpg"));
    EXPECT_EQ(0, access(m_strDir.c_str(), F_OK));
    CPlayBrisalPlugin other;
    EXPECT_EQ(m_strDir + "\\k_1.jpg", other.MakePicName(m_strDir, "k", "jpg"));
}

}  // namespace
