// The four decode-process stream players against the simulated decode
// processes: what a start sends and reports, the resource (refusal, time-out,
// reuse, freeing, keeping), the stream input, a decode process that dies, the
// decoded data that comes back, and the proxies' argument adaptations.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Error.h"
#include "core/CallBackManager.h"
#include "core/CallBackRecorder.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/PlayObjectTable.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "dpplayers/PlayORVFileStream.h"
#include "dpplayers/PlayORVRealStream.h"
#include "dpplayers/PlayThirdFileStream.h"
#include "dpplayers/PlayThirdRealStream.h"
#include "e2e/E2eSupport.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "vidra/ResultCodes.h"

using namespace VIDRA;
using vidratest::Peer;
using vidratest::WaitFor;

namespace {

// The order carries meaning: PeerKind, Mark and Play take everything up to kOrvFile as the
// own-device family, and the start test takes everything from kThirdReal on as the other one. A
// new kind has to be inserted on the matching side of that border.
enum PlayerKind { kOrvReal, kOrvFile, kThirdReal, kThirdFile };

const char* PeerKind(PlayerKind eKind) { return eKind <= kOrvFile ? "orv" : "third"; }

// The zero in the middle shows that the head travels by its size and not as a C string: all five
// bytes must come back as the Base64 text "b3J2AHg=". The braces add no terminator, so sizeof
// gives 5.
unsigned char g_head[] = {'o', 'r', 'v', 0, 'x'};

// Gives nearly every field a value of its own, so that a mixed-up field shows in the start_play
// text. The record holds a pointer to g_head, not a copy, which is why that array has static
// storage and stays valid after the return.
ORVStreamPlayParam OrvRecord() {
    ORVStreamPlayParam rec;
    rec.hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
    rec.head_data = g_head;
    rec.head_data_size = sizeof(g_head);
    rec.is_GPU_decode = true;
    rec.displaybuffer_framenum = 9;
    rec.reverse_play = true;
    rec.strStreamKey = "key-own";
    rec.decodebuffer_size = 777;
    rec.uDecodeThreadNum = 3;
    rec.stLogInfo.traceid = "trace-x";
    rec.stLogInfo.iHandle = 11;
    StreamPlayCommonParam& c = rec.stCommonParam;
    c.privatedata_type = 8;
    c.streammode = 3;
    c.tmtime = 12345;
    c.autorefreshplaythreshold = 20;
    c.m_strSecretKeyType = "256";
    c.fontpath = "font.ttf";
    c.strvkekvalue = "vk";
    c.strgbid = "gb";
    c.DelayPlayTime = 5;
    c.decparam = "dp";
    c.FrameSmoothDrag = true;
    return rec;
}

// Builds on OrvRecord so that both families start from the same input. Font path, decoder
// parameter, stream mode and smooth drag are therefore filled in here too, and the start test can
// show that this family does not pass them on.
ThirdStreamPlayParam ThirdRecord() {
    const ORVStreamPlayParam orv = OrvRecord();
    ThirdStreamPlayParam rec;
    // Assigns just the StreamPlayHeadParam part that both record types share; the members outside
    // that base are set one by one below.
    static_cast<StreamPlayHeadParam&>(rec) = orv;
    rec.stCommonParam = orv.stCommonParam;
    rec.stCommonParam.strStreamKey = "key-third";
    rec.stLogInfo = orv.stLogInfo;
    rec.decodebuffer_size = 777;
    return rec;
}

// The text of element strTag in an XML text ("" when it has none).
std::string Element(const std::string& strText, const std::string& strTag) {
    // An element that is present but empty also gives "", so comparing with "" does not tell the
    // two cases apart.
    const std::size_t uOpen = strText.find("<" + strTag + ">");
    if (uOpen == std::string::npos) return "";
    // The 2 stands for the angle brackets. In "<hwnd>4660</hwnd>" the tag opens at 0, the text
    // starts at 0 + 4 + 2 = 6, the closing tag is found at 10, and 4 characters are returned.
    const std::size_t uStart = uOpen + strTag.size() + 2;
    return strText.substr(uStart, strText.find("</" + strTag + ">", uStart) - uStart);
}

// The client requests of an event that the peer received since a mark.
std::vector<std::string> Received(const char* szKind, const std::string& strEvent, std::size_t uFrom) {
    // A mark is an index into the journal of one peer kind, so uFrom must come from JournalMark
    // with the same szKind. The direction is the peer's view: "recv" is what the client sent. A
    // mark at the end of the journal gives an empty list.
    std::vector<std::string> vecTexts;
    const std::vector<vidratest::JournalLine> lines = Peer().Journal(szKind);
    for (std::size_t i = uFrom; i < lines.size(); ++i)
        if (lines[i].strDir == "recv" && lines[i].strChannel == "ctod" &&
            lines[i].strText.find("<event>" + strEvent + "</event>") != std::string::npos)
            vecTexts.push_back(lines[i].strText);
    return vecTexts;
}

// Events in the order the peer received them since a mark.
std::vector<std::string> EventsSince(const char* szKind, std::size_t uFrom) {
    // Keeps every request instead of one event, so comparing the result with a full list proves
    // the order and also that nothing else was sent.
    std::vector<std::string> vecEvents;
    const std::vector<vidratest::JournalLine> lines = Peer().Journal(szKind);
    for (std::size_t i = uFrom; i < lines.size(); ++i)
        if (lines[i].strDir == "recv" && lines[i].strChannel == "ctod")
            vecEvents.push_back(Element(lines[i].strText, "event"));
    return vecEvents;
}

// Runs both decode process managers for each test and holds one player with its recorder. Tests
// call Make, then Play, and compare what the recorder got on the client side with what the peer's
// journal shows on the other.
class Players : public ::testing::Test {
protected:
    void SetUp() override {
        // A refused resource request is repeated after 20 ms, while the whole wait may last 20 s,
        // so tests with refusals stay quick and a slow grant does not fail them. A test that needs
        // the limit to expire lowers it itself.
        CDecodeProcessTimings::uResourceRetryMs = 20;
        CDecodeProcessTimings::uResourceWaitMs = 20000;
        CCallBackManager::Instance().Init();
        // Both managers are started before either is waited for. The assertion below is fatal, so
        // a decode process that does not join keeps the test body from running.
        for (CDecodeProcessBaseMgr* pMgr : Managers()) pMgr->Init(vidratest::BinDir(), VERSION_0);
        for (CDecodeProcessBaseMgr* pMgr : Managers())
            ASSERT_TRUE(WaitFor([&] { return vidratest::Joined(*pMgr); }));
        // Taken after both processes have joined, so that requests from the joining do not count
        // as the test's own.
        m_uOrvMark = Peer().JournalMark("orv");
        m_uThirdMark = Peer().JournalMark("third");
    }
    void TearDown() override {
        // The player goes while the managers still run, because its deletion may send
        // free_resource through them. ShortBounds comes last so that Reset cannot undo what it
        // sets for the next test.
        m_pPlayer.reset();
        for (CDecodeProcessBaseMgr* pMgr : Managers()) pMgr->UnInit();
        CCallBackManager::Instance().UnInit();
        CDecodeProcessTimings::Reset();
        vidratest::E2eEnvironment::ShortBounds();
    }
    static std::vector<CDecodeProcessBaseMgr*> Managers() {
        return {&COrvDecodeProcessMgr::Instance(), &CThirdDecodeProcessMgr::Instance()};
    }
    // The position at the beginning of the test. Tests that use one family several times and need
    // separate counts take a fresh mark for each pass instead.
    std::size_t Mark(PlayerKind eKind) const { return eKind <= kOrvFile ? m_uOrvMark : m_uThirdMark; }

    // A new player with a new recorder (the previous player goes first).
    CDecodeProcessStream* Make(PlayerKind eKind, bool bDecode = true) {
        // The player was given a plain pointer to the recorder, so it must be gone before the
        // recorder is replaced.
        m_pPlayer.reset();
        m_pRecorder.reset(new vidratest::CRecorder());
        CPlayStateCallBack* pRecorder = m_pRecorder.get();
        switch (eKind) {
            case kOrvReal: m_pPlayer.reset(new CPlayORVRealStream(pRecorder, bDecode)); break;
            case kOrvFile: m_pPlayer.reset(new CPlayORVFileStream(pRecorder, bDecode)); break;
            case kThirdReal: m_pPlayer.reset(new CPlayThirdRealStream(pRecorder, bDecode)); break;
            case kThirdFile: m_pPlayer.reset(new CPlayThirdFileStream(pRecorder, bDecode)); break;
        }
        // Play chooses its cast by this value, so it has to match the type just created.
        m_eKind = eKind;
        return m_pPlayer.get();
    }
    // The casts are unchecked and rely on m_eKind from the last Make; calling this without a
    // player is not allowed. The certificate reaches the other-vendor players and is ignored for
    // the own-device ones.
    bool Play(const SVAC_X509CertInfo& cert = SVAC_X509CertInfo()) {
        if (m_eKind <= kOrvFile) return static_cast<CPlayORVStreamBase*>(m_pPlayer.get())->Play(OrvRecord());
        return static_cast<CPlayThirdStreamBase*>(m_pPlayer.get())->Play(ThirdRecord(), cert);
    }
    // Compares the whole list, so a missing, additional or reordered state lets the wait run out.
    // It returns at the first match and does not notice a state that arrives later.
    bool WaitStates(const std::vector<std::int32_t>& states) {
        return WaitFor([&] { return m_pRecorder->States() == states; });
    }
    // Valid after a start has obtained a resource. Read it before the player is deleted if the id
    // is needed afterwards.
    std::uint32_t Id() const { return static_cast<std::uint32_t>(m_pPlayer->m_idResource.load()); }
    // The const_cast is there because InputStreamData takes a pointer to non-const bytes.
    InputStreamResult Input(const std::string& strChunk) {
        return m_pPlayer->InputStreamData(reinterpret_cast<unsigned char*>(const_cast<char*>(strChunk.data())),
                                          static_cast<unsigned int>(strChunk.size()));
    }

    // Declared before the player so that it is destroyed after it, since members go in reverse
    // order.
    std::unique_ptr<vidratest::CRecorder> m_pRecorder{new vidratest::CRecorder()};
    std::unique_ptr<CDecodeProcessStream> m_pPlayer;
    PlayerKind m_eKind = kOrvReal;
    std::size_t m_uOrvMark = 0;
    std::size_t m_uThirdMark = 0;
};

}  // namespace

TEST_F(Players, AStartSendsTheFieldsOfItsFamilyAndReportsItsStates) {
    struct Row {
        PlayerKind eKind;
        const char* szStreamType;
        const char* szKey;
        const char* szDecodeBuffer;
        const char* szStreamMode;
        const char* szFont;
        const char* szDecParam;
        const char* szSmoothDrag;
        const char* szVkek;
        const char* szGbid;
        std::vector<std::int32_t> states;
    };
    // The keys are Base64: "key-own" becomes "a2V5LW93bg==" and "key-third" becomes
    // "a2V5LXRoaXJk". The live other-vendor player sends no key, and the recorded one sends
    // 2097152 (2 MiB) as its decode buffer although the record says 777.
    const std::vector<Row> rows = {
        {kOrvReal, "0", "a2V5LW93bg==", "777", "3", "font.ttf", "dp", "1", "", "", {1, 12}},
        {kOrvFile, "1", "a2V5LW93bg==", "777", "3", "font.ttf", "dp", "1", "", "", {1, 12}},
        {kThirdReal, "0", "", "777", "0", "", "", "0", "vk", "gb", {1, 15}},
        {kThirdFile, "1", "a2V5LXRoaXJk", "2097152", "0", "", "", "0", "vk", "gb", {1, 15}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.eKind);
        const char* szKind = PeerKind(row.eKind);
        // Two rows share each family's journal, so without a new mark the second row would also
        // find the start_play of the first.
        const std::size_t uMark = Peer().JournalMark(szKind);
        Make(row.eKind);
        ASSERT_TRUE(Play());
        EXPECT_TRUE(m_pPlayer->IsPlay());
        // The states are waited for because they may arrive after Play has returned, whereas the
        // journal is read directly: the requests of a start are in it by then.
        EXPECT_TRUE(WaitStates(row.states));
        const std::vector<std::string> starts = Received(szKind, "start_play", uMark);
        ASSERT_EQ(starts.size(), 1u);
        const std::string& s = starts[0];
        EXPECT_EQ(Element(s, "resource_id"), std::to_string(Id()));
        EXPECT_EQ(Element(s, "stream_type"), row.szStreamType);
        EXPECT_EQ(Element(s, "streamkey"), row.szKey);
        EXPECT_EQ(Element(s, "decodebuffer_size"), row.szDecodeBuffer);
        EXPECT_EQ(Element(s, "streammode"), row.szStreamMode);
        EXPECT_EQ(Element(s, "fontpath"), row.szFont);
        EXPECT_EQ(Element(s, "decparam"), row.szDecParam);
        EXPECT_EQ(Element(s, "FrameSmoothDrag"), row.szSmoothDrag);
        EXPECT_EQ(Element(s, "strvkekvalue"), row.szVkek);
        EXPECT_EQ(Element(s, "strgbid"), row.szGbid);
        // The fields every family takes from its record.
        EXPECT_EQ(Element(s, "hwnd"), "4660");
        EXPECT_EQ(Element(s, "head_data"), "b3J2AHg=");
        EXPECT_EQ(Element(s, "head_data_size"), "5");
        EXPECT_EQ(Element(s, "is_GPU_decode"), "1");
        EXPECT_EQ(Element(s, "displaybuffer_framenum"), "9");
        EXPECT_EQ(Element(s, "reverse_play"), "1");
        EXPECT_EQ(Element(s, "privatedata_type"), "8");
        EXPECT_EQ(Element(s, "traceid"), "trace-x");
        EXPECT_EQ(Element(s, "tmtime"), "12345");
        EXPECT_EQ(Element(s, "autorefreshplaythreshold"), "20");
        EXPECT_EQ(Element(s, "secretkeytype"), "256");
        EXPECT_EQ(Element(s, "DelayPlayTime"), "5");
        // Only the own-device recorded player asks for decode threads first.
        EXPECT_EQ(Received(szKind, "decode_thread_num", uMark).size(), row.eKind == kOrvFile ? 1u : 0u);
        if (row.eKind == kOrvFile) {
            EXPECT_TRUE(m_pPlayer->m_bReversePlay.load());
        }
        if (row.eKind >= kThirdReal) {
            EXPECT_EQ(static_cast<CPlayThirdStreamBase*>(m_pPlayer.get())->GetHeadType(), 1);
        }
        EXPECT_EQ(m_pPlayer->m_bRefusedInput.load(), row.eKind == kOrvReal || row.eKind == kThirdReal);
        m_pPlayer.reset();
    }
}

// The certificate data is set in both passes, so here the size decides: with 4
// set_verify_signature goes out between the resource request and the start, with 0 it is left out
// and the other two requests stay the same.
TEST_F(Players, VerificationParametersGoFirstOnlyWithCertificateDataAndSize) {
    SVAC_X509CertInfo cert;
    cert.CertificateData = "CERT";
    for (std::uint32_t uSize : {4u, 0u}) {
        SCOPED_TRACE(uSize);
        cert.CertificateSize = uSize;
        const std::size_t uMark = Peer().JournalMark("third");
        Make(kThirdFile);
        ASSERT_TRUE(Play(cert));
        std::vector<std::string> events = EventsSince("third", uMark);
        std::vector<std::string> expected = {"apply_resource"};
        if (uSize != 0) expected.push_back("set_verify_signature");
        expected.push_back("start_play");
        EXPECT_EQ(events, expected);
        m_pPlayer.reset();
    }
}

TEST_F(Players, WithoutDecodingTheLiveOwnAndTheRecordedOtherPlayerStartNothing) {
    for (PlayerKind eKind : {kOrvReal, kThirdFile}) {
        Make(eKind, false);
        // Play succeeds although nothing was started; IsPlay is what tells the difference.
        EXPECT_TRUE(Play());
        EXPECT_FALSE(m_pPlayer->IsPlay());
        // Deleted before the journal is read, so that a free_resource at deletion would be caught
        // as well.
        m_pPlayer.reset();
        EXPECT_TRUE(EventsSince(PeerKind(eKind), Mark(eKind)).empty());
    }
    // The own-device recorded player starts all the same.
    Make(kOrvFile, false);
    EXPECT_TRUE(Play());
    EXPECT_TRUE(m_pPlayer->IsPlay());
}

TEST_F(Players, ARefusedStartReportsStateTwoAndTheNextStartReusesTheResource) {
    Make(kOrvReal);
    // A fault set without the last argument is used up by one request, which is why the second
    // Play succeeds with no clearing in between.
    ASSERT_TRUE(Peer().Fault("orv", "start_play", "fail 235012176"));
    EXPECT_FALSE(Play());
    EXPECT_FALSE(m_pPlayer->IsPlay());
    ASSERT_TRUE(WaitStates({2}));
    // The peer's own failure number has to reach the recorder unchanged.
    EXPECT_EQ(m_pRecorder->Deliveries()[0].iErrCode, 235012176);
    EXPECT_TRUE(Play());
    // One apply_resource for two starts proves that the refused start kept its resource.
    EXPECT_EQ(EventsSince("orv", Mark(kOrvReal)),
              (std::vector<std::string>{"apply_resource", "start_play", "start_play"}));
}

TEST_F(Players, RefusedResourceRequestsAreRetriedUntilOneIsGranted) {
    // The two faults add up: requests one and two are refused and the third is granted, which
    // gives the count of 3 below. The states 1 and 15 alone show that the refusals in between are
    // not reported.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Peer().Fault("third", "apply_resource", "fail 7"));
    Make(kThirdReal);
    EXPECT_TRUE(Play());
    EXPECT_EQ(Received("third", "apply_resource", Mark(kThirdReal)).size(), 3u);
    EXPECT_TRUE(WaitStates({1, 15}));
}

// The resource warning is the start's only failure line: the live player's
// "Play fail kInvalidHandle" belongs to a resource step that succeeded
// without an id, not to one that got none.
TEST_F(Players, NoResourceWithinTheTimeLimitReportsStateTwo) {
    // Replaces the 20 s of SetUp, so each start gives up after about 150 ms of retries; TearDown
    // restores the timing.
    CDecodeProcessTimings::uResourceWaitMs = 150;
    // The last argument makes the fault stay for every request until it is cleared, as a start
    // that keeps retrying would use up a single one.
    ASSERT_TRUE(Peer().Fault("orv", "apply_resource", "fail 7", true));
    for (PlayerKind eKind : {kOrvFile, kOrvReal}) {
        Make(eKind);
        // A new capture for each player, so that the warning of the first cannot satisfy the check
        // for the second.
        vidratest::LogCapture log;
        EXPECT_FALSE(Play());
        EXPECT_EQ(Base::Error::GetLastError(), kNoDecodeResource);
        ASSERT_TRUE(WaitStates({2}));
        EXPECT_EQ(m_pRecorder->Deliveries()[0].iErrCode, static_cast<std::int32_t>(kNoDecodeResource));
        EXPECT_TRUE(Received("orv", "start_play", Mark(eKind)).empty());
        EXPECT_TRUE(log.Contains("applay decodeprocess resource over and fail")) << eKind;
        EXPECT_FALSE(log.Contains("Play fail kInvalidHandle")) << eKind;
    }
    // The peer outlives this test, and a fault left in place would go on refusing resources.
    ASSERT_TRUE(Peer().Ok("orv", "clear"));
}

TEST_F(Players, InputChunksArriveWholeAndInOrder) {
    for (PlayerKind eKind : {kOrvReal, kThirdFile}) {
        SCOPED_TRACE(eKind);
        Make(eKind);
        EXPECT_EQ(Input("early"), INPUT_STREAM_FAILED);
        ASSERT_TRUE(Play());
        // The checksum of no bytes is the starting value; each chunk then continues from the
        // previous result, so the total depends on the order of the chunks.
        std::uint64_t uSum = vidratest::MediahostDriver::Checksum("", 0);
        std::uint64_t uBytes = 0;
        // The sizes run from a single byte to beyond 64 KiB, 139824 bytes in all.
        const std::size_t aSizes[] = {1, 188, 4096, 65536, 70000, 3};
        for (std::size_t i = 0; i < sizeof(aSizes) / sizeof(aSizes[0]); ++i) {
            std::string strChunk(aSizes[i], '\0');
            // Each chunk starts at another value (chunk 0 at 0, chunk 5 at 155), and the pattern
            // repeats every 253 bytes, which does not fit evenly into 4096 or 65536. Swapped or
            // shifted blocks therefore change the checksum.
            for (std::size_t j = 0; j < strChunk.size(); ++j) strChunk[j] = static_cast<char>((i * 31 + j) % 253);
            ASSERT_EQ(Input(strChunk), INPUT_STREAM_ACCEPTED);
            uSum = vidratest::MediahostDriver::Checksum(strChunk.data(), strChunk.size(), uSum);
            uBytes += strChunk.size();
        }
        vidratest::PeerStreamStats stats;
        // An accepted chunk may not have been counted by the peer yet, so the byte total is waited
        // for before messages and checksum are compared.
        EXPECT_TRUE(WaitFor([&] { return Peer().Stats(PeerKind(eKind), Id(), stats) && stats.uBytes == uBytes; }));
        // One message for each of the six chunks: even the 70000 bytes are not split.
        EXPECT_EQ(stats.uMessages, 6u);
        EXPECT_EQ(stats.uChecksum, uSum);
        m_pPlayer.reset();
    }
}

TEST_F(Players, StopKeepsTheResourceAndTheRecordedPlayerRefusesInputUntilItStartsAgain) {
    for (PlayerKind eKind : {kOrvFile, kThirdReal}) {
        SCOPED_TRACE(eKind);
        const char* szKind = PeerKind(eKind);
        const std::size_t uMark = Peer().JournalMark(szKind);
        Make(eKind);
        ASSERT_TRUE(Play());
        // Stop also ends pausing, frame stepping and the speed level.
        m_pPlayer->m_bPause = true;
        // These fields are set by hand, which brings the player into the state without sending
        // requests that would appear in the event list below.
        m_pPlayer->m_bFrame = true;
        m_pPlayer->m_iPlaySpeed = 3;
        m_pPlayer->Stop();
        EXPECT_FALSE(m_pPlayer->IsPlay());
        EXPECT_FALSE(m_pPlayer->IsPause());
        EXPECT_FALSE(m_pPlayer->IsFrame());
        EXPECT_EQ(m_pPlayer->GetPlaySpeed(), 0);
        EXPECT_EQ(Input("x"), INPUT_STREAM_FAILED);
        ASSERT_TRUE(Play());
        EXPECT_EQ(Input("x"), INPUT_STREAM_ACCEPTED);
        // A second start of a playing player stops it first.
        ASSERT_TRUE(Play());
        // apply_resource appears once although there are three starts. The second "stop" comes
        // from the Play of a player that was still playing.
        std::vector<std::string> expected = {"apply_resource", "start_play", "stop", "start_play", "stop",
                                             "start_play"};
        if (eKind == kOrvFile) {
            // The own-device recorded player repeats its thread request before each start, not
            // just before the first.
            expected = {"apply_resource", "decode_thread_num", "start_play", "stop", "decode_thread_num",
                        "start_play", "stop", "decode_thread_num", "start_play"};
        }
        EXPECT_EQ(EventsSince(szKind, uMark), expected);
        m_pPlayer.reset();
    }
}

TEST_F(Players, DeletionFreesTheResourceUnlessItIsKeptAndAlwaysLeavesTheTable) {
    for (bool bKeep : {false, true}) {
        SCOPED_TRACE(bKeep);
        const std::size_t uMark = Peer().JournalMark("orv");
        Make(kOrvReal);
        ASSERT_TRUE(Play());
        // Kept in a local because the player is gone when the journal and the table are checked.
        const std::uint32_t id = Id();
        // Table 0 belongs to the own-device family and table 1 to the other vendor's.
        EXPECT_EQ(CPlayObjectTable::Of(0).GetPlayBaseByResource(id), m_pPlayer.get());
        if (bKeep) m_pPlayer->KeepDecodeResource();
        m_pPlayer.reset();
        const std::vector<std::string> frees = Received("orv", "free_resource", uMark);
        EXPECT_EQ(frees.size(), bKeep ? 0u : 1u);
        if (!frees.empty()) {
            EXPECT_EQ(Element(frees[0], "resource_id"), std::to_string(id));
        }
        EXPECT_EQ(CPlayObjectTable::Of(0).GetPlayBaseByResource(id), nullptr);
    }
    // A failed free at deletion still takes the player out of the table.
    Make(kThirdFile);
    ASSERT_TRUE(Play());
    const std::uint32_t id = Id();
    ASSERT_TRUE(Peer().Fault("third", "free_resource", "fail 9"));
    m_pPlayer.reset();
    EXPECT_EQ(CPlayObjectTable::Of(1).GetPlayBaseByResource(id), nullptr);
    // Never started: nothing to free.
    const std::size_t uMark = Peer().JournalMark("orv");
    Make(kOrvFile);
    m_pPlayer.reset();
    EXPECT_TRUE(Received("orv", "free_resource", uMark).empty());
}

TEST_F(Players, AKilledDecodeProcessFailsTheInputAndReportsStateFiveHundredTwo) {
    Make(kOrvReal);
    ASSERT_TRUE(Play());
    ASSERT_TRUE(WaitStates({1, 12}));
    ASSERT_EQ(Input("before"), INPUT_STREAM_ACCEPTED);
    ASSERT_TRUE(Peer().Ok("orv", "crash"));
    // The loss is not noticed at once, so chunks may still be accepted for a moment; the input is
    // repeated until it fails.
    EXPECT_TRUE(WaitFor([&] { return Input("after") == INPUT_STREAM_FAILED; }));
    m_pPlayer->Stop();  // the next request
    // Starts with state 0, so the wait cannot end before a 502 has really been recorded. Other
    // states may surround it, which is why the deliveries are searched.
    vidratest::Delivery lost{};
    EXPECT_TRUE(WaitFor([&] {
        for (const vidratest::Delivery& d : m_pRecorder->Deliveries())
            if (d.iState == 502) lost = d;
        return lost.iState == 502;
    }));
    EXPECT_EQ(lost.iErrCode, static_cast<std::int32_t>(kNoReply));
}

// Prefix, the client's process id and a per-process counter, each in
// decimal: two client processes whose ids agree in their low 16 bits still
// start apart, and the counter never repeats within a process.
TEST_F(Players, OutgoingPipeNamesCarryThePidAndACounter) {
    // The names exist from construction on, so no start is needed and the recorder may be null.
    // The order of these three lines matters for the counter checks at the end.
    CPlayORVRealStream a(nullptr, true);
    CPlayThirdFileStream b(nullptr, true);
    CPlayORVFileStream c(nullptr, true);
    const std::string strPid = std::to_string(::getpid());
    const std::string strOwn = std::string("\\\\.\\pipe\\7391.123.456.") + strPid + ".";
    const std::string strThird = std::string("\\\\.\\pipe\\Tripartite.123.456.") + strPid + ".";
    ASSERT_EQ(a.GetStreamPipeName().compare(0, strOwn.size(), strOwn), 0) << a.GetStreamPipeName();
    ASSERT_EQ(b.GetStreamPipeName().compare(0, strThird.size(), strThird), 0) << b.GetStreamPipeName();
    ASSERT_EQ(c.GetStreamPipeName().compare(0, strOwn.size(), strOwn), 0) << c.GetStreamPipeName();
    const std::string strA = a.GetStreamPipeName().substr(strOwn.size());
    const std::string strB = b.GetStreamPipeName().substr(strThird.size());
    const std::string strC = c.GetStreamPipeName().substr(strOwn.size());
    for (const std::string& strN : {strA, strB, strC}) {
        ASSERT_FALSE(strN.empty());
        EXPECT_EQ(strN.find_first_not_of("0123456789"), std::string::npos) << strN;
    }
    // Both families draw from one counter: if a got 7, b has 8 and c has 9. Creating another
    // player between them would break this.
    EXPECT_EQ(std::stoull(strB), std::stoull(strA) + 1);
    EXPECT_EQ(std::stoull(strC), std::stoull(strB) + 1);
}

TEST_F(Players, TheProxiesAdaptSoundSyncAndDisplayRegionArguments) {
    Make(kOrvReal);
    ASSERT_TRUE(Play());
    const CDecodeProcessProxy proxy;
    const std::size_t uMark = Peer().JournalMark("orv");
    ASSERT_TRUE(Peer().Fault("orv", "control_sound", "fail 5"));
    // A failed request gives all bits set as the volume, not the peer's error number 5.
    EXPECT_EQ(proxy.GetVolume(Id()), 0xFFFFFFFFu);
    // Leaving a group has no event of its own: it goes out as sync_control with group index -1.
    EXPECT_TRUE(proxy.QuitSyncGroup(Id()));
    // Without a rectangle the region is sent as "0,0,1,1"; with one, its four values are sent in
    // the order left, top, right, bottom.
    EXPECT_TRUE(proxy.SetDisplayRegion(Id(), 2, nullptr, nullptr, true));
    RECT rect{10, 20, 30, 40};
    EXPECT_TRUE(proxy.SetDisplayRegion(Id(), 2, &rect, nullptr, true));
    // A static call that belongs to no player, so its request carries resource id 0.
    EXPECT_TRUE(CPlayORVStreamBase::stGeneralInterface(1, 2, 3));
    const std::vector<std::string> syncs = Received("orv", "sync_control", uMark);
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(Element(syncs[0], "groupindex"), "-1");
    const std::vector<std::string> regions = Received("orv", "set_display_region", uMark);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(Element(regions[0], "region"), "0,0,1,1");
    EXPECT_EQ(Element(regions[1], "region"), "10,20,30,40");
    const std::vector<std::string> generals = Received("orv", "st_general_interface", uMark);
    ASSERT_EQ(generals.size(), 1u);
    EXPECT_EQ(Element(generals[0], "resource_id"), "0");
}

namespace {

// Filled by the data callbacks while the test polls it. The mutex guards the two vectors, which
// must change together; the counters are atomic and are changed without it.
struct DataLog {
    std::mutex mutex;
    std::vector<std::string> vecDecoded;
    std::vector<std::uint32_t> vecStamps;
    std::atomic<int> iYuv{0};
    std::atomic<int> iAddition{0};
    std::atomic<int> iAudio{0};
    std::function<void()> fnOnDecoded;
};
DataLog* g_pLog = nullptr;

}  // namespace

TEST_F(Players, DecodedDataComesBackToTheCallbacksEndToEnd) {
    DataLog log;
    g_pLog = &log;
    CDecodeProcessStream* p = Make(kOrvReal);
    ASSERT_TRUE(Play());
    ASSERT_TRUE(Peer().WaitStreamConnected("orv", Id(), true));
    p->SetDecDataCallBack(
        [](const char* pData, int iLen, FRAME_INFO* pInfo, void* pUser) {
            DataLog* pLog = static_cast<DataLog*>(pUser);
            std::lock_guard<std::mutex> lock(pLog->mutex);
            pLog->vecDecoded.emplace_back(pData, iLen);
            pLog->vecStamps.push_back(static_cast<std::uint32_t>(pInfo->nStamp));
        },
        &log);
    p->SetDisplayCallBackYUV([](DISPLAY_INFO_YUV* pInfo) { ++static_cast<DataLog*>(pInfo->pUser)->iYuv; }, false,
                             &log);
    p->SetAdditionDataCallBack(0, [](ADDITION_INFO*, void* pUser) { ++static_cast<DataLog*>(pUser)->iAddition; },
                               &log);
    p->RegisterAudioDataVolumeCallBack(
        5, [](int, OUT_PUT_DB_INFO*, void* pUser) { ++static_cast<DataLog*>(pUser)->iAudio; }, &log, 0, nullptr);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Input("chunk-" + std::to_string(i)), INPUT_STREAM_ACCEPTED);
    // A frame is delivered when the next one begins: three of four.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(log.mutex);
        // Decoded and addition data lag one chunk behind, hence 3, while picture and sound arrive
        // for each of the 4 chunks.
        return log.vecDecoded.size() == 3 && log.iYuv == 4 && log.iAudio == 4 && log.iAddition == 3;
    }));
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        EXPECT_EQ(log.vecDecoded, (std::vector<std::string>{"chunk-0", "chunk-1", "chunk-2"}));
        EXPECT_EQ(log.vecStamps, (std::vector<std::uint32_t>{1, 2, 3}));
    }
    // The first data of the start was announced by the decode process.
    EXPECT_TRUE(WaitFor([&] {
        // The start test sees just 1 and 12 for this player because it sends no input; 15 is added
        // once data flows. It is searched for anywhere in the list, since its place is not what is
        // tested.
        for (std::int32_t iState : m_pRecorder->States())
            if (iState == 15) return true;
        return false;
    }));
    // A new start does not deliver the frame gathered before it.
    ASSERT_TRUE(Play());
    ASSERT_EQ(Input("chunk-4"), INPUT_STREAM_ACCEPTED);
    ASSERT_EQ(Input("chunk-5"), INPUT_STREAM_ACCEPTED);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(log.mutex);
        return log.vecDecoded.size() == 4;
    }));
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_EQ(log.vecDecoded.back(), "chunk-4");
}

TEST_F(Players, ADataCallbackMayDeleteItsOwnPlayer) {
    // Static because the callback is a lambda without captures and can reach nothing local. The
    // flags are set again below, as statics keep their values when the test is repeated in one
    // process.
    static std::atomic<CDecodeProcessStream*> s_pPlayer{nullptr};
    static std::atomic<bool> s_bDeleted{false};
    static std::atomic<bool> s_bInputDone{false};
    s_bDeleted = false;
    s_bInputDone = false;
    // Held by a plain pointer instead of m_pPlayer, since the callback deletes it and the fixture
    // would otherwise delete it a second time.
    CDecodeProcessStream* p = new CPlayThirdRealStream(m_pRecorder.get(), true);
    s_pPlayer = p;
    ASSERT_TRUE(static_cast<CPlayThirdStreamBase*>(p)->Play(ThirdRecord(), SVAC_X509CertInfo()));
    const std::uint32_t id = static_cast<std::uint32_t>(p->m_idResource.load());
    ASSERT_TRUE(Peer().WaitStreamConnected("third", id, true));
    const std::size_t uMark = Peer().JournalMark("third");
    p->SetDecDataCallBack(
        [](const char*, int, FRAME_INFO*, void*) {
            // The first call claims the deletion and later ones return. The flag is set before the
            // delete, so it says that the deletion was claimed, not that it is finished.
            if (s_bDeleted.exchange(true)) return;
            // As the stream front would: no input runs while its player goes.
            WaitFor([] { return s_bInputDone.load(); });
            delete s_pPlayer.load();
        },
        nullptr);
    unsigned char aData[] = {1, 2, 3};
    // Two chunks are needed, because the first frame is delivered when the second begins.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(p->InputStreamData(aData, sizeof(aData)), INPUT_STREAM_ACCEPTED);
    s_bInputDone = true;
    ASSERT_TRUE(WaitFor([&] { return s_bDeleted.load(); }));
    // As the flag is set early, the end of the deletion is recognised by its effects: the free
    // request at the peer and the empty place in the table.
    EXPECT_TRUE(Peer().WaitJournal("third", "recv", "ctod", "<event>free_resource</event>",
                                   std::chrono::milliseconds(5000), nullptr, uMark));
    EXPECT_TRUE(WaitFor([&] { return CPlayObjectTable::Of(1).GetPlayBaseByResource(id) == nullptr; }));
}

TEST_F(Players, TheDecodeProcessSendsDataOnlyForTheKindsSwitchedOnAndAtMostAtItsFrameRate) {
    CDecodeProcessStream* p = Make(kThirdReal);
    ASSERT_TRUE(Play());
    ASSERT_TRUE(Peer().WaitStreamConnected("third", Id(), true));
    vidratest::PeerStreamStats stats;
    ASSERT_EQ(Input("nothing switched on"), INPUT_STREAM_ACCEPTED);
    ASSERT_TRUE(WaitFor([&] { return Peer().Stats("third", Id(), stats) && stats.uMessages == 1; }));
    // The message was counted but no frame came back, because no data callback was registered.
    EXPECT_EQ(stats.uFrames, 0u);
    ASSERT_TRUE(Peer().Ok("third", "option frame_rate 1"));
    p->SetDecDataCallBack([](const char*, int, FRAME_INFO*, void*) {}, nullptr);
    // One message from before plus these five makes the 6 waited for below; at a frame rate of 1
    // the burst yields a single frame.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(Input("burst"), INPUT_STREAM_ACCEPTED);
    // The peer sends its frame after it has counted the message: wait for both.
    ASSERT_TRUE(WaitFor(
        [&] { return Peer().Stats("third", Id(), stats) && stats.uMessages == 6 && stats.uFrames >= 1; }));
    EXPECT_EQ(stats.uFrames, 1u);
}

TEST_F(Players, StopOfAPlayerThatDoesNotPlaySendsNothing) {
    for (PlayerKind eKind : {kOrvReal, kOrvFile, kThirdReal, kThirdFile}) {
        SCOPED_TRACE(eKind);
        CDecodeProcessStream* p = Make(eKind);
        // Clears what an earlier call may have left, so that the value read after Stop comes from
        // Stop itself.
        Base::Error::SetLastError(0);
        p->Stop();
        // Only the own-device recorded player reports it.
        EXPECT_EQ(Base::Error::GetLastError(), eKind == kOrvFile ? kNotPlaying : 0u);
        EXPECT_TRUE(Received(PeerKind(eKind), "stop", Mark(eKind)).empty());
    }
}
