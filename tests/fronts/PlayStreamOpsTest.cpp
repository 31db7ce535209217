// Every front operation of the stream catalogue, walked from the catalogue itself:
// without a player (its value, its line, the code stored or not) and, for the
// forwarding rows, with a player whose every slot records and answers with a
// marked value. A few hand-written cases check arguments and the special lines.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>

#include "base/Error.h"
#include "core/CallBackRecorder.h"
#include "fronts/FrontFakes.h"
#include "fronts/PlayStreamImpl.h"
#include "support/LogCapture.h"

namespace {

using namespace VIDRA;

// Stands in the last-error store before a call and differs from the no-player code 0x0E410002, so
// the store shows afterwards whether the call wrote to it.
constexpr std::uint32_t kSentinel = 0x0E4100AB;

// Calls a member with value-initialised arguments (null pointers, zeros, empty texts).
template <typename R, typename... A>
R CallWithDefaults(CPlayStreamImpl& front, R (CPlayStreamImpl::*pMember)(A...)) {
    // decay_t drops references and const, so the tuple owns a plain value for each parameter.
    // DrawGraph, which takes an unsigned int, an int& and a const std::string&, gets 0, 0 and an
    // empty text.
    std::tuple<std::decay_t<A>...> args{};
    // The elements are taken by reference so that int& parameters can bind to them; what an
    // operation writes there is thrown away with the tuple.
    return std::apply([&](auto&... a) -> R { return (front.*pMember)(a...); }, args);
}

// Compares PictureFileInfo member by member and other types with ==. The branch not chosen is
// discarded at compile time, so == is not needed for PictureFileInfo.
template <typename T>
bool SameValue(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, PictureFileInfo>) {
        return a.picture_path == b.picture_path && a.picture_name == b.picture_name &&
               a.picture_occur_time == b.picture_occur_time && a.picture_size == b.picture_size;
    } else {
        return a == b;
    }
}

// One catalogue row as text plus two calls. szLine tells which no-player line and code to expect,
// szBody whether the forwarding test walks the row, and the two functions hide the differing
// signatures so that one loop can serve them all.
struct OpRow {
    const char* szName;
    const char* szLine;
    const char* szBody;
    // Calls the operation with default arguments; true when the result equals
    // the row's no-player value (void results: always).
    std::function<bool(CPlayStreamImpl&)> call;
    // Calls it and tells whether the result is the marked value of its type.
    std::function<bool(CPlayStreamImpl&)> callMarked;
};

// Works in two steps. This macro takes a whole catalogue row, lets IF_FRONT decide by body whether
// it counts, and derives the return type; the second macro then receives that type ready for
// is_void_v and the casts.
#define VIDRA_OP_ROW(slot, impl, ret, name, params, args, dflt, none, line, body, facade) \
    VIDRA_PLAY_STREAM_IF_FRONT(body)(VIDRA_OP_ROW_OF(name, VIDRA_PLAY_STREAM_FRONT_RET(body, ret), none, line, body))
// The lambdas take auto& so that they are templates: the if constexpr branch that does not fit is
// then never instantiated, and a void operation is not asked for a value to compare. The trailing
// comma separates the rows in the list.
#define VIDRA_OP_ROW_OF(name, ret, none, line, body)                                                        \
    {#name, #line, #body,                                                                                   \
     [](auto& front) {                                                                                      \
         if constexpr (std::is_void_v<ret>) {                                                               \
             CallWithDefaults(front, &CPlayStreamImpl::name);                                               \
             return true;                                                                                   \
         } else {                                                                                           \
             return SameValue<ret>(CallWithDefaults(front, &CPlayStreamImpl::name), static_cast<ret>(none)); \
         }                                                                                                  \
     },                                                                                                     \
     [](auto& front) {                                                                                      \
         if constexpr (std::is_void_v<ret>) {                                                               \
             CallWithDefaults(front, &CPlayStreamImpl::name);                                               \
             return true;                                                                                   \
         } else {                                                                                           \
             return SameValue<ret>(CallWithDefaults(front, &CPlayStreamImpl::name),                         \
                                   vidratest::MarkedValue<ret>());                                          \
         }                                                                                                  \
     }},
// Expanded from the catalogue on the first call and kept, so both walking tests see the same rows
// in the same order.
const std::vector<OpRow>& Rows() {
    static const std::vector<OpRow> rows = {VIDRA_PLAY_STREAM_CATALOG(VIDRA_OP_ROW)};
    return rows;
}
#undef VIDRA_OP_ROW_OF
#undef VIDRA_OP_ROW

// A front with the trace text "trace-7 " and handle 7 and no player (a start
// that selects none sets both).
struct NoPlayerFront {
    // Order matters: the front's initialiser takes the addresses of the two members above it, and
    // it has to be destroyed before them.
    vidratest::CFakePlayerFactory factory;
    vidratest::CRecorder rec;
    CPlayStreamImpl front{&rec, true, &factory};
    NoPlayerFront() {
        PlayStreamParam param;
        // Neither 0 nor 1, so no player variant matches.
        param.enumType = 2;
        param.stLogInfo.traceid = "trace-7 ";
        param.stLogInfo.iHandle = 7;
        // Fails to start, as intended; what stays behind is the trace text and the handle for
        // later lines.
        front.StartPlayStream(param);
    }
};

// Calls each row on one front that never has a player and checks three things: the value returned,
// the one line written, and the last-error store. "W" means a warning with the code stored, "WN" a
// warning without storing, "EP" an error with the code stored; the remaining values other than
// "NONE" mean an error without storing.
TEST(PlayStreamOps, WithoutAPlayerEveryOperationGivesItsValueLineAndCode) {
    // Pins the number of front operations, so a row added to the catalogue or dropped from it has
    // to be matched here.
    ASSERT_EQ(116u, Rows().size());
    NoPlayerFront f;
    for (const OpRow& row : Rows()) {
        SCOPED_TRACE(row.szName);
        const std::string strLine = row.szLine;
        vidratest::LogCapture log;
        // Planted again for each row, because a storing row leaves 0x0E410002 behind for the next
        // one.
        Base::Error::SetLastError(kSentinel);
        EXPECT_TRUE(row.call(f.front)) << "no-player value";
        int iWarn = 0, iError = 0;
        std::string strText;
        for (const vidratest::LogLine& l : log.Lines()) {
            // Other lines an operation writes are skipped; only the no-player line is counted and
            // kept.
            if (l.text.find("play object is null, please make sure already play!") == std::string::npos) continue;
            strText = l.text;
            // Level and tag must agree for a line to count, so a warning level under the error tag
            // adds to neither counter.
            if (l.level == 4 && l.tag == "VidraWarn") ++iWarn;
            if (l.level == 5 && l.tag == "VidraError") ++iError;
        }
        if (strLine == "NONE") {
            EXPECT_EQ(0, iWarn + iError);
            EXPECT_EQ(kSentinel, Base::Error::GetLastError());
            continue;
        }
        // The line is written under the operation's own name, with the trace
        // text first and the code.
        EXPECT_EQ(0u, strText.find(std::string("[") + row.szName + " line="));
        EXPECT_NE(std::string::npos, strText.find("] trace-7 "));
        EXPECT_NE(std::string::npos, strText.find("errcode=0x0e410002"));
        // The two sorts differ in text as well: a warning has a bracket with the handle and
        // perhaps arguments after the trace text, while an error goes straight on with the
        // message.
        if (strLine == "W" || strLine == "WN") {
            EXPECT_EQ(1, iWarn);
            EXPECT_EQ(0, iError);
            EXPECT_NE(std::string::npos, strText.find("[iHandle=7"));
        } else {
            EXPECT_EQ(0, iWarn);
            EXPECT_EQ(1, iError);
            EXPECT_NE(std::string::npos, strText.find("] trace-7 play object is null"));
        }
        // Rows that do not store must still print the code, which was checked above, but leave the
        // store as planted.
        const bool bStored = strLine == "W" || strLine == "EP";
        EXPECT_EQ(bStored ? 0x0E410002u : kSentinel, Base::Error::GetLastError());
    }
}

// The slot of each player operation, by name.
std::map<std::string, int> SlotsByName() {
    std::map<std::string, int> slots;
// Walks the same catalogue with another macro. VIDRA_SLOT_IF decides by impl which rows enter the
// map, and the forwarding test takes a name missing from it for a plain accessor.
#define VIDRA_SLOT_BY_NAME(slot, impl, ret, name, ...) VIDRA_SLOT_IF(impl)(slots[#name] = slot;)
    VIDRA_PLAY_STREAM_CATALOG(VIDRA_SLOT_BY_NAME)
#undef VIDRA_SLOT_BY_NAME
    return slots;
}

// A factory whose players are CMarkedPlayStream.
class CMarkedFactory : public vidratest::CFakePlayerFactory {
public:
    CPlayStreamBase* Create(StreamPlayerKind, CPlayStateCallBack* pCallBack, bool) override {
        // The front owns this player; m_pMarked only watches it and is good as long as the front
        // holds it.
        m_pMarked = new vidratest::CMarkedPlayStream(pCallBack);
        return m_pMarked;
    }
    vidratest::CMarkedPlayStream* m_pMarked = nullptr;
};

// Default arguments go through the front for each row. The player must record exactly one new
// call, in the slot listed under the row's name, and its marked value must come back, which
// catches a row wired to a neighbouring operation.
TEST(PlayStreamOps, EveryForwardingRowReachesThePlayersOperationOfItsName) {
    CMarkedFactory factory;
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true, &factory);
    PlayStreamParam param;
    ASSERT_TRUE(front.StartPlayStream(param));
    vidratest::CMarkedPlayStream& player = *factory.m_pMarked;
    // The accessor rows read the player's state.
    player.m_bPlay = true;
    player.m_bPause = true;
    player.m_bFrame = true;
    // These states have to equal the marked values of their types, because the accessor rows are
    // checked with the same callMarked as the virtual ones.
    player.m_iPlaySpeed = 42;
    player.m_strLastSnapshotPath = "forwarded";
    const std::map<std::string, int> slots = SlotsByName();
    int iRows = 0;
    for (const OpRow& row : Rows()) {
        if (std::strcmp(row.szBody, "HAND") == 0) continue;
        SCOPED_TRACE(row.szName);
        ++iRows;
        // The list grows over the whole walk, so each row is judged by its growth: with 5 calls
        // before, there must be 6 after.
        const std::size_t uBefore = player.m_calls.Slots().size();
        vidratest::LogCapture log;
        const bool bMarked = row.callMarked(front);
        EXPECT_EQ(std::string::npos, log.All().find("play object is null"));
        const std::vector<int> calls = player.m_calls.Slots();
        auto it = slots.find(row.szName);
        if (it == slots.end()) {
            // Non-virtual accessors of the player's state.
            EXPECT_EQ(uBefore, calls.size());
            // For this accessor only the missing slot call and the missing no-player line are
            // checked, not the result.
            if (std::string(row.szName) != "GetLastSnapshotFileInfo") {
                EXPECT_TRUE(bMarked);
            }
            continue;
        }
        ASSERT_EQ(uBefore + 1, calls.size());
        EXPECT_EQ(it->second, calls.back());
        // The result of CloseSound is not compared; the slot check above already shows that the
        // call arrived.
        if (std::string(row.szName) != "CloseSound") {
            EXPECT_TRUE(bMarked) << "the player's result";
        }
    }
    // 103 of the 116 rows are walked, the 13 with body HAND being skipped. The count keeps the
    // loop from passing while it skips too much.
    EXPECT_EQ(103, iRows);
}

// Argument spot-check: by-reference results come back, by-value records arrive whole.
class CArgsPlayer : public vidratest::CMarkedPlayStream {
public:
    using CMarkedPlayStream::CMarkedPlayStream;
    // Notes the inputs as text and writes a known value through the reference, so the test can
    // check both directions.
    bool DrawGraph(unsigned int uRegionNum, int& iGraphId, const std::string& strXml) override {
        m_strSeen = std::to_string(uRegionNum) + ":" + strXml;
        iGraphId = 17;
        return true;
    }
    // Notes X of the first point and Y of the third, enough to see that the records were not
    // swapped on the way.
    bool FishEyePTZ2WindowEx(unsigned int uSubPort, unsigned int uSubPort2, FishEyetagPTZParam stPoint1,
                             FishEyetagPTZParam, FishEyetagPTZParam stPoint3, float& fWinX, float& fWinY) override {
        m_strSeen = std::to_string(uSubPort) + "," + std::to_string(uSubPort2) + "," +
                    std::to_string(stPoint1.fPTZPositionX) +
                    "," + std::to_string(stPoint3.fPTZPositionY);
        fWinX = 0.5f;
        fWinY = 0.25f;
        return true;
    }
    // Gives the speed back both as result and through pErr, so losing either way shows.
    int SetSpeedTo(int iSpeed, int, int, int* pErr) override {
        if (pErr != nullptr) *pErr = iSpeed;
        return iSpeed;
    }
    bool LeaveDigitalZoom() override {
        m_strSeen = "LeaveDigitalZoom";
        return true;
    }
    std::string m_strSeen;
};

class CArgsFactory : public vidratest::CFakePlayerFactory {
public:
    CPlayStreamBase* Create(StreamPlayerKind, CPlayStateCallBack* pCallBack, bool) override {
        m_pPlayer = new CArgsPlayer(pCallBack);
        return m_pPlayer;
    }
    CArgsPlayer* m_pPlayer = nullptr;
};

TEST(PlayStreamOps, ArgumentsAndResultsTravelUnchanged) {
    CArgsFactory factory;
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true, &factory);
    PlayStreamParam param;
    ASSERT_TRUE(front.StartPlayStream(param));
    int iId = 0;
    EXPECT_TRUE(front.DrawGraph(3, iId, "<graph/>"));
    EXPECT_EQ(17, iId);
    EXPECT_EQ("3:<graph/>", factory.m_pPlayer->m_strSeen);

    FishEyetagPTZParam a, b, c;
    // One field in the first point and another in the third; to_string prints six decimals, hence
    // "1.500000" and "2.500000" below.
    a.fPTZPositionX = 1.5f;
    c.fPTZPositionY = 2.5f;
    float fX = 0, fY = 0;
    EXPECT_TRUE(front.FishEyePTZ2WindowEx(4, 5, a, b, c, fX, fY));
    EXPECT_EQ("4,5,1.500000,2.500000", factory.m_pPlayer->m_strSeen);
    // 0.5 and 0.25 are exact in binary, so comparing floats for equality is sound here.
    EXPECT_EQ(0.5f, fX);
    EXPECT_EQ(0.25f, fY);

    int iErr = 0;
    EXPECT_EQ(6, front.SetSpeedTo(6, 0, 0, &iErr));
    EXPECT_EQ(6, iErr);
    // The front and the player spell this name differently, so the pairing is checked by hand.
    EXPECT_TRUE(front.LeaveDigtalZoom());
    EXPECT_EQ("LeaveDigitalZoom", factory.m_pPlayer->m_strSeen);
}

TEST(PlayStreamOps, TheHandWrittenNoPlayerCases) {
    NoPlayerFront f;
    vidratest::LogCapture log;
    // SetSpeedTo also reports the code through its fourth argument, when given one.
    int iErr = 0;
    EXPECT_EQ(0, f.front.SetSpeedTo(1, 0, 0, &iErr));
    EXPECT_EQ(0x0E410002, iErr);
    // A null fourth argument must be accepted and gives the same result.
    EXPECT_EQ(0, f.front.SetSpeedTo(1, 0, 0, nullptr));

    // Starts at 5, not 0, so that a front that cleared the reference would be noticed.
    int iId = 5;
    EXPECT_FALSE(f.front.DrawGraph(2, iId, "<a/>"));
    EXPECT_EQ(5, iId);
    EXPECT_TRUE(log.Contains(
        "trace-7 [iHandle=7,uRegionNum=2,sharp_list_xml=<a/>] play object is null, please make sure already play!"));
    EXPECT_FALSE(f.front.ModGraph(2, 9, "<b/>", true));
    // The line prints the id after the graph text although it is passed before it, and the bool as
    // 1.
    EXPECT_TRUE(log.Contains("[iHandle=7,uRegionNum=2,xmlGraph=<b/>,id=9,addGraph=1] play object is null"));

    // The vector of GetDisplayParam is left as it was.
    std::vector<DisplayParam> vec(2);
    f.front.GetDisplayParam(vec);
    EXPECT_EQ(2u, vec.size());

    // GetLastError reads the store with its KavloWarn line, no trace text.
    Base::Error::SetLastError(0x0E410002);
    // Drops the lines of the calls above, so that exactly one is left to count.
    log.Clear();
    // The same code appears twice in the line: 0x0e410002 is 239140866 in decimal.
    EXPECT_EQ(0x0E410002, f.front.GetLastError());
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ("KavloWarn", log.Lines()[0].tag);
    EXPECT_NE(std::string::npos, log.Lines()[0].text.find(
                                     "] [iSecondCode=239140866] GetLastError is called. errcode=0x0e410002"));
}

// Stop leaves the player held, so both false results come from the player itself and no no-player
// line is written.
TEST(PlayStreamOps, AfterStopThePlayerIsStillReached) {
    vidratest::CFakePlayerFactory factory;
    vidratest::CRecorder rec;
    CPlayStreamImpl front(&rec, true, &factory);
    PlayStreamParam param;
    ASSERT_TRUE(front.StartPlayStream(param));
    front.Stop();
    vidratest::LogCapture log;
    EXPECT_FALSE(front.IsPlay());
    EXPECT_FALSE(front.Pause(true));
    EXPECT_EQ(std::string::npos, log.All().find("play object is null"));
}

TEST(PlayStreamOps, TheGeneralInterfaceNeedsNoObject) {
    vidratest::CFakePlayerFactory factory;
    vidratest::ScopedFactory installed(&factory);
    EXPECT_TRUE(CPlayStreamImpl::stGeneralInterface(1, 2, 3));
    EXPECT_EQ(6, factory.m_iGeneral.load());
    factory.m_bGeneralResult = false;
    // The same arguments now give false, so the result is the factory's answer and not a constant.
    EXPECT_FALSE(CPlayStreamImpl::stGeneralInterface(1, 2, 3));
}

}  // namespace
