// The managers' play-object tables against a live simulated decode process:
// resource ids that a restarted decode process hands out again, lookups
// while a request waits for its reply under the manager mutex, and the end of
// an other-vendor record file reported by either decode process.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "dpclient/DecodeProcessRecord.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "core/CallBackRecorder.h"
#include "core/FakePlayers.h"
#include "e2e/E2eSupport.h"
#include "support/WaitFor.h"
#include "vidra/Vidra.h"

using namespace VIDRA;
using vidratest::Peer;

namespace {

// Stand-ins for players (kept for the whole run): the tables store them, and
// a restart tells the players of the ended process (their playing flag).
CPlayStreamBase* StreamPlayer(int i) {
    static vidratest::CFakePlayStream* s_apPlayers[3] = {new vidratest::CFakePlayStream(nullptr),
                                                        new vidratest::CFakePlayStream(nullptr),
                                                        new vidratest::CFakePlayStream(nullptr)};
    return s_apPlayers[i];
}
CPlayLocalFileBase* FilePlayer() {
    static vidratest::CFakePlayLocalFile* s_pPlayer = new vidratest::CFakePlayLocalFile(nullptr);
    return s_pPlayer;
}

void StartAndConnect(CDecodeProcessBaseMgr& mgr) {
    mgr.Init(vidratest::BinDir(), VERSION_0);
    ASSERT_TRUE(vidratest::WaitFor([&] { return vidratest::Joined(mgr); }));
}

bool PeerGot(const char* szKind, long lPid, const std::string& strEvent) {
    for (const vidratest::JournalLine& line : Peer().Journal(szKind))
        if (line.lPid == lPid && line.strDir == "recv" && line.strChannel == "ctod" &&
            line.strText.find("<event>" + strEvent + "</event>") != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(ManagerResources, AResourceOfAnEarlierDecodeProcessIsNotFreedInTheNewOne) {
    COrvDecodeProcessMgr& orv = COrvDecodeProcessMgr::Instance();
    StartAndConnect(orv);
    CPlayStreamBase* pA = StreamPlayer(0);
    CPlayStreamBase* pB = StreamPlayer(1);
    CPlayStreamBase* pC = StreamPlayer(2);
    std::string strIn;
    const std::uint32_t idA = orv.ApplyResource(pA, "\\\\.\\pipe\\vtest.A", strIn, 1);
    const std::uint32_t idC = orv.ApplyResource(pC, "\\\\.\\pipe\\vtest.C", strIn, 3);
    ASSERT_NE(idA, 0xFFFFFFFFu);
    ASSERT_NE(idC, 0xFFFFFFFFu);
    EXPECT_EQ(orv.GetPlayBaseByResource(idA), pA);

    // A new decode process hands out the same ids again.
    orv.UnInit();
    StartAndConnect(orv);
    const long lNewPid = static_cast<long>(CDecodeProcessRecord::Of(0).ProcessId());
    const std::uint32_t idB = orv.ApplyResource(pB, "\\\\.\\pipe\\vtest.B", strIn, 2);
    ASSERT_EQ(idB, idA);
    EXPECT_EQ(orv.GetPlayBaseByResource(idA), pB);

    // The old player's free touches neither the new player's entry nor its
    // resource; the other old entry leaves the table without a request.
    EXPECT_TRUE(orv.FreeResource(idA, pA));
    EXPECT_TRUE(orv.FreeResource(idC, pC));
    EXPECT_EQ(orv.GetPlayBaseByResource(idB), pB);
    EXPECT_EQ(orv.GetPlayBaseByResource(idC), nullptr);
    EXPECT_FALSE(PeerGot("orv", lNewPid, "free_resource"));

    // The new player's own free goes to the decode process.
    EXPECT_TRUE(orv.FreeResource(idB, pB));
    EXPECT_TRUE(PeerGot("orv", lNewPid, "free_resource"));
    EXPECT_EQ(orv.GetPlayBaseByResource(idB), nullptr);
    orv.UnInit();
}

TEST(ManagerResources, ARecordFileLookupDoesNotWaitForARequestInFlight) {
    CThirdDecodeProcessMgr& third = CThirdDecodeProcessMgr::Instance();
    StartAndConnect(third);
    CPlayLocalFileBase* pFile = FilePlayer();
    const std::uint32_t idFile = third.ApplyThirdFileResource(pFile, "\\\\.\\pipe\\vtest.F", 4);
    ASSERT_NE(idFile, 0xFFFFFFFFu);
    EXPECT_EQ(third.GetPlayFileByResource(idFile), pFile);

    ASSERT_TRUE(Peer().Fault("third", "stop", "delay 1500"));
    std::future<bool> stop = std::async(std::launch::async, [&] { return third.Stop(idFile); });
    ASSERT_TRUE(Peer().WaitJournal("third", "recv", "ctod", "<event>stop</event>"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(third.GetPlayFileByResource(idFile), pFile);
    EXPECT_EQ(third.GetPlayBaseByResource(idFile), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(stop.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_TRUE(stop.get());

    EXPECT_TRUE(third.FreeThirdFileResource(idFile, pFile));
    EXPECT_EQ(third.GetPlayFileByResource(idFile), nullptr);
    third.UnInit();
}

TEST(ManagerStatus, AProcessThatWasHandledIsNotWatchedAgain) {
    COrvDecodeProcessMgr& orv = COrvDecodeProcessMgr::Instance();
    StartAndConnect(orv);
    ASSERT_TRUE(Peer().Ok("orv", "exit 4"));
    DWORD exitcode = 0;
    orv.GetDPStatus(exitcode);
    EXPECT_EQ(exitcode, 4u);
    // Until the next UnInit/Init, a further status wait returns at once and
    // writes nothing: the ended process must not make a second restart.
    exitcode = 99;
    const auto start = std::chrono::steady_clock::now();
    orv.GetDPStatus(exitcode);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(exitcode, 99u);
    orv.UnInit();
    EXPECT_FALSE(orv.IsInitFinished());
    EXPECT_EQ(CDecodeProcessRecord::Of(0).ProcessId(), 0u);
}

TEST(ManagerResources, TheEndOfAnOtherVendorRecordFileStopsItsSnapshotsWhicheverProcessReportsIt) {
    ASSERT_TRUE(VidraInit(VERSION_0));
    CThirdDecodeProcessMgr& third = CThirdDecodeProcessMgr::Instance();
    ASSERT_TRUE(vidratest::WaitFor(
        [&] { return vidratest::Joined(COrvDecodeProcessMgr::Instance()) && vidratest::Joined(third); }));
    vidratest::CRecorder recorder;
    vidratest::CFakePlayLocalFile file(&recorder);
    const std::uint32_t idFile = third.ApplyThirdFileResource(&file, "\\\\.\\pipe\\vtest.end", 6);
    ASSERT_NE(idFile, 0xFFFFFFFFu);
    const std::string strStopSnap = "<event>stopsnap</event><resource_id>" + std::to_string(idFile) + "</resource_id>";

    std::size_t uDelivered = 0;
    for (const char* szReporter : {"orv", "third"}) {
        SCOPED_TRACE(szReporter);
        const std::size_t uMark = Peer().JournalMark("third");
        ASSERT_TRUE(Peer().Cue(szReporter, "on_third_file_display_end", static_cast<long>(idFile)));
        // The file's end reaches the client only after the other-vendor
        // process was asked to stop the file's snapshots.
        ASSERT_TRUE(vidratest::WaitFor([&] { return recorder.Count() > uDelivered; }));
        ++uDelivered;
        EXPECT_TRUE(Peer().WaitJournal("third", "recv", "ctod", strStopSnap, std::chrono::milliseconds(0), nullptr,
                                       uMark));
        const vidratest::Delivery last = recorder.Deliveries().back();
        EXPECT_EQ(last.eKind, vidratest::kOnFilePlayState);
        EXPECT_EQ(last.iState, 13);
        EXPECT_TRUE(Peer().WaitJournal(szReporter, "recv", "dtoc",
                                       "<event>on_third_file_display_end</event><result_value>1</result_value>"));
    }
    EXPECT_TRUE(third.FreeThirdFileResource(idFile, &file));
    VidraUninit();
}
