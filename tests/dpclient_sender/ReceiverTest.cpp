// The request receiver against an in-test decode-process end: each handler
// found and not found, the reply it writes, the play state it queues, and the
// two ends of reading ("exit", a text that does not parse).
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakePeer.h"
#include "SenderFixture.h"
#include "core/CallBackManager.h"
#include "core/CallBackRecorder.h"
#include "core/FakePlayers.h"
#include "dpclient/PlayObjectTable.h"
#include "dpclient/ReceiveMessageFromDP.h"
#include "win/WinKernel.h"
#include "support/PipeDir.h"
#include "support/WaitFor.h"

using vidratest::CRecorder;
using vidratest::Delivery;

namespace {

// A stream player with a region text.
class CRegionStream : public vidratest::CFakePlayStream {
public:
    using CFakePlayStream::CFakePlayStream;
    // Only region 3 has a text, so a get_region request for another number gets an empty string
    // from this player.
    std::string GetRegion(unsigned int uRegionNum) override {
        return uRegionNum == 3 ? "<region><point>1,2</point></region>" : std::string();
    }
};

// The record-file counterpart of CRegionStream. Its region text differs from the stream's, so a
// get_region reply shows which of the two objects supplied it.
class CRegionFile : public vidratest::CFakePlayLocalFile {
public:
    using CFakePlayLocalFile::CFakePlayLocalFile;
    std::string GetRegion(unsigned int uRegionNum) override { return uRegionNum == 3 ? "<file-region/>" : ""; }
};

// The id is written as an unsigned decimal and the payload goes in unescaped after resource_id, so
// callers pass complete elements such as <errModule>102</errModule>.
std::string Request(const std::string& strEvent, std::uint32_t id, const std::string& strPayload = "") {
    return "<request><event>" + strEvent + "</event><resource_id>" + std::to_string(id) + "</resource_id>" +
           strPayload + "</request>";
}

// Unlike MakeReply, this has no defaults: each expectation has to spell out result, module and
// code.
std::string Reply(const std::string& strEvent, int r, int m, int c) {
    return vidratest::MakeReply(strEvent, r, m, c);
}

// Replies carry this as decimal text: std::to_string(E) gives 239140864, which is what the
// expected error_code elements contain.
constexpr int E = 0x0E410000;

}  // namespace

// Runs one receiver on a pipe of its own, with m_peer as the other end. Each test calls Start
// itself, because the kind is chosen per test, and then puts the players it needs into the
// process-wide tables. TearDown takes them out again.
class Receiver : public ::testing::Test {
protected:
    // Returns with both ends connected and the first read posted. It is void because ASSERT_TRUE
    // needs that; a failed assertion leaves Start, not the calling test.
    void Start(std::int32_t iKind) {
        VIDRA::CCallBackManager::Instance().Init();
        m_strPipe = vidratest::UniquePipeName(iKind == 0 ? "orv.dtoc" : "Third.dtoc");
        m_pReceiver = std::make_unique<VIDRA::CReceiveMessageFromDP>(m_strPipe, iKind);
        // Stands in for the managers' handler (their wiring on both receivers is
        // tested end to end in ManagerResourcesTest).
        m_pReceiver->SetStopSnapHandler([this](std::uint32_t id) { m_vecStopSnaps.push_back(id); });
        // Connect runs on a second thread so that this one can play the peer at the same time.
        // m_peer.Connect retries until the pipe can be reached, so it doesn't matter which side
        // gets there first.
        std::future<bool> connected = std::async(std::launch::async, [this] { return m_pReceiver->Connect(); });
        ASSERT_TRUE(m_peer.Connect(m_strPipe));
        ASSERT_TRUE(connected.get());
        // Reading starts only after connected.get() has confirmed the connection. Requests sent
        // through Ask rely on this read being posted.
        m_pReceiver->PostRead();
    }
    // The receiver goes first, so it can't look up a player while the tables are being emptied.
    // The players are fixture members and die after TearDown, so no table may still point to them
    // by then.
    void TearDown() override {
        m_pReceiver.reset();
        // The tables outlive the test, so both are cleared of all three players, whichever of them
        // the test inserted. Erasing a player that a table doesn't hold is an ordinary case here.
        for (int k = 0; k < 2; ++k) {
            VIDRA::CPlayObjectTable::Of(k).ErasePlayBaseObject(&m_ownStream);
            VIDRA::CPlayObjectTable::Of(k).ErasePlayBaseObject(&m_thirdStream);
            VIDRA::CPlayObjectTable::Of(k).ErasePlayFileObject(&m_thirdFile);
        }
        VIDRA::CCallBackManager::Instance().UnInit();
    }
    // The reply to one request, or nothing within the wait.
    std::optional<std::string> Ask(const std::string& strRequest,
                                   std::chrono::milliseconds wait = std::chrono::milliseconds(3000)) {
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. After a failed send, Receive still runs and normally gives nothing once the wait
        // is over.
        EXPECT_TRUE(m_peer.Send(strRequest));
        return m_peer.Receive(wait);
    }

    // Declared first, so it is set up before any pipe name is made and is destroyed after the peer
    // and the receiver.
    vidratest::ScopedPipeDir m_pipeDir;
    std::string m_strPipe;
    vidratest::FakePeerChannel m_peer;
    // The players below keep pointers to these recorders, so the recorders must be declared before
    // them and thus be destroyed after them. There is one per player, which lets a test tell who
    // got a delivery.
    CRecorder m_ownRecorder, m_thirdRecorder, m_fileRecorder;
    CRegionStream m_ownStream{&m_ownRecorder};
    CRegionStream m_thirdStream{&m_thirdRecorder};
    CRegionFile m_thirdFile{&m_fileRecorder};
    // The ids handed to the stop-snap handler, in the order of the calls. OwnDeviceHandlers
    // compares the whole list at its end.
    std::vector<std::uint32_t> m_vecStopSnaps;
    // Declared last, so it would be the first member destroyed even if TearDown had not already
    // reset it.
    std::unique_ptr<VIDRA::CReceiveMessageFromDP> m_pReceiver;
};

namespace {

// One request with its expected outcome. The reply is compared for each row; state, errCode and
// picPath are compared only when target names a recorder, so they are mere fillers in kNone rows.
struct HandlerRow {
    const char* name;
    std::string request;
    std::optional<std::string> reply;  // nothing: unanswered
    // Says which recorder must get exactly one more delivery. kNone means that no recorder may get
    // one, which the totals at the end of the test check.
    enum Target { kNone, kOwn, kThird, kFile } target;
    int state;
    int errCode;
    // The text delivered with the state. It is a picture path for sanp_notify, but the decode and
    // render notices put their info text here too, such as "info" for link_decode.
    const char* picPath;
};

}  // namespace

// Sends the rows one after another over a single connection, so their order matters: the delivery
// counters build up from row to row, and an unanswered request must leave the receiver able to
// serve the next one.
TEST_F(Receiver, OwnDeviceHandlers) {
    Start(0);
    // Resource 21 is the own-device player, 31 the other-vendor player, 41 the
    // other-vendor record file; 99 is nobody's.
    VIDRA::CPlayObjectTable::Of(0).InsertPlayBase(21, &m_ownStream);
    // Table 1 is filled as well, although this receiver is of kind 0. Rows with errModule 114 and
    // on_third_file_display_end are expected to reach m_thirdStream or m_thirdFile, which are in
    // this table only.
    VIDRA::CPlayObjectTable::Of(1).InsertPlayBase(31, &m_thirdStream);
    VIDRA::CPlayObjectTable::Of(1).InsertPlayFile(41, &m_thirdFile);
    // Reply texts are compared whole, including event names that differ from the request's:
    // TimingCheck is answered as timing_check. For an id nobody holds, the not-found rows expect
    // result 0, module 0 and code 1, while TimingCheck succeeds with any id.
    const HandlerRow rows[] = {
        {"timing check", Request("TimingCheck", 99), Reply("timing_check", 1, 1, E), HandlerRow::kNone, 0, 0, ""},
        {"resolution found", Request("resolution_change", 21), Reply("resolution_change", 1, 1, E), HandlerRow::kOwn,
         10, 0, ""},
        {"resolution not found", Request("resolution_change", 99), Reply("resolution_change", 0, 0, 1),
         HandlerRow::kNone, 0, 0, ""},
        {"decode type", Request("decode_type_change", 21), Reply("decode_type_change", 1, 1, E), HandlerRow::kOwn, 20,
         0, ""},
        {"syn wait", Request("syn_long_wait", 21), Reply("syn_long_wait", 1, 1, E), HandlerRow::kOwn, 21, 0, ""},
        {"syn resume", Request("syn_long_resume", 21), Reply("syn_long_resume", 1, 1, E), HandlerRow::kOwn, 136, 0,
         ""},
        {"need key", Request("need_input_key", 21), Reply("need_input_key", 1, 1, E), HandlerRow::kOwn, 11, E, ""},
        {"run-time exception", Request("open_run_time_exception", 21, "<errCode>7</errCode>"),
         Reply("open_run_time_exception", 1, 1, E), HandlerRow::kOwn, 13, 7, ""},
        {"high playback", Request("High_Playback_Notify", 21), Reply("high_hlayback_hotify", 1, 1, E),
         HandlerRow::kNone, 0, 0, ""},
        {"high playback not found", Request("High_Playback_Notify", 99), Reply("high_hlayback_hotify", 0, 0, 1),
         HandlerRow::kNone, 0, 0, ""},
        {"unserved request: unanswered", Request("set_video_enhance", 21), std::nullopt, HandlerRow::kNone, 0, 0, ""},
        {"snapshot 102", Request("sanp_notify", 21, "<picFullPath>C:\\p.jpg</picFullPath><errModule>102</errModule>"
                                                    "<errCode>0</errCode>"),
         Reply("sanp_notify", 1, 1, E), HandlerRow::kOwn, 14, 0, "C:\\p.jpg"},
        {"snapshot 114 stream", Request("sanp_notify", 31, "<picFullPath>x</picFullPath><errModule>114</errModule>"
                                                          "<errCode>3</errCode>"),
         Reply("sanp_notify", 1, 1, E), HandlerRow::kThird, 14, 3, "x"},
        {"snapshot 114 record file", Request("sanp_notify", 41, "<picFullPath>f.jpg</picFullPath>"
                                                               "<errModule>114</errModule><errCode>0</errCode>"),
         Reply("sanp_notify", 1, 1, E), HandlerRow::kFile, 14, 0, "f.jpg"},
        {"display 102", Request("on_display_notify", 21, "<errModule>102</errModule>"),
         Reply("on_display_notify", 1, 0, 0), HandlerRow::kOwn, 15, 0, ""},
        {"display other module", Request("on_display_notify", 21, "<errModule>7</errModule>"),
         Reply("on_display_notify", 1, 0, 0), HandlerRow::kNone, 0, 0, ""},
        {"file display end found", Request("on_file_display_end", 21, "<errModule>102</errModule><errCode>5</errCode>"),
         Reply("on_file_display_end", 1, 0, 0), HandlerRow::kOwn, 22, 5, ""},
        {"file display end not found", Request("on_file_display_end", 99), Reply("on_file_display_end", 0, 0, 1),
         HandlerRow::kNone, 0, 0, ""},
        {"link decode, module defaults to 102", Request("link_decode", 21, "<decodeinfo>info</decodeinfo>"),
         Reply("link_decode", 1, 2, 0), HandlerRow::kOwn, 19, 0, "info"},
        {"first frame 102", Request("firstFrame_decode", 21, "<decodeinfo>ff</decodeinfo><errModule>102</errModule>"),
         Reply("firstFrame_decode", 1, 1, E), HandlerRow::kOwn, 23, -1, "ff"},
        {"first frame 114 record file",
         Request("firstFrame_decode", 41, "<decodeinfo>f1</decodeinfo><errModule>114</errModule>"),
         Reply("firstFrame_decode", 1, 1, E), HandlerRow::kFile, 20, -1, "f1"},
        {"decode time 114", Request("decode_time_info", 31, "<decodetimeinfo>t</decodetimeinfo><errModule>114"
                                                           "</errModule>"),
         Reply("decode_time_info", 1, 2, 0), HandlerRow::kThird, 24, 0, "t"},
        {"next decode time 102",
         Request("next_decode_time_info", 21, "<strNextDecodeTimeInfo>n</strNextDecodeTimeInfo><errModule>102"
                                              "</errModule>"),
         Reply("next_decode_time_info", 1, 2, 0), HandlerRow::kOwn, 135, 0, "n"},
        {"next decode time 114 queues nothing",
         Request("next_decode_time_info", 31, "<strNextDecodeTimeInfo>n</strNextDecodeTimeInfo><errModule>114"
                                              "</errModule>"),
         Reply("next_decode_time_info", 1, 2, 0), HandlerRow::kNone, 0, 0, ""},
        {"render over", Request("render_over_info", 21, "<renderinfo>r</renderinfo><errModule>102</errModule>"),
         Reply("render_over_info", 1, 2, 0), HandlerRow::kOwn, 134, 0, "r"},
        {"region, sub-port not -1", Request("get_region", 21, "<region_num>3</region_num><subport>2</subport>"),
         "<reply><event>get_region</event><result_value>1</result_value><error_module>1</error_module><error_code>" +
             std::to_string(E) +
             "</error_code><resource_id>21</resource_id><region_num>3</region_num><subport>2</subport></reply>",
         HandlerRow::kNone, 0, 0, ""},
        {"region text", Request("get_region", 21, "<region_num>3</region_num><subport>-1</subport>"),
         "<reply><event>get_region</event><result_value>1</result_value><error_module>1</error_module><error_code>" +
             std::to_string(E) +
             "</error_code><resource_id>21</resource_id><region_num>3</region_num><subport>-1</subport>"
             "<region><point>1,2</point></region></reply>",
         HandlerRow::kNone, 0, 0, ""},
        {"third file display end, not for the own-device table", Request("on_third_file_display_end", 99),
         Reply("on_third_file_display_end", 0, 0, 1), HandlerRow::kNone, 0, 0, ""},
        {"third file display end", Request("on_third_file_display_end", 41), Reply("on_third_file_display_end", 1, 0, 0),
         HandlerRow::kFile, 13, 0, ""},
        // An own-device notice is never taken for the other-vendor record file
        // that happens to have the same resource number.
        {"snapshot 102 with a record file's number", Request("sanp_notify", 41, "<picFullPath>g.jpg</picFullPath>"
                                                                               "<errModule>102</errModule>"),
         Reply("sanp_notify", 1, 1, E), HandlerRow::kNone, 0, 0, ""},
    };
    // Deliveries expected so far, one counter per recorder. They give both the index of a row's
    // own delivery and the totals checked after the loop.
    std::size_t uOwn = 0, uThird = 0, uFile = 0;
    for (const HandlerRow& row : rows) {
        // An expected silence costs the full wait, hence only 200 ms for it. A reply that came
        // later than that would be read by the next row and fail its comparison.
        std::optional<std::string> reply = Ask(row.request, row.reply ? std::chrono::milliseconds(3000)
                                                                      : std::chrono::milliseconds(200));
        EXPECT_EQ(reply, row.reply) << row.name;
        CRecorder* pRecorder = row.target == HandlerRow::kOwn     ? &m_ownRecorder
                               : row.target == HandlerRow::kThird ? &m_thirdRecorder
                               : row.target == HandlerRow::kFile  ? &m_fileRecorder
                                                                  : nullptr;
        // For a kNone row this refers to uFile, which does no harm because the counter is touched
        // only when pRecorder is set.
        std::size_t& uCount = row.target == HandlerRow::kOwn ? uOwn : row.target == HandlerRow::kThird ? uThird : uFile;
        if (pRecorder != nullptr) {
            ++uCount;
            // The delivery may arrive after the reply, so the test waits for it. This must be an
            // ASSERT: the next line reads index uCount - 1, which doesn't exist if the wait fails.
            // The second row for m_ownRecorder, for example, waits for two deliveries and reads
            // index 1.
            ASSERT_TRUE(vidratest::WaitFor([&] { return pRecorder->Count() >= uCount; })) << row.name;
            Delivery d = pRecorder->Deliveries()[uCount - 1];
            // A record file is told through a callback kind of its own, so the kind is checked
            // along with the recorder.
            EXPECT_EQ(d.eKind, row.target == HandlerRow::kFile ? vidratest::kOnFilePlayState : vidratest::kOnPlayState)
                << row.name;
            EXPECT_EQ(d.iState, row.state) << row.name;
            EXPECT_EQ(d.iErrCode, row.errCode) << row.name;
            EXPECT_EQ(d.strPicPath, row.picPath) << row.name;
        }
    }
    // Four sanp_notify rows ran, two of them for resource 41, yet the handler must have been
    // called just once, with 41.
    EXPECT_EQ(m_vecStopSnaps, std::vector<std::uint32_t>{41});
    // Nothing was delivered that no row expected.
    EXPECT_EQ(m_ownRecorder.Count(), uOwn);
    // With the rows above, the totals are 13 for the own stream, 2 for the other-vendor stream and
    // 3 for the record file.
    EXPECT_EQ(m_thirdRecorder.Count(), uThird);
    EXPECT_EQ(m_fileRecorder.Count(), uFile);
}

// Checks what changes with kind 1: two requests that kind 0 answers get no reply here, and
// get_region is served from table 1 for a stream as well as for a record file.
TEST_F(Receiver, OtherVendorKind) {
    Start(1);
    VIDRA::CPlayObjectTable::Of(1).InsertPlayBase(31, &m_thirdStream);
    VIDRA::CPlayObjectTable::Of(1).InsertPlayFile(41, &m_thirdFile);
    // Refused for this kind: unanswered, and the next request is still read.
    EXPECT_EQ(Ask(Request("need_input_key", 31), std::chrono::milliseconds(200)), std::nullopt);
    EXPECT_EQ(Ask(Request("High_Playback_Notify", 31), std::chrono::milliseconds(200)), std::nullopt);
    // The part both region replies share. The resource id, the echoed region number and sub-port,
    // and the region text follow it.
    const std::string strHead = "<reply><event>get_region</event><result_value>1</result_value><error_module>1"
                                "</error_module><error_code>" + std::to_string(E) + "</error_code>";
    EXPECT_EQ(Ask(Request("get_region", 31, "<region_num>3</region_num><subport>-1</subport>")),
              strHead + "<resource_id>31</resource_id><region_num>3</region_num><subport>-1</subport>"
                        "<region><point>1,2</point></region></reply>");
    EXPECT_EQ(Ask(Request("get_region", 41, "<region_num>3</region_num><subport>-1</subport>")),
              strHead + "<resource_id>41</resource_id><region_num>3</region_num><subport>-1</subport>"
                        "<file-region/></reply>");
    // Id 1 is in no table. The answer shows that this request needs no player and that the
    // receiver is still reading after the refusals.
    EXPECT_EQ(Ask(Request("TimingCheck", 1)), Reply("timing_check", 1, 1, E));
    EXPECT_EQ(m_thirdRecorder.Count(), 0u);
}

// "exit" is answered first and ends reading afterwards. Unlike a text that doesn't parse, it
// leaves the disconnect event unset.
TEST_F(Receiver, ExitEndsReading) {
    Start(0);
    EXPECT_EQ(Ask(Request("exit", 0)), Reply("exit", 1, 1, E));
    // Ask also expects the send to succeed, so the connection must still be open: the request is
    // accepted by the socket but gets no answer.
    EXPECT_EQ(Ask(Request("TimingCheck", 0), std::chrono::milliseconds(300)), std::nullopt);
    // A timeout of 0 only looks at the event's state, and WAIT_TIMEOUT means it is not set.
    EXPECT_EQ(::WaitForSingleObject(m_pReceiver->GetDisconnectEvent(), 0), WAIT_TIMEOUT);
}

// Covers an unknown event, a known event without a resource_id, and text that isn't XML. Each ends
// reading for good, so each needs a fresh receiver and connection.
TEST_F(Receiver, UnparsableTextSetsTheEventAndEndsReading) {
    Start(0);
    for (const char* szText : {"<request><event>no_such_event</event><resource_id>1</resource_id></request>",
                               "<request><event>resolution_change</event></request>", "not xml at all"}) {
        // On the first pass this drops the pair that Start made. On later passes it drops the
        // previous receiver, and closing m_peer again does nothing.
        m_pReceiver.reset();
        m_peer.Close();
        m_strPipe = vidratest::UniquePipeName("orv.dtoc");
        m_pReceiver = std::make_unique<VIDRA::CReceiveMessageFromDP>(m_strPipe, 0);
        // Local to the pass, so its descriptor is closed before the next pass replaces the
        // receiver.
        vidratest::FakePeerChannel peer;
        std::future<bool> connected = std::async(std::launch::async, [this] { return m_pReceiver->Connect(); });
        ASSERT_TRUE(peer.Connect(m_strPipe));
        ASSERT_TRUE(connected.get());
        m_pReceiver->PostRead();
        ASSERT_TRUE(peer.Send(szText));
        EXPECT_TRUE(vidratest::WaitFor(
            [&] { return ::WaitForSingleObject(m_pReceiver->GetDisconnectEvent(), 0) == WAIT_OBJECT_0; }))
            << szText;
        // The send must still succeed although the event is set. The silence after it shows that
        // the receiver has stopped reading, not that the connection is gone.
        ASSERT_TRUE(peer.Send(Request("TimingCheck", 0)));
        EXPECT_EQ(peer.Receive(std::chrono::milliseconds(300)), std::nullopt) << szText;
    }
}

// A region text too long for the reply is left out as a whole, while the request itself is still
// answered.
TEST_F(Receiver, OverlongRegionTextIsNotSent) {
    class CHugeRegion : public vidratest::CFakePlayStream {
    public:
        using CFakePlayStream::CFakePlayStream;
        // At 10300 characters the text alone exceeds the 10240 that the reply is checked against,
        // whichever region is asked for.
        std::string GetRegion(unsigned int) override { return std::string(10300, 'r'); }
    };
    CHugeRegion huge(&m_ownRecorder);
    Start(0);
    VIDRA::CPlayObjectTable::Of(0).InsertPlayBase(22, &huge);
    std::optional<std::string> reply = Ask(Request("get_region", 22, "<region_num>1</region_num><subport>-1</subport>"));
    // The player is a local object that TearDown doesn't know, so it has to leave the table here.
    // This comes before the ASSERT below, whose early return would otherwise leave a dangling
    // pointer in the table.
    VIDRA::CPlayObjectTable::Of(0).ErasePlayBaseObject(&huge);
    ASSERT_TRUE(reply.has_value());
    // The closing tag directly after subport shows that no part of the region text was sent, not
    // even a cut-off piece.
    EXPECT_NE(reply->find("<subport>-1</subport></reply>"), std::string::npos);
    EXPECT_LT(reply->size(), 10240u);
}

TEST_F(Receiver, DestroyedWhileReadingEndsCleanly) {
    Start(0);
    // A read is outstanding and a handler may be queued: the receiver goes at once.
    ASSERT_TRUE(m_peer.Send(Request("TimingCheck", 1)));
    // The reply is deliberately not awaited, so the request may be unread, in work or answered at
    // this point. The real check is that reset() returns without a hang or crash.
    m_pReceiver.reset();
    EXPECT_FALSE(m_pReceiver);
}
