// The two player bases: initial state, slot order, default bodies and the
// play-control setters.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CallBackRecorder.h"
#include "FakePlayers.h"
#include "support/LogCapture.h"

namespace {

using namespace VIDRA;
using vidratest::CFakePlayLocalFile;
using vidratest::CFakePlayStream;
using vidratest::CRecorder;

// The vtable index of a virtual member function (Itanium C++ ABI: the pointer
// holds 1 + the byte offset of the entry).
template <typename TMember>
std::ptrdiff_t VtableIndex(TMember pMember) {
    // Mirrors the two words of a member-function pointer in this ABI. Only ptr matters for the
    // index; adj is the adjustment of the object pointer and is there so that the sizes match.
    struct {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } raw;
    // Stops the build where member pointers have another layout, before the copy below could read
    // the wrong bytes.
    static_assert(sizeof(raw) == sizeof(pMember), "Itanium member-function pointer");
    // The language has no cast from a member pointer to an integer, so the bytes are copied out.
    std::memcpy(&raw, &pMember, sizeof(raw));
    // With 8-byte pointers, entry 3 lies at byte offset 24 and is stored as 25, and (25 - 1) / 8
    // gives 3 again. For a function that is not virtual, ptr holds a code address and the result
    // means nothing, so pass virtual functions only.
    return static_cast<std::ptrdiff_t>((raw.ptr - 1) / sizeof(void*));
}

// One catalogue row beside the vtable entry that the compiler really gave to the method. The name
// serves only the failure text.
struct SlotEntry {
    int iSlot;
    const char* szName;
    std::ptrdiff_t iIndex;
};

// Slot 0, the destructor, takes two vtable entries here (complete and
// deleting), so slot N is entry N + 1.
TEST(PlayerSlots, VirtualOperationsSitInCatalogueOrder) {
// Slot number and method name come from the same row, so a method declared out of its place shows
// up as a mismatch. Taking the address by name alone needs a name that is not overloaded in the
// class, or the template argument cannot be deduced.
#define VIDRA_STREAM_ENTRY(slot, impl, ret, name, ...) \
    VIDRA_SLOT_IF(impl)({slot, #name, VtableIndex(&CPlayStreamBase::name)}, )
#define VIDRA_FILE_ENTRY(slot, impl, ret, name, ...) \
    VIDRA_SLOT_IF(impl)({slot, #name, VtableIndex(&CPlayLocalFileBase::name)}, )
    // Each expanded entry brings its own trailing comma, which a braced list allows after the last
    // element.
    const std::vector<SlotEntry> stream = {VIDRA_PLAY_STREAM_CATALOG(VIDRA_STREAM_ENTRY)};
    const std::vector<SlotEntry> file = {VIDRA_PLAY_LOCAL_FILE_CATALOG(VIDRA_FILE_ENTRY)};
#undef VIDRA_STREAM_ENTRY
#undef VIDRA_FILE_ENTRY
    // The counts come first because the loops below would also pass on a list that had lost rows.
    ASSERT_EQ(121u, stream.size());
    ASSERT_EQ(63u, file.size());
    // Slot 2 must be entry 3, and slot 121 entry 122. A virtual method inserted in the middle of
    // the class shifts every entry after it, so the first failure printed points to the place.
    for (const SlotEntry& e : stream) EXPECT_EQ(e.iSlot + 1, e.iIndex) << "stream slot " << e.iSlot << " " << e.szName;
    for (const SlotEntry& e : file) EXPECT_EQ(e.iSlot + 1, e.iIndex) << "file slot " << e.iSlot << " " << e.szName;
}

TEST(PlayerSlots, TheTestDoubleImplementsEveryPureSlotUnderItsNumber) {
    CRecorder rec;
    CFakePlayStream stream(&rec);
    // The calls go through the base reference, so they reach the overrides by virtual dispatch, as
    // a caller that knows only the interface would.
    CPlayStreamBase& base = stream;
    unsigned int uWidth = 0;
    unsigned int uHeight = 0;
    std::string strOut;
    int iLen = 0;
    // The fake returns a value-initialised result, and INPUT_STREAM_ACCEPTED is the enumerator
    // with the value 0.
    EXPECT_EQ(INPUT_STREAM_ACCEPTED, base.InputStreamData(nullptr, 0));
    EXPECT_FALSE(base.GetPictureSize(uWidth, uHeight));
    EXPECT_FALSE(base.Tptm_Interface("{}", 2, strOut, iLen));
    base.DelMessageFromMap();
    // The log keeps call order: InputStreamData is 2, GetPictureSize 37, Tptm_Interface 120 and
    // DelMessageFromMap 121. A renumbered catalogue row breaks this list.
    EXPECT_EQ((std::vector<int>{2, 37, 120, 121}), stream.m_calls.Slots());

    CFakePlayLocalFile file(&rec);
    CPlayLocalFileBase& fileBase = file;
    // ORV is 0, so the fake's value-initialised answer reads as this company.
    EXPECT_EQ(DecoderCompany::ORV, fileBase.GetDecoderCompany());
    EXPECT_TRUE(fileBase.GetGraphList(0).empty());
    fileBase.DelMessageFromMap();
    EXPECT_EQ((std::vector<int>{1, 31, 63}), file.m_calls.Slots());
}

TEST(PlayStreamBase, NewPlayerState) {
    CRecorder rec;
    // Passes false because the fake's own default is true; the check of m_bDecode below then
    // proves that the argument reached the base.
    CFakePlayStream player(&rec, false);
    EXPECT_FALSE(player.IsPlay());
    EXPECT_FALSE(player.IsPause());
    EXPECT_FALSE(player.IsFrame());
    EXPECT_EQ(0, player.GetPlaySpeed());
    EXPECT_EQ("", player.GetLastSnapshotPath());
    EXPECT_EQ(-1, player.GetLastSnapshotFileInfo().picture_occur_time);
    // Atomic members are read with load() to give the macro a plain value that it can compare and
    // print.
    EXPECT_EQ(-1, player.m_idResource.load());
    EXPECT_EQ(-1, player.iHandle.load());
    EXPECT_FALSE(player.m_bDecode);
    EXPECT_EQ(&rec, player.m_pPlayStateCallBack);
    EXPECT_EQ(nullptr, player.m_pDecDataCallBack.load());
    EXPECT_TRUE(player.m_mapRegion.empty());
    EXPECT_FALSE(player.m_bRefusedInput.load());
    EXPECT_FALSE(player.m_bReversePlay.load());
}

TEST(PlayStreamBase, DefaultBodiesReturnFalseOrMinusOneAndChangeNothing) {
    CRecorder rec;
    CFakePlayStream player(&rec);
    CPlayStreamBase& p = player;
    COLOR_PARAM color;
    VIE_MODULE_PARAM vie;
    RECT rc{};
    // The lambdas hold references to p, color, vie and rc, so the table must not outlive these
    // locals. The name beside each one tells which body failed, since the loop has a single check.
    const std::vector<std::pair<const char*, std::function<bool()>>> falseBodies = {
        {"OpenPOS", [&] { return p.OpenPOS(); }},
        {"ClosePOS", [&] { return p.ClosePOS(); }},
        {"SetShowPrivateDataOnCapture", [&] { return p.SetShowPrivateDataOnCapture(1, true); }},
        {"OpenTemperaryRenader", [&] { return p.OpenTemperaryRenader(); }},
        {"CloseTemperaryRenader", [&] { return p.CloseTemperaryRenader(); }},
        {"OpenIVS", [&] { return p.OpenIVS(); }},
        {"CloseIVS", [&] { return p.CloseIVS(); }},
        {"OpenSmartAnalyze", [&] { return p.OpenSmartAnalyze(); }},
        {"CloseSmartAnalyze", [&] { return p.CloseSmartAnalyze(); }},
        {"OpenPictureRender", [&] { return p.OpenPictureRender(); }},
        {"ClosePictureRender", [&] { return p.ClosePictureRender(); }},
        {"OpenRenderPrivateData", [&] { return p.OpenRenderPrivateData(2); }},
        {"RenderPrivateData", [&] { return p.RenderPrivateData(2, true); }},
        {"RenderPrivateDataEx", [&] { return p.RenderPrivateDataEx(2, 1, true); }},
        {"CloseRenderPrivateData", [&] { return p.CloseRenderPrivateData(2); }},
        {"SetColorParam", [&] { return p.SetColorParam(color); }},
        {"SetVideoEnhance", [&] { return p.SetVideoEnhance(1, true); }},
        {"SetEnhanceParamConfig", [&] { return p.SetEnhanceParamConfig(vie); }},
        {"SetEnhanceRegion", [&] { return p.SetEnhanceRegion(1, rc); }},
        {"SetCustomHighSpeed", [&] { return p.SetCustomHighSpeed(64); }},
        {"SetDecodeFrameType", [&] { return p.SetDecodeFrameType(1); }},
    };
    for (const auto& body : falseBodies) EXPECT_FALSE(body.second()) << body.first;
    // Stands outside the table because it returns a number, with -1 as its answer.
    EXPECT_EQ(-1, p.GetFasterSpeed());
    // An empty log shows that the fake overrode none of these operations and that no default body
    // called a pure one.
    EXPECT_TRUE(player.m_calls.Slots().empty());
    // SetCustomHighSpeed(64) ran in the table above, yet the stored speed is still 0.
    EXPECT_EQ(0, player.m_iCustomSpeed);
    EXPECT_EQ(0, player.GetPlaySpeed());
}

TEST(PlayStreamBase, PlayControlSettersStoreAndLog) {
    struct SetterCase {
        const char* szName;
        std::function<void(CPlayStreamBase&)> call;
        const char* szLine;
        // The state expected after the call, starting from a new player whose flags are false and
        // whose speed is 0.
        bool bPause, bFrame, bReverse;
        int iSpeed;
    };
    // Most lines print the argument beside the member's earlier value. SetPlaySpeed(8) logs
    // iPlaySpeed:8 with m_iPlaySpeed:0 although the speed reads 8 afterwards, so the line must be
    // written before the member changes.
    const std::vector<SetterCase> cases = {
        {"SetStatusInfo", [](CPlayStreamBase& p) { p.SetStatusInfo(true, true, true, 3); },
         "[Handle:12, bPause:1, bFrame:1, ReversePlay:1, iPlaySpeed:3] SetStatusInfo is Called.", true, true, false, 3},
        {"SetPause", [](CPlayStreamBase& p) { p.SetPause(true); },
         "[Handle:12, m_bPause:0, bPause:1] SetPause is Called.", true, false, false, 0},
        {"SetFrame", [](CPlayStreamBase& p) { p.SetFrame(true); },
         "[Handle:12, bFrame:1, m_bFrame:0] SetFrame is Called.", false, true, false, 0},
        {"SetReversePlay", [](CPlayStreamBase& p) { p.SetReversePlay(true); },
         "[Handle:12, ReversePlay:1, m_bReversePlay:0] SetReversePlay is Called.", false, false, false, 0},
        {"SetPlaySpeed", [](CPlayStreamBase& p) { p.SetPlaySpeed(8); },
         "[Handle:12, iPlaySpeed:8, m_iPlaySpeed:0] SetPlaySpeed is Called.", false, false, false, 8},
    };
    // Every case gets its own log capture and player; otherwise the count of one line and the
    // zeros in the expected texts would depend on the cases before it.
    for (const SetterCase& c : cases) {
        vidratest::LogCapture log;
        CRecorder rec;
        CFakePlayStream player(&rec);
        // The handle and the prefix both appear in the expected text, so they are set before the
        // call.
        player.iHandle = 12;
        player.m_strLogPrefix = "trace-7 ";
        c.call(player);
        EXPECT_EQ(c.bPause, player.IsPause()) << c.szName;
        EXPECT_EQ(c.bFrame, player.IsFrame()) << c.szName;
        EXPECT_EQ(c.bReverse, player.m_bReversePlay.load()) << c.szName;
        EXPECT_EQ(c.iSpeed, player.GetPlaySpeed()) << c.szName;
        const std::vector<vidratest::LogLine> lines = log.Lines();
        // Must be an ASSERT: the checks below read lines[0], which does not exist when nothing was
        // logged.
        ASSERT_EQ(1u, lines.size()) << c.szName;
        EXPECT_EQ(3, lines[0].level);
        EXPECT_EQ("VidraInfo", lines[0].tag);
        // Searches instead of comparing the whole text, so other text may surround the line, but
        // the prefix must stand directly before the bracket.
        EXPECT_NE(std::string::npos, lines[0].text.find(std::string("trace-7 ") + c.szLine)) << lines[0].text;
        EXPECT_TRUE(player.m_calls.Slots().empty()) << c.szName;
    }
}

TEST(PlayLocalFileBase, NewPlayerStateAndLogInfo) {
    CRecorder rec;
    CFakePlayLocalFile player(&rec);
    EXPECT_FALSE(player.IsPlay());
    EXPECT_FALSE(player.IsPause());
    EXPECT_FALSE(player.IsFrame());
    // Begin and end time start at -1, which keeps "not known" apart from a time of 0, while the
    // record time starts at 0.
    EXPECT_EQ(-1, player.GetBegTime());
    EXPECT_EQ(-1, player.GetEndTime());
    EXPECT_EQ(0u, player.GetRecordTime());
    EXPECT_EQ(0, player.GetPlaySpeed());
    EXPECT_EQ("", player.GetLastSnapshotPath());
    EXPECT_EQ(-1, player.iPlayHandle.load());
    EXPECT_TRUE(player.m_bPlayForward.load());
    EXPECT_EQ(0, player.m_iInstanceType.load());
    // CRecorder has two callback bases, and the second lies at another address than the object
    // itself. The cast selects the base that the file player stores.
    EXPECT_EQ(static_cast<CLocalFilePlayStateCallBack*>(&rec), player.m_pLocalFilePlayStateCallBack);

    player.SetLogInfo("trace ", 31);
    EXPECT_EQ("trace ", player.m_strLogPrefix);
    EXPECT_EQ(31, player.iHandle.load());
}

}  // namespace
