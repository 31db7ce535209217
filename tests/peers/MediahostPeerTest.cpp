// Tests of the simulated decode process: the test plays the client (it serves
// the message pipes, as the client does) and launches the peer with the
// client's command line.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "FakeClient.h"
#include "TextUtil.h"
#include "support/MediahostDriver.h"
#include "support/WaitFor.h"

using namespace std::chrono_literals;
using vidratest::FakeClient;
using vidratest::JournalLine;
using vidratest::MediahostDriver;

namespace {

std::string Request(const std::string& strEvent, const std::string& strResource = "-1",
                    const std::string& strElements = "") {
    return "<request><event>" + strEvent + "</event><resource_id>" + strResource + "</resource_id>" + strElements +
           "</request>";
}

std::string Envelope(const std::string& strEvent, int iResult, int iModule, int iCode) {
    return "<reply><event>" + strEvent + "</event><result_value>" + std::to_string(iResult) +
           "</result_value><error_module>" + std::to_string(iModule) + "</error_module><error_code>" +
           std::to_string(iCode) + "</error_code>";
}

// The element names of a message after its envelope, in order (flat XML only).
std::vector<std::string> ElementNames(const std::string& strXml, std::size_t uFrom) {
    std::vector<std::string> vecNames;
    std::size_t uPos = uFrom;
    while ((uPos = strXml.find('<', uPos)) != std::string::npos) {
        std::size_t uEnd = strXml.find('>', uPos);
        if (uEnd == std::string::npos) break;
        std::string strTag = strXml.substr(uPos + 1, uEnd - uPos - 1);
        if (!strTag.empty() && strTag[0] != '/') vecNames.push_back(strTag);
        uPos = uEnd + 1;
    }
    return vecNames;
}

std::vector<std::string> CatalogueNames(const char* szPayload) {
    std::vector<std::string> vecNames;
    for (const auto& item : mediahost::ParsePayload(szPayload)) vecNames.push_back(item.first);
    return vecNames;
}

class MediahostPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char szTemplate[] = "/tmp/vpipe-XXXXXX";
        ASSERT_NE(::mkdtemp(szTemplate), nullptr);
        m_strPipeDir = szTemplate;
        ::setenv("VIDRA_PIPE_DIR", m_strPipeDir.c_str(), 1);
    }
    void TearDown() override {
        m_pClient.reset();
        m_pDriver.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_strPipeDir, ec);
    }

    // A fresh client and peer; true once the peer has connected both pipes.
    bool Start(const std::string& strPrefix = "orv", const std::string& strExe = "Mediahost.exe",
               const std::vector<std::string>& vecInit = {}) {
        m_pClient.reset();
        m_pDriver = std::make_unique<MediahostDriver>();
        m_pClient = std::make_unique<FakeClient>(strPrefix);
        if (!vecInit.empty()) m_pDriver->WriteInit(strPrefix == "orv" ? "orv" : "third", vecInit);
        if (m_pDriver->Launch(MediahostDriver::PeerPath(strExe), m_pClient->CtodName(), m_pClient->DtocName(),
                              ::getpid()) < 0) {
            return false;
        }
        return m_pClient->AcceptBoth();
    }
    // Sends a request on the client-to-decode-process pipe and reads the reply.
    std::string Ask(const std::string& strRequest, int iTimeoutMs = 3000) {
        std::string strReply;
        if (!FakeClient::SendMessage(m_pClient->Ctod(), strRequest)) return "<send failed>";
        int iRet = FakeClient::ReadMessage(m_pClient->Ctod(), strReply, iTimeoutMs);
        return iRet == 1 ? strReply : iRet == 0 ? "<timeout>" : "<closed>";
    }
    MediahostDriver& Driver() { return *m_pDriver; }
    FakeClient& Client() { return *m_pClient; }

    std::string m_strPipeDir;
    std::unique_ptr<MediahostDriver> m_pDriver;
    std::unique_ptr<FakeClient> m_pClient;
};

// Every request event of the catalogue gets its reply: the reply event, result
// 1, the module of the own-device process, code 0, then the payload elements
// in the catalogue's order; "exit" ends the process with code 0.
TEST_F(MediahostPeerTest, AnswersEveryCatalogueEventThenExits) {
    ASSERT_TRUE(Start("orv", "Mediahost.exe", {"option connect_timeout 100"}));
    for (const mediahost::ClientEventRow& row : mediahost::kClientEvents) {
        if (std::string(row.szEvent) == "exit") continue;
        SCOPED_TRACE(row.szEvent);
        std::string strReply = Ask(Request(row.szEvent, "3"));
        std::string strEnvelope = Envelope(row.szReplyEvent, 1, 102, 0);
        ASSERT_EQ(strReply.compare(0, strEnvelope.size(), strEnvelope), 0) << strReply;
        EXPECT_EQ(ElementNames(strReply, strEnvelope.size()), CatalogueNames(row.szPayload)) << strReply;
        EXPECT_EQ(strReply.substr(strReply.size() - 8), "</reply>");
    }
    EXPECT_EQ(Ask(Request("exit")), Envelope("exit", 1, 102, 0) + "</reply>");
    EXPECT_EQ(Driver().WaitExit(), 0);
    EXPECT_TRUE(Driver().WaitJournal("orv", "note", "proc", "exit 0", 0ms));
    // Each request and each reply is one journal line.
    std::size_t uRecv = 0, uSend = 0;
    for (const JournalLine& line : Driver().Journal("orv")) {
        if (line.strChannel != "ctod") continue;
        uRecv += line.strDir == "recv";
        uSend += line.strDir == "send";
    }
    EXPECT_EQ(uRecv, std::size(mediahost::kClientEvents));
    EXPECT_EQ(uSend, std::size(mediahost::kClientEvents));
}

TEST_F(MediahostPeerTest, PayloadValuesSetByTheTestAppearInTheReply) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Driver().SetReply("orv", "get_pic_size", "width", "640"));
    EXPECT_EQ(Ask(Request("get_pic_size", "1")),
              Envelope("get_pic_size", 1, 102, 0) + "<width>640</width><heigh>1080</heigh></reply>");
    // The length follows the text that was set; a value may hold blanks.
    EXPECT_TRUE(Driver().SetReply("orv", "tptm_interface", "jsonresult", "{\"a\": 1}"));
    EXPECT_EQ(Ask(Request("tptm_interface", "1")),
              Envelope("tptm_interface", 1, 102, 0) + "<jsonresult>{\"a\": 1}</jsonresult><jsonlen>8</jsonlen></reply>");
    // The second error_code repeats the envelope's, also for a refusal.
    EXPECT_TRUE(Driver().Fault("orv", "get_supplementary_timezone", "fail 7"));
    EXPECT_EQ(Ask(Request("get_supplementary_timezone", "1")),
              Envelope("get_supplementary_timezone", 0, 102, 7) + "<ivalue>8</ivalue><error_code>7</error_code></reply>");
    // Only elements of the event's reply can be set.
    EXPECT_EQ(Driver().Command("orv", "set get_pic_size depth 3").compare(0, 3, "err"), 0);
    EXPECT_EQ(Driver().Command("orv", "set no_such_event width 3").compare(0, 3, "err"), 0);
    EXPECT_TRUE(Driver().Ok("orv", "unset get_pic_size"));
    EXPECT_NE(Ask(Request("get_pic_size", "1")).find("<width>1920</width>"), std::string::npos);
}

// Faults that shape one reply: each is used once, and the request after it is
// answered normally.
TEST_F(MediahostPeerTest, ReplyFaultsApplyToTheNextRequestOnly) {
    ASSERT_TRUE(Start());
    const std::string strStop = Envelope("stop", 1, 102, 0) + "</reply>";

    ASSERT_TRUE(Driver().Fault("orv", "stop", "fail 0x0E41001D 8"));
    EXPECT_EQ(Ask(Request("stop", "1")), Envelope("stop", 0, 8, 0x0E41001D) + "</reply>");
    EXPECT_EQ(Ask(Request("stop", "1")), strStop);

    ASSERT_TRUE(Driver().Fault("orv", "pause", "noreply"));
    EXPECT_EQ(Ask(Request("pause", "1"), 300), "<timeout>");
    EXPECT_EQ(Ask(Request("stop", "1")), strStop);

    ASSERT_TRUE(Driver().Fault("orv", "stop", "malformed"));
    EXPECT_EQ(Ask(Request("stop", "1")), "<reply><event>stop</event><result_val");
    ASSERT_TRUE(Driver().Fault("orv", "stop", "malformed not xml at all"));
    EXPECT_EQ(Ask(Request("stop", "1")), "not xml at all");

    ASSERT_TRUE(Driver().Fault("orv", "stop", "twice"));
    EXPECT_EQ(Ask(Request("stop", "1")), strStop);
    std::string strSecond;
    EXPECT_EQ(FakeClient::ReadMessage(Client().Ctod(), strSecond), 1);
    EXPECT_EQ(strSecond, strStop);

    // A late reply is sent just before the reply to the next request.
    ASSERT_TRUE(Driver().Fault("orv", "get_play_pos", "late"));
    EXPECT_EQ(Ask(Request("get_play_pos", "1"), 300), "<timeout>");
    EXPECT_EQ(Ask(Request("stop", "1")), Envelope("get_play_pos", 1, 102, 0) + "<pos>50</pos></reply>");
    std::string strAfterLate;
    EXPECT_EQ(FakeClient::ReadMessage(Client().Ctod(), strAfterLate), 1);
    EXPECT_EQ(strAfterLate, strStop);

    ASSERT_TRUE(Driver().Fault("orv", "stop", "delay 300"));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Ask(Request("stop", "1")), strStop);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);

    // A persistent fault on any event holds until cleared.
    ASSERT_TRUE(Driver().Fault("orv", "*", "fail 5", true));
    EXPECT_EQ(Ask(Request("fast", "1")), Envelope("fast", 0, 102, 5) + "</reply>");
    EXPECT_EQ(Ask(Request("slow", "1")), Envelope("slow", 0, 102, 5) + "</reply>");
    ASSERT_TRUE(Driver().Ok("orv", "clear"));
    EXPECT_EQ(Ask(Request("stop", "1")), strStop);

    // "after n" lets n such requests pass, then refuses one; other events are not counted.
    ASSERT_TRUE(Driver().Fault("orv", "fast", "after 2 fail 9"));
    EXPECT_EQ(Ask(Request("fast", "1")), Envelope("fast", 1, 102, 0) + "</reply>");
    EXPECT_EQ(Ask(Request("slow", "1")), Envelope("slow", 1, 102, 0) + "</reply>");
    EXPECT_EQ(Ask(Request("fast", "1")), Envelope("fast", 1, 102, 0) + "</reply>");
    EXPECT_EQ(Ask(Request("fast", "1")), Envelope("fast", 0, 102, 9) + "</reply>");
    EXPECT_EQ(Ask(Request("fast", "1")), Envelope("fast", 1, 102, 0) + "</reply>");

    EXPECT_FALSE(Driver().Fault("orv", "stop", "explode"));
    EXPECT_FALSE(Driver().Fault("orv", "stop", "delay soon"));
    EXPECT_FALSE(Driver().Fault("orv", "stop", "after fail 9"));
    EXPECT_FALSE(Driver().Fault("orv", "stop", "after 2"));
}

// Faults and commands that end the process, and a start-up command run once.
TEST_F(MediahostPeerTest, ProcessEndsWithTheCodeOrSignalItWasGiven) {
    struct Case {
        const char* szFault;    // fault on "stop", or empty
        const char* szCommand;  // control command, or empty
        int iExpected;
    };
    const Case kCases[] = {
        {"exit 9", "", 9},
        {"crash", "", -SIGABRT},
        {"", "exit 4", 4},
        {"", "crash", -SIGABRT},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.szFault) + c.szCommand);
        ASSERT_TRUE(Start());
        if (*c.szFault != '\0') {
            ASSERT_TRUE(Driver().Fault("orv", "stop", c.szFault));
            EXPECT_EQ(Ask(Request("stop", "1")), "<closed>");
        } else {
            EXPECT_EQ(Driver().Command("orv", c.szCommand), "ok");
        }
        EXPECT_EQ(Driver().WaitExit(), c.iExpected);
    }

    // Pipes that nobody serves: the peer gives up after its connect timeout.
    {
        MediahostDriver alone;
        alone.WriteInit("orv", {"option connect_timeout 50"});
        ASSERT_GE(alone.Launch(MediahostDriver::PeerPath(), "\\\\.\\pipe\\orv.CTOD.nobody", "\\\\.\\pipe\\orv.DTOC.nobody",
                               ::getpid()),
                  0);
        EXPECT_EQ(alone.WaitExit(), 2);
        EXPECT_TRUE(alone.WaitJournal("orv", "note", "ctod", "connect failed", 0ms));
    }

    // A start-up command for the next start only: that start exits before it
    // connects, the one after it runs normally.
    ASSERT_TRUE(Start());
    Driver().WriteInit("orv", {"exit 7"}, true);
    FakeClient second;  // same names: serves them afresh
    ASSERT_GE(Driver().Launch(MediahostDriver::PeerPath(), second.CtodName(), second.DtocName(), ::getpid()), 0);
    EXPECT_EQ(Driver().WaitExit(), 7);
    FakeClient third;
    ASSERT_GE(Driver().Launch(MediahostDriver::PeerPath(), third.CtodName(), third.DtocName(), ::getpid()), 0);
    EXPECT_TRUE(third.AcceptBoth());
}

TEST_F(MediahostPeerTest, HangingPeerIgnoresExitUntilKilled) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Driver().Fault("orv", "exit", "hang"));
    EXPECT_EQ(Ask(Request("exit"), 300), "<timeout>");
    EXPECT_EQ(Ask(Request("stop", "1"), 200), "<timeout>");
    EXPECT_EQ(Driver().WaitExit(200ms), MediahostDriver::kStillRunning);
    EXPECT_EQ(Driver().Command("orv", "ping").compare(0, 6, "ok pid"), 0);
    Driver().Kill();
}

TEST_F(MediahostPeerTest, ClosingAPipeIsSeenByTheClientAndClientCloseEndsThePeer) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Driver().Fault("orv", "stop", "close ctod"));
    EXPECT_EQ(Ask(Request("stop", "1")), "<closed>");
    // The peer stays; its other pipe can still be closed on command.
    EXPECT_EQ(Driver().WaitExit(100ms), MediahostDriver::kStillRunning);
    EXPECT_TRUE(Driver().Ok("orv", "close dtoc"));
    std::string strText;
    EXPECT_EQ(FakeClient::ReadMessage(Client().Dtoc(), strText), -1);
    Driver().Kill();

    // The client closing its end of the request pipe ends the peer with 0.
    ASSERT_TRUE(Start());
    Client().CloseCtod();
    EXPECT_EQ(Driver().WaitExit(), 0);
    EXPECT_TRUE(Driver().WaitJournal("orv", "note", "ctod", "closed by client", 0ms));
}

// The client may serve its pipes only after it has launched the peer, and the
// peer does not outlive the client's process.
TEST_F(MediahostPeerTest, ConnectsToPipesServedLateAndEndsWithItsClient) {
    pid_t client = ::fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        ::pause();
        ::_exit(0);
    }
    MediahostDriver driver;
    const std::string strPid = std::to_string(::getpid());
    ASSERT_GE(driver.Launch(MediahostDriver::PeerPath(), "\\\\.\\pipe\\orv.CTOD." + strPid,
                            "\\\\.\\pipe\\orv.DTOC." + strPid, client),
              0);
    ASSERT_TRUE(driver.WaitJournal("orv", "note", "proc", "start kind=orv"));
    FakeClient late;
    ASSERT_TRUE(late.AcceptBoth());
    std::string strReply;
    ASSERT_TRUE(FakeClient::SendMessage(late.Ctod(), Request("refresh", "1")));
    ASSERT_EQ(FakeClient::ReadMessage(late.Ctod(), strReply), 1);
    EXPECT_EQ(strReply, Envelope("refresh", 1, 102, 0) + "</reply>");

    ::kill(client, SIGKILL);
    ::waitpid(client, nullptr, 0);
    EXPECT_EQ(driver.WaitExit(), 0);
    EXPECT_TRUE(driver.WaitJournal("orv", "note", "proc", "client gone", 0ms));
}

// apply_resource grants an id, the peer serves the incoming pipe it names and
// connects to the client's outgoing one; it counts and checksums every stream
// byte and sends typed messages back.
TEST_F(MediahostPeerTest, StreamPipesCarryDataBothWays) {
    ASSERT_TRUE(Start());
    const std::string strOut = "\\\\.\\pipe\\7391.123.456.1";
    int iOutListen = Client().Serve(strOut);
    ASSERT_GE(iOutListen, 0);
    ASSERT_TRUE(Driver().SetReply("orv", "apply_resource", "resource_id", "42"));
    std::string strReply = Ask(Request("apply_resource", "-1", "<pipename>" + strOut + "</pipename><handle>5</handle>"));
    std::string strInPipe;
    ASSERT_TRUE(mediahost::FindElementText(strReply, "pipe_name", strInPipe)) << strReply;
    EXPECT_NE(strReply.find("<resource_id>42</resource_id>"), std::string::npos);

    int iIn = FakeClient::Open(strInPipe);
    ASSERT_GE(iIn, 0);
    int iOut = FakeClient::AcceptOne(iOutListen, 3000);
    ASSERT_GE(iOut, 0);
    EXPECT_TRUE(Driver().WaitStreamConnected("orv", 42, true));

    std::uint64_t uChecksum = 14695981039346656037ull;
    std::uint64_t uBytes = 0;
    for (std::size_t uSize : {0u, 1u, 1000u, 70000u}) {
        std::string strChunk(uSize, '\0');
        for (std::size_t i = 0; i < uSize; ++i) strChunk[i] = static_cast<char>((i * 7 + uSize) & 0xff);
        ASSERT_TRUE(FakeClient::SendStream(iOut, 2, strChunk));
        uChecksum = MediahostDriver::Checksum(strChunk.data(), strChunk.size(), uChecksum);
        uBytes += uSize;
    }
    ASSERT_TRUE(FakeClient::SendStream(iOut, 5, "not stream data"));
    ::close(iOut);
    ASSERT_TRUE(Driver().WaitJournal("orv", "note", "stream", "42 out closed"));
    vidratest::PeerStreamStats stats;
    ASSERT_TRUE(Driver().Stats("orv", 42, stats));
    EXPECT_EQ(stats.uBytes, uBytes);
    EXPECT_EQ(stats.uMessages, 4u);
    EXPECT_EQ(stats.uChecksum, uChecksum);
    EXPECT_EQ(stats.uOther, 1u);
    EXPECT_TRUE(stats.bIn && stats.bOut && stats.bClosed);
    EXPECT_FALSE(stats.bBroken);

    for (std::uint32_t uType = 0; uType <= 7; ++uType) {
        ASSERT_TRUE(Driver().Ok("orv", "stream 42 " + std::to_string(uType) + " fill " + std::to_string(uType * 100)));
        std::uint32_t uGot = 99;
        std::string strBytes;
        ASSERT_TRUE(FakeClient::ReadStream(iIn, uGot, strBytes));
        EXPECT_EQ(uGot, uType);
        ASSERT_EQ(strBytes.size(), uType * 100);
        for (std::size_t i = 0; i < strBytes.size(); ++i) ASSERT_EQ(static_cast<unsigned char>(strBytes[i]), i % 251);
    }
    ASSERT_TRUE(Driver().Ok("orv", "stream 42 1 hex 00ff10"));
    std::uint32_t uGot = 0;
    std::string strBytes;
    ASSERT_TRUE(FakeClient::ReadStream(iIn, uGot, strBytes));
    EXPECT_EQ(strBytes, std::string("\x00\xff\x10", 3));

    EXPECT_NE(Ask(Request("start_play", "42")).find("<result_value>1<"), std::string::npos);
    ASSERT_TRUE(Driver().Stats("orv", 42, stats));
    EXPECT_EQ(stats.strState, "playing");
    EXPECT_NE(Ask(Request("free_resource", "42")).find("<result_value>1<"), std::string::npos);
    ASSERT_TRUE(Driver().Stats("orv", 42, stats));
    EXPECT_EQ(stats.strState, "freed");
    EXPECT_FALSE(Driver().Ok("orv", "stats 43"));
    ::close(iIn);
    ::close(iOutListen);
}

// A freed resource gives back its thread and its descriptors (stop event,
// incoming and outgoing pipe): many grant/connect/free cycles leave the
// peer's thread and descriptor counts where one cycle leaves them.
TEST_F(MediahostPeerTest, FreedResourcesGiveBackTheirThreadsAndDescriptors) {
    ASSERT_TRUE(Start());
    const std::string strTask = "/proc/" + std::to_string(Driver().Pid()) + "/task";
    const std::string strFd = "/proc/" + std::to_string(Driver().Pid()) + "/fd";
    auto count = [](const std::string& strDir) {
        std::error_code ec;
        std::size_t uCount = 0;
        for (auto it = std::filesystem::directory_iterator(strDir, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec)) {
            ++uCount;
        }
        return uCount;
    };
    auto cycle = [&](int i) {
        const std::string strOut = "\\\\.\\pipe\\7391.123.456.c" + std::to_string(i);
        int iOutListen = Client().Serve(strOut);
        ASSERT_GE(iOutListen, 0);
        std::string strReply =
            Ask(Request("apply_resource", "-1", "<pipename>" + strOut + "</pipename><handle>1</handle>"));
        std::string strInPipe, strId;
        ASSERT_TRUE(mediahost::FindElementText(strReply, "pipe_name", strInPipe)) << strReply;
        ASSERT_TRUE(mediahost::FindElementText(strReply, "resource_id", strId)) << strReply;
        int iIn = FakeClient::Open(strInPipe);
        ASSERT_GE(iIn, 0);
        int iOut = FakeClient::AcceptOne(iOutListen, 3000);
        ASSERT_GE(iOut, 0);
        ASSERT_TRUE(Driver().WaitStreamConnected("orv", std::stoi(strId), true));
        EXPECT_NE(Ask(Request("free_resource", strId)).find("<result_value>1<"), std::string::npos);
        ::close(iIn);
        ::close(iOut);
        ::close(iOutListen);
    };
    cycle(0);
    ASSERT_FALSE(HasFatalFailure());
    const std::size_t uThreads = count(strTask);
    const std::size_t uFds = count(strFd);
    ASSERT_GT(uThreads, 0u);
    for (int i = 1; i <= 60; ++i) {
        cycle(i);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_TRUE(vidratest::WaitFor([&] { return count(strTask) <= uThreads; })) << count(strTask) << " > " << uThreads;
    EXPECT_TRUE(vidratest::WaitFor([&] { return count(strFd) <= uFds; })) << count(strFd) << " > " << uFds;
    // What a freed resource counted stays readable.
    vidratest::PeerStreamStats stats;
    ASSERT_TRUE(Driver().Stats("orv", 1, stats));
    EXPECT_EQ(stats.strState, "freed");
}

TEST_F(MediahostPeerTest, StreamHeaderOverTheLimitBreaksTheOutgoingPipe) {
    ASSERT_TRUE(Start());
    const std::string strOut = "\\\\.\\pipe\\7391.123.456.2";
    int iOutListen = Client().Serve(strOut);
    std::string strReply = Ask(Request("apply_resource", "-1", "<pipename>" + strOut + "</pipename><handle>1</handle>"));
    EXPECT_NE(strReply.find("<resource_id>1</resource_id>"), std::string::npos);
    int iOut = FakeClient::AcceptOne(iOutListen, 3000);
    ASSERT_GE(iOut, 0);
    unsigned char hdr[Base::PipeFraming::kStreamHeaderBytes];
    Base::PipeFraming::EncodeStreamHeader(hdr, 2, Base::PipeFraming::kMaxStreamBytes + 1);
    ASSERT_EQ(::send(iOut, hdr, sizeof(hdr), MSG_NOSIGNAL), static_cast<ssize_t>(sizeof(hdr)));
    ASSERT_TRUE(Driver().WaitJournal("orv", "note", "stream", "1 out broken"));
    vidratest::PeerStreamStats stats;
    ASSERT_TRUE(Driver().Stats("orv", 1, stats));
    EXPECT_TRUE(stats.bBroken);
    EXPECT_EQ(stats.uBytes, 0u);
    ::close(iOut);
    ::close(iOutListen);
}

// Every request of the peer's own catalogue reaches the client on the
// decode-process-to-client pipe, in the catalogue's element order; the
// client's reply is journaled.
TEST_F(MediahostPeerTest, CuedRequestsReachTheClientAndRepliesAreJournaled) {
    ASSERT_TRUE(Start());
    for (const mediahost::PeerRequestRow& row : mediahost::kPeerRequests) {
        SCOPED_TRACE(row.szEvent);
        ASSERT_TRUE(Driver().Cue("orv", row.szEvent, 5));
        std::string strText;
        ASSERT_EQ(FakeClient::ReadMessage(Client().Dtoc(), strText), 1);
        std::string strHead = std::string("<request><event>") + row.szEvent + "</event><resource_id>5</resource_id>";
        ASSERT_EQ(strText.compare(0, strHead.size(), strHead), 0) << strText;
        EXPECT_EQ(ElementNames(strText, strHead.size()), CatalogueNames(row.szPayload));
    }
    ASSERT_TRUE(Driver().SetRequestValue("orv", "sanp_notify", "errCode", "12"));
    ASSERT_TRUE(Driver().Cue("orv", "sanp_notify", 7, "picFullPath=/tmp/p.jpg"));
    std::string strText;
    ASSERT_EQ(FakeClient::ReadMessage(Client().Dtoc(), strText), 1);
    EXPECT_EQ(strText,
              "<request><event>sanp_notify</event><resource_id>7</resource_id><picFullPath>/tmp/p.jpg</picFullPath>"
              "<errModule>102</errModule><errCode>12</errCode></request>");
    const std::string strReply = Envelope("sanp_notify", 1, 1, 239140864) + "</reply>";
    const std::size_t uMark = Driver().JournalMark("orv");
    ASSERT_TRUE(FakeClient::SendMessage(Client().Dtoc(), strReply));
    JournalLine line;
    ASSERT_TRUE(Driver().WaitJournal("orv", "recv", "dtoc", "<event>sanp_notify</event>", 3000ms, &line, uMark));
    EXPECT_EQ(line.strText, strReply);
    EXPECT_EQ(line.lPid, Driver().Pid());

    // Raw text, control characters included, goes out as it is and is journaled escaped.
    ASSERT_TRUE(Driver().Ok("orv", "raw dtoc xx\tyy"));
    ASSERT_EQ(FakeClient::ReadMessage(Client().Dtoc(), strText), 1);
    EXPECT_EQ(strText, "xx\tyy");
    EXPECT_TRUE(Driver().WaitJournal("orv", "send", "dtoc", "xx\tyy", 0ms));
    EXPECT_FALSE(Driver().Cue("orv", "no_such_request", 1));
}

TEST_F(MediahostPeerTest, ControlChannelRefusesBadCommandsAndKeepsServing) {
    ASSERT_TRUE(Start());
    for (const char* szBad : {"", "explode", "fault stop", "stream 1 2 fill 3", "exit soon", "raw pipe3 x",
                              "option connect_timeout -1", "request sanp_notify"}) {
        SCOPED_TRACE(szBad);
        EXPECT_EQ(Driver().Command("orv", szBad).compare(0, 4, "err "), 0);
    }
    // A line that never ends costs its connection only.
    int iFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string strPath = Driver().ControlDir() + "/orv.ctl";
    std::memcpy(addr.sun_path, strPath.c_str(), strPath.size());
    ASSERT_EQ(::connect(iFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    // (Longer than the longest command, which carries a whole 16 MiB message.)
    std::string strFlood(17u << 20, 'x');
    ssize_t n = ::send(iFd, strFlood.data(), strFlood.size(), MSG_NOSIGNAL);
    (void)n;
    char c = 0;
    EXPECT_LE(::recv(iFd, &c, 1, 0), 0);
    ::close(iFd);
    EXPECT_EQ(Driver().Command("orv", "ping").compare(0, 6, "ok pid"), 0);
}

// The other-vendor peer: chosen by the pipe names, started from the pd folder;
// the four installed programs are copies, not links.
TEST_F(MediahostPeerTest, OtherVendorPeerRunsFromEveryInstalledPath) {
    for (const char* szExe : {"Mediahost.exe", "MediahostX.exe", "pd/Mediahost.exe", "pd/MediahostX.exe"}) {
        struct stat st {};
        ASSERT_EQ(::lstat(MediahostDriver::PeerPath(szExe).c_str(), &st), 0) << szExe;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << szExe;
    }
    ASSERT_TRUE(Start("Third", "pd/MediahostX.exe"));
    // The peer marks a pipe connected once its own connect has returned, which
    // can be a moment after the client accepted it.
    const std::string strConnected = "ok pid=" + std::to_string(Driver().Pid()) + " kind=third ctod=1 dtoc=1";
    EXPECT_TRUE(vidratest::WaitFor([&] { return Driver().Command("third", "ping") == strConnected; }))
        << Driver().Command("third", "ping");
    EXPECT_EQ(Ask(Request("apply_third_file_resource", "-1", "<pipename></pipename><handle>2</handle>")),
              Envelope("apply_third_file_resource", 1, 114, 0) + "<resource_id>1</resource_id></reply>");
    EXPECT_EQ(Ask(Request("exit")), Envelope("exit", 1, 114, 0) + "</reply>");
    EXPECT_EQ(Driver().WaitExit(), 0);
    EXPECT_TRUE(Driver().WaitJournal("third", "note", "proc", "start kind=third", 0ms));
}

}  // namespace
