// The envelope rules of both parsers and the quirks of single messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "dpclient/ReplyMessageParser.h"
#include "dpclient/ReplyMessages.h"
#include "dpclient/RequestMessageParser.h"
#include "dpclient/RequestMessages.h"
#include "support/LogCapture.h"

using namespace VIDRA;

namespace {

// The text goes in as it stands, with no escaping, so a test can hand nested markup or an entity
// such as &amp; straight to the parser.
std::string El(const std::string& name, const std::string& text) { return "<" + name + ">" + text + "</" + name + ">"; }

// The payload comes after the four envelope elements, so a payload that carries its own error_code
// puts a second one behind the envelope's. The result is passed as text because its exact spelling
// matters to the parser.
std::string Reply(const std::string& event, const std::string& payload, const std::string& result = "1") {
    return "<reply>" + El("event", event) + El("result_value", result) + El("error_module", "0") +
           El("error_code", "0") + payload + "</reply>";
}

// The fixed resource_id 5 completes a request envelope. Tests of an incomplete request have to
// write their text by hand instead.
std::string Request(const std::string& event, const std::string& payload) {
    return "<request>" + El("event", event) + El("resource_id", "5") + payload + "</request>";
}

// Parses with the parser of T's kind and checks the class.
template <class T>
std::unique_ptr<const T> ParseAs(const std::string& text) {
    // The choice depends on the base class and not on the name of T: a type derived from
    // CReplyBase goes to the reply parser, any other to the request parser.
    typedef typename std::conditional<std::is_base_of<CReplyBase, T>::value, CReplyMessageParser,
                                      CRequestMessageParser>::type Parser;
    // The parser hands over a raw pointer that this function must release or pass on. The two
    // parsers return different base types, hence auto.
    auto* p = Parser::Parse(text);
    // A null p stays null through the cast, so a refused text and an object of another class end
    // in the same failure, which prints the text.
    const T* t = dynamic_cast<const T*>(p);
    EXPECT_TRUE(t != nullptr) << text;
    // When the cast fails, p is the last handle on the parsed object, so it is freed here;
    // deleting null does nothing. The caller then gets an empty pointer and must assert on it
    // before use.
    if (t == nullptr) delete p;
    return std::unique_ptr<const T>(t);
}

// The smart pointer owns the result, so an object that should not have been made is freed even
// when the expectation fails.
bool ReplyIsNull(const std::string& text) {
    std::unique_ptr<CReplyBase> p(CReplyMessageParser::Parse(text));
    return p == nullptr;
}

}  // namespace

TEST(ReplyEnvelope, ValidStopReply) {
    const auto stop = ParseAs<CReplyStop>(Reply("stop", ""));
    ASSERT_TRUE(stop);
    EXPECT_TRUE(stop->GetResult());
    EXPECT_FALSE(stop->IsError());
    EXPECT_EQ(stop->GetErrorModule(), 0);
    EXPECT_EQ(stop->GetErrorCode(), 0);
    EXPECT_EQ(stop->GetType(), 5u);
    // Declaration, comments and blanks around the elements change nothing.
    const auto again = ParseAs<CReplyStop>("<?xml version=\"1.0\"?>\n<!-- r --><reply>\n <event>stop</event>\n"
                                                " <result_value>1</result_value>\n <error_module>102</error_module>\n"
                                                " <error_code>-5</error_code>\n</reply>\n");
    ASSERT_TRUE(again);
    // 102 and -5 show that both numbers come from the text, which the zeros of the first reply
    // could not tell from defaults. The code is signed.
    EXPECT_EQ(again->GetErrorModule(), 102);
    EXPECT_EQ(again->GetErrorCode(), -5);
}

// The result is compared as text, not converted: "01" and " 1" would both be 1 as numbers, yet
// they count as false. Such a value does not spoil the envelope, so the object still exists and
// only its result is false.
TEST(ReplyEnvelope, ResultIsExactlyTheTextOne) {
    for (const char* text : {"true", "01", " 1", "1 ", "", "2"}) {
        const auto stop = ParseAs<CReplyStop>(Reply("stop", "", text));
        ASSERT_TRUE(stop) << text;
        EXPECT_FALSE(stop->GetResult()) << text;
    }
}

TEST(ReplyEnvelope, InvalidTextsGiveNullAndOnlyAnIncompleteEnvelopeLogs) {
    // The flag says whether the info line with the full text is expected; without it the parser
    // must stay silent.
    struct Case {
        std::string text;
        bool logs;
    };
    const std::string ev = El("event", "stop");
    // The first case has every envelope element and fails on order alone, with error_code ahead of
    // error_module. The next two lack result_value and error_code, and the fourth hides the fields
    // one level down. The names are matched exactly, so a capital letter or a blank at either end
    // makes an event unknown.
    const Case cases[] = {
        // Incomplete envelopes: the info line with the whole text.
        {"<reply>" + ev + El("result_value", "1") + El("error_code", "0") + El("error_module", "0") + "</reply>", true},
        {"<reply>" + ev + El("error_module", "0") + El("error_code", "0") + "</reply>", true},
        {"<reply>" + ev + El("result_value", "1") + El("error_module", "0") + "</reply>", true},
        {"<reply>" + ev + "<x>" + El("result_value", "1") + El("error_module", "0") + El("error_code", "0") +
             "</x></reply>", true},
        // Unknown names, no root, no event: null without a line.
        {Reply("Stop", ""), false},
        {Reply(" stop", ""), false},
        {Reply("stop ", ""), false},
        {Reply("", ""), false},
        {"<Reply>" + ev + "</Reply>", false},
        {"<reply>" + El("result_value", "1") + "</reply>", false},
        {Request("stop", ""), false},
        {"not xml at all", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a line logged for one text from counting for the next.
        vidratest::LogCapture log;
        EXPECT_TRUE(ReplyIsNull(c.text)) << c.text;
        EXPECT_EQ(log.Contains("DP replay Client [" + c.text + "]"), c.logs) << c.text;
        // The check above looks for one particular line; the count also rules out a line with
        // other wording.
        if (!c.logs) {
            EXPECT_EQ(log.Lines().size(), 0u) << c.text;
        }
    }
}

// Event name and class are not one to one: two names lead to the same class, while
// set_video_enhance exists as a reply and as a request, in separate classes that share type 91.
TEST(ReplyEnvelope, SharedTypesAndTwoNamesOfOneClass) {
    EXPECT_TRUE(ParseAs<CReplyRenderPrivateData>(Reply("render_private_data", "")));
    EXPECT_TRUE(ParseAs<CReplyRenderPrivateData>(Reply("render_private_data_ex", "")));
    const auto reply = ParseAs<CReplySetVideoEnhance>(Reply("set_video_enhance", ""));
    const auto request = ParseAs<CRequestSetVideoEnhance>(Request("set_video_enhance", ""));
    ASSERT_TRUE(reply && request);
    EXPECT_EQ(reply->GetType(), 91u);
    EXPECT_EQ(request->GetType(), 91u);
    // The text is a reply, so it parses only if ParseAs picks the reply parser. The class must
    // therefore derive from CReplyBase in spite of its name.
    EXPECT_TRUE(ParseAs<CRequestSetDisplayYUV>(Reply("set_display_data", "")));
}

TEST(ReplyPayload, LookupOrderAndNesting) {
    // pipe_name before resource_id is behind the search once resource_id is found.
    auto apply = ParseAs<CReplyApplyResource>(Reply("apply_resource", El("pipe_name", "p") + El("resource_id", "3")));
    ASSERT_TRUE(apply);
    EXPECT_EQ(apply->GetResourceId(), 3u);
    EXPECT_EQ(apply->GetPipeName(), "");
    // Without resource_id the id keeps its default of all ones, and pipe_name is not picked up
    // although it is present.
    apply = ParseAs<CReplyApplyResource>(Reply("apply_resource", El("pipe_name", "p")));
    ASSERT_TRUE(apply);
    EXPECT_EQ(apply->GetResourceId(), 0xFFFFFFFFu);
    EXPECT_EQ(apply->GetPipeName(), "");
    // An unrelated element between the two is stepped over, because the search goes on through
    // later siblings. The entity comes back decoded, so &amp; in the text is a plain & in the
    // value.
    apply = ParseAs<CReplyApplyResource>(
        Reply("apply_resource", El("resource_id", "3") + "<junk/>" + El("pipe_name", "\\\\.\\pipe\\x&amp;y")));
    ASSERT_TRUE(apply);
    EXPECT_EQ(apply->GetPipeName(), "\\\\.\\pipe\\x&y");
    // Nested elements are not found; an element with children reads as 0.
    auto rate = ParseAs<CReplyGetFrameRate>(Reply("get_frame_rate", "<x>" + El("frame_rate", "25") + "</x>"));
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->GetFrameRate(), 0xFFFFFFFFu);
    rate = ParseAs<CReplyGetFrameRate>(Reply("get_frame_rate", "<frame_rate>25<b/></frame_rate>"));
    ASSERT_TRUE(rate);
    // A missing element and an unreadable one differ: the first leaves the default 0xFFFFFFFF, the
    // second overwrites it with 0, even though the text 25 stands in front of the child.
    EXPECT_EQ(rate->GetFrameRate(), 0u);
}

// Reply puts error_code 0 in the envelope, and the payload lookup continues behind it. Without a
// second error_code the 0 stays; with one, the later value wins, whether positive or negative.
TEST(ReplyPayload, SecondErrorCodeReplacesTheEnvelopes) {
    auto tz = ParseAs<CReplyGetSupplementaryTimeZone>(Reply("get_supplementary_timezone", El("ivalue", "8")));
    ASSERT_TRUE(tz);
    EXPECT_EQ(tz->GetIvalue(), 8);
    EXPECT_EQ(tz->GetErrorCode(), 0);
    tz = ParseAs<CReplyGetSupplementaryTimeZone>(
        Reply("get_supplementary_timezone", El("ivalue", "8") + El("error_code", "235012097")));
    ASSERT_TRUE(tz);
    EXPECT_EQ(tz->GetErrorCode(), 235012097);
    const auto set = ParseAs<CReplySetSupplementaryTimeZone>(
        Reply("set_supplementary_timezone", El("error_code", "-2")));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetErrorCode(), -2);
}

TEST(ReplyPayload, FishEyeParameterRecord) {
    auto fec = ParseAs<CReplyFECGetParam>(Reply(
        "fec_get_param", El("updatetype", "2") + El("placeandcorrect", "3") + El("ptzparam", "1.5") +
                             El("zoom", "0.5") + El("widescanoffset", "-1.25") + El("error_code", "6")));
    ASSERT_TRUE(fec);
    // This pointer is used only until fec is assigned again below, since that assignment destroys
    // the reply it was obtained from.
    const FishEyeFecParam* p = fec->GetFecParam();
    EXPECT_EQ(p->nUpDateType, 2u);
    EXPECT_EQ(p->nPlaceAndCorrect, 3u);
    EXPECT_EQ(p->fPTZPositionX, 0.0f);  // one number: the pair keeps its defaults
    EXPECT_EQ(p->fPTZPositionY, 0.0f);
    // Fractions such as 0.5 and -1.25 are exact in binary, so comparing floats for equality is
    // reliable here.
    EXPECT_EQ(p->fZoom, 0.5f);
    EXPECT_EQ(p->fWideScanOffset, -1.25f);
    EXPECT_EQ(fec->GetErrorCode(), 6);
    // The text has no element for this field or the next, so both must read as zero and not as
    // leftover memory.
    EXPECT_EQ(p->fRadiusLeft, 0.0f);
    EXPECT_EQ(p->nCut, 0u);
    // Three numbers are refused as a pair just like one number. Zoom 4 is still read, so a bad
    // ptzparam does not stop the fields after it.
    fec = ParseAs<CReplyFECGetParam>(Reply("fec_get_param", El("updatetype", "2") + El("placeandcorrect", "3") +
                                                                     El("ptzparam", "1,2,3") + El("zoom", "4")));
    ASSERT_TRUE(fec);
    EXPECT_EQ(fec->GetFecParam()->fPTZPositionX, 0.0f);
    EXPECT_EQ(fec->GetFecParam()->fZoom, 4.0f);
}

TEST(ReplyPayload, PairBufferAndPtzQuirks) {
    auto scan = ParseAs<CReplyFECScan>(Reply("fec_scan", El("windowspos", "1.5,2.5")));
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->GetWindowsposFirst(), 1.5f);
    EXPECT_EQ(scan->GetWindowsposSecond(), 2.5f);
    // The pair is taken whole or not at all: a single 1.5 leaves the first value at 0 too.
    scan = ParseAs<CReplyFECScan>(Reply("fec_scan", El("windowspos", "1.5")));
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->GetWindowsposFirst(), 0.0f);
    EXPECT_EQ(scan->GetWindowsposSecond(), 0.0f);

    // A remainder of exactly 4294967295 reads as 0 when audio and video are both 0, and is kept
    // when either is 1. The last row, 8589934592 with both at 0, passes unchanged, so the rule
    // concerns that one value and not large values in general, and the number is held in 64 bits.
    const struct {
        const char* remain;
        const char* audio;
        const char* video;
        unsigned long long expected;
    } buffers[] = {
        {"4294967295", "0", "0", 0},
        {"4294967295", "1", "0", 4294967295ULL},
        {"4294967295", "0", "1", 4294967295ULL},
        {"0", "0", "0", 0},
        {"8589934592", "0", "0", 8589934592ULL},
    };
    for (const auto& b : buffers) {
        const auto remain = ParseAs<CReplyBufferRemain>(
            Reply("buffer_remain", El("buffer_remain", b.remain) + El("uBufferAudio", b.audio) + El("uBufferVedio", b.video)));
        ASSERT_TRUE(remain);
        EXPECT_EQ(remain->GetBufferRemain(), b.expected) << b.remain << " " << b.audio;
    }
    // 4294967297 is 2^32 + 1, so cutting it to 32 bits leaves 1, and -1 turns into all ones.
    const auto low = ParseAs<CReplyBufferRemain>(
        Reply("buffer_remain", El("buffer_remain", "1") + El("uBufferAudio", "4294967297") + El("uBufferVedio", "-1")));
    ASSERT_TRUE(low);
    EXPECT_EQ(low->GetUBufferAudio(), 1u);  // the low 32 bits
    EXPECT_EQ(low->GetUBufferVedio(), 0xFFFFFFFFu);

    // This value is signed, so -5 stays negative and does not wrap as the video size above does.
    const auto value = ParseAs<CReplyBufferValue>(Reply("buffer_value", El("buffer_value", "-5")));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->GetBufferValue(), -5LL);

    // The time 1700000000123 needs more than 32 bits and must arrive whole, while the size is
    // unsigned and 32 bits wide, so -1 reads as 0xFFFFFFFF.
    const auto snap = ParseAs<CReplySnapshot>(
        Reply("snapshot", El("picture_name", "a.jpg") + El("picture_path", "C:\\pic") +
                              El("picture_occur_time", "1700000000123") + El("picture_size", "-1")));
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->GetPictureName(), "a.jpg");
    EXPECT_EQ(snap->GetPicturePath(), "C:\\pic");
    EXPECT_EQ(snap->GetPictureOccurTime(), 1700000000123LL);
    EXPECT_EQ(snap->GetPictureSize(), 0xFFFFFFFFu);

    const auto ptz = ParseAs<CReplyGetPTZInfo>(
        Reply("get_ptz_info", El("ptz_p", "1") + El("ptz_t", "2") + El("ptz_z", "3")));
    ASSERT_TRUE(ptz);
    // The getter answers through its reference arguments. Starting from 0 with three different
    // expected values shows both a missed write and a swapped order.
    unsigned int p = 0, t = 0, z = 0;
    ptz->GetPTZInfo(p, t, z);
    EXPECT_EQ(p, 1u);
    EXPECT_EQ(t, 2u);
    EXPECT_EQ(z, 3u);
}

// The parser logs a start line before it judges the text, then a second line that depends on the
// failure. A known event without resource_id gives the "DP request Client" line; an unknown event
// in a full envelope gives the "failed" line.
TEST(RequestEnvelope, LinesAndNullResults) {
    {
        vidratest::LogCapture log;
        const std::string text = "<request>" + El("event", "exit") + "</request>";
        std::unique_ptr<CRequestBase> p(CRequestMessageParser::Parse(text));
        EXPECT_EQ(p, nullptr);
        EXPECT_TRUE(log.Contains("message=" + text + ", recvive from decodeprogress mes start."));
        EXPECT_TRUE(log.Contains("DP request Client. message=" + text));
    }
    {
        vidratest::LogCapture log;
        // The envelope is complete here, so the capital E alone makes the event unknown.
        const std::string text = Request("Exit", "");
        std::unique_ptr<CRequestBase> p(CRequestMessageParser::Parse(text));
        EXPECT_EQ(p, nullptr);
        EXPECT_TRUE(log.Contains("message=" + text + ", recvive from decodeprogress mes failed.request == NULL"));
    }
    // A wrong root, a missing event and an empty text end without a second line, so a count of one
    // is the whole expectation.
    for (const std::string& text : {std::string("<reply>") + El("event", "exit") + "</reply>",
                                   std::string("<request>") + El("resource_id", "1") + "</request>", std::string()}) {
        vidratest::LogCapture log;
        std::unique_ptr<CRequestBase> p(CRequestMessageParser::Parse(text));
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(log.Lines().size(), 1u) << log.All();  // only the start line
    }
    const auto exit = ParseAs<CRequestExit>(Request("exit", ""));
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->GetResourceId(), 5u);
    EXPECT_FALSE(exit->IsError());
}

TEST(RequestPayload, Quirks) {
    // The text has no errModule, so the 102 checked below comes from the class itself.
    const auto link = ParseAs<CRequestLinkDecodeInfo>(Request("link_decode", El("decodeinfo", "h264")));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->GetDecodeinfo(), "h264");
    EXPECT_EQ(link->GetErrModule(), 102u);

    // Here errModule is taken from the text, 114, but the errCode of 7 is not: its getter still
    // answers all ones.
    const auto first = ParseAs<CRequestFirstFrameInfo>(
        Request("firstFrame_decode", El("decodeinfo", "d") + El("errModule", "114") + El("errCode", "7")));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetErrModule(), 114u);
    EXPECT_EQ(first->GetErrCode(), 0xFFFFFFFFu);

    auto region = ParseAs<CRequestGetRegion>(Request("get_region", El("region_num", "3") + El("subport", "-1")));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->GetRegionNum(), 3u);
    EXPECT_EQ(region->GetSubport(), -1);
    // The lookup begins with region_num. When that is missing the number is 0 and the 4 given for
    // subport is not read, so subport keeps -1.
    region = ParseAs<CRequestGetRegion>(Request("get_region", El("subport", "4")));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->GetRegionNum(), 0u);
    EXPECT_EQ(region->GetSubport(), -1);  // never looked up after the missing region_num

    // The event name must be spelled this way to match. Unlike firstFrame_decode, this message
    // does take errCode from the text, and the path comes back with its entity decoded.
    const auto snap = ParseAs<CRequestSnapNotify>(
        Request("sanp_notify", El("picFullPath", "C:\\a&lt;b.jpg") + El("errModule", "102") + El("errCode", "0")));
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->GetPicFullPath(), "C:\\a<b.jpg");
    EXPECT_EQ(snap->GetErrModule(), 102u);
    EXPECT_EQ(snap->GetErrCode(), 0u);
}
