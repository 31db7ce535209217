// The request sender and receiver against the simulated decode process
// (Mediahost.exe): the four ends of a request, the failure notice, stale
// replies, the receiver's reply to a request of the decode process, and the
// log lines of a long one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "base/Error.h"
#include "core/CallBackManager.h"
#include "core/CallBackRecorder.h"
#include "core/FakePlayers.h"
#include "dpclient/PlayObjectTable.h"
#include "dpclient/ReceiveMessageFromDP.h"
#include "dpclient/SendMessageToDP.h"
#include "dpclient_sender/SenderFixture.h"
#include "olog/PeerText.h"
#include "win/WinKernel.h"
#include "support/LogCapture.h"
#include "support/MediahostDriver.h"
#include "support/PipeDir.h"
#include "support/WaitFor.h"

using namespace std::chrono_literals;

class SenderPeer : public ::testing::Test {
protected:
    void SetUp() override {
        VIDRA::CCallBackManager::Instance().Init();
        m_strCtod = vidratest::UniquePipeName("orv.ctod");
        m_strDtoc = vidratest::UniquePipeName("orv.dtoc");
        m_pSender = std::make_unique<VIDRA::CSendMessageToDP>(m_strCtod);
        m_pReceiver = std::make_unique<VIDRA::CReceiveMessageFromDP>(m_strDtoc, 0);
        auto sent = std::async(std::launch::async, [this] { return m_pSender->Connect(); });
        auto received = std::async(std::launch::async, [this] { return m_pReceiver->Connect(); });
        ASSERT_GT(m_driver.Launch(vidratest::MediahostDriver::PeerPath(), m_strCtod, m_strDtoc, ::getpid()), 0);
        ASSERT_TRUE(sent.get());
        ASSERT_TRUE(received.get());
        m_pReceiver->PostRead();
        m_pSender->SetReplyWaitBound(150ms);
    }
    void TearDown() override {
        VIDRA::CPlayObjectTable::Of(0).ErasePlayBaseObject(&m_player);
        m_pSender.reset();
        m_pReceiver.reset();
        m_driver.Kill();
        VIDRA::CCallBackManager::Instance().UnInit();
    }
    bool EventSet() const {
        return ::WaitForSingleObject(m_pSender->GetDisconnectEvent(), 0) == WAIT_OBJECT_0;
    }
    // Resource 5 belongs to m_player, with a trace record of the own-device kind.
    void OwnResource5() {
        VIDRA::LOGINFO info;
        info.traceid = "[r5]";
        info.iHandle = 50;
        info.iDeviceType = 0;
        m_pSender->AddLOGINFO(5, info);
        VIDRA::CPlayObjectTable::Of(0).InsertPlayBase(5, &m_player);
    }

    vidratest::ScopedPipeDir m_pipeDir;
    vidratest::MediahostDriver m_driver;
    std::string m_strCtod, m_strDtoc;
    vidratest::CRecorder m_recorder;
    vidratest::CFakePlayStream m_player{&m_recorder};
    std::unique_ptr<VIDRA::CSendMessageToDP> m_pSender;
    std::unique_ptr<VIDRA::CReceiveMessageFromDP> m_pReceiver;
};

TEST_F(SenderPeer, FourEndsOfARequest) {
    vidratest::LogCapture log;
    OwnResource5();

    // Reply with result 1.
    EXPECT_TRUE(m_pSender->Pause(5, true));

    // Reply with result 0: its code, no notice, no event.
    ASSERT_TRUE(m_driver.Fault("orv", "pause", "fail 7"));
    Base::Error::SetLastError(0);
    EXPECT_FALSE(m_pSender->Pause(5, true));
    EXPECT_EQ(Base::Error::GetLastError(), 7u);
    EXPECT_FALSE(EventSet());

    // No reply, for a request that concerns no resource: no notice, no event.
    ASSERT_TRUE(m_driver.Fault("orv", "set_dec_data", "noreply"));
    EXPECT_FALSE(m_pSender->SetDecDataCallBack(5, true));
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E41001Du);
    EXPECT_FALSE(EventSet());

    // No reply for a named resource: notice 502 and the event.
    ASSERT_TRUE(m_driver.Fault("orv", "pause", "noreply"));
    EXPECT_FALSE(m_pSender->Pause(5, false));
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E41001Du);
    EXPECT_TRUE(EventSet());
    ASSERT_TRUE(vidratest::WaitFor([&] { return m_recorder.Count() == 1; }));
    EXPECT_EQ(m_recorder.Deliveries()[0].iState, 502);
    EXPECT_EQ(m_recorder.Deliveries()[0].iErrCode, 0x0E41001D);
    ::ResetEvent(m_pSender->GetDisconnectEvent());

    // Write failed: the decode process is gone.
    m_driver.Kill();
    ASSERT_TRUE(vidratest::WaitFor([&] { return !m_pSender->Stop(5) && Base::Error::GetLastError() == 0x0E41001Bu; }));
    EXPECT_TRUE(EventSet());
    ASSERT_TRUE(vidratest::WaitFor([&] { return m_recorder.Count() == 2; }));
    EXPECT_EQ(m_recorder.Deliveries()[1].iState, 502);
    EXPECT_EQ(m_recorder.Deliveries()[1].iErrCode, 0x0E41001D);
    EXPECT_TRUE(log.Contains("TransMessage failed,Confirmation of Decoding Process running "));
    EXPECT_TRUE(log.Contains("NoResponse -- Client TransRequestNeedReply waiting."));
}

TEST_F(SenderPeer, StartPlayKeepsTheKeyOutOfTheLog) {
    vidratest::LogCapture log;
    VIDRA::PlayStreamParam p;
    p.strStreamKey = "TOP-SECRET-STREAM-KEY";
    p.strvkekvalue = "TOP-SECRET-VKEK";
    p.stLogInfo.traceid = "[play]";
    p.stLogInfo.iHandle = 4;
    std::string strPipe;
    const std::uint32_t id = m_pSender->ApplyResource("\\\\.\\pipe\\client.out." + std::to_string(::getpid()), strPipe, 4);
    ASSERT_NE(id, 0xFFFFFFFFu);
    EXPECT_FALSE(strPipe.empty());
    EXPECT_TRUE(m_pSender->StartPlay(id, p));
    // Refused and unanswered starts log the request too.
    ASSERT_TRUE(m_driver.Fault("orv", "start_play", "noreply"));
    EXPECT_FALSE(m_pSender->StartPlay(id, p));
    vidratest::JournalLine line;
    ASSERT_TRUE(m_driver.WaitJournal("orv", "recv", "ctod", "start_play", 2000ms, &line));
    EXPECT_NE(line.strText.find("<strvkekvalue>TOP-SECRET-VKEK</strvkekvalue>"), std::string::npos);
    const std::string all = log.All();
    EXPECT_NE(all.find("start_play"), std::string::npos);
    EXPECT_EQ(all.find("TOP-SECRET"), std::string::npos);
    EXPECT_EQ(all.find("VE9QLVNFQ1JFVC1TVFJFQU0tS0VZ"), std::string::npos);  // the key's base64
}

TEST_F(SenderPeer, StaleReplyIsNotTakenByTheNextRequest) {
    // The reply to "stop" comes after its request stopped waiting ...
    ASSERT_TRUE(m_driver.Fault("orv", "stop", "delay 400"));
    EXPECT_FALSE(m_pSender->Stop(6));
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E41001Du);
    // ... and arrives while "pause" waits (the peer answers in order): pause
    // takes its own reply, which says failure.
    ASSERT_TRUE(m_driver.Fault("orv", "pause", "fail 9"));
    m_pSender->SetReplyWaitBound(2000ms);
    EXPECT_FALSE(m_pSender->Pause(6, true));
    EXPECT_EQ(Base::Error::GetLastError(), 9u);
    // A held-back reply sent just before the next one is dropped as well.
    ASSERT_TRUE(m_driver.Fault("orv", "fast", "late"));
    m_pSender->SetReplyWaitBound(150ms);
    EXPECT_FALSE(m_pSender->Fast(6));
    ASSERT_TRUE(m_driver.Fault("orv", "slow", "fail 11"));
    m_pSender->SetReplyWaitBound(2000ms);
    EXPECT_FALSE(m_pSender->Slow(6));
    EXPECT_EQ(Base::Error::GetLastError(), 11u);
    EXPECT_TRUE(m_pSender->Frame(6));
}

TEST_F(SenderPeer, RepliesWithoutAClassOfTheirOwnAreAccepted) {
    EXPECT_TRUE(m_pSender->stGeneralInterface(1, 2, 3));
    EXPECT_TRUE(m_pSender->GetSvacStreamInfo(5, true));
    Base::Error::SetLastError(0);
    m_pSender->SetLinkRemark(5, "[remark]");
    EXPECT_EQ(Base::Error::GetLastError(), 0u);
    // An unanswered general-interface request concerns no play object.
    ASSERT_TRUE(m_driver.Fault("orv", "st_general_interface", "noreply"));
    OwnResource5();
    VIDRA::LOGINFO info;
    info.iDeviceType = 0;
    m_pSender->AddLOGINFO(0, info);
    VIDRA::CPlayObjectTable::Of(0).InsertPlayBase(0, &m_player);
    EXPECT_FALSE(m_pSender->stGeneralInterface(1, 2, 3));
    VIDRA::CPlayObjectTable::Of(0).ErasePlayBase(0);
    EXPECT_FALSE(EventSet());
    EXPECT_EQ(m_recorder.Count(), 0u);
}

TEST_F(SenderPeer, MalformedReplySetsTheEvent) {
    ASSERT_TRUE(m_driver.Fault("orv", "refresh", "malformed"));
    EXPECT_FALSE(m_pSender->Refresh(6));
    EXPECT_TRUE(EventSet());
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E41001Du);
}

TEST_F(SenderPeer, ReceiverAnswersTheDecodeProcess) {
    OwnResource5();
    ASSERT_TRUE(m_driver.Cue("orv", "resolution_change", 5));
    ASSERT_TRUE(m_driver.WaitJournal("orv", "recv", "dtoc", "<event>resolution_change</event><result_value>1"));
    ASSERT_TRUE(vidratest::WaitFor([&] { return m_recorder.Count() == 1; }));
    EXPECT_EQ(m_recorder.Deliveries()[0].iState, 10);
    ASSERT_TRUE(m_driver.Cue("orv", "TimingCheck", 77));
    EXPECT_TRUE(m_driver.WaitJournal("orv", "recv", "dtoc", "<event>timing_check</event>"));
}

TEST_F(SenderPeer, ALongRequestOfTheDecodeProcessIsAnsweredAndLoggedOnlyInPart) {
    OwnResource5();
    vidratest::LogCapture cap;
    const std::string strPath(1u << 20, 'p');
    ASSERT_TRUE(m_driver.Cue("orv", "sanp_notify", 5, "picFullPath=" + strPath + " errModule=102"));
    ASSERT_TRUE(m_driver.WaitJournal("orv", "recv", "dtoc", "<event>sanp_notify</event><result_value>1"));
    ASSERT_TRUE(vidratest::WaitFor([&] { return m_recorder.Count() == 1; }));
    // The client gets the text whole; the log only its start and its length.
    EXPECT_EQ(m_recorder.Deliveries()[0].strPicPath, strPath);
    std::size_t uLongest = 0;
    for (const vidratest::LogLine& line : cap.Lines()) {
        uLongest = std::max(uLongest, line.text.size());
    }
    EXPECT_LE(uLongest, olog::kPeerTextLogBytes + 256);
    EXPECT_GT(uLongest, olog::kPeerTextLogBytes);  // the start of the request is there
    EXPECT_TRUE(cap.Contains("bytes in all]")) << cap.All().substr(0, 2000);
    EXPECT_TRUE(cap.Contains(std::to_string(strPath.size())));
}

TEST_F(SenderPeer, APipeThatBreaksDuringTheWaitEndsTheRequestAtOnce) {
    OwnResource5();
    // A long bound: the request must end because the pipe broke, not because
    // the bound ran out.
    m_pSender->SetReplyWaitBound(10000ms);
    ASSERT_TRUE(m_driver.Fault("orv", "pause", "close ctod"));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_pSender->Pause(5, true));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5000ms);
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E41001Du);
    EXPECT_TRUE(EventSet());
    ASSERT_TRUE(vidratest::WaitFor([&] { return m_recorder.Count() == 1; }));
    EXPECT_EQ(m_recorder.Deliveries()[0].iState, 502);
}

// A reply answers only its own request, whatever the decode process does
// with the replies of one event: a second answer is dropped before the next
// request goes out, and a late one is owed to the request that timed out.
TEST_F(SenderPeer, AReplyAnswersOnlyItsOwnRequest) {
    struct Case {
        const char* szName;
        const char* szFirstFault;
        bool bFirstOk;  // the first request has its answer
    };
    const Case cases[] = {{"answered twice", "twice", true}, {"answered late", "late", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const std::size_t uMark = m_driver.JournalMark("orv");
        ASSERT_TRUE(m_driver.SetReply("orv", "get_pic_size", "width", "640"));
        ASSERT_TRUE(m_driver.SetReply("orv", "get_pic_size", "heigh", "480"));
        ASSERT_TRUE(m_driver.Fault("orv", "get_pic_size", c.szFirstFault));
        std::uint32_t uWidth = 0, uHeight = 0;
        EXPECT_EQ(m_pSender->GetPictureSize(6, uWidth, uHeight), c.bFirstOk);
        if (c.bFirstOk) {
            EXPECT_EQ(uWidth, 640u);
            // Both answers are out before the next request.
            ASSERT_TRUE(vidratest::WaitFor([&] {
                int iSent = 0;
                const std::vector<vidratest::JournalLine> lines = m_driver.Journal("orv");
                for (std::size_t i = uMark; i < lines.size(); ++i)
                    if (lines[i].strDir == "send" && lines[i].strChannel == "ctod" &&
                        lines[i].strText.find("get_pic_size") != std::string::npos)
                        ++iSent;
                return iSent == 2;
            }));
        } else {
            EXPECT_EQ(Base::Error::GetLastError(), 0x0E41001Du);
        }
        // The next request of the event is refused by the decode process: the
        // earlier success must not stand in for its answer.
        ASSERT_TRUE(m_driver.Fault("orv", "get_pic_size", "fail 5"));
        m_pSender->SetReplyWaitBound(2000ms);
        uWidth = uHeight = 0;
        EXPECT_FALSE(m_pSender->GetPictureSize(6, uWidth, uHeight));
        EXPECT_EQ(Base::Error::GetLastError(), 5u);
        // And the one after that has its own answer.
        ASSERT_TRUE(m_driver.SetReply("orv", "get_pic_size", "width", "320"));
        EXPECT_TRUE(m_pSender->GetPictureSize(6, uWidth, uHeight));
        EXPECT_EQ(uWidth, 320u);
        m_pSender->SetReplyWaitBound(150ms);
        ASSERT_TRUE(m_driver.Ok("orv", "unset get_pic_size"));
    }
}

// A grant that comes after its apply request timed out goes to no one else:
// the next apply has its own grant, and the late one is given back.
TEST_F(SenderPeer, ALateGrantIsGivenBackAndTheNextApplyHasItsOwn) {
    const std::string strOut = "\\\\.\\pipe\\client.out." + std::to_string(::getpid());
    for (const char* szFault : {"late", "twice"}) {
        SCOPED_TRACE(szFault);
        ASSERT_TRUE(m_driver.Fault("orv", "apply_resource", szFault));
        std::string strPipe;
        const std::uint32_t idFirst = m_pSender->ApplyResource(strOut, strPipe, 1);
        m_pSender->SetReplyWaitBound(2000ms);
        const std::uint32_t idSecond = m_pSender->ApplyResource(strOut, strPipe, 2);
        m_pSender->SetReplyWaitBound(150ms);
        ASSERT_NE(idSecond, 0xFFFFFFFFu);
        vidratest::PeerStreamStats stats;
        if (std::string(szFault) == "late") {
            EXPECT_EQ(idFirst, 0xFFFFFFFFu);
            // The peer granted idSecond - 1 to the first request; it is freed.
            EXPECT_TRUE(vidratest::WaitFor(
                [&] { return m_driver.Stats("orv", idSecond - 1, stats) && stats.strState == "freed"; }));
        } else {
            // Answered twice: the second answer repeats the first grant, which
            // the second apply must not take for its own.
            EXPECT_NE(idFirst, 0xFFFFFFFFu);
            EXPECT_NE(idSecond, idFirst);
        }
        ASSERT_TRUE(m_driver.Stats("orv", idSecond, stats));
        EXPECT_EQ(stats.strState, "granted");
        EXPECT_TRUE(m_pSender->FreeResource(idSecond));
        if (idFirst != 0xFFFFFFFFu) {
            EXPECT_TRUE(m_pSender->FreeResource(idFirst));
        }
    }
}

// A request that is never answered costs its own request, and at most the
// next one of its event (which cannot tell the other's late answer from its
// own); the one after that has its answer again.
TEST_F(SenderPeer, ANeverAnsweredRequestDoesNotSpoilLaterRequestsOfItsEvent) {
    ASSERT_TRUE(m_driver.Fault("orv", "fast", "noreply"));
    EXPECT_FALSE(m_pSender->Fast(6));
    m_pSender->Fast(6);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m_pSender->Fast(6)) << i;
}
