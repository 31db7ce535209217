// VidraInit / VidraUninit with the simulated decode processes: what is
// launched for each version and from where, with which command line and pipe
// names, how shut-down ends the processes, and the other parts of the start
// (player library, GDI+).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "api/VidraState.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "e2e/E2eSupport.h"
#include "gdi/GdiPlus.h"
#include "plugins/VornexFunctionCatalog.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "vidra/Vidra.h"

using namespace VIDRA;
using vidratest::Peer;

namespace {

bool BothConnected() {
    return vidratest::Joined(COrvDecodeProcessMgr::Instance()) && vidratest::Joined(CThirdDecodeProcessMgr::Instance());
}

void Pids(int& iOrv, int& iThird) { VidraGetDecodeProgressPid(iOrv, iThird); }

// A line of szFunction (its "[<function> line=" prefix) that contains strText.
bool HasLineOf(const vidratest::LogCapture& cap, const std::string& strFunction, const std::string& strText) {
    for (const vidratest::LogLine& line : cap.Lines())
        if (line.text.rfind("[" + strFunction + " line=", 0) == 0 && line.text.find(strText) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(Lifecycle, Version0LaunchesBothBesideTheLibraryAndUninitAsksThemToExit) {
    vidratest::LogCapture cap;
    int iOrv = -1, iThird = -1;
    Pids(iOrv, iThird);
    EXPECT_EQ(iOrv, 0);
    EXPECT_EQ(iThird, 0);

    EXPECT_FALSE(IsVidraInit());
    ASSERT_TRUE(VidraInit(VERSION_0));
    EXPECT_TRUE(IsVidraInit());
    EXPECT_TRUE(cap.Contains("VidraInit Sucess."));
    ASSERT_TRUE(vidratest::WaitFor(BothConnected));
    Pids(iOrv, iThird);
    ASSERT_TRUE(vidratest::IsAlive(iOrv));
    ASSERT_TRUE(vidratest::IsAlive(iThird));

    const std::string strPid = std::to_string(::getpid());
    EXPECT_EQ(vidratest::CommandLineOf(iOrv),
              (std::vector<std::string>{vidratest::BinDir() + "/Mediahost.exe", "\\\\.\\pipe\\orv.CTOD." + strPid,
                                        "\\\\.\\pipe\\orv.DTOC." + strPid, strPid}));
    EXPECT_EQ(vidratest::CommandLineOf(iThird),
              (std::vector<std::string>{vidratest::BinDir() + "/MediahostX.exe", "\\\\.\\pipe\\Third.CTOD." + strPid,
                                        "\\\\.\\pipe\\Third.DTOC." + strPid, strPid}));
    EXPECT_TRUE(cap.Contains("[Path=\"" + vidratest::BinDir() + "\\Mediahost.exe\" \\\\.\\pipe\\orv.CTOD." + strPid +
                             " \\\\.\\pipe\\orv.DTOC." + strPid + " " + strPid + "] Init decodeprocess begin"));
    EXPECT_TRUE(cap.Contains("Init ddecodeprocess success.dwProcessId:" + std::to_string(iOrv)));
    EXPECT_TRUE(cap.Contains("Init thirddecodeprocess success.dwProcessId:" + std::to_string(iThird)));

    // A second start while started does nothing.
    cap.Clear();
    EXPECT_TRUE(VidraInit(VERSION_1));
    EXPECT_TRUE(cap.Contains("VidraInit Already Init."));
    int iOrv2 = 0, iThird2 = 0;
    Pids(iOrv2, iThird2);
    EXPECT_EQ(iOrv2, iOrv);
    EXPECT_EQ(iThird2, iThird);

    const auto start = std::chrono::steady_clock::now();
    VidraUninit();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
    EXPECT_TRUE(cap.Contains("VidraUninit End."));
    EXPECT_FALSE(IsVidraInit());
    // Each process was asked to exit, did so by itself, and was reaped.
    EXPECT_TRUE(Peer().WaitJournal("orv", "recv", "ctod", "<event>exit</event>"));
    EXPECT_TRUE(Peer().WaitJournal("third", "recv", "ctod", "<event>exit</event>"));
    EXPECT_FALSE(cap.Contains("TerminateProcess start."));
    EXPECT_FALSE(vidratest::IsAlive(iOrv));
    EXPECT_FALSE(vidratest::IsAlive(iThird));
    EXPECT_TRUE(vidratest::WaitFor([] { return vidratest::CountZombieChildren() == 0; }));
    Pids(iOrv, iThird);
    EXPECT_EQ(iOrv, 0);
    EXPECT_EQ(iThird, 0);

    cap.Clear();
    VidraUninit();
    EXPECT_TRUE(cap.Contains("VidraUninit fail."));
}

TEST(Lifecycle, Version1LaunchesFromPdAndASecondStartLaunchesAgain) {
    ASSERT_TRUE(VidraInit(VERSION_1));
    ASSERT_TRUE(vidratest::WaitFor(BothConnected));
    int iOrv = 0, iThird = 0;
    Pids(iOrv, iThird);
    EXPECT_EQ(vidratest::CommandLineOf(iOrv).at(0), vidratest::BinDir() + "/pd/Mediahost.exe");
    EXPECT_EQ(vidratest::CommandLineOf(iThird).at(0), vidratest::BinDir() + "/pd/MediahostX.exe");
    VidraUninit();

    // Started again, with another version: new processes over the same pipes.
    ASSERT_TRUE(VidraInit(VERSION_4));
    ASSERT_TRUE(vidratest::WaitFor(BothConnected));
    int iOrv2 = 0, iThird2 = 0;
    Pids(iOrv2, iThird2);
    EXPECT_NE(iOrv2, iOrv);
    EXPECT_EQ(vidratest::CommandLineOf(iOrv2).at(0), vidratest::BinDir() + "/Mediahost.exe");
    EXPECT_EQ(vidratest::CommandLineOf(iThird2).at(1), vidratest::ThirdSendPipe());
    VidraUninit();
    EXPECT_FALSE(vidratest::IsAlive(iOrv2));
    EXPECT_FALSE(vidratest::IsAlive(iThird2));
}

TEST(Lifecycle, OtherVersionsLaunchNothingButStartTheRest) {
    vidratest::LogCapture cap;
    ForgetGdiplusStart();  // an earlier test in this process may have started it
    const int iGdiCalls = Gdiplus::StartupCallCount();
    ASSERT_TRUE(VidraInit(VERSION_2));
    EXPECT_TRUE(cap.Contains("VidraInit end."));
    EXPECT_FALSE(cap.Contains("Init decodeprocess begin"));
    int iOrv = -1, iThird = -1;
    Pids(iOrv, iThird);
    EXPECT_EQ(iOrv, 0);
    EXPECT_EQ(iThird, 0);
    // The player library is bound (it lies beside the library) and GDI+ started.
    EXPECT_TRUE(cap.Contains("loadDll is end."));
    EXPECT_EQ(Gdiplus::StartupCallCount(), iGdiCalls + 1);
    EXPECT_TRUE(cap.Contains("GdiplusStartup Succeed."));
    bool bNotLaunched = false;
    EXPECT_FALSE(VidraRestart(0, VERSION_2, bNotLaunched));  // nothing was started to watch
    VidraUninit();
    // The player library's table is cleared with the stop.
    EXPECT_EQ(Orv_Vornex_GetPort.load(), nullptr);

    // GDI+ is started once per process only.
    ASSERT_TRUE(VidraInit(VERSION_3));
    EXPECT_EQ(Gdiplus::StartupCallCount(), iGdiCalls + 1);
    EXPECT_NE(Orv_Vornex_GetPort.load(), nullptr);
    VidraUninit();
}

TEST(Lifecycle, AFailedGdiplusStartIsTriedAgainAtTheNextStart) {
    vidratest::LogCapture cap;
    ForgetGdiplusStart();
    Gdiplus::SetStartupStatus(Gdiplus::GenericError);
    ASSERT_TRUE(VidraInit(VERSION_5));
    EXPECT_TRUE(HasLineOf(cap, "VidraInit", "GdiplusStartup failed.")) << cap.All();
    VidraUninit();
    Gdiplus::SetStartupStatus(Gdiplus::Ok);
    cap.Clear();
    ASSERT_TRUE(VidraInit(VERSION_5));
    EXPECT_TRUE(HasLineOf(cap, "VidraInit", "GdiplusStartup Succeed.")) << cap.All();
    VidraUninit();
}

TEST(Lifecycle, AProcessThatIgnoresExitIsEndedAfterTheLauncherWait) {
    vidratest::LogCapture cap;
    CDecodeProcessTimings::uLauncherWaitMs = 300;
    ASSERT_TRUE(VidraInit(VERSION_0));
    ASSERT_TRUE(vidratest::WaitFor(BothConnected));
    int iOrv = 0, iThird = 0;
    Pids(iOrv, iThird);
    ASSERT_TRUE(Peer().Ok("orv", "hang"));
    const auto start = std::chrono::steady_clock::now();
    VidraUninit();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The exit request goes unanswered (its reply wait) and the launcher's
    // bound ends the process; the other-vendor process exits by itself.
    EXPECT_LT(elapsed, std::chrono::milliseconds(5000));
    EXPECT_TRUE(cap.Contains("TerminateProcess start."));
    EXPECT_FALSE(vidratest::IsAlive(iOrv));
    EXPECT_FALSE(vidratest::IsAlive(iThird));
    vidratest::E2eEnvironment::ShortBounds();
}

TEST(Lifecycle, TwoProcessesThatIgnoreExitAreEndedWithinOneManagersBound) {
    // One manager's shut-down: the unanswered exit request (its reply wait),
    // then the launcher's wait, then the end of the process. The managers end
    // side by side, so two hung processes take that once, not twice.
    constexpr auto kLauncherWait = std::chrono::milliseconds(1500);
    constexpr auto kOneManager = std::chrono::milliseconds(51 * 50) + kLauncherWait;
    vidratest::LogCapture cap;
    CDecodeProcessTimings::uLauncherWaitMs = static_cast<std::uint32_t>(kLauncherWait.count());
    ASSERT_TRUE(VidraInit(VERSION_0));
    ASSERT_TRUE(vidratest::WaitFor(BothConnected));
    int iOrv = 0, iThird = 0;
    Pids(iOrv, iThird);
    ASSERT_TRUE(Peer().Ok("orv", "hang"));
    ASSERT_TRUE(Peer().Ok("third", "hang"));
    const auto start = std::chrono::steady_clock::now();
    VidraUninit();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, kLauncherWait);  // the wait did happen
    // In turn they would take twice kOneManager (8.1 s).
    EXPECT_LT(elapsed, kOneManager + std::chrono::milliseconds(2500));
    EXPECT_TRUE(cap.Contains("TerminateProcess start."));
    EXPECT_FALSE(vidratest::IsAlive(iOrv));
    EXPECT_FALSE(vidratest::IsAlive(iThird));
    vidratest::E2eEnvironment::ShortBounds();
}

TEST(Lifecycle, UninitCutsShortAConnectionThatNeverComes) {
    // The peer exits before it opens its pipes: both connections would wait
    // for their whole bound.
    CDecodeProcessTimings::uConnectTimeoutMs = 60000;
    Peer().WriteInit("orv", {"exit 5"}, true);
    ASSERT_TRUE(VidraInit(VERSION_0));
    const auto start = std::chrono::steady_clock::now();
    VidraUninit();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    EXPECT_EQ(vidratest::CountLiveWithPipe(vidratest::OrvSendPipe()), 0);
    EXPECT_EQ(vidratest::CountLiveWithPipe(vidratest::ThirdSendPipe()), 0);
    // The stop may come before the process read its command.
    Peer().ClearInitOnce("orv");
    vidratest::E2eEnvironment::ShortBounds();
}

TEST(Lifecycle, SmallQueries) {
    EXPECT_STREQ(GetLibVersion(), "1.0.0.0");
    vidratest::LogCapture cap;
    EXPECT_TRUE(IsExeRunIn32());
    EXPECT_TRUE(cap.Contains("[IsMultimediaRunIn32=1] Ostrilink."));
}

TEST(Lifecycle, AConnectionThatNeverComesGivesUpAfterItsBound) {
    vidratest::LogCapture cap;
    CDecodeProcessTimings::uConnectTimeoutMs = 200;
    // Lines of earlier tests in this process do not count.
    const std::size_t uOrvMark = Peer().JournalMark("orv");
    const std::size_t uThirdMark = Peer().JournalMark("third");
    Peer().WriteInit("third", {"exit 5"}, true);
    ASSERT_TRUE(VidraInit(VERSION_0));
    ASSERT_TRUE(vidratest::WaitFor([&] {
        return cap.Contains("Connect Send message pipe failed. errcode=0x0e41001c") &&
               cap.Contains("Connect Receive message pipe failed. errcode=0x0e41001c");
    }));
    CThirdDecodeProcessMgr& third = CThirdDecodeProcessMgr::Instance();
    EXPECT_TRUE(third.IsInitFinished());
    EXPECT_FALSE(third.IsConnected());
    EXPECT_TRUE(vidratest::WaitFor([] { return vidratest::Joined(COrvDecodeProcessMgr::Instance()); }));
    // Only the connected process is asked to exit.
    VidraUninit();
    EXPECT_TRUE(Peer().WaitJournal("orv", "recv", "ctod", "<event>exit</event>", std::chrono::milliseconds(5000),
                                   nullptr, uOrvMark));
    EXPECT_FALSE(Peer().WaitJournal("third", "recv", "ctod", "<event>exit</event>", std::chrono::milliseconds(0),
                                    nullptr, uThirdMark));
    // The bound may end before the process read its command.
    Peer().ClearInitOnce("third");
    vidratest::E2eEnvironment::ShortBounds();
}
