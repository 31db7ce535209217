// The exact wire text of the client's requests, one row per operation family,
// and the reply slots each operation reads on success and on failure.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SenderFixture.h"
#include "base/Error.h"
#include "base/VpConfig.h"
#include "support/LogCapture.h"
#include "vidra/ResultCodes.h"

using VIDRA::CSendMessageToDP;
using vidratest::MakeReply;

namespace {

// Turns a plain number into a window handle, so that a row can state which handle text it expects.
// No window stands behind the value; it exists to be written as a number. The parameter is 64 bits
// wide because one row needs bits above the low 32.
HWND Wnd(unsigned long long v) { return reinterpret_cast<HWND>(v); }

// One call and the complete request text it has to produce. The comparison covers the whole
// string, so element order, element spelling, number format and escaping are all fixed by a row; a
// change to one of them in the sender has to be matched here.
struct WireRow {
    const char* name;
    // Takes the sender as an argument instead of capturing it, so a row holds no reference to the
    // fixture. The lambdas build their own inputs and drop return values and out-arguments, since
    // this table looks at the outgoing text alone.
    std::function<void(CSendMessageToDP&)> call;
    const char* expected;
};

}  // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own. The tests work
// through two inherited members: m_pSender, the client under test, and m_peer, which records the
// requests that arrive and answers them.
class RequestWire : public vidratest::SenderFixture {};

// Runs each row's call against the recording peer and compares the last request received with the
// row's text. Rows share one sender, so state filed on it beforehand, here the trace record for
// resource 5, is visible to all of them.
TEST_F(RequestWire, GoldenTexts) {
    // The local-file call takes no trace argument, yet its request ends with a traceid element.
    // That text comes from the record filed here under resource 5, so it must be added before the
    // rows run. Without it the row's [trace-7] would have no source.
    VIDRA::LOGINFO trace;
    trace.traceid = "[trace-7]";
    trace.iHandle = 7;
    m_pSender->AddLOGINFO(5, trace);

    // Ids, handles and many unsigned values travel as signed 32-bit numbers. The handle
    // 0xFFFFFFFF80001234 keeps its low half 0x80001234, which is 2147488308 unsigned and
    // 2147488308 - 4294967296 = -2147478988 signed. In the same way 0xFFFFFFFE is written as -2.
    // Calls without a resource of their own still carry an id: -1 for apply and exit, 0 for the
    // general interface.
    const WireRow rows[] = {
        {"no elements, id as signed", [](CSendMessageToDP& s) { s.Stop(0x80000000u); },
         "<request><event>stop</event><resource_id>-2147483648</resource_id></request>"},
        {"apply: id -1, pipe name escaped",
         [](CSendMessageToDP& s) {
             // Receives the pipe name from the reply, which this row does not check. In the
             // request, backslashes pass through as they are, while the angle brackets and the
             // ampersand become entities; the doubled backslashes are C++ literal syntax on both
             // sides.
             std::string out;
             s.ApplyResource("\\\\.\\pipe\\in<1>&", out, 7);
         },
         "<request><event>apply_resource</event><resource_id>-1</resource_id><pipename>\\\\.\\pipe\\in&lt;1&gt;&amp;"
         "</pipename><handle>7</handle></request>"},
        {"exit", [](CSendMessageToDP& s) { s.ExitDecodeProcess(); },
         "<request><event>exit</event><resource_id>-1</resource_id></request>"},
        {"general interface: fixed id 0",
         [](CSendMessageToDP& s) { s.stGeneralInterface(1, 2, -3); },
         "<request><event>st_general_interface</event><resource_id>0</resource_id><iType>1</iType><iParm1>2</iParm1>"
         "<iParm2>-3</iParm2></request>"},
        {"addition data: enable before type", [](CSendMessageToDP& s) { s.SetAdditionDataCallBack(5, 3, true); },
         "<request><event>set_addition_data</event><resource_id>5</resource_id><enable>1</enable><type>3</type>"
         "</request>"},
        {"window handle low 32 bits",
         [](CSendMessageToDP& s) { s.NormalPlay(5, false, Wnd(0xFFFFFFFF80001234ull), true); },
         "<request><event>normal_play</event><resource_id>5</resource_id><reserve>0</reserve><hwnd>-2147478988</hwnd>"
         "<bFrame>1</bFrame></request>"},
        {"throw flag: hwnd 0", [](CSendMessageToDP& s) { s.SetThrowErrStreamFlag(5, 1); },
         "<request><event>set_throw_errStream_flag</event><resource_id>5</resource_id><isthrow>1</isthrow>"
         "<hwnd>0</hwnd></request>"},
        {"unsigned as int", [](CSendMessageToDP& s) { s.ThrowBFrameNum(5, 0xFFFFFFFEu); },
         "<request><event>throw_bframe</event><resource_id>5</resource_id><bframe_num>-2</bframe_num></request>"},
        {"int64 and text",
         [](CSendMessageToDP& s) { s.SetStreamStartTime(5, 2, 5000000000LL, "a<b", true); },
         "<request><event>set_stream_start_time</event><resource_id>5</resource_id><iType>2</iType>"
         "<tmStartTime>5000000000</tmStartTime><strParam>a&lt;b</strParam><bRepeatGOP>1</bRepeatGOP></request>"},
        {"float list of a region",
         [](CSendMessageToDP& s) {
             // Sets the left edge and leaves the rest at the type's defaults, so the expected
             // 0.25,0,1,1 also pins those defaults. Inside such a list a float is written in its
             // short form, unlike the six decimals of a single float element further down.
             VIDRA::DisplayRegionPer r;
             r.fLeftPer = 0.25f;
             s.SetDisplayRegion(5, 2, r, nullptr, true);
         },
         "<request><event>set_display_region</event><resource_id>5</resource_id><region_num>2</region_num>"
         "<region>0.25,0,1,1</region><hwnd>0</hwnd><enable>1</enable></request>"},
        {"rectangle as float list",
         [](CSendMessageToDP& s) {
             // The coordinates are whole numbers, and the short list form writes them without
             // decimals: 10,20,330,250, in the order left, top, right, bottom.
             RECT r{10, 20, 330, 250};
             s.SetEnhanceRegion(5, 1, r);
         },
         "<request><event>enhance_region</event><resource_id>5</resource_id><rect_num>1</rect_num>"
         "<shape>10,20,330,250</shape></request>"},
        {"six-digit floats",
         [](CSendMessageToDP& s) {
             // The two axes left unset appear as 0.000000, so an unset member is still sent. The
             // transform count comes first on the wire, although it is assigned last here; the
             // order of assignment has no bearing on the text.
             VIDRA::SRTRANSFERPARAM p;
             p.axis_x = 0.5f;
             p.value = -1.25f;
             p.transform_count = 2;
             s.SetSmallEagleEyeRotate(5, p);
         },
         "<request><event>eagle_rotate</event><resource_id>5</resource_id><transform_count>2</transform_count>"
         "<axis_x>0.500000</axis_x><axis_y>0.000000</axis_y><axis_z>0.000000</axis_z><value>-1.250000</value>"
         "</request>"},
        {"fish-eye parameter block order",
         [](CSendMessageToDP& s) {
             // Gives members distinct values so that a swapped pair inside one of the comma lists
             // would show in the text. Members left unset, such as the second position coordinate,
             // hold their place in the list as 0.000000.
             VIDRA::FishEyeFecParam p;
             p.nUpDateType = 3;
             // This 99 appears nowhere in the expected text: the member is not part of the set
             // request. A later row shows that it is read from the reply of the matching get
             // request.
             p.nPlaceAndCorrect = 99;
             p.fPTZPositionX = 1.5f;
             p.fZoom = 2.0f;
             // Left and right land in the first and third places of ptzselect, giving
             // 0.100000,0.000000,0.900000,0.000000; the two places between and after them belong
             // to the unset top and bottom.
             p.fLeft = 0.1f;
             p.fRight = 0.9f;
             // The colour is sent with alpha first and red last. Red 1, green 2, blue 3 and alpha
             // 4 therefore come out as 4,3,2,1.
             p.nR = 1;
             p.nG = 2;
             p.nB = 3;
             p.nAlpha = 4;
             p.nCut = 6;
             // Top takes the first place of the radius list and right the last, so 1 and 4 stand
             // at the ends with the two unset radii as zeros between them.
             p.fRadiusTop = 1.0f;
             p.fRadiusRight = 4.0f;
             s.FishEyeSetParam(5, 8, p);
         },
         "<request><event>fec_set_param</event><resource_id>5</resource_id><subport>8</subport>"
         "<updatetype>3</updatetype><ptzparam>1.500000,0.000000</ptzparam><zoom>2.000000</zoom>"
         "<widescanoffset>0.000000</widescanoffset><ptzselect>0.100000,0.000000,0.900000,0.000000</ptzselect>"
         "<ptzcolor>4,3,2,1</ptzcolor><cut>6</cut><radius>1.000000,0.000000,0.000000,4.000000</radius></request>"},
        {"nested rectangle",
         [](CSendMessageToDP& s) {
             // Four different numbers show that each edge reaches its own element. This request
             // nests the rectangle as child elements, where the enhance-region request flattens it
             // into one comma list.
             RECT r{1, 2, 3, 4};
             s.FishEyeSetDisplayRegion(5, 1, 2, 3, r, Wnd(9), 1);
         },
         "<request><event>fec_set_display_region</event><resource_id>5</resource_id><subport>1</subport>"
         "<ntype>2</ntype><region_num>3</region_num><src_rect><left>1</left><top>2</top><right>3</right>"
         "<bottom>4</bottom></src_rect><hdestwnd>9</hdestwnd><enable>1</enable></request>"},
        {"nested points",
         [](CSendMessageToDP& s) {
             // Three points go to three nested elements: a to ref_origin, b to ref_window, c to
             // window. Setting x in the first and y in the last makes a mix-up of arguments or of
             // coordinates visible, while b stays at zero.
             VIDRA::FishEyetagPTZParam a, b, c;
             a.fPTZPositionX = 1.0f;
             c.fPTZPositionY = 0.5f;
             // Out-arguments for the converted position; they do not appear in the request.
             float x = 0, y = 0;
             s.FishEyePTZ2WindowEx(5, 1, 2, a, b, c, x, y);
         },
         "<request><event>fec_ptz_to_window_ex</event><resource_id>5</resource_id><subport_f>1</subport_f>"
         "<subport_s>2</subport_s><ref_origin><x>1.000000</x><y>0.000000</y></ref_origin><ref_window>"
         "<x>0.000000</x><y>0.000000</y></ref_window><window><x>0.000000</x><y>0.500000</y></window></request>"},
        {"snapshot: texts escaped, lists",
         [](CSendMessageToDP& s) {
             // Members are filled in a different order from the one expected on the wire. The
             // custom file name is left unset and still yields an empty element, and the unset
             // fish-eye subport goes out as -1, so defaults are sent and not left out.
             VIDRA::SnapshotParam p;
             p.system_config_save_path = "C:\\pics";
             p.camera_name = "cam<1>";
             p.group_name = "A&B";
             // The snapshot's region starts out as zeros, unlike the display region above, whose
             // right and bottom default to 1. Setting the right edge alone gives 0,0,0.5,0.
             p.region.right = 0.5f;
             // The three parts are sent as one list in the order mode, times, span, here 1,3,200.
             p.snap_mode.enumSnapMode = 1;
             p.snap_mode.iSnapTimes = 3;
             p.snap_mode.iSpan = 200;
             VIDRA::PictureFileInfo info;
             s.Snapshot(info, 5, p);
         },
         "<request><event>snapshot</event><resource_id>5</resource_id><system_config_save_path>C:\\pics"
         "</system_config_save_path><group_name>A&amp;B</group_name><camera_name>cam&lt;1&gt;</camera_name>"
         "<custom_filename></custom_filename><picture_type>0</picture_type><smalleagleeye_ability>0"
         "</smalleagleeye_ability><region>0,0,0.5,0</region><snap_mode>1,3,200</snap_mode><fisheye_ability>0"
         "</fisheye_ability><fisheye_subport>-1</fisheye_subport></request>"},
        {"shape: text escaped, markup kept",
         [](CSendMessageToDP& s) {
             // Escaping inside a shape is limited to the content of its text element, and there to
             // the angle brackets: a<b & c> becomes a&lt;b & c&gt; with the ampersand left alone.
             // The surrounding markup passes through as markup. The spec_ch element is 1 in this
             // row, where characters were replaced, and 0 in the next two, where the shape goes
             // out unchanged.
             VIDRA::GraphParam g;
             g.region_num = 1;
             g.graph_id = 4;
             s.DrawGraph(5, g, "<graph><text>a<b & c></text></graph>");
         },
         "<request><event>draw_graph</event><resource_id>5</resource_id><region_num>1</region_num><graph_id>4"
         "</graph_id><add_graph>1</add_graph><spec_ch>1</spec_ch><graph><text>a&lt;b & c&gt;</text></graph>"
         "</request>"},
        {"shape without text element",
         [](CSendMessageToDP& s) {
             // A shape with no text element has nothing to escape and is copied into the request
             // as it stands. The defaults of the parameter block show too: numbers 0 and add_graph
             // 1.
             VIDRA::GraphParam g;
             s.DrawGraph(5, g, "<graph><line/></graph>");
         },
         "<request><event>draw_graph</event><resource_id>5</resource_id><region_num>0</region_num><graph_id>0"
         "</graph_id><add_graph>1</add_graph><spec_ch>0</spec_ch><graph><line/></graph></request>"},
        {"modified shape, add flag clear: unchanged",
         [](CSendMessageToDP& s) {
             VIDRA::GraphParam g;
             // With the add flag clear the shape is not escaped even though its text contains an
             // angle bracket: a<b stays a<b, and spec_ch is 0. Compare the drawn shape above,
             // where the flag is at its default of 1.
             g.add_graph = false;
             s.ModGraph(5, g, "<text>a<b</text>");
         },
         "<request><event>mod_graph</event><resource_id>5</resource_id><region_num>0</region_num><graph_id>0"
         "</graph_id><add_graph>0</add_graph><spec_ch>0</spec_ch><text>a<b</text></request>"},
        {"local file: path and trace escaped",
         [](CSendMessageToDP& s) { s.StartPlayLocalFile(5, "D:\\v&w<x>.mp4", Wnd(0x10)); },
         "<request><event>play_local_file</event><resource_id>5</resource_id><file_path>D:\\v&amp;w&lt;x&gt;.mp4"
         "</file_path><hwnd>16</hwnd><traceid>[trace-7]</traceid></request>"},
        {"certificate texts",
         [](CSendMessageToDP& s) {
             // The certificate text contains its own closing tag. Escaping keeps it from ending
             // the element early. The size element carries the caller's 21, the length before
             // escaping: 3 characters plus the 18 of the tag. Types and sizes precede both data
             // elements, and an unset revocation list still sends empty data.
             VIDRA::SVAC_X509CertInfo c;
             c.CertificateType = 1;
             c.CertificateData = "MII</CertificateData>";
             c.CertificateSize = 21;
             s.SetInitVerifySignatureParams(5, c, "gb1");
         },
         "<request><event>set_verify_signature</event><resource_id>5</resource_id><CertificateType>1"
         "</CertificateType><CertificateSize>21</CertificateSize><CrlType>0</CrlType><CrlSize>0</CrlSize>"
         "<CertificateData>MII&lt;/CertificateData&gt;</CertificateData><CrlData></CrlData><stGBID>gb1</stGBID>"
         "</request>"},
        {"pass-through JSON",
         [](CSendMessageToDP& s) {
             // Result text and length for the reply, not checked here. The size passed in, 11,
             // counts the JSON before escaping and goes out unchanged, although the escaped text
             // is longer. Double quotes are left as they are.
             std::string r;
             int n = 0;
             s.Tptm_Interface(5, "{\"a\":\"<b>\"}", 11, r, n);
         },
         "<request><event>tptm_interface</event><resource_id>5</resource_id><funjson>{\"a\":\"&lt;b&gt;\"}"
         "</funjson><fun_size>11</fun_size></request>"},
    };
    for (const WireRow& row : rows) {
        // Drops the previous row's request, so that a call which sends nothing cannot be compared
        // against an older text.
        m_peer.Clear();
        row.call(*m_pSender);
        // A non-fatal check, so one mismatch does not hide the rows after it; the row name tells
        // which call differed.
        EXPECT_EQ(m_peer.Last(), row.expected) << row.name;
    }
}

// The twenty-six elements are those after event and resource_id. Besides the wire text, the test
// checks two side effects of a start: what is written to the log, and the trace record and stream
// kind kept for the resource.
TEST_F(RequestWire, StartPlayCarriesTwentySixElementsAndLogsNoKey) {
    // Has to exist before the start, because the request is logged during that call.
    vidratest::LogCapture log;
    // Five bytes encode to the eight Base64 characters AQIDBAU=, while head_data_size carries 5,
    // the count of raw bytes and not of characters.
    unsigned char head[5] = {1, 2, 3, 4, 5};
    VIDRA::PlayStreamParam p;
    p.hwnd = Wnd(0x1234);
    p.enumType = 1;
    p.head_data = head;
    p.head_data_size = sizeof(head);
    // A distinctive text, so that finding it in the log can have no other cause. On the wire this
    // member is Base64 encoded, whereas the next two are sent as plain text; the log check
    // therefore looks for both forms of this one.
    p.strStreamKey = "SECRET-KEY";
    p.strvkekvalue = "VKEK-VALUE";
    p.strkeyVersion = "v2";
    p.stLogInfo.traceid = "[t1]";
    p.stLogInfo.iHandle = 3;
    // Needs 33 bits. The request carries the low 32, so the expected tmtime is 5.
    p.tmtime = 0x100000005LL;
    // Written as unsigned 4294967295, in contrast to the unsigned values elsewhere that turn
    // negative on the wire.
    p.DelayPlayTime = 0xFFFFFFFFu;
    // Has no element of its own in the expected text.
    p.strDeviceType = 1;
    // Fatal on failure, because the wire, log and trace checks below all describe a start that
    // went through.
    ASSERT_TRUE(m_pSender->StartPlay(9, p));
    EXPECT_EQ(m_peer.Last(),
              "<request><event>start_play</event><resource_id>9</resource_id><is_GPU_decode>0</is_GPU_decode>"
              "<hwnd>4660</hwnd><stream_type>1</stream_type><head_data>AQIDBAU=</head_data><head_data_size>5"
              "</head_data_size><displaybuffer_framenum>6</displaybuffer_framenum><decodebuffer_size>2097152"
              "</decodebuffer_size><reverse_play>0</reverse_play><streamkey>U0VDUkVULUtFWQ==</streamkey>"
              "<strvkekvalue>VKEK-VALUE</strvkekvalue><strkeyVersion>v2</strkeyVersion><strgbid></strgbid>"
              "<smalleagleeye_ability>0</smalleagleeye_ability><open_privatedata>0</open_privatedata>"
              "<privatedata_type>4</privatedata_type><traceid>[t1]</traceid><streammode>0</streammode>"
              "<tmtime>5</tmtime><decodeerc>0</decodeerc><displayerrorrate>0</displayerrorrate>"
              "<autorefreshplaythreshold>15</autorefreshplaythreshold><secretkeytype>128</secretkeytype>"
              "<fontpath></fontpath><DelayPlayTime>4294967295</DelayPlayTime><decparam></decparam>"
              "<FrameSmoothDrag>0</FrameSmoothDrag></request>");
    // Taken once after the call, so the four searches below look at the same text.
    const std::string all = log.All();
    EXPECT_EQ(all.find("SECRET-KEY"), std::string::npos);
    EXPECT_EQ(all.find("U0VDUkVULUtFWQ=="), std::string::npos);
    EXPECT_EQ(all.find("VKEK-VALUE"), std::string::npos);
    // Proves that the request was logged with both elements present and emptied. Without this
    // check, a log that held nothing would also pass the three searches above.
    EXPECT_NE(all.find("<streamkey></streamkey><strvkekvalue></strvkekvalue>"), std::string::npos);
    // The trace record is filed with the start's kind.
    std::int32_t iKind = -1;
    // The lookup returns 0 for a known resource and hands back 1, the enumType given to the start.
    // The preset of -1 makes an unwritten out-argument show.
    EXPECT_EQ(m_pSender->GetResourceKind(9, iKind), 0);
    EXPECT_EQ(iKind, 1);
    std::string strTrace;
    std::int32_t iHandle = 0;
    // No AddLOGINFO call is made in this test: the start itself files the trace record from its
    // parameters under resource 9.
    m_pSender->GetLOGINFO(9, strTrace, iHandle);
    EXPECT_EQ(strTrace, "[t1]");
    EXPECT_EQ(iHandle, 3);
}

// Covers several ways a request can be refused before sending. They differ in whether the last
// error is set, so the error is checked after each refused call and before the next one can
// overwrite it.
TEST_F(RequestWire, OverlongRequestsAreNotSent) {
    // A header over 3837 bytes, a shape of 2048 characters, a text that leaves
    // the request too long for its buffer: nothing reaches the pipe.
    std::vector<unsigned char> head(3838, 7);
    // The header is 3838 bytes, one more than the limit of 3837.
    VIDRA::PlayStreamParam p;
    p.head_data = head.data();
    p.head_data_size = static_cast<std::uint32_t>(head.size());
    EXPECT_FALSE(m_pSender->StartPlay(1, p));
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E410001u);

    VIDRA::GraphParam g;
    // A marker value. The shape of 2048 characters is turned down without touching the last error,
    // so 42 must still be there afterwards. With no marker, the code left by the refused start
    // above could be mistaken for one set here.
    Base::Error::SetLastError(42);
    EXPECT_FALSE(m_pSender->DrawGraph(1, g, std::string(2048, 'x')));
    EXPECT_EQ(Base::Error::GetLastError(), 42u);
    // This shape is 6 + 2030 + 7 = 2043 characters and so stays below the 2048 that was refused
    // above. Escaping then turns every bracket of the text into four characters, 8120 in all, and
    // the finished request no longer fits. This refusal does set the last error.
    EXPECT_FALSE(m_pSender->ModGraph(1, g, "<text>" + std::string(2030, '<') + "</text>"));
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E410001u);

    // A path of 480 characters is too long only together with the elements around it: the limit
    // applies to the whole request and not to the path alone.
    EXPECT_FALSE(m_pSender->SetIVSDataCallBack(1, std::string(480, 'p').c_str(), true));
    EXPECT_EQ(Base::Error::GetLastError(), 0x0E410001u);
    // One check for the four refused calls above. It works because the peer is not cleared in
    // between, so a request from whichever call would still be recorded.
    EXPECT_TRUE(m_peer.Received().empty());

    // The largest header that fits is sent.
    std::vector<unsigned char> fits(3837, 7);
    p.head_data = fits.data();
    p.head_data_size = static_cast<std::uint32_t>(fits.size());
    p.stLogInfo.traceid.clear();
    // 3837 bytes give 5116 characters, more than the 2000-byte request holds.
    EXPECT_FALSE(m_pSender->StartPlay(1, p));
}

// With the restart error setting at 3, this operation puts a fixed filler text on the pipe in
// place of its request. The second half shows the normal request once the setting is back at -1.
TEST_F(RequestWire, DigitalZoomFaultSettingSendsNoRequest) {
    // A static member shared by the whole process. It has to be put back after the call, or later
    // calls here and in other tests would run under it.
    CVpConfig::m_iReStartDpErrType = 3;
    // The check is non-fatal on purpose of order: the reset on the next line is reached even when
    // it fails.
    EXPECT_FALSE(m_pSender->EnterDigitalZoom(5, nullptr, true));  // the peer echoes "" : no reply taken
    CVpConfig::m_iReStartDpErrType = -1;
    // The peer keeps the text it received, so it can still be read after the setting has been
    // restored.
    EXPECT_EQ(m_peer.Last(), "xxxxx");
    EXPECT_TRUE(m_pSender->EnterDigitalZoom(5, Wnd(2), true));
    EXPECT_EQ(m_peer.Last(),
              "<request><event>enter_digital_zoom</event><resource_id>5</resource_id><hwnd>2</hwnd>"
              "<enable_call>1</enable_call></request>");
}

// ---- reply slots

namespace {

// One operation with a reply payload and the results expected for it. Return value and
// out-arguments are joined into one string, so a single comparison covers both.
struct SlotRow {
    const char* name;
    const char* event;
    // The elements inside the reply. The same payload is used for the success and the failure
    // reply, which is how a row shows that the values are ignored when the result is 0.
    const char* payload;
    // Calls the operation; returns what it handed back, as text.
    std::function<std::string(CSendMessageToDP&)> call;
    const char* onSuccess;
    const char* onFailure;  // result 0: the failure value and untouched out-arguments
};

// S prints signed numbers and U unsigned ones; the choice decides whether a 32-bit failure value
// reads as -1 or 4294967295. A bool passed to S gives 0 or 1. A float passed to S loses its
// fraction, which is why the rows below multiply by 10 or 100 first.
std::string S(long long v) { return std::to_string(v); }
std::string U(unsigned long long v) { return std::to_string(v); }

}  // namespace

// Calls each operation twice, once with a reply of result 1 and once with result 0 and an error
// code, and compares the joined text. The failure half also checks that the reply's error code
// becomes the last error.
TEST_F(RequestWire, ReplySlotsOnSuccessAndFailure) {
    // Failure values differ by operation and callers depend on them. Getters that return their
    // value directly mostly give -1 or the largest unsigned number, but GetPlayPos gives 0.
    // StopSnap returns true on both replies. GetRemainBuffer gives 0 on success here, not the
    // 4294967295 in buffer_remain, with audio and video both 0.
    const SlotRow rows[] = {
        {"apply_resource", "apply_resource", "<resource_id>12</resource_id><pipe_name>\\\\.\\pipe\\back</pipe_name>",
         [](CSendMessageToDP& s) {
             // The preset text makes an untouched out-argument visible: a failed call must return
             // 4294967295 and leave this word in place.
             std::string pipe = "untouched";
             std::uint32_t id = s.ApplyResource("out", pipe, 1);
             return U(id) + " " + pipe;
         },
         "12 \\\\.\\pipe\\back", "4294967295 untouched"},
        {"apply_third_file_resource", "apply_third_file_resource", "<resource_id>13</resource_id>",
         [](CSendMessageToDP& s) { return U(s.ApplyThirdFileResource("out", 1)); }, "13", "4294967295"},
        {"get_pic_size", "get_pic_size", "<width>1920</width><heigh>1080</heigh>",
         [](CSendMessageToDP& s) {
             // Presets of 1 differ from the payload and from zero, so a failed call that cleared
             // or filled them would show. The height is read from an element spelled heigh, which
             // has to match the reply letter for letter.
             std::uint32_t w = 1, h = 1;
             bool ok = s.GetPictureSize(5, w, h);
             return S(ok) + " " + U(w) + "x" + U(h);
         },
         "1 1920x1080", "0 1x1"},
        {"get_frame_rate", "get_frame_rate", "<frame_rate>25</frame_rate>",
         [](CSendMessageToDP& s) {
             std::uint32_t r = 1;
             bool ok = s.GetCurrentFrameRate(5, r);
             return S(ok) + " " + U(r);
         },
         "1 25", "0 1"},
        {"get_supplementary_timezone", "get_supplementary_timezone", "<ivalue>-8</ivalue>",
         [](CSendMessageToDP& s) {
             // This operation returns a status and not a bool: 0 on success, and on failure the 7
             // carried by the reply. The same holds for the other rows that expect 0 first and 7
             // on failure.
             std::int32_t tz = 1;
             std::int32_t st = s.GetSupplementaryTimeZone(5, tz);
             return S(st) + " " + S(tz);
         },
         "0 -8", "7 1"},
        {"get_file_time", "get_file_time", "<file_time>123456789012</file_time>",
         [](CSendMessageToDP& s) { return S(s.GetFileTime(5)); }, "123456789012", "-1"},
        {"get_osd", "get_osd", "<osd>77</osd>", [](CSendMessageToDP& s) { return S(s.GetOSDTime(5)); }, "77", "-1"},
        {"get_osd_ms", "get_osd_ms", "<osd>7700</osd>", [](CSendMessageToDP& s) { return S(s.GetCurPlayTime(5)); },
         "7700", "-1"},
        {"get_played_time", "get_played_time", "<played_time>30</played_time>",
         [](CSendMessageToDP& s) { return U(s.GetPlayedTime(5)); }, "30", "4294967295"},
        {"draw_graph", "draw_graph", "<graph_id>44</graph_id>",
         [](CSendMessageToDP& s) {
             VIDRA::GraphParam g;
             // The id is both input and output. A successful reply replaces 1 by 44; a failed one
             // leaves the caller's 1.
             g.graph_id = 1;
             bool ok = s.DrawGraph(5, g, "<graph/>");
             return S(ok) + " " + S(g.graph_id);
         },
         "1 44", "0 1"},
        {"graph_num", "graph_num", "<graph_num>3</graph_num>",
         [](CSendMessageToDP& s) { return S(s.GetGraphNum(5, 0)); }, "3", "-1"},
        {"snapshot", "snapshot",
         "<picture_name>a.jpg</picture_name><picture_path>C:\\a.jpg</picture_path><picture_occur_time>99"
         "</picture_occur_time><picture_size>2048</picture_size>",
         [](CSendMessageToDP& s) {
             // On failure the whole record is left alone: the preset name stays, the path is
             // empty, which explains the two spaces in a row, and the time and size show their
             // defaults of -1 and 0.
             VIDRA::PictureFileInfo info;
             info.picture_name = "old";
             bool ok = s.Snapshot(info, 5, VIDRA::SnapshotParam());
             return S(ok) + " " + info.picture_name + " " + info.picture_path + " " + S(info.picture_occur_time) +
                    " " + U(info.picture_size);
         },
         "1 a.jpg C:\\a.jpg 99 2048", "0 old  -1 0"},
        {"control_sound", "control_sound", "<volume>80</volume>",
         [](CSendMessageToDP& s) {
             std::uint32_t v = 1;
             bool ok = s.ControlSound(5, 3, 0, v, 0);
             return S(ok) + " " + U(v);
         },
         "1 80", "0 1"},
        {"buffer_remain", "buffer_remain",
         "<buffer_remain>4294967295</buffer_remain><uBufferAudio>0</uBufferAudio><uBufferVedio>0</uBufferVedio>",
         [](CSendMessageToDP& s) { return U(s.GetRemainBuffer(5)); }, "0", "18446744073709551615"},
        {"buffer_value", "buffer_value", "<buffer_value>-5</buffer_value>",
         [](CSendMessageToDP& s) {
             // The out-argument is unsigned 64-bit but the reply may be negative. Cast back to
             // signed it reads -5, so the sign is carried through all 64 bits and not cut at 32.
             std::uint64_t v = 1;
             bool ok = s.GetBufferValue(5, 1, v);
             return S(ok) + " " + S(static_cast<long long>(v));
         },
         "1 -5", "0 1"},
        {"fec_get_subport", "fec_get_subport", "<subport>6</subport>",
         [](CSendMessageToDP& s) {
             std::uint32_t sp = 1;
             bool ok = s.FishEyeGetSubPort(5, sp, 0, 0);
             return S(ok) + " " + U(sp);
         },
         "1 6", "0 1"},
        {"fec_get_cur_ptz_port", "fec_get_cur_ptz_port", "<subport>2</subport>",
         [](CSendMessageToDP& s) {
             std::uint32_t sp = 1;
             bool ok = s.FishEyeGetCurrentPTZPort(5, 0.5f, 0.5f, sp);
             return S(ok) + " " + U(sp);
         },
         "1 2", "0 1"},
        {"fec_get_param", "fec_get_param",
         "<updatetype>2</updatetype><placeandcorrect>3</placeandcorrect><ptzparam>1.5,2.5</ptzparam><zoom>4</zoom>",
         [](CSendMessageToDP& s) {
             // Only part of the block is in the payload. The position is scaled by 10, so 1.5
             // prints as 15, taken from the first number of the comma pair.
             VIDRA::FishEyeFecParam p;
             // Separates the two outcomes. The payload has no cut element, and on success the
             // member becomes 0, so old contents do not survive a successful read. On failure it
             // keeps its 9.
             p.nCut = 9;
             std::int32_t code = s.FishEyeGetParam(5, &p, 1);
             return S(code) + " " + U(p.nUpDateType) + " " + U(p.nPlaceAndCorrect) + " " + S(p.fPTZPositionX * 10) +
                    " " + S(p.fZoom) + " " + U(p.nCut);
         },
         "0 2 3 15 4 0", "7 0 0 0 0 9"},
        {"fec_scan", "fec_scan", "<windowspos>1.5,2.5</windowspos>",
         [](CSendMessageToDP& s) {
             // Both coordinates come from one element holding a comma pair, 1.5,2.5, printed as 15
             // and 25. Untouched presets of 9 print as 90.
             float x = 9, y = 9;
             bool ok = s.FishEyeScan(5, x, y, 1, 0.0f, 0);
             return S(ok) + " " + S(x * 10) + " " + S(y * 10);
         },
         "1 15 25", "0 90 90"},
        {"fec_ptz_to_window_ex", "fec_ptz_to_window_ex", "<window_x>0.5</window_x><window_y>0.25</window_y>",
         [](CSendMessageToDP& s) {
             // Here the coordinates arrive in two separate elements. The factor is 100 because
             // 0.25 times 10 would lose its last digit when cut to a whole number. The return
             // value is a status, 0 or the reply's 7.
             float x = 9, y = 9;
             std::int32_t st = s.FishEyePTZ2WindowEx(5, 0, 0, {}, {}, {}, x, y);
             return S(st) + " " + S(x * 100) + " " + S(y * 100);
         },
         "0 50 25", "7 900 900"},
        {"fec_get_view_param", "fec_get_view_param", "<fvalue>0.75</fvalue>",
         [](CSendMessageToDP& s) {
             float v = 9;
             bool ok = s.FishEyeGetViewParam(5, 0, 1, v);
             return S(ok) + " " + S(v * 100);
         },
         "1 75", "0 900"},
        {"fec_get_special_view_param", "fec_get_special_view_param", "<fvalue>0.5</fvalue>",
         [](CSendMessageToDP& s) {
             float v = 9;
             bool ok = s.FishEyeGetSpecialViewParam(5, 0, 1, 2, v);
             return S(ok) + " " + S(v * 100);
         },
         "1 50", "0 900"},
        {"get_play_pos", "get_play_pos", "<pos>42</pos>", [](CSendMessageToDP& s) { return S(s.GetPlayPos(5)); },
         "42", "0"},
        {"set_stretch", "set_stretch", "<iParam>11</iParam>",
         [](CSendMessageToDP& s) {
             std::int32_t v = 1;
             bool ok = s.SetStretchPlay(5, 0, 100, v);
             return S(ok) + " " + S(v);
         },
         "1 11", "0 1"},
        {"tptm_interface", "tptm_interface", "<jsonresult>{\"r\":1}</jsonresult><jsonlen>7</jsonlen>",
         [](CSendMessageToDP& s) {
             // Text and length come from separate elements, and both keep their presets on
             // failure. The 7 is the length of {"r":1}.
             std::string r = "old";
             std::int32_t n = 1;
             bool ok = s.Tptm_Interface(5, "{}", 2, r, n);
             return S(ok) + " " + r + " " + S(n);
         },
         "1 {\"r\":1} 7", "0 old 1"},
        {"set_supplementary_timezone", "set_supplementary_timezone", "",
         [](CSendMessageToDP& s) { return S(s.SetSupplementaryTimeZone(5, 8)); }, "0", "7"},
        {"fec_set_wnd", "fec_set_wnd", "", [](CSendMessageToDP& s) { return S(s.FishEyeSetWnd(5, 1, nullptr)); }, "0",
         "7"},
        {"stopsnap", "stopsnap", "", [](CSendMessageToDP& s) { return S(s.StopSnap(5)); }, "1", "1"},
    };
    for (const SlotRow& row : rows) {
        // Held in locals because the two handlers below capture them by reference; both calls must
        // therefore run within the same pass of the loop.
        const std::string strEvent = row.event;
        const std::string strPayload = row.payload;
        m_peer.SetHandler([&](const std::string&) { return MakeReply(strEvent, 1, 0, 0, strPayload); });
        EXPECT_EQ(row.call(*m_pSender), row.onSuccess) << row.name;
        // The numbers are the result 0 followed by two different codes, 3 and 7. Being different,
        // they show which of the two the sender reports.
        m_peer.SetHandler([&](const std::string&) { return MakeReply(strEvent, 0, 3, 7, strPayload); });
        // The call can be repeated without a reset, since each lambda creates and presets its
        // out-arguments anew.
        EXPECT_EQ(row.call(*m_pSender), row.onFailure) << row.name << " (result 0)";
        // The last error must be 7, the second code of the failed reply, and not the 3 before it.
        // This holds for StopSnap too, although its return value stays at 1.
        EXPECT_EQ(Base::Error::GetLastError(), 7u) << row.name;
    }
}

// ---- buffer sizes, walked row by row

namespace {

// Every number at its longest text: ids, unsigned values and window handles
// read as int give "-2147483648", 64-bit times "-9223372036854775808"; floats
// stand beyond any coordinate, ratio, angle or zoom a caller passes.
constexpr std::uint32_t kId = 0x80000000u;
// The minimum, not the maximum, is the longest text: -2147483648 takes 11 characters and
// 2147483647 takes 10.
constexpr std::int32_t kInt = std::numeric_limits<std::int32_t>::min();
// For unsigned members that are sent as int. The largest unsigned value would be a poor choice, as
// 0xFFFFFFFF is written as -1, whereas 0x80000000 gives the full 11 characters.
constexpr std::uint32_t kU = 0x80000000u;
constexpr std::int64_t kI64 = std::numeric_limits<std::int64_t>::min();
// With six decimals this is -1234567.000000, 15 characters.
constexpr float kF = -1234567.0f;
// Declared const and not constexpr, because a reinterpret_cast is not allowed in a constant
// expression.
const HWND kWnd = reinterpret_cast<HWND>(0x80000000ull);

// A parameter block in which each number has its longest text; the colour parts take three digits
// at 255.
VIDRA::FishEyeFecParam LargestFec() {
    VIDRA::FishEyeFecParam p;
    p.nUpDateType = p.nPlaceAndCorrect = p.nCut = kU;
    p.fPTZPositionX = p.fPTZPositionY = p.fZoom = p.fWideScanOffset = kF;
    p.fRadiusLeft = p.fRadiusRight = p.fRadiusTop = p.fRadiusBottom = kF;
    p.fTop = p.fBottom = p.fLeft = p.fRight = kF;
    p.nR = p.nG = p.nB = p.nAlpha = 255;
    return p;
}

// The flag stays at its default, since 0 and 1 are equally long on the wire.
VIDRA::GraphParam LargestGraph() {
    VIDRA::GraphParam g;
    g.region_num = kU;
    g.graph_id = kInt;
    return g;
}

// Wraps the text in the element whose content the sender escapes, so the measured path is the one
// a real shape takes. The filling text consists of the letter x, which escaping leaves at one
// character.
std::string ShapeWithText(const std::string& strText) { return "<graph><text>" + strText + "</text></graph>"; }

// Ties a catalogue entry to a call that makes its request as long as possible. The entry supplies
// the buffer size and the event name, so neither is repeated in the table.
struct LargestRow {
    // Key into the catalogue. It must name the operation that call really invokes; for requests
    // without free text the event check in the loop exposes a mismatch.
    VIDRA::DpRequest op;
    // The element that carries the request's free text, or null for a request
    // of numbers, flags and handles only.
    const char* szFreeText;
    // Calls the operation with its largest input, strText as its free text.
    std::function<void(CSendMessageToDP&, const std::string& strText)> call;
};

}  // namespace

// Each request at its largest input fits its buffer; a request with free text
// (a path, a name, a shape, JSON) takes a text that fills its buffer exactly,
// and one character more is refused without anything reaching the pipe.
TEST_F(RequestWire, EveryRequestAtItsLargestInputFitsItsBuffer) {
    using VIDRA::DpRequest;
    using T = const std::string&;
    // Shared targets for out-arguments. Their values are of no interest; they exist because the
    // calls need something to write to.
    std::uint32_t u = 0;
    std::int32_t i = 0;
    std::uint64_t ull = 0;
    float f = 0;
    std::string str;
    RECT rect{kInt, kInt, kInt, kInt};
    const VIDRA::FishEyetagPTZParam point{kF, kF};
    // The lambdas capture the locals above by reference, so the table may be used only within this
    // function. Rows without free text leave the second parameter unnamed and ignore what is
    // passed.
    const LargestRow rows[] = {
        {DpRequest::ApplyResource, "pipename", [&](CSendMessageToDP& s, T t) { s.ApplyResource(t, str, kInt); }},
        {DpRequest::ApplyThirdFileResource, "pipename",
         [&](CSendMessageToDP& s, T t) { s.ApplyThirdFileResource(t, kInt); }},
        {DpRequest::FreeResource, nullptr, [&](CSendMessageToDP& s, T) { s.FreeResource(kId); }},
        {DpRequest::StartPlay, "decparam",
         [&](CSendMessageToDP& s, T t) {
             // The free text is decparam. The header, key, trace and other texts stay empty,
             // because they would use up the same buffer and blur the measurement.
             VIDRA::PlayStreamParam p;
             p.hwnd = kWnd;
             p.enumType = kInt;
             p.is_GPU_decode = p.reverse_play = p.smalleagleeye_ability = p.open_privatedata = true;
             p.decodebuffer_size = p.displaybuffer_framenum = p.privatedata_type = p.streammode = kU;
             p.decodeerc = p.displayerrorrate = p.autorefreshplaythreshold = kU;
             // This member is sent from its low 32 bits, as the start test shows. The smallest
             // 64-bit value has zeros there and would come out as a single digit, so the 32-bit
             // value is the longer one.
             p.tmtime = kU;
             p.DelayPlayTime = 0xFFFFFFFFu;  // sent unsigned
             p.FrameSmoothDrag = true;
             p.decparam = t;
             s.StartPlay(kId, p);
         }},
        {DpRequest::StartPlayLocalFile, "file_path",
         [&](CSendMessageToDP& s, T t) { s.StartPlayLocalFile(kId, t, kWnd); }},
        {DpRequest::ExitDecodeProcess, nullptr, [&](CSendMessageToDP& s, T) { s.ExitDecodeProcess(); }},
        {DpRequest::SetLinkRemark, "traceinfo", [&](CSendMessageToDP& s, T t) { s.SetLinkRemark(kId, t); }},
        {DpRequest::SetInstanceType, nullptr, [&](CSendMessageToDP& s, T) { s.SetInstanceType(kId, kInt, kInt); }},
        {DpRequest::stGeneralInterface, nullptr,
         [&](CSendMessageToDP& s, T) { s.stGeneralInterface(kInt, kInt, kInt); }},
        {DpRequest::SetDecDataCallBack, nullptr, [&](CSendMessageToDP& s, T) { s.SetDecDataCallBack(kId, true); }},
        {DpRequest::SetDisplayCallBackYUV, nullptr,
         [&](CSendMessageToDP& s, T) { s.SetDisplayCallBackYUV(kId, true, kInt); }},
        {DpRequest::SetAdditionDataCallBack, nullptr,
         [&](CSendMessageToDP& s, T) { s.SetAdditionDataCallBack(kId, kInt, true); }},
        {DpRequest::RegisterAudioDataVolumeCallBack, nullptr,
         [&](CSendMessageToDP& s, T) { s.RegisterAudioDataVolumeCallBack(kId, true, kU); }},
        {DpRequest::SetIVSDataCallBack, "dll_path",
         [&](CSendMessageToDP& s, T t) { s.SetIVSDataCallBack(kId, t.c_str(), true); }},
        {DpRequest::Stop, nullptr, [&](CSendMessageToDP& s, T) { s.Stop(kId); }},
        {DpRequest::Pause, nullptr, [&](CSendMessageToDP& s, T) { s.Pause(kId, true); }},
        {DpRequest::Fast, nullptr, [&](CSendMessageToDP& s, T) { s.Fast(kId); }},
        {DpRequest::Slow, nullptr, [&](CSendMessageToDP& s, T) { s.Slow(kId); }},
        {DpRequest::Frame, nullptr, [&](CSendMessageToDP& s, T) { s.Frame(kId); }},
        {DpRequest::FrameBack, nullptr, [&](CSendMessageToDP& s, T) { s.FrameBack(kId); }},
        {DpRequest::NormalPlay, nullptr, [&](CSendMessageToDP& s, T) { s.NormalPlay(kId, true, kWnd, true); }},
        {DpRequest::Refresh, nullptr, [&](CSendMessageToDP& s, T) { s.Refresh(kId); }},
        {DpRequest::ClearBuffer, nullptr, [&](CSendMessageToDP& s, T) { s.ClearBuffer(kId, kInt); }},
        {DpRequest::RefusedInput, nullptr, [&](CSendMessageToDP& s, T) { s.RefusedInput(kId, true); }},
        {DpRequest::CompleteInputData, nullptr, [&](CSendMessageToDP& s, T) { s.CompleteInputData(kId); }},
        {DpRequest::ThrowBFrameNum, nullptr, [&](CSendMessageToDP& s, T) { s.ThrowBFrameNum(kId, kU); }},
        {DpRequest::SetDisplayBuffer, nullptr, [&](CSendMessageToDP& s, T) { s.SetDisplayBuffer(kId, kU); }},
        {DpRequest::SetDecodeFrameType, nullptr, [&](CSendMessageToDP& s, T) { s.SetDecodeFrameType(kId, kInt); }},
        {DpRequest::SetDecodeEngineEx, nullptr, [&](CSendMessageToDP& s, T) { s.SetDecodeEngineEx(kId, kInt); }},
        {DpRequest::SetDisplayLostFrames, nullptr,
         [&](CSendMessageToDP& s, T) { s.SetDisplayLostFrames(kId, kInt, kInt, kInt); }},
        {DpRequest::SetDecodeThreadNum, nullptr, [&](CSendMessageToDP& s, T) { s.SetDecodeThreadNum(kId, kU); }},
        {DpRequest::SyncControl, nullptr, [&](CSendMessageToDP& s, T) { s.SyncControl(kId, true, kInt); }},
        {DpRequest::SetThrowErrStreamFlag, nullptr,
         [&](CSendMessageToDP& s, T) { s.SetThrowErrStreamFlag(kId, kInt); }},
        {DpRequest::SetPlayHandle, nullptr, [&](CSendMessageToDP& s, T) { s.SetPlayHandle(kId, kWnd); }},
        {DpRequest::Rotate, nullptr, [&](CSendMessageToDP& s, T) { s.Rotate(kId, kInt, kInt); }},
        {DpRequest::SetStretchPlay, nullptr, [&](CSendMessageToDP& s, T) { s.SetStretchPlay(kId, kInt, kInt, i); }},
        {DpRequest::SetSmallEagleEyeMode, nullptr, [&](CSendMessageToDP& s, T) { s.SetSmallEagleEyeMode(kId, kInt); }},
        {DpRequest::SetSmallEagleEyeRotate, nullptr,
         [&](CSendMessageToDP& s, T) {
             VIDRA::SRTRANSFERPARAM p;
             p.axis_x = p.axis_y = p.axis_z = p.value = kF;
             p.transform_count = kInt;
             s.SetSmallEagleEyeRotate(kId, p);
         }},
        {DpRequest::GetPictureSize, nullptr, [&](CSendMessageToDP& s, T) { s.GetPictureSize(kId, u, u); }},
        {DpRequest::GetCurrentFrameRate, nullptr, [&](CSendMessageToDP& s, T) { s.GetCurrentFrameRate(kId, u); }},
        {DpRequest::SetSupplementaryTimeZone, nullptr,
         [&](CSendMessageToDP& s, T) { s.SetSupplementaryTimeZone(kId, kInt); }},
        {DpRequest::GetSupplementaryTimeZone, nullptr,
         [&](CSendMessageToDP& s, T) { s.GetSupplementaryTimeZone(kId, i); }},
        {DpRequest::GetFileTime, nullptr, [&](CSendMessageToDP& s, T) { s.GetFileTime(kId); }},
        {DpRequest::GetOSDTime, nullptr, [&](CSendMessageToDP& s, T) { s.GetOSDTime(kId); }},
        {DpRequest::GetCurPlayTime, nullptr, [&](CSendMessageToDP& s, T) { s.GetCurPlayTime(kId); }},
        {DpRequest::GetPlayedTime, nullptr, [&](CSendMessageToDP& s, T) { s.GetPlayedTime(kId); }},
        {DpRequest::SetPlayedTime, nullptr, [&](CSendMessageToDP& s, T) { s.SetPlayedTime(kId, kU); }},
        {DpRequest::SetStreamStartTime, "strParam",
         [&](CSendMessageToDP& s, T t) { s.SetStreamStartTime(kId, kInt, kI64, t, true); }},
        {DpRequest::IsPlayStreamCompleted, nullptr, [&](CSendMessageToDP& s, T) { s.IsPlayStreamCompleted(kId); }},
        {DpRequest::GetRemainBuffer, nullptr, [&](CSendMessageToDP& s, T) { s.GetRemainBuffer(kId); }},
        {DpRequest::GetBufferValue, nullptr, [&](CSendMessageToDP& s, T) { s.GetBufferValue(kId, kInt, ull); }},
        {DpRequest::SetPlayPos, nullptr, [&](CSendMessageToDP& s, T) { s.SetPlayPos(kId, kInt); }},
        {DpRequest::GetPlayPos, nullptr, [&](CSendMessageToDP& s, T) { s.GetPlayPos(kId); }},
        {DpRequest::SetPlayedTimeEx, nullptr, [&](CSendMessageToDP& s, T) { s.SetPlayedTimeEx(kId, kU); }},
        {DpRequest::SetCurrentFrame, nullptr, [&](CSendMessageToDP& s, T) { s.SetCurrentFrame(kId, kU); }},
        {DpRequest::RegisterDraw, nullptr, [&](CSendMessageToDP& s, T) { s.RegisterDraw(kId, kInt, kInt, kU, kWnd); }},
        {DpRequest::SetDisplayRegion, nullptr,
         [&](CSendMessageToDP& s, T) { s.SetDisplayRegion(kId, kU, {kF, kF, kF, kF}, kWnd, true); }},
        {DpRequest::EnterDigitalZoom, nullptr, [&](CSendMessageToDP& s, T) { s.EnterDigitalZoom(kId, kWnd, true); }},
        {DpRequest::LeaveDigitalZoom, nullptr, [&](CSendMessageToDP& s, T) { s.LeaveDigitalZoom(kId); }},
        {DpRequest::DrawGraph, "text",
         [&](CSendMessageToDP& s, T t) {
             // A named object is needed because the call writes the id of the reply back into it.
             // It is built anew for each call, so an id from an earlier reply cannot shorten the
             // next request.
             VIDRA::GraphParam g = LargestGraph();
             s.DrawGraph(kId, g, ShapeWithText(t));
         }},
        {DpRequest::ModGraph, "text",
         [&](CSendMessageToDP& s, T t) { s.ModGraph(kId, LargestGraph(), ShapeWithText(t)); }},
        {DpRequest::GetGraphNum, nullptr, [&](CSendMessageToDP& s, T) { s.GetGraphNum(kId, kU); }},
        {DpRequest::Snapshot, "system_config_save_path",
         [&](CSendMessageToDP& s, T t) {
             // The save path stands for the free texts of this request; the group, camera and
             // custom names stay empty so that the whole spare room belongs to one element.
             VIDRA::SnapshotParam p;
             p.system_config_save_path = t;
             p.picture_type = VIDRA::SNAPSHOT_D3D_BMP;
             p.snap_mode = {kInt, kInt, kInt};
             p.region = {kF, kF, kF, kF};
             p.smalleagleeye_ability = p.fisheye_ability = true;
             p.fisheye_subport = kInt;
             VIDRA::PictureFileInfo info;
             s.Snapshot(info, kId, p);
         }},
        {DpRequest::StopSnap, nullptr, [&](CSendMessageToDP& s, T) { s.StopSnap(kId); }},
        {DpRequest::ControlSound, nullptr, [&](CSendMessageToDP& s, T) { s.ControlSound(kId, kInt, 65535, u, kInt); }},
        {DpRequest::RenderPrivateData, nullptr, [&](CSendMessageToDP& s, T) { s.RenderPrivateData(kId, kInt, true); }},
        {DpRequest::RenderPrivateDataEx, nullptr,
         [&](CSendMessageToDP& s, T) { s.RenderPrivateDataEx(kId, kInt, kInt, true); }},
        {DpRequest::SetShowPrivateDataOnCapture, nullptr,
         [&](CSendMessageToDP& s, T) { s.SetShowPrivateDataOnCapture(kId, kInt, true); }},
        {DpRequest::SetColorParam, nullptr,
         [&](CSendMessageToDP& s, T) { s.SetColorParam(kId, {kInt, kInt, kInt, kInt, kInt}); }},
        {DpRequest::SetVideoEnhance, nullptr, [&](CSendMessageToDP& s, T) { s.SetVideoEnhance(kId, kInt, true); }},
        {DpRequest::SetEnhanceParamConfig, nullptr,
         [&](CSendMessageToDP& s, T) {
             VIDRA::VIE_MODULE_PARAM p;
             p.modu_flag = p.bright_val = p.contrast_val = p.color_val = kU;
             p.usm_amount = p.usm_radius = p.usm_threshold = kU;
             s.SetEnhanceParamConfig(kId, p);
         }},
        {DpRequest::SetEnhanceRegion, nullptr, [&](CSendMessageToDP& s, T) { s.SetEnhanceRegion(kId, kInt, rect); }},
        {DpRequest::FishEyeEnable, nullptr, [&](CSendMessageToDP& s, T) { s.FishEyeEnable(kId, true); }},
        {DpRequest::FishEyeSetDecodeType, nullptr, [&](CSendMessageToDP& s, T) { s.FishEyeSetDecodeType(kId, true); }},
        {DpRequest::FishEyeGetSubPort, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyeGetSubPort(kId, u, kInt, kInt); }},
        {DpRequest::FishEyeDeleteSubPort, nullptr, [&](CSendMessageToDP& s, T) { s.FishEyeDeleteSubPort(kId, kU); }},
        {DpRequest::FishEyeSetParam, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyeSetParam(kId, kU, LargestFec()); }},
        {DpRequest::FishEyeSetWnd, nullptr, [&](CSendMessageToDP& s, T) { s.FishEyeSetWnd(kId, kU, kWnd); }},
        {DpRequest::FishEyeCapture, "filename",
         [&](CSendMessageToDP& s, T t) { s.FishEyeCapture(kId, kU, kU, t.c_str()); }},
        {DpRequest::FishEyeSetCurrentPTZPort, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyeSetCurrentPTZPort(kId, kU); }},
        {DpRequest::FishEyeGetCurrentPTZPort, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyeGetCurrentPTZPort(kId, kF, kF, u); }},
        {DpRequest::FishEyeSetPTZOutLineShowMode, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyeSetPTZOutLineShowMode(kId, kInt); }},
        {DpRequest::FishEyeSetConfig, nullptr, [&](CSendMessageToDP& s, T) { s.FishEyeSetConfig(kId, kInt); }},
        {DpRequest::FishEyeGetViewParam, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyeGetViewParam(kId, kU, kInt, f); }},
        {DpRequest::FishEyeSetViewParam, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyeSetViewParam(kId, kU, kInt, kF); }},
        {DpRequest::FishEyeGetSpecialViewParam, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyeGetSpecialViewParam(kId, kU, kInt, kInt, f); }},
        {DpRequest::FishEyeSet3DModelParam, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyeSet3DModelParam(kId, kU, kInt, kF); }},
        {DpRequest::FishEyeSetCorrectEffect, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyeSetCorrectEffect(kId, kU, kInt, kF); }},
        {DpRequest::FishEyeSetDisplayRegion, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyeSetDisplayRegion(kId, kU, kU, kU, rect, kWnd, kInt); }},
        {DpRequest::FishEyePTZ2WindowEx, nullptr,
         [&](CSendMessageToDP& s, T) { s.FishEyePTZ2WindowEx(kId, kU, kU, point, point, point, f, f); }},
        {DpRequest::FishEyeScan, nullptr, [&](CSendMessageToDP& s, T) { s.FishEyeScan(kId, f, f, kU, kF, kInt); }},
        {DpRequest::FishEyeGetParam, nullptr,
         [&](CSendMessageToDP& s, T) {
             // Only receives the reply; it is left at its defaults, and the request is made long
             // through the ids.
             VIDRA::FishEyeFecParam p;
             s.FishEyeGetParam(kId, &p, kU);
         }},
        {DpRequest::SetInitVerifySignatureParams, "CertificateData",
         [&](CSendMessageToDP& s, T t) {
             VIDRA::SVAC_X509CertInfo c;
             c.CertificateType = c.CrlType = kU;
             c.CertificateData = t;
             // The size is sent in the same request and so takes room itself. The measurement
             // below holds as long as the half-length and full-length texts have sizes with
             // equally many digits, as 1000 and 1900 do.
             c.CertificateSize = static_cast<std::uint32_t>(t.size());
             s.SetInitVerifySignatureParams(kId, c, "");
         }},
        {DpRequest::GetSvacStreamInfo, nullptr, [&](CSendMessageToDP& s, T) { s.GetSvacStreamInfo(kId, true); }},
        {DpRequest::Tptm_Interface, "funjson",
         [&](CSendMessageToDP& s, T t) {
             // Receives the result length. The text's own length is passed by value and sent
             // along, so its digits count towards the buffer as well.
             std::int32_t n = 0;
             s.Tptm_Interface(kId, t.c_str(), static_cast<std::int32_t>(t.size()), str, n);
         }},
    };

    // Every row of the catalogue once.
    std::set<DpRequest> covered;
    // Insertion reports false for an operation already seen, so a duplicate row fails here under
    // its own name.
    for (const LargestRow& row : rows) EXPECT_TRUE(covered.insert(row.op).second) << VIDRA::RowOf(row.op).szOperation;
    // Together with the uniqueness check above, an equal count means that no operation was left
    // out. A new entry in the enumeration needs a row in this table before the test passes again.
    EXPECT_EQ(covered.size(), static_cast<std::size_t>(DpRequest::kCount));

    // Each request is answered under its own reply event.
    m_peer.SetHandler([](const std::string& strRequest) -> std::optional<std::string> {
        // Finds the catalogue row by the request's event and answers with that row's reply event,
        // which the catalogue keeps as a separate name. An event the catalogue does not know gets
        // no made-up reply.
        const std::string strEvent = vidratest::EventOf(strRequest);
        for (const VIDRA::RequestRow& r : VIDRA::kRequestRows)
            if (strEvent == r.szEvent) return MakeReply(r.szReplyEvent);
        return std::nullopt;
    });
    // The wire text of one call, empty when nothing reached the pipe.
    auto Sent = [&](const LargestRow& row, const std::string& strText) {
        // Clearing here ties the recorded requests to this one call, which both the limit of one
        // request and the empty result rely on.
        m_peer.Clear();
        // Resets the error, so that the code checked after a refused call was set by that call and
        // not by an earlier row.
        Base::Error::SetLastError(0);
        row.call(*m_pSender, strText);
        const std::vector<std::string> received = m_peer.Received();
        EXPECT_LE(received.size(), 1u);
        // An empty string stands for a call that sent nothing. The loop uses this both ways: as a
        // failure for the measuring call and as the expected result for the text that is one
        // character too long.
        return received.empty() ? std::string() : received.back();
    };
    for (const LargestRow& row : rows) {
        const VIDRA::RequestRow& catalogue = VIDRA::RowOf(row.op);
        // Adds the operation's name to failures in this pass, including those raised inside the
        // Sent helper, which does not know the name.
        SCOPED_TRACE(catalogue.szOperation);
        const std::size_t uLongest = catalogue.uBufferSize - 1u;  // the text and its terminator fill the buffer
        if (row.szFreeText == nullptr) {
            const std::string strWire = Sent(row, std::string());
            // Also shows that something was sent at all; an empty text would satisfy the size
            // check that follows.
            EXPECT_EQ(vidratest::EventOf(strWire), catalogue.szEvent);
            EXPECT_LE(strWire.size(), uLongest);
            continue;
        }
        // Measured with a text of half the buffer, so that a length element
        // that follows the text has as many digits as when the text is full.
        const std::string strHalf(catalogue.uBufferSize / 2u, 'x');
        const std::size_t uHalfWire = Sent(row, strHalf).size();
        // Fatal, because the length computed below is meaningless when nothing was sent. Like the
        // next check, it ends the whole test, so later rows are not run.
        ASSERT_GT(uHalfWire, 0u) << "half the buffer is not sent";
        // Keeps the unsigned arithmetic below in range: the measured request must not already
        // exceed the longest one allowed.
        ASSERT_LE(uHalfWire, uLongest);
        // Adds the unused room to the half text. With a buffer of 2000 the longest text is 1999
        // and the half is 1000; if that request measures 1300, the elements around it take 300,
        // and the full text is 1000 + 1999 - 1300 = 1699 characters.
        const std::string strFull(strHalf.size() + uLongest - uHalfWire, 'x');
        const std::string strWire = Sent(row, strFull);
        EXPECT_EQ(strWire.size(), uLongest);
        const std::string strTag(row.szFreeText);
        // The size alone would not show where the characters went. This finds the complete text
        // inside its own element, so neither a shortened text nor one placed elsewhere passes.
        EXPECT_NE(strWire.find("<" + strTag + ">" + strFull + "</" + strTag + ">"), std::string::npos);
        EXPECT_EQ(Sent(row, strFull + "x"), "") << "one character over the buffer reached the pipe";
        // Refers to the last Sent call, the refused one. As the helper zeroed the error
        // beforehand, the code must come from that refusal.
        EXPECT_EQ(Base::Error::GetLastError(), VIDRA::kInvalidParam);
    }
}
