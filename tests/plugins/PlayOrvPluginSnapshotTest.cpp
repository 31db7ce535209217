// Snapshots of CPlayOrvPlugin: picture names, the roads to the player library
// and the crop arithmetic against a scripted library; real picture files, the
// frame snapshot and its removal, the timed series and a short write against
// the stand-in Kavlo.dll.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeVornex.h"
#include "FakeVornexTest.h"
#include "KavloPluginFixture.h"
#include "base/Error.h"
#include "base/LibraryPath.h"
#include "base/VpConfig.h"
#include "kavlo/KavloTest.h"
#include "media/SyntheticMedia.h"
#include "plugins/PlayOrvPlugin.h"
#include "plugins/VornexFunctionCatalog.h"
#include "support/LogCapture.h"
#include "support/SmallStream.h"
#include "support/WaitFor.h"
#include "vidra/ResultCodes.h"

namespace {

using vidratest::FakeVornex;

long long Tid() { return static_cast<long long>(syscall(SYS_gettid)); }

// What the result function heard, in order.
struct Results {
    struct One {
        std::string strPath;
        unsigned uCode;
        long long llThread;
        std::chrono::steady_clock::time_point at;
    };
    std::mutex mutex;
    std::vector<One> vec;

    static void Record(const char* szPath, unsigned int uCode, PluginSnapshotParam* pParam, void* pUser) {
        auto* pSelf = static_cast<Results*>(pUser);
        std::lock_guard<std::mutex> lock(pSelf->mutex);
        EXPECT_NE(nullptr, pParam);
        pSelf->vec.push_back({szPath, uCode, Tid(), std::chrono::steady_clock::now()});
    }
    std::vector<One> Copy() {
        std::lock_guard<std::mutex> lock(mutex);
        return vec;
    }
    size_t Count() { return Copy().size(); }
};

PluginSnapshotParam Request(int iMode, int iType, const std::string& strFolder, const std::string& strKey) {
    PluginSnapshotParam stParam;
    stParam.stModeParam.enumSnapMode = iMode;
    stParam.stPicParam.enumPicType = iType;
    std::snprintf(stParam.szSavePath, sizeof(stParam.szSavePath), "%s", strFolder.c_str());
    std::snprintf(stParam.szKeyName, sizeof(stParam.szKeyName), "%s", strKey.c_str());
    return stParam;
}

std::vector<unsigned char> ReadFile(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Native(std::string strPath) {
    std::replace(strPath.begin(), strPath.end(), '\\', '/');
    return strPath;
}

bool Exists(const std::string& strPath) {
    struct stat st {};
    return ::stat(Native(strPath).c_str(), &st) == 0;
}

// ------------------------------------------------------- scripted library

class PlayOrvPluginSnapshotTest : public vidratest::FakeVornexTest {
protected:
    void SetUp() override {
        FakeVornexTest::SetUp();
        m_strDir = testing::TempDir() + "orvsnap_" + std::to_string(getpid());
    }
    void TearDown() override {
        FakeVornexTest::TearDown();
        std::system(("rm -rf '" + m_strDir + "'").c_str());
    }
    std::string m_strDir;
};

// The scripted library hands back no bytes, so each picture ends at the
// writer (kPictureWriterNoData) with its name made: the names show the rules.
TEST_F(PlayOrvPluginSnapshotTest, PictureNamesFollowFolderKeyCounterAndType) {
    struct Case {
        int iMode;
        int iType;
        std::string strFolder;
        std::string strKey;
        std::string strExpected;
    };
    const std::string strSnap = m_strDir + "\\snap";
    const std::vector<Case> cases = {
        {0, 0, strSnap, "front", strSnap + "\\front_1.jpg"},
        {0, 1, strSnap + "\\", "front", strSnap + "\\front_2.bmp"},
        {3, 2, m_strDir + "/snap/", "front", m_strDir + "/snap/front_3.jpg"},
        {0, 3, "", "front", ".\\front_4.bmp"},
        // A key from outside never leads the name out of its folder.
        {0, 0, strSnap, "../a\\b:c", strSnap + "\\.._a_b_c_5.jpg"},
        {1, 0, strSnap, "series", strSnap + "\\series_6.jpg"},
    };
    Results results;
    CPlayOrvPlugin plugin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strExpected);
        PluginSnapshotParam stParam = Request(c.iMode, c.iType, c.strFolder, c.strKey);
        stParam.stModeParam.iSnapTimes = 1;
        const size_t uBefore = results.Count();
        const bool bResult = plugin.SnapShot(&stParam, &Results::Record, &results);
        ASSERT_TRUE(vidratest::WaitFor([&] { return results.Count() == uBefore + 1; }, std::chrono::seconds(5)));
        EXPECT_EQ(c.iMode == 1, bResult);  // a series reports its start
        EXPECT_EQ(c.strExpected, results.Copy().back().strPath);
        EXPECT_EQ(VIDRA::kPictureWriterNoData, results.Copy().back().uCode);
    }
    EXPECT_TRUE(Exists(strSnap));

    // A failed picture size makes no name and uses no number.
    Fake().SetResult("Vornex_GetPictureSize", 0);
    PluginSnapshotParam stParam = Request(0, 0, strSnap, "front");
    EXPECT_FALSE(plugin.SnapShot(&stParam, &Results::Record, &results));
    EXPECT_EQ("", results.Copy().back().strPath);
    EXPECT_EQ(0x0E480005u, results.Copy().back().uCode);
    Fake().SetResult("Vornex_GetPictureSize", 1);
    EXPECT_FALSE(plugin.SnapShot(&stParam, &Results::Record, &results));
    EXPECT_EQ(strSnap + "\\front_7.jpg", results.Copy().back().strPath);
}

// Stop ends a series at once, and also the one that a SnapShot on another
// thread was about to start after it (that SnapShot waits for the first).
TEST_F(PlayOrvPluginSnapshotTest, StopEndsTheSeriesAndTheOneQueuedBehindIt) {
    CPlayOrvPlugin plugin;
    Results results;
    PluginSnapshotParam stParam = Request(1, 0, "", "s");
    stParam.stModeParam.iSnapTimes = 1000;
    stParam.stModeParam.iSpan = 1000;
    ASSERT_TRUE(plugin.SnapShot(&stParam, &Results::Record, &results));
    ASSERT_TRUE(vidratest::WaitFor([&] { return results.Count() == 1; }, std::chrono::seconds(5)));
    vidratest::LogCapture log;
    std::thread second([&] { plugin.SnapShot(&stParam, &Results::Record, &results); });
    // Its call line is written just before it waits for the first series.
    ASSERT_TRUE(vidratest::WaitFor([&] { return log.Contains("SnapShot is Called."); }, std::chrono::seconds(5)));
    const auto start = std::chrono::steady_clock::now();
    plugin.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    second.join();
    // At most the first picture of the second series was taken.
    EXPECT_LE(results.Count(), 2u);
    plugin.Stop();
    EXPECT_LE(results.Count(), 2u);
}

// Modes and types outside 0 to 3 take nothing and say so.
TEST_F(PlayOrvPluginSnapshotTest, ModeOrTypeOutsideTheTableIsRefused) {
    CPlayOrvPlugin plugin;
    for (auto modeType : {std::make_pair(4, 0), std::make_pair(-1, 0), std::make_pair(0, 4), std::make_pair(2, 9)}) {
        Results results;
        PluginSnapshotParam stParam = Request(modeType.first, modeType.second, m_strDir, "k");
        Fake().ClearCalls();
        EXPECT_FALSE(plugin.SnapShot(&stParam, &Results::Record, &results));
        EXPECT_EQ(VIDRA::kInvalidParam, Base::Error::GetLastError());
        ASSERT_EQ(1u, results.Count());
        EXPECT_EQ("", results.Copy()[0].strPath);
        EXPECT_EQ(VIDRA::kInvalidParam, results.Copy()[0].uCode);
        EXPECT_TRUE(Fake().Calls().empty());
    }
}

KP_PICTURE_INFO g_stCropSeen;
RECT g_stCropRect;
KP_D3D_CAPTURE_INFO g_stCaptureSeen;
DWORD g_dwCaptureType = 99;

// Whole or cropped JPEG/BMP or the Direct3D capture, by type and region.
TEST_F(PlayOrvPluginSnapshotTest, PictureRoadAndCropRectangleFollowTypeAndRegion) {
    Orv_Vornex_GetCropJPEG.store([](LONG, KP_PICTURE_INFO* p) -> BOOL {
        g_stCropSeen = *p;
        g_stCropRect = *p->pCropRect;
        FakeVornex::Instance().Record("Vornex_GetCropJPEG", "");
        return 1;
    });
    Orv_Vornex_GetD3DCapture.store([](LONG, DWORD nType, KP_D3D_CAPTURE_INFO* p) -> BOOL {
        g_stCaptureSeen = *p;
        g_dwCaptureType = nType;
        FakeVornex::Instance().Record("Vornex_GetD3DCapture", "");
        return 1;
    });
    struct Case {
        int iType;
        SnapshotRegion region;
        const char* szCall;
    };
    const SnapshotRegion kQuarter{0.25f, 0.25f, 0.75f, 0.75f};
    const std::vector<Case> cases = {
        {0, kQuarter, "Vornex_GetCropJPEG"},
        {1, kQuarter, "Vornex_GetCropBMP"},
        {0, SnapshotRegion{}, "Vornex_GetJPEG"},
        {0, SnapshotRegion{0.5f, 0.1f, 0.5f, 0.9f}, "Vornex_GetJPEG"},  // left = right
        {1, SnapshotRegion{0.1f, 0.6f, 0.9f, 0.2f}, "Vornex_GetBMP"},   // top > bottom
        {2, kQuarter, "Vornex_GetD3DCapture"},
        {3, kQuarter, "Vornex_GetD3DCapture"},
    };
    CPlayOrvPlugin plugin;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iType) + " " + c.szCall);
        PluginSnapshotParam stParam = Request(0, c.iType, "", "k");
        stParam.stRegion = c.region;
        Fake().ClearCalls();
        g_stCropRect = RECT{};
        plugin.SnapShot(&stParam, nullptr, nullptr);
        EXPECT_EQ((std::vector<std::string>{"Vornex_GetPictureSize", c.szCall}), Fake().Names());
        if (std::string(c.szCall) == "Vornex_GetCropJPEG") {
            EXPECT_EQ(480, g_stCropRect.left);
            EXPECT_EQ(270, g_stCropRect.top);
            EXPECT_EQ(1440, g_stCropRect.right);
            EXPECT_EQ(810, g_stCropRect.bottom);
            EXPECT_EQ(1920u * 1080u * 5u, g_stCropSeen.dwBufSize);
            EXPECT_EQ(1920, g_stCropSeen.nWidth);
            EXPECT_EQ(1080, g_stCropSeen.nHeight);
        }
        if (std::string(c.szCall) == "Vornex_GetD3DCapture") {
            EXPECT_EQ(c.iType == 2 ? 0u : 1u, g_dwCaptureType);
            EXPECT_EQ(1u, g_stCaptureSeen.nVersion);
            EXPECT_EQ(1920u * 1080u * 5u, g_stCaptureSeen.dwBufSize);
        }
    }
}

// A whole picture that the player refuses: the JPEG line names the player's
// own error number, the BMP line does not.
TEST_F(PlayOrvPluginSnapshotTest, RefusedWholePictureLinesFollowTheirType) {
    struct Case {
        int iType;
        const char* szFunction;
        const char* szLine;
    };
    const Case cases[] = {
        {0, "Vornex_GetJPEG",
         ", lWidth:1920, lHeight:1080, lSize:10368000, lGetSize:0, dwError:7] Orv_Vornex_GetJPEG is failed. "
         "errcode=0x0e480007"},
        {1, "Vornex_GetBMP",
         ", lWidth:1920, lHeight:1080, lSize:10368000, lGetSize:0] Orv_Vornex_GetBMP is failed. errcode=0x0e480007"},
    };
    CPlayOrvPlugin plugin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFunction);
        Fake().SetResult(c.szFunction, 0);
        Fake().SetLastError(7);
        PluginSnapshotParam stParam = Request(0, c.iType, m_strDir, "k");
        vidratest::LogCapture log;
        EXPECT_FALSE(plugin.SnapShot(&stParam, nullptr, nullptr));
        EXPECT_TRUE(log.Contains(c.szLine)) << log.All();
        EXPECT_EQ(0x0E480007u, Base::Error::GetLastError());
    }
    // A frame snapshot whose relay the library refuses: its mapped error.
    Fake().SetResult("Vornex_SetDisplayCallBackYUV", 0);
    PluginSnapshotParam stFrame = Request(2, 0, m_strDir, "k");
    Base::Error::SetLastError(0);
    EXPECT_FALSE(plugin.SnapShot(&stFrame, nullptr, nullptr));
    EXPECT_EQ(0x0E480007u, Base::Error::GetLastError());
    // A library without the picture function: the bad-argument code is stored.
    for (const int iType : {0, 2}) {
        SCOPED_TRACE(iType);
        Orv_Vornex_GetJPEG.store(nullptr);
        Orv_Vornex_GetD3DCapture.store(nullptr);
        PluginSnapshotParam stParam = Request(0, iType, m_strDir, "k");
        Base::Error::SetLastError(0);
        EXPECT_FALSE(plugin.SnapShot(&stParam, nullptr, nullptr));
        EXPECT_EQ(0x0E480001u, Base::Error::GetLastError());
    }
}

// ------------------------------------------------------ stand-in library

constexpr DWORD kWaitMs = 5000;

class PlayOrvPluginSnapshotKavloTest : public vidratest::KavloPluginFixture {
protected:
    void SetUp() override {
        CVpConfig::ResetAll();
        KavloPluginFixture::SetUp();
        m_strDir = testing::TempDir() + "orvsnapk_" + std::to_string(getpid());
    }
    void TearDown() override {
        KavloPluginFixture::TearDown();
        std::system(("rm -rf '" + m_strDir + "'").c_str());
    }
    // A 320x240 stream fed whole and held: frames show only when delivered.
    void StartStream(CPlayOrvPlugin& plugin, LONG nPort, std::uint32_t uFrames = 40) {
        m_data = kmedia::MakeStream(vidratest::SmallStreamSpec(uFrames));
        ASSERT_TRUE(plugin.SetStreamOpenMode(1));
        ASSERT_TRUE(plugin.OpenStream(m_data.data(), kmedia::kHeaderSize, 0, "", ""));
        ASSERT_TRUE(m_api.KavloTest_HoldFrames(nPort, TRUE));
        ASSERT_TRUE(plugin.InputStreamData(m_data.data() + kmedia::kHeaderSize,
                                           static_cast<UINT>(m_data.size() - kmedia::kHeaderSize)));
        ASSERT_TRUE(plugin.Play(nullptr));
        ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kWaitMs));
    }
    // The stream started; the library's own JPEG of the frame it shows.
    std::vector<BYTE> StartShowing(CPlayOrvPlugin& plugin, LONG nPort) {
        StartStream(plugin, nPort);
        return DirectJpeg(nPort);
    }
    // The library's own JPEG of the frame on display, asked for directly.
    static std::vector<BYTE> DirectJpeg(LONG nPort) {
        std::vector<BYTE> vecJpeg(320 * 240 * 5);
        DWORD dwSize = 0;
        EXPECT_TRUE(Orv_Vornex_GetJPEG(nPort, vecJpeg.data(), static_cast<DWORD>(vecJpeg.size()), &dwSize));
        EXPECT_GT(dwSize, 0u);
        vecJpeg.resize(dwSize);
        return vecJpeg;
    }
    int CountCalls(const std::string& strPrefix) const {
        const std::string strLog = m_api.CallLogText();
        int iCount = 0;
        for (size_t u = strLog.find(strPrefix); u != std::string::npos; u = strLog.find(strPrefix, u + 1)) ++iCount;
        return iCount;
    }

    std::string m_strDir;
    std::vector<std::uint8_t> m_data;
};

// The file holds exactly the bytes the player library gives for the picture
// on display, and they decode to the picture's size (the cropped size with a
// region); a BMP is a BMP.
TEST_F(PlayOrvPluginSnapshotKavloTest, PictureFilesHoldThePlayersPictureAndDecode) {
    const LONG nPort = NextPort();
    CPlayOrvPlugin plugin;
    StartStream(plugin, nPort);
    const std::vector<BYTE> vecDirect = DirectJpeg(nPort);

    Results results;
    PluginSnapshotParam stParam = Request(0, 0, m_strDir, "cam");
    ASSERT_TRUE(plugin.SnapShot(&stParam, &Results::Record, &results));
    ASSERT_EQ(1u, results.Count());
    EXPECT_EQ(0u, results.Copy()[0].uCode);
    const std::vector<unsigned char> vecFile = ReadFile(Native(results.Copy()[0].strPath));
    EXPECT_EQ(std::vector<unsigned char>(vecDirect.begin(), vecDirect.end()), vecFile);

    tjhandle hDecoder = tjInitDecompress();
    auto decodedSize = [&](const std::vector<unsigned char>& vecJpeg) {
        int iWidth = 0, iHeight = 0, iSub = 0, iColor = 0;
        const int iResult = tjDecompressHeader3(hDecoder, vecJpeg.data(), static_cast<unsigned long>(vecJpeg.size()),
                                                &iWidth, &iHeight, &iSub, &iColor);
        return iResult == 0 ? std::make_pair(iWidth, iHeight) : std::make_pair(-1, -1);
    };
    EXPECT_EQ(std::make_pair(320, 240), decodedSize(vecFile));

    stParam.stRegion = SnapshotRegion{0.25f, 0.25f, 0.75f, 0.75f};
    ASSERT_TRUE(plugin.SnapShot(&stParam, &Results::Record, &results));
    EXPECT_EQ(std::make_pair(160, 120), decodedSize(ReadFile(Native(results.Copy()[1].strPath))));
    tjDestroy(hDecoder);

    stParam = Request(3, 3, m_strDir, "cam");
    ASSERT_TRUE(plugin.SnapShot(&stParam, &Results::Record, &results));
    const std::vector<unsigned char> vecBmp = ReadFile(Native(results.Copy()[2].strPath));
    ASSERT_GT(vecBmp.size(), 54u);
    EXPECT_EQ('B', vecBmp[0]);
    EXPECT_EQ('M', vecBmp[1]);

    // The 3D-view and fisheye captures write the library's own files.
    const std::string strCapture = m_strDir + "/sr.jpg";
    ASSERT_TRUE(plugin.SR_Capture(0, strCapture.c_str()));
    const std::vector<unsigned char> vecCapture = ReadFile(strCapture);
    ASSERT_GT(vecCapture.size(), 2u);
    EXPECT_EQ(0xFF, vecCapture[0]);
    EXPECT_EQ(0xD8, vecCapture[1]);
    UINT uSubPort = 0;
    ASSERT_TRUE(plugin.FishEyeGetSubPort(&uSubPort, 1, 1));
    const std::string strFisheye = m_strDir + "/fec.bmp";
    ASSERT_TRUE(plugin.FishEyeCapture(uSubPort, 1, strFisheye.c_str()));
    EXPECT_EQ('B', ReadFile(strFisheye).at(0));
    plugin.Stop();
}

// Mode 2: all pictures from the next displayed frame, on the display thread;
// afterwards the relay is removed by the next call, unless the caller has a
// YUV function of its own, which keeps receiving frames.
TEST_F(PlayOrvPluginSnapshotKavloTest, FrameSnapshotTakesAllPicturesFromOneFrameThenTheRelayGoes) {
    const LONG nPort = NextPort();
    CPlayOrvPlugin plugin;
    StartStream(plugin, nPort);
    Results results;
    PluginSnapshotParam stParam = Request(2, 0, m_strDir, "f");
    stParam.stModeParam.iSnapTimes = 3;
    ASSERT_TRUE(plugin.SnapShot(&stParam, &Results::Record, &results));
    EXPECT_EQ(0u, results.Count());
    ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kWaitMs));
    ASSERT_EQ(3u, results.Count());
    const auto vec = results.Copy();
    std::vector<unsigned char> vecFirst;
    for (size_t i = 0; i < vec.size(); ++i) {
        EXPECT_EQ(0u, vec[i].uCode);
        EXPECT_EQ(m_strDir + "\\f_" + std::to_string(i + 1) + ".jpg", vec[i].strPath);
        EXPECT_NE(Tid(), vec[i].llThread);
        const std::vector<unsigned char> vecFile = ReadFile(Native(vec[i].strPath));
        EXPECT_FALSE(vecFile.empty());
        if (i == 0) vecFirst = vecFile;
        EXPECT_EQ(vecFirst, vecFile);  // one frame, three equal pictures
    }
    // The next frame takes no picture; the next call removes the relay.
    ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kWaitMs));
    EXPECT_EQ(3u, results.Count());
    m_api.KavloTest_ClearLog();
    stParam = Request(0, 0, m_strDir, "f");
    ASSERT_TRUE(plugin.SnapShot(&stParam, &Results::Record, &results));
    EXPECT_EQ(1, CountCalls("Vornex_SetDisplayCallBackYUV|" + std::to_string(nPort) + ",(nil),0,"));

    // With the caller's own YUV function: the frame snapshot only marks the
    // next frame and the caller keeps its frames.
    static std::atomic<int> s_iFrames{0};
    s_iFrames = 0;
    ASSERT_TRUE(plugin.SetDisplayCallBackYUV([](KP_DISPLAY_INFO_YUV* p) {
        if (p->pUser == &s_iFrames) ++s_iFrames;
    }, true, &s_iFrames));
    stParam = Request(2, 1, m_strDir, "g");
    stParam.stModeParam.iSnapTimes = 1;
    m_api.KavloTest_ClearLog();
    ASSERT_TRUE(plugin.SnapShot(&stParam, &Results::Record, &results));
    ASSERT_EQ(2, m_api.KavloTest_DeliverFrames(nPort, 2, kWaitMs));
    EXPECT_EQ(5u, results.Count());
    EXPECT_EQ(m_strDir + "\\g_5.bmp", results.Copy().back().strPath);
    EXPECT_EQ(2, s_iFrames.load());
    plugin.Stop();  // would complete a removal: there is none
    EXPECT_EQ(0, CountCalls("Vornex_SetDisplayCallBackYUV|"));
}

// A finished frame snapshot's relay is removed by Stop, or by the destructor,
// when no other call came first.
TEST_F(PlayOrvPluginSnapshotKavloTest, StopOrTheDestructorRemovesAFinishedFrameSnapshotsRelay) {
    for (bool bStop : {true, false}) {
        SCOPED_TRACE(bStop ? "Stop" : "destructor");
        const LONG nPort = NextPort();
        const std::string strRemoval = "Vornex_SetDisplayCallBackYUV|" + std::to_string(nPort) + ",(nil),0,";
        Results results;
        {
            CPlayOrvPlugin plugin;
            StartStream(plugin, nPort);
            PluginSnapshotParam stParam = Request(2, 0, m_strDir, "r");
            stParam.stModeParam.iSnapTimes = 1;
            ASSERT_TRUE(plugin.SnapShot(&stParam, &Results::Record, &results));
            ASSERT_EQ(1, m_api.KavloTest_DeliverFrames(nPort, 1, kWaitMs));
            ASSERT_EQ(1u, results.Count());
            m_api.KavloTest_ClearLog();
            if (bStop) {
                plugin.Stop();
                EXPECT_EQ(1, CountCalls(strRemoval));
            }
        }
        EXPECT_EQ(1, CountCalls(strRemoval));
    }
}

// Mode 1: the count and the spacing; Stop ends a long series at once.
TEST_F(PlayOrvPluginSnapshotKavloTest, TimedSeriesKeepsItsSpacingAndStopEndsItAtOnce) {
    const LONG nPort = NextPort();
    CPlayOrvPlugin plugin;
    StartStream(plugin, nPort);
    Results results;
    PluginSnapshotParam stParam = Request(1, 0, m_strDir, "s");
    stParam.stModeParam.iSnapTimes = 3;
    stParam.stModeParam.iSpan = 150;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(plugin.SnapShot(&stParam, &Results::Record, &results));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));  // returns at once
    ASSERT_TRUE(vidratest::WaitFor([&] { return results.Count() == 3; }, std::chrono::seconds(10)));
    const auto vec = results.Copy();
    for (size_t i = 1; i < vec.size(); ++i) {
        // Half the span: a result delivered late on a loaded machine shortens
        // the next gap, but a series that does not wait has none at all.
        EXPECT_GE(vec[i].at - vec[i - 1].at, std::chrono::milliseconds(75)) << i;
        EXPECT_EQ(0u, vec[i].uCode);
    }
    EXPECT_NE(Tid(), vec[0].llThread);

    stParam.stModeParam.iSnapTimes = 1000;
    stParam.stModeParam.iSpan = 1000;
    ASSERT_TRUE(plugin.SnapShot(&stParam, &Results::Record, &results));
    ASSERT_TRUE(vidratest::WaitFor([&] { return results.Count() == 4; }, std::chrono::seconds(10)));
    const auto stop = std::chrono::steady_clock::now();
    plugin.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stop, std::chrono::milliseconds(900));
    EXPECT_EQ(4u, results.Count());
}

// A write that stops short (the file-size limit of the process, as a full
// disk would) leaves no file and reports kPictureFileWriteFailed.
// Fills memory the heap then takes back with a mark, so that a buffer it
// hands out next holds old bytes unless it is cleared.
void LeaveOldBytesOnTheHeap(std::size_t uBytes) {
    auto* p = static_cast<volatile unsigned char*>(std::malloc(uBytes));
    ASSERT_NE(nullptr, p);
    for (std::size_t u = 0; u < uBytes; ++u) p[u] = 0xA5;
    std::free(const_cast<unsigned char*>(p));
}

// A library that reports more bytes than it wrote: the file holds its
// picture and then zeros, never old bytes of the heap, on every road.
TEST_F(PlayOrvPluginSnapshotKavloTest, BytesReportedBeyondThePictureAreZerosInTheFile) {
    const LONG nPort = NextPort();
    CPlayOrvPlugin plugin;
    StartStream(plugin, nPort);
    const std::vector<BYTE> vecDirect = DirectJpeg(nPort);
    constexpr std::size_t kExtra = 3000;
    struct Case {
        const char* szCase;
        int iType;
        SnapshotRegion region;
        bool bWhole;  // the picture is the library's JPEG of the whole frame
    };
    const std::vector<Case> cases = {
        {"JPEG", 0, SnapshotRegion{}, true},
        {"cropped JPEG", 0, SnapshotRegion{0.25f, 0.25f, 0.75f, 0.75f}, false},
        {"captured JPEG", 2, SnapshotRegion{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szCase);
        Results results;
        PluginSnapshotParam stParam = Request(0, c.iType, m_strDir, "over");
        stParam.stRegion = c.region;
        // A picture taken and freed first, then old bytes where the next
        // buffer comes from.
        ASSERT_TRUE(plugin.SnapShot(&stParam, &Results::Record, &results));
        LeaveOldBytesOnTheHeap(320 * 240 * 5);
        m_api.KavloTest_SetValue(nPort, "PictureBytesOverstated", static_cast<long long>(kExtra), 0);
        const bool bResult = plugin.SnapShot(&stParam, &Results::Record, &results);
        m_api.KavloTest_ClearValue(nPort, "PictureBytesOverstated");
        ASSERT_TRUE(bResult);
        ASSERT_EQ(2u, results.Count());
        const std::vector<unsigned char> vecFirst = ReadFile(Native(results.Copy()[0].strPath));
        const std::vector<unsigned char> vecFile = ReadFile(Native(results.Copy()[1].strPath));
        ASSERT_EQ(vecFirst.size() + kExtra, vecFile.size());
        EXPECT_TRUE(std::equal(vecFirst.begin(), vecFirst.end(), vecFile.begin()));
        if (c.bWhole) {
            EXPECT_EQ(std::vector<unsigned char>(vecDirect.begin(), vecDirect.end()), vecFirst);
        }
        EXPECT_EQ(static_cast<std::ptrdiff_t>(kExtra), std::count(vecFile.end() - kExtra, vecFile.end(), 0))
            << "bytes of the tail that are zeros";
    }
    plugin.Stop();
}

// Single pictures taken while a timed series takes its own on its thread:
// the two share one kept picture buffer or one gets fresh pages, and every
// file, of either, is the player's whole picture.
TEST_F(PlayOrvPluginSnapshotKavloTest, PicturesBesideATimedSeriesAreEachThePlayersPicture) {
    const LONG nPort = NextPort();
    CPlayOrvPlugin plugin;
    const std::vector<BYTE> vecDirect = StartShowing(plugin, nPort);
    Results seriesResults;
    PluginSnapshotParam stSeries = Request(1, 0, m_strDir, "series");
    stSeries.stModeParam.iSnapTimes = 20;
    stSeries.stModeParam.iSpan = 1;
    ASSERT_TRUE(plugin.SnapShot(&stSeries, &Results::Record, &seriesResults));
    Results singleResults;
    PluginSnapshotParam stSingle = Request(0, 0, m_strDir, "single");
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(plugin.SnapShot(&stSingle, &Results::Record, &singleResults));
    ASSERT_TRUE(vidratest::WaitFor([&] { return seriesResults.Count() == 20; }, std::chrono::seconds(10)));
    plugin.Stop();
    std::vector<Results::One> vecAll = seriesResults.Copy();
    const std::vector<Results::One> vecSingle = singleResults.Copy();
    vecAll.insert(vecAll.end(), vecSingle.begin(), vecSingle.end());
    ASSERT_EQ(40u, vecAll.size());
    for (const Results::One& one : vecAll) {
        SCOPED_TRACE(one.strPath);
        EXPECT_EQ(0u, one.uCode);
        EXPECT_EQ(std::vector<unsigned char>(vecDirect.begin(), vecDirect.end()), ReadFile(Native(one.strPath)));
    }
}

TEST_F(PlayOrvPluginSnapshotKavloTest, ShortWriteLeavesNoFile) {
    const LONG nPort = NextPort();
    CPlayOrvPlugin plugin;
    StartStream(plugin, nPort);
    Results results;
    PluginSnapshotParam stParam = Request(0, 1, m_strDir, "short");
    struct rlimit stOld {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &stOld));
    struct sigaction stIgnore {}, stOldAction {};
    stIgnore.sa_handler = SIG_IGN;
    ASSERT_EQ(0, sigaction(SIGXFSZ, &stIgnore, &stOldAction));
    struct rlimit stSmall = stOld;
    stSmall.rlim_cur = 4096;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &stSmall));
    const bool bResult = plugin.SnapShot(&stParam, &Results::Record, &results);
    setrlimit(RLIMIT_FSIZE, &stOld);
    sigaction(SIGXFSZ, &stOldAction, nullptr);
    EXPECT_FALSE(bResult);
    ASSERT_EQ(1u, results.Count());
    EXPECT_EQ(VIDRA::kPictureFileWriteFailed, results.Copy()[0].uCode);
    EXPECT_EQ(VIDRA::kPictureFileWriteFailed, Base::Error::GetLastError());
    EXPECT_FALSE(Exists(results.Copy()[0].strPath));
    plugin.Stop();
}

}  // namespace
