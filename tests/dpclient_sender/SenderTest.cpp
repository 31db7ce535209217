// The request/reply cycle of the sender against an in-test decode-process
// end: where failure notices go, the wait for a reply, stray replies,
// EscapeXmlText and the trace records.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "SenderFixture.h"
#include "base/Error.h"
#include "core/CallBackManager.h"
#include "core/CallBackRecorder.h"
#include "core/FakePlayers.h"
#include "dpclient/PlayObjectTable.h"
#include "win/WinKernel.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

using namespace std::chrono_literals;
using VIDRA::CSendMessageToDP;
using vidratest::MakeReply;

class Sender : public vidratest::SenderFixture {
protected:
    void SetUp() override {
        SenderFixture::SetUp();
        VIDRA::CCallBackManager::Instance().Init();
    }
    void TearDown() override {
        for (int k = 0; k < 2; ++k) {
            VIDRA::CPlayObjectTable::Of(k).ErasePlayBaseObject(&m_ownPlayer);
            VIDRA::CPlayObjectTable::Of(k).ErasePlayBaseObject(&m_thirdPlayer);
        }
        SenderFixture::TearDown();
        VIDRA::CCallBackManager::Instance().UnInit();
    }
    bool EventSet() const { return ::WaitForSingleObject(m_pSender->GetDisconnectEvent(), 0) == WAIT_OBJECT_0; }

    vidratest::CRecorder m_ownRecorder, m_thirdRecorder;
    vidratest::CFakePlayStream m_ownPlayer{&m_ownRecorder};
    vidratest::CFakePlayStream m_thirdPlayer{&m_thirdRecorder};
};

TEST_F(Sender, FailureNoticeFollowsTheResourceKind) {
    // The same id in both tables: the trace record's kind picks the table.
    VIDRA::CPlayObjectTable::Of(0).InsertPlayBase(8, &m_ownPlayer);
    VIDRA::CPlayObjectTable::Of(1).InsertPlayBase(8, &m_thirdPlayer);
    m_peer.SetHandler([](const std::string&) { return std::nullopt; });
    struct Row {
        int iKind;  // -1: no trace record
        std::size_t uOwn, uThird;
    } rows[] = {{-1, 0, 0}, {2, 0, 0}, {1, 0, 1}, {0, 1, 1}};
    for (const Row& row : rows) {
        if (row.iKind >= 0) {
            VIDRA::LOGINFO info;
            info.iDeviceType = row.iKind;
            m_pSender->AddLOGINFO(8, info);
        }
        EXPECT_FALSE(m_pSender->Stop(8));
        EXPECT_EQ(Base::Error::GetLastError(), 0x0E41001Du);
        EXPECT_TRUE(EventSet()) << row.iKind;
        ::ResetEvent(m_pSender->GetDisconnectEvent());
        EXPECT_TRUE(vidratest::WaitFor([&] { return m_ownRecorder.Count() == row.uOwn; }, 500ms)) << row.iKind;
        EXPECT_TRUE(vidratest::WaitFor([&] { return m_thirdRecorder.Count() == row.uThird; }, 500ms)) << row.iKind;
    }
    EXPECT_EQ(m_thirdRecorder.Deliveries()[0].iState, 502);
    EXPECT_EQ(m_ownRecorder.Deliveries()[0].iErrCode, 0x0E41001D);
}

TEST_F(Sender, RefusedStartStillFilesTheTraceRecord) {
    m_peer.SetHandler([](const std::string& r) { return MakeReply(vidratest::EventOf(r), 0, 102, 5); });
    VIDRA::PlayStreamParam p;
    p.stLogInfo.traceid = "[refused]";
    p.stLogInfo.iHandle = 12;
    EXPECT_FALSE(m_pSender->StartPlay(3, p));
    EXPECT_EQ(Base::Error::GetLastError(), 5u);
    std::string strTrace;
    std::int32_t iHandle = 0;
    m_pSender->GetLOGINFO(3, strTrace, iHandle);
    EXPECT_EQ(strTrace, "[refused]");
    EXPECT_EQ(iHandle, 12);
    // Unknown ids: empty text and -1; kind lookups fail.
    m_pSender->GetLOGINFO(4, strTrace, iHandle);
    EXPECT_EQ(strTrace, "");
    EXPECT_EQ(iHandle, -1);
    std::int32_t iKind = 9;
    EXPECT_EQ(m_pSender->GetResourceKind(4, iKind), -1);
    EXPECT_EQ(iKind, 0);
    // A link remark replaces the trace text; an unknown id gets no record.
    m_pSender->SetResourceTrace(3, "[renamed]");
    m_pSender->SetResourceTrace(4, "[nobody]");
    m_pSender->GetLOGINFO(3, strTrace, iHandle);
    EXPECT_EQ(strTrace, "[renamed]");
    EXPECT_EQ(m_pSender->GetResourceKind(4, iKind), -1);
}

TEST_F(Sender, ReplyResultZeroWithCodeZero) {
    vidratest::LogCapture log;
    m_peer.SetHandler([](const std::string& r) { return MakeReply(vidratest::EventOf(r), 0, 0, 0); });
    Base::Error::SetLastError(99);
    EXPECT_FALSE(m_pSender->Fast(2));
    EXPECT_EQ(Base::Error::GetLastError(), 0u);
    EXPECT_TRUE(log.Contains("idResource=2,strMessage=<request><event>fast</event>"));
    EXPECT_FALSE(log.Contains("m_iErrorCode="));
    EXPECT_FALSE(EventSet());
}

TEST_F(Sender, ReplyWithinTheReadIsTakenWithoutWaiting) {
    vidratest::LogCapture log;
    m_pSender->SetReplyWaitBound(CSendMessageToDP::kDefaultReplyWait);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(m_pSender->Frame(2));
    // Twenty polls of 50 ms would take a second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_FALSE(log.Contains("m_bMessageReply start."));
}

TEST_F(Sender, StrayRepliesAreDropped) {
    vidratest::LogCapture log;
    // A reply that arrives while nothing waits is not taken by the next request ...
    ASSERT_TRUE(m_peer.Send(MakeReply("pause", 1)));
    m_peer.SetHandler([](const std::string& r) { return MakeReply(vidratest::EventOf(r), 0, 0, 3); });
    EXPECT_FALSE(m_pSender->Slow(2));
    EXPECT_EQ(Base::Error::GetLastError(), 3u);
    EXPECT_TRUE(log.Contains("reply dropped"));
    // ... nor is one of another event sent just before the awaited one.
    m_peer.SetHandler([this](const std::string& r) -> std::optional<std::string> {
        m_peer.Send(MakeReply("pause", 1));
        return MakeReply(vidratest::EventOf(r), 0, 0, 4);
    });
    EXPECT_FALSE(m_pSender->Slow(2));
    EXPECT_EQ(Base::Error::GetLastError(), 4u);
    // The general interface is answered under its request name too.
    m_peer.SetHandler([](const std::string& r) { return MakeReply(vidratest::EventOf(r)); });
    EXPECT_TRUE(m_pSender->stGeneralInterface(0, 0, 0));
    m_peer.SetHandler([](const std::string&) { return MakeReply("stGeneralInterface"); });
    EXPECT_TRUE(m_pSender->stGeneralInterface(0, 0, 0));
}

TEST_F(Sender, UnparsableReplySetsTheEventAndTheRequestWaitsOut) {
    m_peer.SetHandler([](const std::string&) { return std::string("<reply><event>stop</event>"); });
    EXPECT_FALSE(m_pSender->Stop(1));
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E41001Du);
    EXPECT_TRUE(EventSet());
}

// Before its pipe has connected (a process that a restart has just
// launched), a request is refused at once with the connect-failed code and
// marks nothing: the new process is not lost. Once connected, a write that
// fails because the peer left marks it lost; the next Connect clears the mark.
TEST_F(Sender, ARequestBeforeTheConnectionIsRefusedWithoutAMarkAndAFailedWriteMarks) {
    CSendMessageToDP unconnected(vidratest::UniquePipeName("orv.ctod"));
    VIDRA::LOGINFO info;
    info.iDeviceType = 0;
    unconnected.AddLOGINFO(1, info);
    VIDRA::CPlayObjectTable::Of(0).InsertPlayBase(1, &m_ownPlayer);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(unconnected.Stop(1));
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E41001Cu);
    EXPECT_EQ(unconnected.ApplyThirdFileResource("p", 1), 0xFFFFFFFFu);
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E41001Cu);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 100ms);
    EXPECT_EQ(::WaitForSingleObject(unconnected.GetDisconnectEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(vidratest::StaysFalse([&] { return m_ownRecorder.Count() > 0; }, 100ms));

    // The connected sender's peer leaves: the write fails and marks.
    VIDRA::CPlayObjectTable::Of(0).ErasePlayBase(1);
    m_peer.Stop();
    ASSERT_TRUE(vidratest::WaitFor([&] { return !m_pSender->Stop(1) && Base::Error::GetLastError() == 0x0E41001Bu; }));
    EXPECT_TRUE(EventSet());
    // A new connection of the same sender starts with no mark.
    std::future<bool> connected = std::async(std::launch::async, [this] { return m_pSender->Connect(); });
    ASSERT_TRUE(m_peer.Start(m_strPipe, vidratest::FakeResponder::EchoOk));
    ASSERT_TRUE(connected.get());
    EXPECT_FALSE(EventSet());
}

TEST(EscapeXmlText, ReplacesAngleBracketsOnly) {
    struct Row {
        const char* in;
        const char* out;
        bool changed;
    } rows[] = {{"a<b>c", "a&lt;b&gt;c", true}, {"x & y", "x & y", false}, {"", "", false},
                {"<<>>", "&lt;&lt;&gt;&gt;", true}, {"&lt;", "&lt;", false}};
    for (const Row& row : rows) {
        std::string s = row.in;
        EXPECT_EQ(CSendMessageToDP::EscapeXmlText(s), row.changed) << row.in;
        EXPECT_EQ(s, row.out) << row.in;
    }
}

// Lines that the sender's shared steps write carry the operation they serve:
// the exchange's lines TransRequestNeedReply's, the common debug line and the
// buffer refusal the operation's own.
TEST_F(Sender, SharedStepsWriteUnderTheirOperationsName) {
    vidratest::LogCapture log;
    m_pSender->AddLOGINFO(1, VIDRA::LOGINFO());
    m_peer.Stop();  // the peer has left: the write fails
    ASSERT_TRUE(vidratest::WaitFor([&] { return !m_pSender->Pause(1, true) && log.Contains("TransMessage failed"); }));
    EXPECT_FALSE(m_pSender->SetIVSDataCallBack(1, std::string(600, 'x').c_str(), true));
    struct Row {
        const char* szFunction;
        const char* szText;
    };
    const Row rows[] = {
        {"TransRequestNeedReply", "TransMessage failed"},
        {"TransRequestNeedReply", "Pipe is err. SetEvent(m_hDisconnectToDpEvent)!"},
        {"Pause", "Client-->DP!"},
        {"SetIVSDataCallBack", "request does not fit its buffer"},
    };
    for (const Row& row : rows) {
        bool bFound = false;
        for (const vidratest::LogLine& line : log.Lines())
            if (line.text.find(row.szText) != std::string::npos &&
                line.text.rfind(std::string("[") + row.szFunction + " line=", 0) == 0)
                bFound = true;
        EXPECT_TRUE(bFound) << row.szFunction << ": " << row.szText << "\n" << log.All();
    }
}
