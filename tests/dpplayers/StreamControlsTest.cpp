// The stream controls of the two decode-process families against the
// simulated decode processes, with the peer's journal as the oracle: every
// forwarding operation of both families (stopped, the request with its
// arguments, refused), the other-vendor refusals, and tables of cases for the
// logic written by hand (speed steps, frame types, regions and display
// windows, private-data sequences).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/Error.h"
#include "core/CallBackManager.h"
#include "core/CallBackRecorder.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "dpplayers/PlayORVRealStream.h"
#include "dpplayers/PlayThirdFileStream.h"
#include "dpplayers/StreamControlCatalog.h"
#include "dpplayers/StreamControlSteps.h"
#include "e2e/E2eSupport.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "vidra/ResultCodes.h"

using namespace VIDRA;
using vidratest::Peer;
using vidratest::WaitFor;

namespace {

// Stored as the last error before a call. Finding it afterwards shows that the call stored
// nothing, so it must differ from the codes the tests expect.
constexpr std::uint32_t kSentinel = 0x0E4100ABu;
constexpr std::uint32_t kRefusal = 0x0E4100C7u;  // the code the peer refuses with
// The fault text the peer understands: the word fail and the code in decimal, here "fail
// 239141063". The same number must then come back as the last error or as a result.
const std::string kRefuse = "fail " + std::to_string(kRefusal);

// Selects the player class, the simulated peer and the expectations together.
enum Family { kOrv, kThird };
// The name under which the peer of this family is addressed; NameOf gives text for traces only.
const char* PeerKind(Family e) { return e == kOrv ? "orv" : "third"; }
const char* NameOf(Family e) { return e == kOrv ? "own-device" : "other-vendor"; }

// Makes a window handle out of a small number. No such window exists; the requests carry the
// handle as a decimal number, so Wnd(0x77) is looked for as 119.
HWND Wnd(std::uintptr_t u) { return reinterpret_cast<HWND>(u); }

// Text of the first element with this tag, or an empty string when the tag is missing. An empty
// element gives the same result, so callers cannot tell the two apart. For a type element holding
// 2, the opening tag is six characters long, the text starts at index 6 and ends at the closing
// tag at index 7.
std::string Element(const std::string& strText, const std::string& strTag) {
    const std::size_t uOpen = strText.find("<" + strTag + ">");
    if (uOpen == std::string::npos) return "";
    // The 2 stands for the two angle brackets around the tag name.
    const std::size_t uStart = uOpen + strTag.size() + 2;
    return strText.substr(uStart, strText.find("</" + strTag + ">", uStart) - uStart);
}

// A client request as the peer saw it: its event and payload.
struct Sent {
    std::string strEvent;
    std::string strText;
    // Lets a test write sent["hwnd"] for the text of that element.
    std::string operator[](const char* szTag) const { return Element(strText, szTag); }
};

// Runs both managers against their simulated decode processes for each test. A test makes a player
// with Make or MakeStopped, marks the journal, calls the player and compares what the peer
// received since the mark. Replies and faults are planted in the peer before the call they are
// meant for.
class StreamControls : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the managers start. TearDown puts the usual timings back, since they are
        // shared by the whole program.
        CDecodeProcessTimings::uResourceRetryMs = 20;
        CDecodeProcessTimings::uResourceWaitMs = 20000;
        // Started before the managers and ended after them in TearDown.
        CCallBackManager::Instance().Init();
        // Both managers are started before either is waited for, so the two processes come up side
        // by side.
        for (CDecodeProcessBaseMgr* pMgr : Managers()) pMgr->Init(vidratest::BinDir(), VERSION_0);
        // A request sent before the peer has joined would fail for the wrong reason. When this
        // assert fails, the test body is skipped but TearDown still runs.
        for (CDecodeProcessBaseMgr* pMgr : Managers())
            ASSERT_TRUE(WaitFor([&] { return vidratest::Joined(*pMgr); }));
        // Takes away faults and replies that an earlier test may have left in the peers; they
        // would otherwise strike the first request of this one.
        for (const char* szKind : {"orv", "third"}) {
            ASSERT_TRUE(Peer().Ok(szKind, "clear"));
            ASSERT_TRUE(Peer().Ok(szKind, "unset"));
        }
    }
    // Undoes SetUp from the inside out: peers cleared, players destroyed, managers ended, then the
    // callback manager. The players must go while their manager still runs.
    void TearDown() override {
        for (const char* szKind : {"orv", "third"}) {
            Peer().Ok(szKind, "clear");
            Peer().Ok(szKind, "unset");
        }
        m_pOrv.reset();
        m_pThird.reset();
        for (CDecodeProcessBaseMgr* pMgr : Managers()) pMgr->UnInit();
        CCallBackManager::Instance().UnInit();
        // The short bounds are applied after the reset, so that they are what the next test in the
        // program finds.
        CDecodeProcessTimings::Reset();
        vidratest::E2eEnvironment::ShortBounds();
    }
    static std::vector<CDecodeProcessBaseMgr*> Managers() {
        return {&COrvDecodeProcessMgr::Instance(), &CThirdDecodeProcessMgr::Instance()};
    }

    // A new player of the family; bPlay: started (with the small-eagle-eye ability).
    CDecodeProcessStream& Make(Family e, bool bPlay = true, bool bEagle = true) {
        // The old player goes before the recorder it reports to.
        m_pOrv.reset();
        m_pThird.reset();
        // A new recorder per player, so its states and deliveries start from zero with that
        // player.
        m_pRecorder.reset(new vidratest::CRecorder());
        // Both old players are gone by now. A reference from an earlier Make or MakeStopped is
        // dead from here on, whichever family it belonged to, so a test must finish with one
        // player before it makes the next.
        if (e == kOrv) {
            m_pOrv.reset(new CPlayORVRealStream(m_pRecorder.get(), true));
            ORVStreamPlayParam rec;
            // The play window. It turns up again as 119 where the other-vendor player uses it in
            // place of a missing window.
            rec.hwnd = Wnd(0x77);
            rec.stCommonParam.smalleagleeye_ability = bEagle;
            // The handle marks the player's log lines. The other-vendor player gets 32, and a line
            // then starts with that number once it plays.
            rec.stLogInfo.iHandle = 31;
            if (bPlay) {
                EXPECT_TRUE(m_pOrv->Play(rec));
            }
            return *m_pOrv;
        }
        // The other-vendor family is represented by its file player, whose Play also takes
        // certificate data; an empty structure is enough for the simulated process.
        m_pThird.reset(new CPlayThirdFileStream(m_pRecorder.get(), true));
        ThirdStreamPlayParam rec;
        rec.hwnd = Wnd(0x77);
        rec.stLogInfo.iHandle = 32;
        if (bPlay) {
            EXPECT_TRUE(m_pThird->Play(rec, SVAC_X509CertInfo()));
        }
        return *m_pThird;
    }
    // A family's player that played and was stopped (it keeps its resource).
    CDecodeProcessStream& MakeStopped(Family e) {
        CDecodeProcessStream& player = Make(e);
        // Stopped after a real start, so the resource is still there. A request sent without a
        // state check would therefore reach the peer, which is what makes an empty journal good
        // evidence that the player refused by itself.
        player.Stop();
        return player;
    }
    // Remembers how long the journal is now. There is one mark for both families, so a later
    // SentSince must name the same family as the last Mark. Call it after Make, or the requests of
    // the start are counted too.
    void Mark(Family e) { m_uMark = Peer().JournalMark(PeerKind(e)); }
    // The client requests the peer received since the mark.
    std::vector<Sent> SentSince(Family e) const {
        std::vector<Sent> vec;
        const std::vector<vidratest::JournalLine> lines = Peer().Journal(PeerKind(e));
        // Two filters: lines the peer received, and on the channel from client to decode process.
        // The client's answers to questions from the decode process travel on the other channel
        // and are left out.
        for (std::size_t i = m_uMark; i < lines.size(); ++i)
            if (lines[i].strDir == "recv" && lines[i].strChannel == "ctod")
                vec.push_back({Element(lines[i].strText, "event"), lines[i].strText});
        return vec;
    }
    // The same requests reduced to their event names, for tests about order and number alone.
    std::vector<std::string> EventsSince(Family e) const {
        std::vector<std::string> vec;
        for (const Sent& s : SentSince(e)) vec.push_back(s.strEvent);
        return vec;
    }
    // Plants a refusal for one request of the event; the call after it succeeds again without
    // clearing. With iAfter the peer first lets that many through: Refuse(e, "fast", 1) plants
    // "after 1 fail 239141063", so the second fast is refused. The event "*" matches whatever
    // comes.
    bool Refuse(Family e, const std::string& strEvent, int iAfter = 0) const {
        return Peer().Fault(PeerKind(e), strEvent, (iAfter > 0 ? "after " + std::to_string(iAfter) + " " : "") + kRefuse);
    }

    // Declared before the players because members are destroyed in reverse order: the players must
    // go before the recorder they report to.
    std::unique_ptr<vidratest::CRecorder> m_pRecorder{new vidratest::CRecorder()};
    std::unique_ptr<CPlayORVRealStream> m_pOrv;
    std::unique_ptr<CPlayThirdFileStream> m_pThird;
    // Index into the journal of the family named in the last Mark.
    std::size_t m_uMark = 0;
};

// ---- the forwarding operations, one row each, expectations written out

// What a family's operation does while the player does not play.
enum class Stopped {
    kGuard,  // result llStop, kNotPlaying stored, the own-device player warns; nothing sent
    kQuiet,  // result llStop, nothing stored, written or sent
    kEagle,  // kGuard, and also while playing without the small-eagle-eye ability
    kSends,  // no check: the request goes out whatever the state
};
// What one family is expected to do for one operation. The request text is compared as a whole, so
// a missing, additional or swapped element fails the row.
struct Forward {
    Stopped eStopped;
    std::int64_t llStop;     // the result while stopped (kGuard, kQuiet, kEagle)
    std::int64_t llRefused;  // the result when the decode process refuses with kRefusal
    const char* szRequest;   // what reaches the decode process: the event, then every
                             // element after the resource id, in order
};
// One operation called through the common base, with separate expectations because the families
// differ in their stopped behaviour and in some results.
struct ForwardRow {
    const char* szName;
    std::function<std::int64_t(CPlayStreamBase&)> call;  // distinct arguments, so a swap shows
    Forward own, other;  // other.szRequest nullptr: the other-vendor player has no such call here
};
// Brings bool, int and unsigned results to one type without changing their value. An int of -1
// stays -1, while an unsigned 32-bit value of all ones becomes 4294967295; that is why the rows
// for GetOSDTime and GetPlayedTime name different failure values.
std::int64_t N(std::int64_t ll) { return ll; }

const std::vector<ForwardRow>& ForwardRows() {
    // For the operation that returns the refusal code itself instead of a plain failure value.
    constexpr std::int64_t kRefused = static_cast<std::int64_t>(0x0E4100C7);
    constexpr std::int64_t kAllOnes32 = 0xFFFFFFFFll;
    // Marks an operation the other-vendor player does not forward; the main test skips it because
    // of the null request, and the refusal test covers it.
    const Forward kNone{Stopped::kSends, 0, 0, nullptr};
    static const std::vector<ForwardRow> rows = {
        {"SetSmallEagleEyeMode", [](CPlayStreamBase& p) { return N(p.SetSmallEagleEyeMode(3)); },
         {Stopped::kEagle, 0, 0, "small_engle_eye|<mode>3</mode>"}, kNone},
        {"SetSmallEagleEyeRotate",
         [](CPlayStreamBase& p) {
             // The values have exact binary forms, so their six-decimal texts are predictable. The
             // request puts transform_count first and value last, whatever the order of assignment
             // here.
             SRTRANSFERPARAM st;
             st.axis_x = 1.5f;
             st.axis_y = 2.5f;
             st.axis_z = 3.5f;
             st.value = 4.5f;
             st.transform_count = 6;
             return N(p.SetSmallEagleEyeRotate(st));
         },
         {Stopped::kEagle, 0, 0, "eagle_rotate|<transform_count>6</transform_count><axis_x>1.500000</axis_x><axis_y>2.500000</axis_y><axis_z>3.500000</axis_z><value>4.500000</value>"}, kNone},
        {"AddToSyncGroup", [](CPlayStreamBase& p) { return N(p.AddToSyncGroup(5)); }, {Stopped::kSends, 0, 0, "sync_control|<is_sync>1</is_sync><groupindex>5</groupindex>"},
         kNone},
        {"QuitSyncGroup", [](CPlayStreamBase& p) { return N(p.QuitSyncGroup()); }, {Stopped::kSends, 0, 0, "sync_control|<is_sync>0</is_sync><groupindex>-1</groupindex>"}, kNone},
        {"SetSupplementaryTimeZone", [](CPlayStreamBase& p) { return N(p.SetSupplementaryTimeZone(-4)); },
         {Stopped::kSends, 0, kRefused, "set_supplementary_timezone|<timezone>-4</timezone>"}, kNone},
        {"SetStreamStartTime",
         [](CPlayStreamBase& p) { return N(p.SetStreamStartTime(2, 1234567890123ll, "abc", true)); },
         {Stopped::kSends, 0, 0, "set_stream_start_time|<iType>2</iType><tmStartTime>1234567890123</tmStartTime><strParam>abc</strParam><bRepeatGOP>1</bRepeatGOP>"}, {Stopped::kSends, 0, 0, "set_stream_start_time|<iType>2</iType><tmStartTime>1234567890123</tmStartTime><strParam>abc</strParam><bRepeatGOP>1</bRepeatGOP>"}},
        {"GetOSDTime", [](CPlayStreamBase& p) { return N(p.GetOSDTime()); }, {Stopped::kGuard, -1, -1, "get_osd|"},
         {Stopped::kGuard, -1, -1, "get_osd|"}},
        {"GetPlayedTime", [](CPlayStreamBase& p) { return N(p.GetPlayedTime()); },
         {Stopped::kGuard, 0, kAllOnes32, "get_played_time|"}, {Stopped::kGuard, 0, kAllOnes32, "get_played_time|"}},
        {"SetPlayedTime", [](CPlayStreamBase& p) { return N(p.SetPlayedTime(77)); }, {Stopped::kGuard, 0, 0, "set_played_time|<played_time>77</played_time>"},
         {Stopped::kGuard, 0, 0, "set_played_time|<played_time>77</played_time>"}},
        {"IsPlayStreamCompleted", [](CPlayStreamBase& p) { return N(p.IsPlayStreamCompleted()); },
         {Stopped::kGuard, 1, 0, "play_completed|"}, {Stopped::kGuard, 1, 0, "play_completed|"}},
        {"ClearBuf", [](CPlayStreamBase& p) { return p.ClearBuf(2), N(0); }, {Stopped::kGuard, 0, 0, "clear_buffer|<iType>2</iType>"},
         {Stopped::kGuard, 0, 0, "clear_buffer|<iType>2</iType>"}},
        {"GetRemainBuffer", [](CPlayStreamBase& p) { return N(static_cast<std::int64_t>(p.GetRemainBuffer())); },
         {Stopped::kGuard, -1, -1, "buffer_remain|"}, {Stopped::kGuard, -1, -1, "buffer_remain|"}},
        {"GetBufferValue",
         [](CPlayStreamBase& p) {
             // The out-value is dropped in this table;
             // QueriesWriteTheirOutValuesOnlyWhereTheyShould checks it.
             std::uint64_t ull = 0;
             return N(p.GetBufferValue(3, ull));
         },
         {Stopped::kGuard, 0, 0, "buffer_value|<buffer_type>3</buffer_type>"}, {Stopped::kGuard, 0, 0, "buffer_value|<buffer_type>3</buffer_type>"}},
        {"SetDisplayBuf", [](CPlayStreamBase& p) { return N(p.SetDisplayBuf(15)); }, {Stopped::kGuard, 0, 0, "set_display_buffer|<buffer_size>15</buffer_size>"},
         {Stopped::kGuard, 0, 0, "set_display_buffer|<buffer_size>15</buffer_size>"}},
        {"RefreshPlay", [](CPlayStreamBase& p) { return N(p.RefreshPlay()); }, {Stopped::kGuard, 0, 0, "refresh|"},
         {Stopped::kGuard, 0, 0, "refresh|"}},
        {"SetDisplayLostFrames", [](CPlayStreamBase& p) { return N(p.SetDisplayLostFrames(1, 12, 3)); },
         {Stopped::kGuard, 0, 0, "dis_lost_frames|<mode_type>1</mode_type><dis_frame_rate>12</dis_frame_rate><flag>3</flag>"}, kNone},
        {"SetDecodeThreadNum", [](CPlayStreamBase& p) { return N(p.SetDecodeThreadNum(4)); },
         {Stopped::kGuard, 0, 0, "decode_thread_num|<threads>4</threads>"}, kNone},
        {"SetThrowErrStreamFlag", [](CPlayStreamBase& p) { return p.SetThrowErrStreamFlag(1), N(0); },
         {Stopped::kQuiet, 0, 0, "set_throw_errStream_flag|<isthrow>1</isthrow><hwnd>0</hwnd>"}, {Stopped::kQuiet, 0, 0, "set_throw_errStream_flag|<isthrow>1</isthrow><hwnd>0</hwnd>"}},
        {"SetDecodeFrameType", [](CPlayStreamBase& p) { return N(p.SetDecodeFrameType(2)); },
         {Stopped::kGuard, 0, 0, "set_decode_frame_type|<type>2</type>"}, {Stopped::kSends, 0, 0, "set_decode_frame_type|<type>2</type>"}},
        {"RegisterDrawFun", [](CPlayStreamBase& p) { return N(p.RegisterDrawFun(true, 6, false, Wnd(0x35))); },
         {Stopped::kGuard, 0, 0, "register_draw|<reg_type>1</reg_type><draw_type>0</draw_type><region_num>6</region_num><hwnd>53</hwnd>"}, {Stopped::kGuard, 0, 0, "register_draw|<reg_type>1</reg_type><draw_type>0</draw_type><region_num>6</region_num><hwnd>53</hwnd>"}},
        {"ModGraph", [](CPlayStreamBase& p) { return N(p.ModGraph(6, 9, "<g/>", true)); },
         {Stopped::kGuard, 0, 0, "mod_graph|<region_num>6</region_num><graph_id>9</graph_id><add_graph>1</add_graph><spec_ch>0</spec_ch><g/>"}, {Stopped::kQuiet, 0, 0, "mod_graph|<region_num>6</region_num><graph_id>9</graph_id><add_graph>1</add_graph><spec_ch>0</spec_ch><g/>"}},
        {"GetGraphNum", [](CPlayStreamBase& p) { return N(p.GetGraphNum(6)); }, {Stopped::kGuard, -1, -1, "graph_num|<region_num>6</region_num>"},
         {Stopped::kQuiet, -1, -1, "graph_num|<region_num>6</region_num>"}},
        {"OpenPOS", [](CPlayStreamBase& p) { return N(p.OpenPOS()); }, {Stopped::kGuard, 0, 0, "render_private_data|<type>4</type><open>1</open>"},
         {Stopped::kSends, 0, 0, "render_private_data|<type>4</type><open>1</open>"}},
        {"ClosePOS", [](CPlayStreamBase& p) { return N(p.ClosePOS()); }, {Stopped::kGuard, 0, 0, "render_private_data|<type>4</type><open>0</open>"},
         {Stopped::kSends, 0, 0, "render_private_data|<type>4</type><open>0</open>"}},
        {"SetShowPrivateDataOnCapture", [](CPlayStreamBase& p) { return N(p.SetShowPrivateDataOnCapture(16, true)); },
         {Stopped::kGuard, 0, 0, "show_private_data_on_capture|<type>16</type><open>1</open>"}, {Stopped::kSends, 0, 0, "show_private_data_on_capture|<type>16</type><open>1</open>"}},
        {"CloseTemperaryRenader", [](CPlayStreamBase& p) { return N(p.CloseTemperaryRenader()); },
         {Stopped::kGuard, 0, 0, "render_private_data|<type>32</type><open>0</open>"}, {Stopped::kSends, 0, 0, "render_private_data|<type>32</type><open>0</open>"}},
        {"OpenIVS", [](CPlayStreamBase& p) { return N(p.OpenIVS()); }, {Stopped::kGuard, 0, 0, "render_private_data|<type>2</type><open>1</open>"},
         {Stopped::kSends, 0, 0, "render_private_data|<type>2</type><open>1</open>"}},
        {"CloseIVS", [](CPlayStreamBase& p) { return N(p.CloseIVS()); }, {Stopped::kGuard, 0, 0, "render_private_data|<type>2</type><open>0</open>"},
         {Stopped::kSends, 0, 0, "render_private_data|<type>2</type><open>0</open>"}},
        {"OpenSmartAnalyze", [](CPlayStreamBase& p) { return N(p.OpenSmartAnalyze()); }, {Stopped::kGuard, 0, 0, "render_private_data|<type>1</type><open>1</open>"},
         {Stopped::kSends, 0, 0, "render_private_data|<type>1</type><open>1</open>"}},
        {"CloseSmartAnalyze", [](CPlayStreamBase& p) { return N(p.CloseSmartAnalyze()); },
         {Stopped::kGuard, 0, 0, "render_private_data|<type>1</type><open>0</open>"}, {Stopped::kSends, 0, 0, "render_private_data|<type>1</type><open>0</open>"}},
        {"OpenPictureRender", [](CPlayStreamBase& p) { return N(p.OpenPictureRender()); },
         {Stopped::kGuard, 0, 0, "render_private_data|<type>8</type><open>1</open>"}, {Stopped::kSends, 0, 0, "render_private_data|<type>8</type><open>1</open>"}},
        {"ClosePictureRender", [](CPlayStreamBase& p) { return N(p.ClosePictureRender()); },
         {Stopped::kGuard, 0, 0, "render_private_data|<type>8</type><open>0</open>"}, {Stopped::kSends, 0, 0, "render_private_data|<type>8</type><open>0</open>"}},
        {"RenderPrivateData", [](CPlayStreamBase& p) { return N(p.RenderPrivateData(64, true)); },
         {Stopped::kGuard, 0, 0, "render_private_data|<type>64</type><open>1</open>"}, {Stopped::kSends, 0, 0, "render_private_data|<type>64</type><open>1</open>"}},
        {"RenderPrivateDataEx", [](CPlayStreamBase& p) { return N(p.RenderPrivateDataEx(16, 5, true)); },
         {Stopped::kGuard, 0, 0, "render_private_data_ex|<type>16</type><shape>5</shape><open>1</open>"}, {Stopped::kSends, 0, 0, "render_private_data_ex|<type>16</type><shape>5</shape><open>1</open>"}},
    };
    return rows;
}

// The request as "event|elements after the resource id".
std::string RequestOf(const Sent& s) {
    // Cuts the request down to what the operation itself contributed, because the resource id
    // changes from player to player. A request with mode 3 ends up as "small_engle_eye|" followed
    // by the mode element.
    std::string strBody = s.strText;
    const std::size_t uId = strBody.find("</resource_id>");
    // The offsets are the lengths of the closing tags: 14 for resource_id and 8 for event, the
    // latter used when a request carries no resource id.
    strBody = uId == std::string::npos ? strBody.substr(strBody.find("</event>") + 8) : strBody.substr(uId + 14);
    // Searched from the end, so that text inside the body cannot be taken for the end of the
    // request.
    const std::size_t uEnd = strBody.rfind("</request>");
    return s.strEvent + "|" + strBody.substr(0, uEnd);
}

// Counts the warnings a player writes when it refuses because it is not playing. The own-device
// player writes one per refused call and the other-vendor player none, so the number also tells
// the families apart.
int CountGuardLines(const vidratest::LogCapture& log) {
    int iCount = 0;
    for (const vidratest::LogLine& l : log.Lines())
        if (l.level == 4 && l.text.find("please make sure already play!") != std::string::npos) ++iCount;
    return iCount;
}

// Takes each row through three states: stopped, playing, and playing with a refusing peer.
// Eagle-eye rows get a fourth, playing without the ability. A new player is made for each change
// of state, so one row cannot influence the next.
TEST_F(StreamControls, EveryForwardingOperationGuardsSendsItsArgumentsAndPassesTheRefusalOn) {
    for (Family e : {kOrv, kThird}) {
        for (const ForwardRow& row : ForwardRows()) {
            const Forward& f = e == kOrv ? row.own : row.other;
            if (f.szRequest == nullptr) continue;
            SCOPED_TRACE(testing::Message() << NameOf(e) << " " << row.szName);
            // Stopped.
            CPlayStreamBase& stopped = MakeStopped(e);
            // Marked after the player is made, because starting and stopping it send requests of
            // their own. The log capture below is created late for the same reason.
            Mark(e);
            vidratest::LogCapture log;
            Base::Error::SetLastError(kSentinel);
            const std::int64_t llStopped = row.call(stopped);
            // For operations without a state check the result is left alone; what counts is that
            // exactly one complete request went out although the player is stopped.
            if (f.eStopped == Stopped::kSends) {
                ASSERT_EQ(1u, SentSince(e).size()) << "sent whatever the state";
                EXPECT_EQ(f.szRequest, RequestOf(SentSince(e)[0]));
            } else {
                EXPECT_EQ(f.llStop, llStopped);
                EXPECT_TRUE(SentSince(e).empty());
                const bool bQuiet = f.eStopped == Stopped::kQuiet;
                // A quiet refusal must leave the stored error as it was, so the planted value is
                // expected back; the other refusals replace it with kNotPlaying.
                EXPECT_EQ(bQuiet ? kSentinel : kNotPlaying, Base::Error::GetLastError());
                // One warning from the own-device player unless the refusal is quiet, none from
                // the other-vendor player.
                EXPECT_EQ(e == kOrv && !bQuiet ? 1 : 0, CountGuardLines(log));
            }
            // Playing: the request with every argument, in order.
            CPlayStreamBase& playing = Make(e);
            Mark(e);
            row.call(playing);
            std::vector<Sent> sent = SentSince(e);
            // Asserted, not just expected, because the next line reads the first element.
            ASSERT_EQ(1u, sent.size()) << "one request while playing";
            EXPECT_EQ(f.szRequest, RequestOf(sent[0]));
            // Refused: the manager's failure value.
            ASSERT_TRUE(Peer().Fault(PeerKind(e), "*", kRefuse));
            Mark(e);
            // The event "*" refuses whatever this operation sends. The result must be the
            // operation's own failure value, for example -1 for GetOSDTime but 4294967295 for
            // GetPlayedTime.
            EXPECT_EQ(f.llRefused, row.call(playing));
            // A refused request is not sent a second time.
            EXPECT_EQ(1u, SentSince(e).size());
            ASSERT_TRUE(Peer().Ok(PeerKind(e), "clear"));
            // Eagle eye: playing without the ability is refused like not playing.
            if (f.eStopped == Stopped::kEagle) {
                // The third argument leaves the ability out. The result is that of a stopped
                // player and the request stays away, although the player is running.
                CPlayStreamBase& plain = Make(e, true, false);
                Mark(e);
                EXPECT_EQ(f.llStop, row.call(plain));
                EXPECT_TRUE(SentSince(e).empty());
            }
        }
    }
}

// Operations the other-vendor player does not offer. They differ in what they leave behind: some
// store kNotSupported, some also write a line, and some just return a fixed value. The table names
// all three effects for each operation.
TEST_F(StreamControls, TheOtherVendorRefusalsSendNothingAndStoreTheirCode) {
    struct Row {
        const char* szName;
        std::uint32_t uCode;  // 0: nothing stored
        bool bLine;           // "<name> is error, is not support."
        std::int64_t llResult;
        std::function<std::int64_t(CPlayStreamBase&)> call;
    };
    // The time zone calls return the code itself as their result, not only as the stored error.
    const std::int64_t llNotSupported = static_cast<std::int64_t>(kNotSupported);
    const std::vector<Row> rows = {
        {"SetSmallEagleEyeMode", kNotSupported, false, 0, [](CPlayStreamBase& p) { return N(p.SetSmallEagleEyeMode(1)); }},
        {"SetSmallEagleEyeRotate", kNotSupported, false, 0,
         [](CPlayStreamBase& p) {
             SRTRANSFERPARAM st;
             return N(p.SetSmallEagleEyeRotate(st));
         }},
        {"AddToSyncGroup", kNotSupported, true, 0, [](CPlayStreamBase& p) { return N(p.AddToSyncGroup(2)); }},
        {"QuitSyncGroup", kNotSupported, true, 0, [](CPlayStreamBase& p) { return N(p.QuitSyncGroup()); }},
        {"SetSupplementaryTimeZone", kNotSupported, true, llNotSupported,
         [](CPlayStreamBase& p) { return N(p.SetSupplementaryTimeZone(3)); }},
        {"GetSupplementaryTimeZone", kNotSupported, true, llNotSupported,
         [](CPlayStreamBase& p) {
             int iZone = 0;
             return N(p.GetSupplementaryTimeZone(&iZone));
         }},
        {"SetDisplayLostFrames", 0, false, 0, [](CPlayStreamBase& p) { return N(p.SetDisplayLostFrames(1, 2, 3)); }},
        {"SetDecodeThreadNum", 0, false, 0, [](CPlayStreamBase& p) { return N(p.SetDecodeThreadNum(2)); }},
        {"SetCustomHighSpeed", 0, false, 0, [](CPlayStreamBase& p) { return N(p.SetCustomHighSpeed(64)); }},
        {"GetFasterSpeed", 0, false, -1, [](CPlayStreamBase& p) { return N(p.GetFasterSpeed()); }},
        {"GetSlowerSpeed", 0, false, -1, [](CPlayStreamBase& p) { return N(p.GetSlowerSpeed()); }},
        {"GetCustomSpeedValue", 0, false, -1, [](CPlayStreamBase& p) { return N(p.GetCustomSpeedValue()); }},
        {"IsTopSpeed", 0, false, 0, [](CPlayStreamBase& p) { return N(p.IsTopSpeed()); }},
    };
    // Run stopped and playing, since these refusals must not depend on the state. The playing
    // player comes last and stays in m_pThird for the checks after the loops.
    for (bool bPlay : {false, true}) {
        Make(kThird, bPlay);
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.szName << (bPlay ? " playing" : " stopped"));
            Mark(kThird);
            vidratest::LogCapture log;
            // Rows with code 0 expect this value back, which shows that they store nothing.
            Base::Error::SetLastError(kSentinel);
            EXPECT_EQ(row.llResult, row.call(*m_pThird));
            EXPECT_EQ(row.uCode != 0 ? row.uCode : kSentinel, Base::Error::GetLastError());
            int iLines = 0;
            // The line begins with the player's handle: -1 before it has played, 32 once Make has
            // started it. Matching the prefix shows that the line belongs to this player.
            for (const vidratest::LogLine& l : log.Lines())
                if (l.level == 4 && l.text.find(std::string(bPlay ? "[iHandle=32] " : "[iHandle=-1] ") + row.szName +
                                                " is error, is not support.") != std::string::npos)
                    ++iLines;
            EXPECT_EQ(row.bLine ? 1 : 0, iLines);
            EXPECT_TRUE(SentSince(kThird).empty());
        }
    }
    // The stored engine and refused-input flag still change.
    EXPECT_FALSE(m_pThird->SetDecodeEngineEx(2));
    EXPECT_EQ(2, m_pThird->GetDecodeEngineEx());
    m_pThird->RefusedInput(true);
    EXPECT_TRUE(m_pThird->m_bRefusedInput.load());
    EXPECT_TRUE(SentSince(kThird).empty());
}
// Out-values behave in three ways: some are overwritten when the player is stopped, all are filled
// on success, and none is touched when the peer refuses.
TEST_F(StreamControls, QueriesWriteTheirOutValuesOnlyWhereTheyShould) {
    for (Family e : {kOrv, kThird}) {
        SCOPED_TRACE(NameOf(e));
        CDecodeProcessStream& stopped = MakeStopped(e);
        // Preset to 5, a value none of the results has, so that both writing and not writing can
        // be seen.
        unsigned uWidth = 5, uHeight = 5, uRate = 5;
        std::uint64_t ullValue = 5;
        EXPECT_FALSE(stopped.GetPictureSize(uWidth, uHeight));
        // While stopped, the picture size is zeroed and the frame rate is set to all ones, but the
        // buffer value keeps its 5. Callers may rely on these differences.
        EXPECT_EQ(0u, uWidth);
        EXPECT_EQ(0u, uHeight);
        EXPECT_FALSE(stopped.GetFrameRate(uRate));
        EXPECT_EQ(0xFFFFFFFFu, uRate);
        EXPECT_FALSE(stopped.GetBufferValue(1, ullValue));
        EXPECT_EQ(5u, ullValue);

        CDecodeProcessStream& playing = Make(e);
        const char* szKind = PeerKind(e);
        // Planted replies. The element for the height is spelled "heigh" in the protocol, and the
        // player reads it by that name.
        ASSERT_TRUE(Peer().SetReply(szKind, "get_pic_size", "width", "640"));
        ASSERT_TRUE(Peer().SetReply(szKind, "get_pic_size", "heigh", "360"));
        ASSERT_TRUE(Peer().SetReply(szKind, "get_frame_rate", "frame_rate", "30"));
        ASSERT_TRUE(Peer().SetReply(szKind, "buffer_value", "buffer_value", "77"));
        ASSERT_TRUE(Peer().SetReply(szKind, "get_osd", "osd", "1234"));
        ASSERT_TRUE(Peer().SetReply(szKind, "get_played_time", "played_time", "99"));
        EXPECT_TRUE(playing.GetPictureSize(uWidth, uHeight));
        EXPECT_EQ(640u, uWidth);
        EXPECT_EQ(360u, uHeight);
        EXPECT_TRUE(playing.GetFrameRate(uRate));
        EXPECT_EQ(30u, uRate);
        EXPECT_TRUE(playing.GetBufferValue(2, ullValue));
        EXPECT_EQ(77u, ullValue);
        EXPECT_EQ(1234, playing.GetOSDTime());
        EXPECT_EQ(99u, playing.GetPlayedTime());
        // A refused query leaves the out-values as they were.
        ASSERT_TRUE(Peer().Fault(szKind, "*", kRefuse, true));
        // This fault is planted with an additional true, so it lasts for all three queries below
        // instead of one.
        uWidth = uHeight = uRate = 3;
        ullValue = 3;
        EXPECT_FALSE(playing.GetPictureSize(uWidth, uHeight));
        EXPECT_FALSE(playing.GetFrameRate(uRate));
        EXPECT_FALSE(playing.GetBufferValue(2, ullValue));
        // One check for three values: 3 + 3 + 3 - 6 is 3 as long as they are unchanged.
        EXPECT_EQ(3u, uWidth + uHeight + uRate - 6);
        EXPECT_EQ(3u, ullValue);
    }
}

// Covers what only the own-device player does: passing the refused-input flag on, reading and
// checking the time zone, and tying the eagle eye to an ability.
TEST_F(StreamControls, OwnDeviceTimeZoneInputAndEagleEye) {
    // Without a decode resource RefusedInput only keeps the flag.
    CPlayORVStreamBase& fresh = static_cast<CPlayORVStreamBase&>(Make(kOrv, false));
    // The player never played, so it has no resource the request could be addressed to; the flag
    // must still be kept for later.
    Mark(kOrv);
    fresh.RefusedInput(true);
    EXPECT_TRUE(fresh.m_bRefusedInput.load());
    EXPECT_TRUE(SentSince(kOrv).empty());

    CPlayORVStreamBase& player = static_cast<CPlayORVStreamBase&>(Make(kOrv));
    Mark(kOrv);
    // With a resource the same call sends one request.
    player.RefusedInput(false);
    ASSERT_EQ(1u, SentSince(kOrv).size());
    EXPECT_EQ("refused_inputdata", SentSince(kOrv)[0].strEvent);

    // A null out-pointer is refused before anything is sent.
    Mark(kOrv);
    Base::Error::SetLastError(kSentinel);
    // The code is returned and also stored as the last error; both ways are checked.
    EXPECT_EQ(static_cast<int>(kInvalidParam), player.GetSupplementaryTimeZone(nullptr));
    EXPECT_EQ(kInvalidParam, Base::Error::GetLastError());
    EXPECT_TRUE(SentSince(kOrv).empty());
    // 99 is neither the planted answer nor a default, so the later checks tell a written value
    // from an untouched one.
    int iZone = 99;
    ASSERT_TRUE(Peer().SetReply("orv", "get_supplementary_timezone", "ivalue", "-5"));
    EXPECT_EQ(0, player.GetSupplementaryTimeZone(&iZone));
    EXPECT_EQ(-5, iZone);
    ASSERT_TRUE(Refuse(kOrv, "get_supplementary_timezone"));
    iZone = 99;
    // The peer's own code is handed through as the result, and the out-value keeps its 99.
    EXPECT_EQ(static_cast<int>(kRefusal), player.GetSupplementaryTimeZone(&iZone));
    EXPECT_EQ(99, iZone);

    // The engine is kept also when the request is refused.
    ASSERT_TRUE(Refuse(kOrv, "set_decode_engine_ex"));
    // The call fails, but the value must be readable afterwards, so it is stored independently of
    // the peer's answer.
    EXPECT_FALSE(player.SetDecodeEngineEx(3));
    EXPECT_EQ(3, player.GetDecodeEngineEx());

    // Playing without the small-eagle-eye ability is refused like not playing.
    CPlayORVStreamBase& plain = static_cast<CPlayORVStreamBase&>(Make(kOrv, true, false));
    Mark(kOrv);
    vidratest::LogCapture log;
    EXPECT_FALSE(plain.SetSmallEagleEyeMode(1));
    EXPECT_EQ(kNotPlaying, Base::Error::GetLastError());
    EXPECT_EQ(1, CountGuardLines(log));
    EXPECT_TRUE(SentSince(kOrv).empty());
}

// ---- speed levels

TEST_F(StreamControls, SetSpeedToStepsToTheLevelAndReportsWhatIsMissing) {
    // One speed change from a given level. The level is planted directly, so the journal holds
    // nothing but the requests of SetSpeedTo.
    struct Row {
        const char* szCase;
        int iFrom, iSpeed;
        // How many fast requests pass before one is refused; 1 lets the first step through and
        // stops the second.
        int iRefuseFastAfter;  // -1: no refusal
        // The signed number of steps, not the level reached: from 2 to -1 gives -3. When a step is
        // refused it is the distance still missing: the target is 3, one step succeeded, so 2 is
        // returned and the level stays at 1.
        int iResult;
        std::vector<std::string> events;
        // The code expected in the caller's error variable. On success the variable is not
        // written, so it keeps its start value.
        std::uint32_t uErr;  // 0: pErr untouched
        int iLevelAfter;
    };
    // One request per level crossed, then the frame type once at the end. The frame type is also
    // sent when the level already fits, as in the row from 3 to 3, but not after a refused step.
    const std::vector<std::string> three = {"fast", "fast", "fast", "set_decode_frame_type"};
    const std::vector<Row> rows = {
        {"8 is out of range", 0, 8, -1, 0, {}, kInvalidParam, 0},
        {"-8 is out of range", 0, -8, -1, 0, {}, kInvalidParam, 0},
        {"0 to 3", 0, 3, -1, 3, three, 0, 3},
        {"3 to 3", 3, 3, -1, 0, {"set_decode_frame_type"}, 0, 3},
        {"2 to -1", 2, -1, -1, -3, {"slow", "slow", "slow", "set_decode_frame_type"}, 0, -1},
        {"second step refused", 0, 3, 1, 2, {"fast", "fast"}, kRefusal, 1},
    };
    for (Family e : {kOrv, kThird}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << NameOf(e) << ": " << row.szCase);
            CDecodeProcessStream& player = Make(e);
            // Written straight into the member to avoid sending the steps that would lead there.
            player.m_iPlaySpeed = row.iFrom;
            if (row.iRefuseFastAfter >= 0) {
                ASSERT_TRUE(Refuse(e, "fast", row.iRefuseFastAfter));
            }
            Mark(e);
            // Starts at -1, which is none of the codes, so an untouched variable can be
            // recognised.
            int iErr = -1;
            EXPECT_EQ(row.iResult, player.SetSpeedTo(row.iSpeed, 2, 1, &iErr));
            EXPECT_EQ(row.events, EventsSince(e));
            EXPECT_EQ(row.uErr != 0 ? static_cast<int>(row.uErr) : -1, iErr);
            EXPECT_EQ(row.iLevelAfter, player.GetPlaySpeed());
            if (!row.events.empty() && row.events.back() == "set_decode_frame_type") {
                // The second argument of SetSpeedTo is passed on as the frame type of the closing
                // request.
                EXPECT_EQ("2", SentSince(e).back()["type"]);
            }
            // Removes a fault the row may have left, before the next row starts a player against
            // the same peer.
            ASSERT_TRUE(Peer().Ok(PeerKind(e), "clear"));
        }
        // Not playing: 0 and kNotPlaying, also in pErr.
        CDecodeProcessStream& stopped = MakeStopped(e);
        // Starts at 0 here, so the code must really have been written on this path.
        int iErr = 0;
        Base::Error::SetLastError(kSentinel);
        EXPECT_EQ(0, stopped.SetSpeedTo(2, 0, 0, &iErr));
        EXPECT_EQ(static_cast<int>(kNotPlaying), iErr);
        EXPECT_EQ(kNotPlaying, Base::Error::GetLastError());
    }
}

// Fast is refused from level 7 upwards and Slow at -7. Level 8 stands for the custom high speed:
// Fast cannot go beyond it, but Slow leads from it back to 7.
TEST_F(StreamControls, FastAndSlowStopAtTheirLimits) {
    struct Row {
        int iLevel;
        bool bFaster;
        bool bSends;
        int iLevelAfter;
    } rows[] = {{7, true, false, 7}, {8, true, false, 8}, {-7, false, false, -7}, {8, false, true, 7},
                {6, true, true, 7},  {-6, false, true, -7}};
    for (Family e : {kOrv, kThird}) {
        // One player serves all rows; level and pause are planted again for each of them.
        CDecodeProcessStream& player = Make(e);
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << NameOf(e) << " level " << row.iLevel << (row.bFaster ? " fast" : " slow"));
            player.m_iPlaySpeed = row.iLevel;
            // Paused on purpose: a step that goes through must end the pause, and a refused one
            // must leave it.
            player.m_bPause = true;
            Mark(e);
            Base::Error::SetLastError(kSentinel);
            vidratest::LogCapture log;
            EXPECT_EQ(row.bSends, row.bFaster ? player.Fast(4, 1) : player.Slow(4, 1));
            // The line must name the direction, both arguments, the level before the call and the
            // limit of 7, so that a log alone explains the refusal.
            int iLimitLines = 0;
            for (const vidratest::LogLine& l : log.Lines())
                if (l.level == 4 && l.text.find(std::string(row.bFaster ? "Fast" : "Slow") +
                                                " is error.play speed is out limit.") != std::string::npos &&
                    l.text.find("decode_type=4,throw_frame=1,m_iPlaySpeed=" + std::to_string(row.iLevel) +
                                ",rangeSpeed=7") != std::string::npos)
                    ++iLimitLines;
            EXPECT_EQ(row.bSends ? 0 : 1, iLimitLines);
            // A successful step leaves the stored error alone.
            EXPECT_EQ(row.bSends ? kSentinel : kSpeedOutOfRange, Base::Error::GetLastError());
            // One request although the player was paused: the step ends the pause without a
            // separate pause request.
            EXPECT_EQ(row.bSends ? 1u : 0u, SentSince(e).size());
            EXPECT_EQ(row.iLevelAfter, player.GetPlaySpeed());
            EXPECT_EQ(!row.bSends, player.IsPause()) << "a step ends the pause";
        }
    }
}

// Follows one other-vendor player through a chain of states, so each block starts from what the
// one before left behind. The order of the blocks matters.
TEST_F(StreamControls, OtherVendorPauseNormalAndReverseSequences) {
    CDecodeProcessStream& player = Make(kThird);
    // A refused pause leaves the player running.
    ASSERT_TRUE(Refuse(kThird, "pause"));
    EXPECT_FALSE(player.Pause(true));
    EXPECT_FALSE(player.IsPause());
    Mark(kThird);
    // The second call finds the player already paused and succeeds without a request. The
    // own-device player sends both.
    EXPECT_TRUE(player.Pause(true));
    EXPECT_TRUE(player.Pause(true));
    EXPECT_EQ(std::vector<std::string>{"pause"}, EventsSince(kThird));
    EXPECT_EQ("1", SentSince(kThird)[0]["pause"]);
    // The request must carry the id of the resource this player holds, or it would address another
    // stream.
    EXPECT_EQ(std::to_string(player.m_idResource.load()), SentSince(kThird)[0]["resource_id"]);
    // A refused resume leaves it paused.
    ASSERT_TRUE(Refuse(kThird, "pause"));
    // The pause flag follows the peer's answer, so a refusal leaves the player paused.
    EXPECT_FALSE(player.Pause(false));
    EXPECT_TRUE(player.IsPause());
    // Resuming sends the speed steps again; the level stays.
    player.Pause(false);
    player.Fast(0, 0);
    // Two steps bring the level to 2, which the resume below has to restore in the decode process.
    player.Fast(0, 0);
    player.Pause(true);
    Mark(kThird);
    EXPECT_TRUE(player.Pause(false));
    // Resume is one pause request followed by a fast for each level, which the player sends
    // without counting the level up again: it stays 2, not 4.
    EXPECT_EQ((std::vector<std::string>{"pause", "fast", "fast"}), EventsSince(kThird));
    EXPECT_EQ(2, player.GetPlaySpeed());
    // Normal from a paused level 2 in frame stepping.
    player.Pause(true);
    // Planted by hand, so that Normal has stepping mode to leave as well.
    player.m_bFrame = true;
    Mark(kThird);
    EXPECT_TRUE(player.Normal(false));
    // Normal first resumes, giving pause, fast, fast, and then walks the level back with two slow
    // requests. The frame type and normal_play follow. Skipping the resume would change this
    // order.
    EXPECT_EQ((std::vector<std::string>{"pause", "fast", "fast", "slow", "slow", "set_decode_frame_type",
                                        "normal_play"}),
              EventsSince(kThird));
    EXPECT_EQ(0, player.GetPlaySpeed());
    EXPECT_FALSE(player.IsPause());
    EXPECT_FALSE(player.IsFrame());
    // Reverse play from a paused level 3: resume (and its steps), level 0 without steps.
    player.m_iPlaySpeed = 3;
    player.m_bPause = true;
    player.m_bFrame = true;
    Mark(kThird);
    EXPECT_TRUE(player.ReversePlay(true, Wnd(0x55), 0));
    // The resume repeats the three steps, but the level then drops to 0 without slow requests.
    EXPECT_EQ((std::vector<std::string>{"pause", "fast", "fast", "fast", "normal_play"}), EventsSince(kThird));
    // The direction travels in the element named reserve, with 1 for reverse.
    EXPECT_EQ("1", SentSince(kThird).back()["reserve"]);
    EXPECT_EQ(0, player.GetPlaySpeed());
    EXPECT_FALSE(player.IsFrame());
    EXPECT_FALSE(player.m_bReversePlay.load()) << "the other-vendor player does not keep the direction";
    // Back to normal play is refused while the direction is reversed.
    player.m_bReversePlay = true;
    Mark(kThird);
    // The flag had to be planted, because this player does not set it itself. The level is already
    // 0, so no step is sent, but the frame type goes out before the refusal.
    EXPECT_FALSE(player.Normal(false));
    EXPECT_EQ(kNotSupported, Base::Error::GetLastError());
    EXPECT_EQ(std::vector<std::string>{"set_decode_frame_type"}, EventsSince(kThird));
}

// The own-device counterpart of the chain above, again with each block building on the last. It
// differs in sending repeated pauses, keeping the direction, and returning from reverse to normal
// play.
TEST_F(StreamControls, OwnDevicePauseFrameNormalAndReverse) {
    CDecodeProcessStream& player = Make(kOrv);
    // A refused pause leaves the player running.
    ASSERT_TRUE(Refuse(kOrv, "pause"));
    EXPECT_FALSE(player.Pause(true));
    EXPECT_FALSE(player.IsPause());
    Mark(kOrv);
    EXPECT_TRUE(player.Pause(true));
    // No shortcut for a player that is already paused: the request goes out again.
    EXPECT_TRUE(player.Pause(true));
    EXPECT_EQ((std::vector<std::string>{"pause", "pause"}), EventsSince(kOrv));
    // A refused frame step still leaves stepping mode on.
    ASSERT_TRUE(Refuse(kOrv, "frame"));
    // The player was paused by the calls above. The refused step nevertheless leaves it not
    // paused, while stepping mode is on.
    EXPECT_FALSE(player.Frame());
    EXPECT_FALSE(player.IsPause());
    EXPECT_TRUE(player.IsFrame());
    // A granted step sets both flags: stepping mode and pause.
    EXPECT_TRUE(player.Frame());
    EXPECT_TRUE(player.IsPause());
    Mark(kOrv);
    EXPECT_TRUE(player.ReversePlay(true, Wnd(0x66), 0));
    ASSERT_EQ(1u, SentSince(kOrv).size());
    // One request does it all. Neither a resume nor a speed step comes first, and the window 0x66
    // is written as 102.
    EXPECT_EQ("normal_play|<reserve>1</reserve><hwnd>102</hwnd><bFrame>0</bFrame>", RequestOf(SentSince(kOrv)[0]));
    // Unlike the other-vendor player, this one remembers the direction.
    EXPECT_TRUE(player.m_bReversePlay.load());
    EXPECT_FALSE(player.IsPause());
    EXPECT_FALSE(player.IsFrame());
    player.m_iPlaySpeed = -2;
    Mark(kOrv);
    // The player is still marked as reversed, and Normal succeeds all the same. From level -2 two
    // fast requests lead up to 0 before the frame type and normal_play.
    EXPECT_TRUE(player.Normal(true));
    EXPECT_EQ((std::vector<std::string>{"fast", "fast", "set_decode_frame_type", "normal_play"}), EventsSince(kOrv));
    EXPECT_EQ(0, player.GetPlaySpeed());
}

TEST_F(StreamControls, TheCustomHighSpeedTakesItsPlaceAmongTheLevels) {
    CDecodeProcessStream& player = Make(kOrv);
    // One question to the level order: with this custom speed and this level, which levels are
    // next on either side, and is it the top?
    struct Level {
        int iCustom;  // given to SetCustomHighSpeed (0: none)
        int iLevel, iFaster, iSlower;
        bool bTop;
    } levels[] = {
        {64, 5, 8, 4, false}, {64, 8, 6, 5, false}, {64, 6, 7, 8, false}, {0, 7, 7, 6, true},
        {0, -4, -3, -4, false}, {0, -5, -4, -6, false}, {0, -7, -6, -8, false}, {256, 8, 8, 7, true},
        {256, 7, 8, 6, false},  {32, 4, 8, 3, false},   {63, 5, 6, 8, false},
    };
    for (const Level& row : levels) {
        SCOPED_TRACE(testing::Message() << "custom " << row.iCustom << " level " << row.iLevel);
        // The row before may have left level 8, where taking the custom speed away sends a step.
        // Starting from 0 keeps that out of this table.
        player.m_iPlaySpeed = 0;
        ASSERT_TRUE(player.SetCustomHighSpeed(row.iCustom));
        // Planted after the custom speed is set, since setting it can change the level.
        player.m_iPlaySpeed = row.iLevel;
        EXPECT_EQ(row.iFaster, player.GetFasterSpeed());
        EXPECT_EQ(row.iSlower, player.GetSlowerSpeed());
        EXPECT_EQ(row.bTop, player.IsTopSpeed());
        EXPECT_EQ(row.iCustom, player.GetCustomSpeedValue());
    }
    // Below 32: refused, though the value is kept.
    EXPECT_FALSE(player.SetCustomHighSpeed(31));
    EXPECT_EQ(kSpeedOutOfRange, Base::Error::GetLastError());
    EXPECT_EQ(31, player.GetCustomSpeedValue());
    // Leaving the custom speed from level 8 steps down to 7.
    player.m_iPlaySpeed = 8;
    Mark(kOrv);
    // Level 8 has no meaning without a custom speed, so one slow request leads to 7 before the
    // value is gone.
    EXPECT_TRUE(player.SetCustomHighSpeed(0));
    EXPECT_EQ(7, player.GetPlaySpeed());
    EXPECT_EQ(std::vector<std::string>{"slow"}, EventsSince(kOrv));
}

// ---- decode frame type

TEST_F(StreamControls, DefaultDecodeTypeFollowsTheFamilyTable) {
    // For a level and a number of B frames already thrown, the requests that DefaultDecodeType
    // makes. Both inputs are planted in the player.
    struct Row {
        Family e;
        int iLevel;
        unsigned uThrown;
        std::vector<std::string> requests;  // "throw n" / "type t"
    };
    // The families differ in more than the type. At level 2 with one frame thrown, the own-device
    // player sends the count again and the other-vendor player sends the type alone. At level 3 a
    // count of 2 saves the throw request for both. Levels 5, 8 and -1 send nothing, and the call
    // still returns true.
    const std::vector<Row> rows = {
        {kOrv, 4, 0, {"type 1"}},          {kThird, 4, 0, {"type 1"}},
        {kOrv, 3, 0, {"throw 2", "type 4"}}, {kThird, 3, 1, {"throw 2", "type 0"}},
        {kOrv, 3, 2, {"type 4"}},          {kThird, 3, 2, {"type 0"}},
        {kOrv, 2, 1, {"throw 1", "type 4"}}, {kThird, 2, 1, {"type 0"}},
        {kThird, 2, 0, {"throw 1", "type 0"}}, {kOrv, 1, 0, {"throw 1", "type 3"}},
        {kThird, 1, 0, {"throw 1", "type 0"}}, {kOrv, 0, 0, {"throw 0", "type 0"}},
        {kOrv, 0, 2, {"type 0"}},          {kThird, 0, 2, {"type 0"}},
        {kOrv, 5, 0, {}},                  {kThird, 8, 0, {}},
        {kOrv, -1, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << NameOf(row.e) << " level " << row.iLevel << " B " << row.uThrown);
        CDecodeProcessStream& player = Make(row.e);
        player.m_iPlaySpeed = row.iLevel;
        // The count the player believes to be in force; it decides whether a throw request is
        // needed.
        player.m_uThrowBFrameNum = row.uThrown;
        Mark(row.e);
        EXPECT_TRUE(player.DefaultDecodeType());
        // Brings the two request kinds into the short form of the table, keeping their order.
        std::vector<std::string> got;
        for (const Sent& s : SentSince(row.e))
            got.push_back(s.strEvent == "throw_bframe" ? "throw " + s["bframe_num"]
                                                       : "type " + s["type"]);
        EXPECT_EQ(row.requests, got);
        // Checked because rows with a throw request, such as level 3 from 0, send a new count
        // without recording it. Only ThrowBFrame itself stores one.
        EXPECT_EQ(row.uThrown, player.m_uThrowBFrameNum) << "the count is not changed";
    }
    // A refused throw ends it before the type request.
    CDecodeProcessStream& player = Make(kOrv);
    player.m_iPlaySpeed = 3;
    ASSERT_TRUE(Refuse(kOrv, "throw_bframe"));
    Mark(kOrv);
    // The throw comes first, and its failure is the result of the whole call.
    EXPECT_FALSE(player.DefaultDecodeType());
    EXPECT_EQ(std::vector<std::string>{"throw_bframe"}, EventsSince(kOrv));
}

TEST_F(StreamControls, UserDefinedDecodeTypeBoundsAndThrownFrames) {
    // A type and a number of frames to throw, either of which may be -1 for no change. The highest
    // type is 7 for the own-device player and 6 for the other-vendor one; throwing 3 frames is
    // refused by both. With -1 for both the call succeeds without a request.
    struct Row {
        Family e;
        int iType, iThrow;
        bool bResult;
        std::vector<std::string> events;
    } rows[] = {
        {kOrv, 7, 0, true, {"throw_bframe", "set_decode_frame_type"}},
        {kThird, 7, 0, false, {}},
        {kThird, 6, 0, true, {"throw_bframe", "set_decode_frame_type"}},
        {kOrv, -1, -1, true, {}},
        {kThird, -1, -1, true, {}},
        {kOrv, 1, 3, false, {}},
        {kThird, 1, 3, false, {}},
        {kOrv, 2, -1, true, {"set_decode_frame_type"}},
        {kThird, 0, -1, true, {"set_decode_frame_type"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << NameOf(row.e) << " " << row.iType << "," << row.iThrow);
        CDecodeProcessStream& player = Make(row.e);
        Mark(row.e);
        Base::Error::SetLastError(kSentinel);
        EXPECT_EQ(row.bResult, player.UserDefinedDecodeType(row.iType, row.iThrow));
        // Refused parameters must be noticed before the first request, so an invalid throw count
        // does not let a valid type through.
        EXPECT_EQ(row.events, EventsSince(row.e));
        if (!row.bResult) {
            EXPECT_EQ(kInvalidParam, Base::Error::GetLastError());
        }
    }
    // A refused type request: passed over by the own-device player only.
    for (Family e : {kOrv, kThird}) {
        CDecodeProcessStream& player = Make(e);
        ASSERT_TRUE(Refuse(e, "set_decode_frame_type"));
        // The throw request succeeds and the type request is refused. The own-device player
        // reports success, the other-vendor player failure.
        EXPECT_EQ(e == kOrv, player.UserDefinedDecodeType(1, 0));
    }
}

// The count must mirror the decode process, because DefaultDecodeType decides by it whether to
// send a throw request. It may therefore change only when the peer has agreed.
TEST_F(StreamControls, ThrowBFrameKeepsOnlyAConfirmedCount) {
    for (Family e : {kOrv, kThird}) {
        SCOPED_TRACE(NameOf(e));
        CDecodeProcessStream& stopped = MakeStopped(e);
        Mark(e);
        EXPECT_FALSE(stopped.ThrowBFrame(2));
        EXPECT_EQ(kNotPlaying, Base::Error::GetLastError());
        // A refusal by the player itself leaves the count alone, as does the refusal by the peer
        // further down.
        EXPECT_EQ(0u, stopped.m_uThrowBFrameNum);
        EXPECT_TRUE(SentSince(e).empty());
        CDecodeProcessStream& player = Make(e);
        ASSERT_TRUE(Refuse(e, "throw_bframe"));
        EXPECT_FALSE(player.ThrowBFrame(1));
        EXPECT_EQ(0u, player.m_uThrowBFrameNum);
        EXPECT_TRUE(player.ThrowBFrame(2));
        EXPECT_EQ(2u, player.m_uThrowBFrameNum);
        // Level 3 then throws nothing more.
        player.m_iPlaySpeed = 3;
        Mark(e);
        EXPECT_TRUE(player.DefaultDecodeType());
        // With a stored count of 2 the throw request is saved. From a count of 0, level 3 would
        // send it first, as the table test above shows.
        EXPECT_EQ(std::vector<std::string>{"set_decode_frame_type"}, EventsSince(e));
    }
}

// ---- regions, display regions and windows

std::string RegionText(const std::string& strPoints) {
    // Wraps a point list in the elements the players look for, without checking the list.
    return "<region><point>" + strPoints + "</point></region>";
}

TEST_F(StreamControls, RegionPointListsGiveTheirFirstFourNumbers) {
    // A region text and the four numbers it must yield. Commas and semicolons both separate. In
    // "-3, 7x,,5" the second field gives 7 with the letter ignored, and the empty third one gives
    // 0. Missing numbers are 0, additional ones are dropped, and a number too large for an int is
    // held at 2147483647.
    struct Row {
        std::string strText;
        int ai[4];
    } rows[] = {
        {RegionText("1,2;3,4"), {1, 2, 3, 4}},
        {RegionText("12,0,0,0,99"), {12, 0, 0, 0}},
        {RegionText("-3, 7x,,5"), {-3, 7, 0, 5}},
        {RegionText("8"), {8, 0, 0, 0}},
        {"<region>no points</region>", {0, 0, 0, 0}},
        {"</point>5,5<point>", {0, 0, 0, 0}},
        {RegionText("99999999999,1"), {2147483647, 1, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.strText);
        // Filled with 9 so that a slot the function fails to write is noticed; all four have to be
        // set, even without points.
        int ai[4] = {9, 9, 9, 9};
        RegionPointNumbers(row.strText, ai);
        EXPECT_EQ(std::vector<int>(row.ai, row.ai + 4), std::vector<int>(ai, ai + 4));
    }
}

TEST_F(StreamControls, SetRegionSwitchesTheOutlineOnlyWhenTheRequestSucceeds) {
    // One call in a running story. The steps share a player, so whether a request is due depends
    // on the outcome of the step before.
    struct Step {
        const char* szCase;
        std::string strText;
        bool bRefuse;
        // Opening and closing the outline use the fixed region numbers 100 and 200 in the request,
        // not the region 7 whose text is being set.
        const char* szRegionSent;  // "" nothing sent
        bool bOpenAfter;
    };
    // A non-zero number among the points asks for the outline; zeros or no points ask for it to
    // go. A request is due only when that differs from the current state. After a refusal the
    // state is unchanged, so the same text leads to another attempt.
    const std::vector<Step> steps = {
        {"a point opens", RegionText("0,0,5,0"), false, "100", true},
        {"still open", RegionText("3,3,3,3"), false, "", true},
        {"zeros close", RegionText("0,0,0,0"), false, "200", false},
        {"closed stays closed", RegionText("0,0,0,0"), false, "", false},
        {"a refused open", RegionText("12,0,0,0"), true, "100", false},
        {"is tried again", RegionText("12,0,0,0"), false, "100", true},
        {"a refused close", "<region/>", true, "200", true},
        {"is tried again", "<region/>", false, "200", false},
    };
    for (Family e : {kOrv, kThird}) {
        CDecodeProcessStream& player = Make(e);
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << NameOf(e) << ": " << step.szCase);
            if (step.bRefuse) {
                ASSERT_TRUE(Refuse(e, "draw_graph"));
            }
            Mark(e);
            // True also in the steps where the drawing request is refused: the result speaks for
            // keeping the text, not for the outline.
            EXPECT_TRUE(player.SetRegion(7, step.strText));
            EXPECT_EQ(step.strText, player.GetRegion(7));
            const std::vector<Sent> sent = SentSince(e);
            ASSERT_EQ(*step.szRegionSent ? 1u : 0u, sent.size());
            if (!sent.empty()) {
                EXPECT_EQ("draw_graph", sent[0].strEvent);
                EXPECT_EQ(step.szRegionSent, sent[0]["region_num"]);
            }
            // The flag tells whether the outline is open in the decode process, so it must follow
            // the confirmed request only.
            EXPECT_EQ(step.bOpenAfter, player.m_bGetRegion);
        }
        // A region that was not set gives an empty text.
        EXPECT_EQ("", player.GetRegion(8));
    }
    // Before play the own-device DrawGraph refuses: the text is kept, the
    // outline waits for the next call.
    CDecodeProcessStream& stopped = MakeStopped(kOrv);
    vidratest::LogCapture log;
    // The guard refuses the drawing request and stores its code, yet the call itself returns true.
    EXPECT_TRUE(stopped.SetRegion(1, RegionText("4,4,4,4")));
    EXPECT_EQ(kNotPlaying, Base::Error::GetLastError());
    EXPECT_EQ(1, CountGuardLines(log));
    EXPECT_FALSE(stopped.m_bGetRegion);
}

// While SetRegion waits for its reply, the decode process may ask for the region text. If the text
// were locked during the wait, that question would stay unanswered until the reply arrived. The
// delayed reply makes the overlap certain enough to test.
TEST_F(StreamControls, TheDecodeProcessReadsARegionWhileSetRegionWaits) {
    CDecodeProcessStream& player = Make(kOrv);
    const std::string strText = RegionText("9,9,9,9");
    // The reply takes 1500 ms, longer than the 1000 ms allowed for the answer below, so an answer
    // in time cannot have waited for it.
    ASSERT_TRUE(Peer().Fault("orv", "draw_graph", "delay 1500"));
    Mark(kOrv);
    // Runs on its own thread. The lambda refers to locals of this test; that holds even if an
    // assert leaves early, because the future is destroyed before them and its destructor waits
    // for the call to end.
    auto pending = std::async(std::launch::async, [&] { return player.SetRegion(4, strText); });
    // Goes on only once the peer has the drawing request, so SetRegion is known to be waiting. The
    // start index keeps older journal lines out.
    ASSERT_TRUE(Peer().WaitJournal("orv", "recv", "ctod", "<event>draw_graph</event>", std::chrono::seconds(5), nullptr,
                                   m_uMark));
    // Makes the peer ask the client for the text of region 4, the one being set right now.
    ASSERT_TRUE(Peer().Cue("orv", "get_region", static_cast<long>(player.m_idResource.load()), "region_num=4"));
    vidratest::JournalLine answer;
    // The answer is on the decode process's own channel, which SentSince does not look at, so it
    // is searched in the journal directly.
    EXPECT_TRUE(Peer().WaitJournal("orv", "recv", "dtoc", "9,9,9,9", std::chrono::milliseconds(1000), &answer, m_uMark))
        << "answered before the drawing request's reply";
    // A zero wait just asks for the state: the call must still be pending, or the answer would
    // prove nothing.
    EXPECT_EQ(std::future_status::timeout, pending.wait_for(std::chrono::milliseconds(0)));
    EXPECT_TRUE(pending.get());
    EXPECT_TRUE(player.m_bGetRegion);
}

TEST_F(StreamControls, DisplayRegionArithmeticPerFamily) {
    // One display region given in fractions of the picture, with the request or refusal it leads
    // to. A planted picture size makes the pixel values predictable.
    struct Row {
        const char* szCase;
        Family e;
        // Chooses SetDisplayRegionEx, which takes a region number, over SetDisplayRegion, which
        // uses region 0.
        bool bEx;
        // Left, top, right and bottom. With a picture of 100 by 50, the row 0.1, 0.2, 0.27, 1
        // gives 10, 10, 27, 50.
        float f[4];
        bool bResult;
        std::uint32_t uCode;            // when refused
        std::vector<std::string> events;
        const char* szRegion;           // the region text sent (last request)
        // The own-device plain call sends 0 as the window; the other three variants send the
        // window they were given.
        const char* szHwnd;
        // Rows that do not name a picture size get 100 by 50 through these defaults.
        const char* szWidth = "100";    // the picture size the decode process reports
        const char* szHeight = "50";
    };
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // The size is asked first because fractions become pixels only with it. A refused region stops
    // after the question, and one reset to 0,0,1,1 needs no question at all.
    const std::vector<std::string> sizeAndSet = {"get_pic_size", "set_display_region"};
    // A side needs more than 16 pixels: 0.16 of 100 gives 16.5, cut to 16 and refused, while 0.17
    // gives 17 and passes. For the height, 0.32 of 50 is 16 and 0.34 is 17. When left lies beyond
    // right, the own-device player and the plain other-vendor call fall back to a whole picture,
    // whereas the other-vendor Ex call refuses.
    const std::vector<Row> rows = {
        {"own inverted: whole picture", kOrv, false, {0.5f, 0, 0.2f, 1}, true, 0, sizeAndSet, "0,0,100,50", "0"},
        {"other inverted: no rectangle", kThird, false, {0.5f, 0, 0.2f, 1}, true, 0, {"set_display_region"}, "0,0,1,1", "51"},
        {"16 pixels wide", kOrv, false, {0, 0, 0.16f, 1}, false, kRegionTooSmall, {"get_pic_size"}, "", ""},
        {"17 pixels wide", kOrv, false, {0, 0, 0.17f, 1}, true, 0, sizeAndSet, "0,0,17,50", "0"},
        {"other 17 pixels", kThird, false, {0.1f, 0.2f, 0.27f, 1}, true, 0, sizeAndSet, "10,10,27,50", "51"},
        {"16 pixels high", kThird, false, {0, 0, 1, 0.32f}, false, kRegionTooSmall, {"get_pic_size"}, "", ""},
        {"other left equals right", kThird, false, {0.5f, 0, 0.5f, 1}, false, kRegionTooSmall, {"get_pic_size"}, "",
         ""},
        {"17 pixels high", kOrv, false, {0, 0, 1, 0.34f}, true, 0, sizeAndSet, "0,0,100,17", "0"},
        {"own Ex inverted resets", kOrv, true, {0.5f, 0, 0.2f, 1}, true, 0, {"set_display_region"}, "0,0,1,1", "51"},
        {"other Ex inverted is too small", kThird, true, {0.5f, 0, 0.2f, 1}, false, kRegionTooSmall, {"get_pic_size"}, "", ""},
        {"own Ex pixels", kOrv, true, {0.25f, 0.5f, 0.75f, 1}, true, 0, sizeAndSet, "25,25,75,50", "51"},
        // Fractions beyond the picture: pixels beyond it (plus 0.5, truncated
        // toward zero), except where the own-device Ex checks [0, 1].
        {"own right 1.2", kOrv, false, {0, 0, 1.2f, 1}, true, 0, sizeAndSet, "0,0,120,50", "0"},
        {"other right 1.2", kThird, false, {0, 0, 1.2f, 1}, true, 0, sizeAndSet, "0,0,120,50", "51"},
        {"own Ex right 1.2 is refused", kOrv, true, {0, 0, 1.2f, 1}, false, kInvalidParam, {}, "", ""},
        {"other Ex right 1.2", kThird, true, {0, 0, 1.2f, 1}, true, 0, sizeAndSet, "0,0,120,50", "51"},
        {"own left -0.1", kOrv, false, {-0.1f, 0, 1, 1}, true, 0, sizeAndSet, "-9,0,100,50", "0"},
        {"other left -0.1", kThird, false, {-0.1f, 0, 1, 1}, true, 0, sizeAndSet, "-9,0,100,50", "51"},
        {"own Ex left -0.1 is refused", kOrv, true, {-0.1f, 0, 1, 1}, false, kInvalidParam, {}, "", ""},
        {"other Ex left -0.1", kThird, true, {-0.1f, 0, 1, 1}, true, 0, sizeAndSet, "-9,0,100,50", "51"},
        // NaN and infinity have no pixels: refused before any request.
        {"own NaN", kOrv, false, {kNan, 0, 1, 1}, false, kInvalidParam, {}, "", ""},
        {"other NaN", kThird, false, {0, 0, 1, kNan}, false, kInvalidParam, {}, "", ""},
        {"own Ex NaN", kOrv, true, {0, kNan, 1, 1}, false, kInvalidParam, {}, "", ""},
        {"other Ex NaN", kThird, true, {kNan, 0, 1, 1}, false, kInvalidParam, {}, "", ""},
        {"own infinite", kOrv, false, {0, 0, kInf, 1}, false, kInvalidParam, {}, "", ""},
        {"other infinite", kThird, false, {0, 0, kInf, 1}, false, kInvalidParam, {}, "", ""},
        {"own Ex infinite", kOrv, true, {-kInf, 0, 1, 1}, false, kInvalidParam, {}, "", ""},
        {"other Ex infinite", kThird, true, {0, 0, 1, kInf}, false, kInvalidParam, {}, "", ""},
        // A picture 3,000,000,000 pixels wide: an edge beyond the int range
        // is held at its end, on either side, and the region stays upright.
        {"own 3e9 wide", kOrv, false, {0.5f, 0, 1, 1}, true, 0, sizeAndSet, "1.5e+09,0,2.14748e+09,1080", "0",
         "3000000000", "1080"},
        {"other 3e9 wide", kThird, false, {0.5f, 0, 1, 1}, true, 0, sizeAndSet, "1.5e+09,0,2.14748e+09,1080", "51",
         "3000000000", "1080"},
        {"own Ex 3e9 wide", kOrv, true, {0.5f, 0, 1, 1}, true, 0, sizeAndSet, "1.5e+09,0,2.14748e+09,1080", "51",
         "3000000000", "1080"},
        {"other Ex 3e9 wide", kThird, true, {0.5f, 0, 1, 1}, true, 0, sizeAndSet, "1.5e+09,0,2.14748e+09,1080", "51",
         "3000000000", "1080"},
        {"own 3e9 wide from -1", kOrv, false, {-1, 0, 1, 1}, true, 0, sizeAndSet, "-2.14748e+09,0,2.14748e+09,1080",
         "0", "3000000000", "1080"},
        {"other Ex 3e9 wide from -1", kThird, true, {-1, 0, 1, 1}, true, 0, sizeAndSet,
         "-2.14748e+09,0,2.14748e+09,1080", "51", "3000000000", "1080"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.szCase);
        CDecodeProcessStream& player = Make(row.e);
        // The size is planted per row, since some rows use a picture 3,000,000,000 pixels wide.
        ASSERT_TRUE(Peer().SetReply(PeerKind(row.e), "get_pic_size", "width", row.szWidth));
        ASSERT_TRUE(Peer().SetReply(PeerKind(row.e), "get_pic_size", "heigh", row.szHeight));
        Mark(row.e);
        Base::Error::SetLastError(kSentinel);
        // Region number 3 and window 51 are fixed, so the checks below can tell whether the
        // variant passed them on.
        const bool bResult = row.bEx ? player.SetDisplayRegionEx(3, row.f[0], row.f[1], row.f[2], row.f[3], Wnd(51), 1)
                                     : player.SetDisplayRegion(row.f[0], row.f[1], row.f[2], row.f[3], Wnd(51));
        EXPECT_EQ(row.bResult, bResult);
        if (!row.bResult) {
            EXPECT_EQ(row.uCode, Base::Error::GetLastError());
        }
        const std::vector<Sent> sent = SentSince(row.e);
        EXPECT_EQ(row.events, EventsSince(row.e));
        // Rows without a region text are the refused ones; their last request, if there is one, is
        // the size question.
        if (*row.szRegion && !sent.empty()) {
            // The edges go as decimal texts of floats.
            EXPECT_EQ(row.szRegion, sent.back()["region"]);
            EXPECT_EQ(row.szHwnd, sent.back()["hwnd"]);
            EXPECT_EQ(row.bEx ? "3" : "0", sent.back()["region_num"]);
            EXPECT_EQ("1", sent.back()["enable"]);
        }
    }
}

// Both families check the state before doing anything else in these six operations, so the code is
// kNotPlaying and the peer sees nothing.
TEST_F(StreamControls, PlaybackStepsAndDisplayRegionsAreRefusedWhileStopped) {
    for (Family e : {kOrv, kThird}) {
        SCOPED_TRACE(NameOf(e));
        CDecodeProcessStream& stopped = MakeStopped(e);
        Mark(e);
        for (const auto& call : std::vector<std::function<bool()>>{
                 [&] { return stopped.Pause(true); }, [&] { return stopped.Frame(); },
                 [&] { return stopped.Normal(false); }, [&] { return stopped.ReversePlay(true, Wnd(0x66), 0); }}) {
            // Planted again before each call, because the call before has already left kNotPlaying
            // behind.
            Base::Error::SetLastError(kSentinel);
            EXPECT_FALSE(call());
            EXPECT_EQ(kNotPlaying, Base::Error::GetLastError());
        }
        Base::Error::SetLastError(kSentinel);
        EXPECT_FALSE(stopped.SetDisplayRegion(0, 0, 1, 1, Wnd(51)));
        EXPECT_EQ(kNotPlaying, Base::Error::GetLastError());
        Base::Error::SetLastError(kSentinel);
        EXPECT_FALSE(stopped.SetDisplayRegionEx(3, 0, 0, 1, 1, Wnd(51), 1));
        EXPECT_EQ(kNotPlaying, Base::Error::GetLastError());
        EXPECT_TRUE(SentSince(e).empty());
    }
}

TEST_F(StreamControls, ExtraDisplayWindowsAreKeptPerRegion) {
    // One call to DisplayOnAnotherWindow, with the number of kept windows afterwards. Steps build
    // on each other within a family.
    struct Step {
        const char* szCase;
        unsigned uRegion;
        std::uintptr_t uWnd;
        bool bEnable;
        bool bResult;
        std::uint32_t uCode;  // when refused
        const char* szEnableSent;  // "" nothing sent
        std::size_t uEntries;
    };
    // Region 3 is shown in window 0x90 and keeps that pairing. Showing it again needs no request,
    // and hiding it with window 0x91 is refused because that is not the window kept. Hiding it
    // with 0x90 removes the entry. Region 0 and a null window are refused outright.
    const std::vector<Step> steps = {
        {"shown", 3, 0x90, true, true, 0, "1", 1},
        {"shown again: nothing", 3, 0x90, true, true, 0, "", 1},
        {"another window", 3, 0x91, false, false, kInvalidParam, "", 1},
        {"hidden", 3, 0x90, false, true, 0, "0", 0},
        {"no entry, hide: nothing", 4, 0x90, false, true, 0, "", 0},
        {"region 0", 0, 0x90, true, false, kInvalidParam, "", 0},
        {"no window", 5, 0, true, false, kInvalidParam, "", 0},
    };
    for (Family e : {kOrv, kThird}) {
        CDecodeProcessStream& player = Make(e);
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << NameOf(e) << ": " << step.szCase);
            Mark(e);
            Base::Error::SetLastError(kSentinel);
            EXPECT_EQ(step.bResult, player.DisplayOnAnotherWindow(step.uRegion, Wnd(step.uWnd), step.bEnable));
            if (!step.bResult) {
                EXPECT_EQ(step.uCode, Base::Error::GetLastError());
            }
            const std::vector<Sent> sent = SentSince(e);
            // An empty text in the step means that the call must manage without a request.
            ASSERT_EQ(*step.szEnableSent ? 1u : 0u, sent.size());
            if (!sent.empty()) {
                EXPECT_EQ(step.szEnableSent, sent[0]["enable"]);
                EXPECT_EQ(std::to_string(step.uRegion), sent[0]["region_num"]);
            }
            std::vector<DisplayParam> vec;
            player.GetDisplayParam(vec);
            // GetDisplayParam shows what the player remembers, which must match the windows
            // confirmed so far.
            EXPECT_EQ(step.uEntries, vec.size());
        }
        // A refused show keeps no entry.
        ASSERT_TRUE(Refuse(e, "set_display_region"));
        // The entry may be kept only after the peer has agreed; otherwise a second attempt would
        // be taken for a repetition and send nothing.
        EXPECT_FALSE(player.DisplayOnAnotherWindow(6, Wnd(0x92), true));
        std::vector<DisplayParam> vec;
        player.GetDisplayParam(vec);
        EXPECT_TRUE(vec.empty());
    }
    // Not playing: the own-device player still shows, the other-vendor one refuses.
    EXPECT_TRUE(MakeStopped(kOrv).DisplayOnAnotherWindow(3, Wnd(0x90), true));
    // The stopped other-vendor player checks the state first, which the own-device player does not
    // do here.
    EXPECT_FALSE(MakeStopped(kThird).DisplayOnAnotherWindow(3, Wnd(0x90), true));
    EXPECT_EQ(kNotPlaying, Base::Error::GetLastError());
}

TEST_F(StreamControls, RegisterDrawFunWithoutAWindowUsesThePlayWindowOnlyForTheOtherVendor) {
    for (Family e : {kOrv, kThird}) {
        SCOPED_TRACE(NameOf(e));
        CDecodeProcessStream& player = Make(e);
        Mark(e);
        // No window given: each family has its own replacement, checked below.
        EXPECT_TRUE(player.RegisterDrawFun(true, 2, false, nullptr));
        EXPECT_TRUE(player.RegisterDrawFun(false, 3, true, Wnd(0x33)));
        const std::vector<Sent> sent = SentSince(e);
        ASSERT_EQ(2u, sent.size());
        // The own-device player sends 0 as it is. The other-vendor player puts in the window it
        // plays in, 0x77, written as 119.
        EXPECT_EQ(e == kOrv ? "0" : "119", sent[0]["hwnd"]);
        EXPECT_EQ("1", sent[0]["reg_type"]);
        EXPECT_EQ("0", sent[0]["draw_type"]);
        EXPECT_EQ("2", sent[0]["region_num"]);
        // A window that is given goes through unchanged in both families: 0x33 is 51.
        EXPECT_EQ("51", sent[1]["hwnd"]);
        EXPECT_EQ("0", sent[1]["reg_type"]);
    }
}

TEST_F(StreamControls, DigitalZoomStatesFollowOnlyConfirmedRequests) {
    for (Family e : {kOrv, kThird}) {
        SCOPED_TRACE(NameOf(e));
        CDecodeProcessStream& player = Make(e);
        // Starting the player reports a state of its own, and reports arrive with a delay. Waiting
        // for it keeps it from being counted among the zoom states.
        ASSERT_TRUE(WaitFor([&] { return !m_pRecorder->States().empty(); }));
        const std::size_t uBefore = m_pRecorder->States().size();
        // The two refused calls come first. Had they reported a state, it would stand before 17
        // and 18 in the list and fail the comparison.
        ASSERT_TRUE(Refuse(e, "enter_digital_zoom"));
        EXPECT_FALSE(player.EnterDigitalZoom(Wnd(0x44), true));
        ASSERT_TRUE(Refuse(e, "leave_digital_zoom"));
        EXPECT_FALSE(player.LeaveDigitalZoom());
        EXPECT_TRUE(player.EnterDigitalZoom(Wnd(0x44), true));
        EXPECT_TRUE(player.LeaveDigitalZoom());
        // At least two new reports are awaited; the exact comparison below then catches one too
        // many that has arrived by then.
        ASSERT_TRUE(WaitFor([&] { return m_pRecorder->States().size() >= uBefore + 2; }));
        std::vector<std::int32_t> states = m_pRecorder->States();
        // Drops what was reported before the zoom calls, leaving the new states in their order of
        // arrival.
        states.erase(states.begin(), states.begin() + static_cast<std::ptrdiff_t>(uBefore));
        // 17 comes from entering the zoom and 18 from leaving it.
        EXPECT_EQ((std::vector<std::int32_t>{17, 18}), states);
        const std::vector<vidratest::Delivery> deliveries = m_pRecorder->Deliveries();
        // The same start index is used for the deliveries, which relies on the recorder keeping
        // one delivery per state. The new ones must carry no error.
        for (std::size_t i = uBefore; i < deliveries.size(); ++i) EXPECT_EQ(0, deliveries[i].iErrCode);
    }
}

// ---- data callbacks

TEST_F(StreamControls, DataCallbacksSwitchTheirKindInTheDecodeProcess) {
    // One registration and the switch request it causes. Setting a callback enables its kind of
    // data in the decode process, and setting null disables it.
    struct Row {
        const char* szCase;
        Family e;
        std::function<bool(CPlayStreamBase&)> call;
        const char* szRequest;  // "event|elements after the resource id"
    };
    // The four callbacks are empty, since this test is about the requests; delivery is tested with
    // the stream data. They differ from null, and that is all the players look at here.
    const DecDataCallBackFunc dec = [](const char*, int, FRAME_INFO*, void*) {};
    const DisplayYUVCallBackFunc yuv = [](DISPLAY_INFO_YUV*) {};
    const AdditionDataCallBackFunc add = [](ADDITION_INFO*, void*) {};
    const AudioDataVolumeCallBackFunc vol = [](int, OUT_PUT_DB_INFO*, void*) {};
    // The families treat the split flag differently when the YUV callback is null: the own-device
    // player sends 0 although true was passed, the other-vendor player sends the flag as given.
    // Addition type and volume mode are sent along even when the data is switched off.
    const std::vector<Row> rows = {
        {"own decoded on", kOrv, [&](CPlayStreamBase& p) { return p.SetDecDataCallBack(dec, nullptr); }, "set_dec_data|<enable>1</enable>"},
        {"own decoded off", kOrv, [&](CPlayStreamBase& p) { return p.SetDecDataCallBack(nullptr, nullptr); }, "set_dec_data|<enable>0</enable>"},
        {"own yuv split", kOrv, [&](CPlayStreamBase& p) { return p.SetDisplayCallBackYUV(yuv, true, nullptr); }, "set_display_data|<enable>1</enable><issplit>1</issplit>"},
        {"own yuv whole", kOrv, [&](CPlayStreamBase& p) { return p.SetDisplayCallBackYUV(yuv, false, nullptr); }, "set_display_data|<enable>1</enable><issplit>0</issplit>"},
        {"own yuv off", kOrv, [&](CPlayStreamBase& p) { return p.SetDisplayCallBackYUV(nullptr, true, nullptr); }, "set_display_data|<enable>0</enable><issplit>0</issplit>"},
        {"other yuv off", kThird, [&](CPlayStreamBase& p) { return p.SetDisplayCallBackYUV(nullptr, true, nullptr); },
         "set_display_data|<enable>0</enable><issplit>1</issplit>"},
        {"other yuv split", kThird, [&](CPlayStreamBase& p) { return p.SetDisplayCallBackYUV(yuv, true, nullptr); },
         "set_display_data|<enable>1</enable><issplit>1</issplit>"},
        {"own addition", kOrv, [&](CPlayStreamBase& p) { return p.SetAdditionDataCallBack(3, add, nullptr); }, "set_addition_data|<enable>1</enable><type>3</type>"},
        {"other addition off", kThird,
         [&](CPlayStreamBase& p) { return p.SetAdditionDataCallBack(5, nullptr, nullptr); }, "set_addition_data|<enable>0</enable><type>5</type>"},
        {"own volume", kOrv,
         [&](CPlayStreamBase& p) { return p.RegisterAudioDataVolumeCallBack(1, vol, nullptr, 2, nullptr); }, "register_audio_data_volume|<enable>1</enable><mode>2</mode>"},
        {"other volume off", kThird,
         [&](CPlayStreamBase& p) { return p.RegisterAudioDataVolumeCallBack(1, nullptr, nullptr, 4, nullptr); }, "register_audio_data_volume|<enable>0</enable><mode>4</mode>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.szCase);
        CPlayStreamBase& player = Make(row.e);
        Mark(row.e);
        EXPECT_TRUE(row.call(player));
        const std::vector<Sent> sent = SentSince(row.e);
        // Registering must cost exactly one request; a second would switch the stream again.
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(row.szRequest, RequestOf(sent[0]));
    }
}

// ---- private data

TEST_F(StreamControls, PrivateDataSequencesPerFamily) {
    // One open or close call and the whole series of requests it turns into. A series ends at the
    // first refused request.
    struct Row {
        const char* szCase;
        Family e;
        std::function<bool(CDecodeProcessStream&)> call;
        // Counts from 1, so 2 means the first request passes and the second is refused.
        int iRefuseAt;  // 0: none, n: the n-th request is refused
        bool bResult;
        std::vector<std::string> requests;  // "event type[/shape] open"
    };
    // Makes a call for the given type. The type is copied into the inner lambda, so it outlives
    // this helper's own call.
    auto open = [](int t) { return [t](CDecodeProcessStream& p) { return p.OpenRenderPrivateData(t); }; };
    auto close = [](int t) { return [t](CDecodeProcessStream& p) { return p.CloseRenderPrivateData(t); }; };
    // The families use types 16 and 32 differently. For 16 the own-device player sends one shape
    // request with 15 and one for captures. The other-vendor player turns 16 into type 32 and
    // opens the shapes 1, 2 and 4 one by one; its fire call is what opens type 16, with the shapes
    // 1, 2, 4 and 8. Closing needs no shape requests.
    const std::vector<Row> rows = {
        {"own open 16", kOrv, open(16), 0, true,
         {"render_private_data 16 1", "render_private_data_ex 16/15 1", "show_private_data_on_capture 16 1"}},
        {"own close 16", kOrv, close(16), 0, true, {"render_private_data 16 0", "show_private_data_on_capture 16 0"}},
        {"own open 32", kOrv, open(32), 0, true, {"render_private_data 32 1", "render_private_data_ex 32/7 1"}},
        {"own close 32", kOrv, close(32), 0, true, {"render_private_data 32 0"}},
        {"other open 16", kThird, open(16), 0, true,
         {"render_private_data 32 1", "render_private_data_ex 32/1 1", "render_private_data_ex 32/2 1",
          "render_private_data_ex 32/4 1"}},
        {"other close 16", kThird, close(16), 0, true, {"render_private_data 32 0"}},
        {"other open 32", kThird, open(32), 0, true, {"render_private_data 32 1"}},
        {"other fire", kThird, [](CDecodeProcessStream& p) { return static_cast<CPlayThirdStreamBase&>(p).OpenFireDetcet(); },
         0, true,
         {"render_private_data 16 1", "render_private_data_ex 16/1 1", "render_private_data_ex 16/2 1",
          "render_private_data_ex 16/4 1", "render_private_data_ex 16/8 1", "show_private_data_on_capture 16 1"}},
        {"type 64 unchanged", kOrv, [](CDecodeProcessStream& p) { return p.RenderPrivateData(64, true); }, 0, true,
         {"render_private_data 64 1"}},
        {"own second refused", kOrv, open(16), 2, false,
         {"render_private_data 16 1", "render_private_data_ex 16/15 1"}},
        {"other second refused", kThird, open(16), 2, false,
         {"render_private_data 32 1", "render_private_data_ex 32/1 1"}},
        {"POS", kThird, [](CDecodeProcessStream& p) { return p.OpenPOS(); }, 0, true, {"render_private_data 4 1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.szCase);
        CDecodeProcessStream& player = Make(row.e);
        if (row.iRefuseAt > 0) {
            // The fault counts the requests to let through, one less than the position of the
            // refused one. The event "*" makes it count the whole series and not one event.
            ASSERT_TRUE(Refuse(row.e, "*", row.iRefuseAt - 1));
        }
        Mark(row.e);
        EXPECT_EQ(row.bResult, row.call(player));
        // The shape is added only when the request has one, which gives entries such as
        // "render_private_data_ex 16/15 1".
        std::vector<std::string> got;
        for (const Sent& s : SentSince(row.e))
            got.push_back(s.strEvent + " " + s["type"] + (s["shape"].empty() ? "" : "/" + s["shape"]) + " " + s["open"]);
        EXPECT_EQ(row.requests, got);
        ASSERT_TRUE(Peer().Ok(PeerKind(row.e), "clear"));
    }
    // Stopped: the own-device player guards, the other-vendor player sends.
    CDecodeProcessStream& own = MakeStopped(kOrv);
    Mark(kOrv);
    vidratest::LogCapture log;
    EXPECT_FALSE(own.OpenPOS());
    EXPECT_FALSE(own.OpenRenderPrivateData(8));
    EXPECT_EQ(kNotPlaying, Base::Error::GetLastError());
    // One warning per call: the guard stops a series before its first request instead of warning
    // for each.
    EXPECT_EQ(2, CountGuardLines(log));
    EXPECT_TRUE(SentSince(kOrv).empty());
    CDecodeProcessStream& other = MakeStopped(kThird);
    Mark(kThird);
    other.OpenPOS();
    other.OpenRenderPrivateData(16);
    // OpenPOS sends one request, and opening type 16 sends the four listed in the table.
    EXPECT_EQ(5u, SentSince(kThird).size());
}

}  // namespace
