// dp::CZelKavloWrapper: the header table and plugin choice, the start
// sequence, the forward table with and without a plugin, snapshots and the
// pass-through reply.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "base/Error.h"
#include "base/VpConfig.h"
#include "inprocess/ScriptedPlugin.h"
#include "inprocess/ZelKavloWrapper.h"
#include "plugins/BrisalDllLoader.h"
#include "plugins/OrvDllLoader.h"
#include "support/LogCapture.h"
#include "vidra/ResultCodes.h"

namespace {

using VIDRA::kInvalidParam;
using VIDRA::kInProcessPathTooLong;
using VIDRA::kNoPlayPlugin;
using Bytes = std::vector<unsigned char>;

// An access-gateway header of uLen bytes (at least 24) with distinct codes and
// the vendor text given.
Bytes Gateway(std::size_t uLen, const char* szVendor) {
    // Zero fill ends the vendor text wherever the header has room beyond it.
    Bytes head(uLen, 0);
    // The code pairs at bytes 8 to 17 all differ, so a swapped or misplaced pair shows in the
    // rebuilt header. The 9s and 7s are filler that must not turn up there.
    const unsigned char abyFixed[24] = {'Q', 'Z', 'E', 'L', 9, 9, 9, 9, 0x01, 0x02, 0x03, 0x04,
                                        0x05, 0x06, 0xAA, 0xBB, 0xC1, 0xD2, 7, 7, 7, 7, 7, 7};
    std::memcpy(head.data(), abyFixed, std::min<std::size_t>(uLen, sizeof(abyFixed)));
    // The vendor text starts at byte 24 and is cut at the end of the header. With uLen 27, "orv"
    // takes bytes 24 to 26 and no zero follows it, which tests that the wrapper reads by length;
    // with uLen 24 nothing is written.
    for (std::size_t i = 0; szVendor[i] != '\0' && 24 + i < uLen; ++i) head[24 + i] = szVendor[i];
    return head;
}

// The media header that Gateway's codes give (the stand-ins' code maps hand
// each code on unchanged).
Bytes RebuiltMedia() {
    Bytes media(40, 0);
    // Compared with Gateway, the pairs 01 02, 03 04, 05 06 and C1 D2 appear with their bytes
    // exchanged, while AA BB keeps its order. The rest, up to byte 40, is zero.
    const unsigned char abyFixed[20] = {'W', 'Z', 'T', 'B', 0, 0, 0, 0, 0x02, 0x01,
                                        0x04, 0x03, 0x06, 0x05, 0xAA, 0xBB, 0xD2, 0xC1, 0, 0};
    std::memcpy(media.data(), abyFixed, sizeof(abyFixed));
    return media;
}

// Pads with 0x11 rather than zero, so that padding cannot pass for ended text or an empty field. A
// uLen below the number of bytes given would cut them.
Bytes Raw(std::initializer_list<unsigned char> bytes, std::size_t uLen) {
    Bytes head(bytes);
    head.resize(uLen, 0x11);
    return head;
}

// Sets the process-wide decode setting for one scope and puts the old value back on destruction,
// which also covers a test that leaves early through an ASSERT.
class OrvDecodeSetting {
public:
    explicit OrvDecodeSetting(int iValue) : m_iOld(CVpConfig::m_iOrvDecode.load()) { CVpConfig::m_iOrvDecode = iValue; }
    ~OrvDecodeSetting() { CVpConfig::m_iOrvDecode = m_iOld; }

private:
    int m_iOld;
};

// One header with the decode setting it is tried under, and the plugin family and stored header
// that must come out.
struct HeaderCase {
    const char* szName;
    Bytes head;
    int iOrvDecode;
    bool bBrisal;
    bool bRebuilt;  // else kept unchanged
};

TEST(ZelKavloWrapperHeader, EachHeaderKindChoosesItsPluginAndKeepsItsHeader) {
    // The rows come in near pairs, so that one changed input moves the result: "db33" is rebuilt
    // and "db3" is not, and "brisal" loses its plugin when the setting goes from -1 to 0. The
    // 04040404 header picks the brisal plugin even at 0, so that choice does not hang on the
    // setting.
    const HeaderCase cases[] = {
        {"orv 27 bytes", Gateway(27, "orv"), -1, false, true},
        {"orv 40 bytes", Gateway(40, "orv"), -1, false, true},
        {"orv 60 bytes", Gateway(60, "orvex"), -1, false, true},
        {"db33", Gateway(40, "db33"), -1, false, true},
        {"db3 is not db33", Gateway(40, "db3"), -1, false, false},
        {"or is not orv", Gateway(40, "or"), -1, false, false},
        {"24 bytes, no vendor", Gateway(24, ""), -1, false, false},
        {"brisal, decode setting -1", Gateway(40, "brisal"), -1, true, false},
        {"brisal, decode setting 0", Gateway(40, "brisal"), 0, false, false},
        {"04040404", Raw({4, 4, 4, 4}, 40), 0, true, false},
        {"LEZQ", Raw({'L', 'E', 'Z', 'Q'}, 40), -1, false, false},
        {"3 bytes", Raw({'Q', 'Z', 'E'}, 3), -1, false, false},
        {"empty", Bytes(), -1, false, false},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.szName);
        OrvDecodeSetting setting(c.iOrvDecode);
        // A new wrapper for each row, since plugins stay once created and an earlier row would
        // spoil the Holds checks.
        dp::CZelKavloWrapper wrapper;
        // An empty vector may return a non-null data pointer, so null is passed explicitly for the
        // empty row.
        EXPECT_TRUE(wrapper.SelectPlayPlugin(c.head.empty() ? nullptr : c.head.data(),
                                             static_cast<std::uint32_t>(c.head.size())));
        EXPECT_EQ(c.bBrisal, wrapper.UsesBrisal());
        // Just the chosen family may have been created; the other must still be absent.
        EXPECT_EQ(c.bBrisal, wrapper.HoldsBrisalPlugin());
        EXPECT_EQ(!c.bBrisal, wrapper.HoldsOrvPlugin());
        ASSERT_NE(nullptr, wrapper.PlayPlugin());
        const Bytes expected = c.bRebuilt ? RebuiltMedia() : c.head;
        // This has to be an ASSERT: the next line reads StreamHeadLen bytes, so a wrong length
        // must stop the test first.
        ASSERT_EQ(expected.size(), wrapper.StreamHeadLen());
        EXPECT_EQ(expected, Bytes(wrapper.StreamHead(), wrapper.StreamHead() + wrapper.StreamHeadLen()));
    }
}

// Walks one wrapper through a null header, one of 2000 bytes, one of exactly 1024 and a long one
// that is rebuilt. The steps share the wrapper, so each also shows that the length left by the
// step before does not linger.
TEST(ZelKavloWrapperHeader, BadLengthsNeverCopyPastTheirBuffers) {
    dp::CZelKavloWrapper wrapper;
    // A null header with a length counts as empty.
    wrapper.SelectPlayPlugin(nullptr, 40);
    EXPECT_EQ(0u, wrapper.StreamHeadLen());
    // A header over the store: kept cut, and the start refuses it.
    Bytes big = Gateway(2000, "brisal");
    wrapper.SelectPlayPlugin(big.data(), static_cast<std::uint32_t>(big.size()));
    EXPECT_EQ(dp::CZelKavloWrapper::kStreamHeadSize, wrapper.StreamHeadLen());
    vidratest::ScriptedPlugin plugin;
    wrapper.SetPluginForTest(&plugin);
    // Cleared so that the code checked below can only come from this start.
    Base::Error::SetLastError(0);
    EXPECT_FALSE(wrapper.PlayStream(1, 0, big.data(), static_cast<std::uint32_t>(big.size()), false, "", "", 0, 6,
                                    nullptr, false, 0, 0, nullptr, nullptr, nullptr, PlayExtraParam(), "t", 300));
    EXPECT_EQ(kInvalidParam, Base::Error::GetLastError());
    // The refusal comes before the plugin is asked to open anything.
    EXPECT_EQ(0, plugin.Count("OpenStream"));
    // One that fills the store exactly is opened whole.
    Bytes full = Gateway(1024, "brisal");
    // The same wrapper and plugin are used again, so a refused start does not block a later one.
    EXPECT_TRUE(wrapper.PlayStream(1, 0, full.data(), 1024, false, "", "", 0, 6, nullptr, false, 0, 0, nullptr, nullptr,
                                   nullptr, PlayExtraParam(), "t", 300));
    // The recorded length and the kept bytes are checked separately, since a correct length alone
    // would not show that the contents arrived whole.
    EXPECT_EQ(1, plugin.Count("OpenStream(1024)"));
    EXPECT_EQ(full, plugin.m_vecOpenedHead);
    // A long access-gateway header of the maker's devices is rebuilt, so its
    // length does not matter.
    Bytes longOrv = Gateway(2000, "orv");
    // Takes the double out again, so that the last step runs with the wrapper's own plugin.
    wrapper.SetPluginForTest(nullptr);
    wrapper.SelectPlayPlugin(longOrv.data(), static_cast<std::uint32_t>(longOrv.size()));
    EXPECT_EQ(40u, wrapper.StreamHeadLen());
}

// Switches from one family to the other and back within one wrapper. Selecting again must reuse
// the earlier object rather than replace it, so a pointer got from PlayPlugin stays usable across
// the switch.
TEST(ZelKavloWrapperHeader, BothPluginKindsStayOnceCreated) {
    // Pinned so that a value left by the environment cannot affect which plugin is chosen.
    OrvDecodeSetting setting(-1);
    dp::CZelKavloWrapper wrapper;
    Bytes brisal = Raw({4, 4, 4, 4}, 40);
    Bytes orv = Gateway(40, "orv");
    wrapper.SelectPlayPlugin(brisal.data(), 40);
    CPlayPluginBase* pBrisal = wrapper.PlayPlugin();
    wrapper.SelectPlayPlugin(orv.data(), 40);
    CPlayPluginBase* pOrv = wrapper.PlayPlugin();
    // Both objects are alive at this point, so different addresses really mean different plugins.
    EXPECT_NE(pBrisal, pOrv);
    EXPECT_TRUE(wrapper.HoldsBrisalPlugin());
    EXPECT_TRUE(wrapper.HoldsOrvPlugin());
    wrapper.SelectPlayPlugin(brisal.data(), 40);
    EXPECT_EQ(pBrisal, wrapper.PlayPlugin());  // the same object again
    // Each is deleted once with the wrapper (the sanitizers see a second delete).
}

// ---- start sequence

struct StartFixture {
    // Declared before the wrapper, and so destroyed after it: the wrapper holds a bare pointer to
    // this object.
    vidratest::ScriptedPlugin plugin;
    dp::CZelKavloWrapper wrapper;
    Bytes head = Gateway(40, "orv");
    StartFixture() { wrapper.SetPluginForTest(&plugin); }
    // The defaults give a forward start without a key. A key needs both strKey and a matching bit
    // count, and the count travels as text in the extra parameters.
    bool Start(int iType = 0, const std::string& strKey = "", const std::string& strBits = "128", bool bReverse = false) {
        PlayExtraParam stExtra;
        stExtra.strSecretKeyType = strBits;
        return wrapper.PlayStream(3, iType, head.data(), 40, false, strKey, "gb", 4096, 6, nullptr, bReverse, 0, 0,
                                  nullptr, nullptr, nullptr, stExtra, "trace", 300);
    }
};

// Pins the full order of slot calls for a start with a key, reverse play and the adapt setting on,
// which together bring in the optional steps. Moving or adding a plugin call in the start means
// changing this list too.
TEST(ZelKavloWrapperStart, RunsTheWholeSequenceInOrder) {
    StartFixture f;
    const int iOld = CVpConfig::m_iIsOpenConfig_RealAdapt.load();
    CVpConfig::m_iIsOpenConfig_RealAdapt = 1;
    ASSERT_TRUE(f.Start(0, std::string(16, 'k'), "128", true));
    CVpConfig::m_iIsOpenConfig_RealAdapt = iOld;
    // The key has to be set before the stream is opened. Its length is recorded in bits, so the 16
    // characters appear as 128, with key type 1.
    std::vector<std::string> expected = {"SetSecretKey(1,128)", "SetStreamOpenMode", "OpenStream(40)", "SetDemuxModel",
                                         "SetDecodeERC", "SetGlobalBaseTime", "SetDecodeFrameType(7)",
                                         "SetDisplayBuf"};
    // These calls are recorded by bare name, so only their number and place are checked.
    for (int i = 0; i < 5; ++i) expected.push_back("SetRunTimeInfoCallBackEx");
    // Each pair is the module and the type, written in decimal because the double uses to_string:
    // 520093697 is 0x1F000001 and 524288 is 0x80000. The flag argument is not recorded, so a
    // change to it would go unnoticed here.
    for (const char* sz : {"(3,520093697)", "(3,520093698)", "(4,524288)", "(1,1048576)", "(4,2097152)",
                           "(1,4194304)", "(3,8388608)", "(4,262144)", "(3,8)", "(2,131072)", "(1,32)", "(1,256)",
                           "(1,1024)", "(2,64)", "(2,128)"})
        expected.push_back(std::string("SetRunTimeInfoCallbackType") + sz);
    // Reverse play is asked for only after Play has succeeded, and the mode query closes the
    // sequence.
    for (const char* sz : {"SetDisplayCallBack", "SetDelayPlayTime", "SetDecodeEngineEx", "SetDisplayEngine", "Play",
                           "ReversePlay(0)", "GetDecodeOrDisplayMode"})
        expected.push_back(sz);
    // Comparing the whole list makes an extra, missing or moved call fail, 35 calls in all.
    EXPECT_EQ(expected, f.plugin.Calls());
    // The plugin is given the rebuilt media header and not the gateway header passed to
    // PlayStream.
    EXPECT_EQ(RebuiltMedia(), f.plugin.m_vecOpenedHead);
}

// Checks two independent rules in one table: which key call the bit count leads to, and when frame
// type 7 is set. The latter appears in the row with type 0 and adapt setting 1; type 0 with
// setting 0 and type 1 with setting 1 both leave it out.
TEST(ZelKavloWrapperStart, KeyBitsAndFrameTypeRules) {
    struct Case {
        const char* szName;
        std::string strKey;
        const char* szBits;
        int iType;
        int iRealAdapt;
        const char* szKeyCall;  // null: no key call
        bool bFrameType7;
    } cases[] = {
        {"256", std::string(32, 'k'), "256", 0, 1, "SetSecretKey(2,256)", true},
        {"128", std::string(16, 'k'), "128", 0, 0, "SetSecretKey(1,128)", false},
        {"unsupported bits", std::string(16, 'k'), "64", 1, 1, nullptr, false},
        {"no key", "", "256", 1, -1, nullptr, false},
    };
    const int iOld = CVpConfig::m_iIsOpenConfig_RealAdapt.load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        StartFixture f;
        vidratest::LogCapture log;
        CVpConfig::m_iIsOpenConfig_RealAdapt = c.iRealAdapt;
        // An unsupported bit count is logged and the key is skipped, but the start still succeeds.
        EXPECT_TRUE(f.Start(c.iType, c.strKey, c.szBits));
        EXPECT_EQ(c.szKeyCall ? 1 : 0, f.plugin.Count("SetSecretKey"));
        if (c.szKeyCall) {
            // When there is a key, its call comes before all others.
            EXPECT_EQ(c.szKeyCall, f.plugin.Calls().front());
        }
        EXPECT_EQ(c.bFrameType7 ? 1 : 0, f.plugin.Count("SetDecodeFrameType"));
        // The wrapper logs this text when it leaves the call out, so exactly one of the two must
        // be seen.
        EXPECT_EQ(!c.bFrameType7, log.Contains("] SetDecodeFrameType."));
        EXPECT_EQ(std::string(c.szBits) == "64", log.Contains("Lenth of SecretKey is unsupport!"));
        // Sixteen k's also occur inside the 32-character key, so one search covers both lengths.
        EXPECT_FALSE(log.Contains(std::string(16, 'k')));  // the key is never logged
    }
    CVpConfig::m_iIsOpenConfig_RealAdapt = iOld;
}

// Fails one step at a time. A failure before Play leaves nothing to stop, whereas a failure of
// Play itself or of the reverse step after it must be followed by one Stop.
TEST(ZelKavloWrapperStart, FailuresEndTheStartAndStopOnlyAfterPlay) {
    struct Case {
        const char* szFail;
        bool bReverse;
        bool bStopped;
    } cases[] = {{"SetSecretKey", false, false}, {"OpenStream", false, false}, {"Play", false, true},
                 {"ReversePlay", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFail);
        StartFixture f;
        f.plugin.Fail(c.szFail);
        // The key is passed in each row because SetSecretKey is not called without one, and
        // bReverse is set where ReversePlay must be reached.
        EXPECT_FALSE(f.Start(0, std::string(16, 'k'), "128", c.bReverse));
        EXPECT_EQ(c.bStopped ? 1 : 0, f.plugin.Count("Stop"));
        // This is the last call of a good start, so its absence shows that the sequence was cut
        // short.
        EXPECT_EQ(0, f.plugin.Count("GetDecodeOrDisplayMode"));
        // The plugin stays chosen after a failed start.
        EXPECT_EQ(&f.plugin, f.wrapper.PlayPlugin());
    }
}

// Without its player library a start of either family fails at once with
// kPlayerLibraryMissing, and nothing reaches the player library.
TEST(ZelKavloWrapperStart, WithoutItsPlayerLibraryAStartFailsWithThatCode) {
    OrvDecodeSetting setting(-1);
    ORV_Dll_Loader::unloadDll();
    // If the library were still loaded the checks below would mean nothing, so the test ends here.
    ASSERT_FALSE(ORV_Dll_Loader::IsLoaded());
    BRISAL_Dll_Loader::unloadDll();
    // Points the brisal loader at a folder that does not exist, so the start cannot bring that
    // library back by itself.
    BRISAL_Dll_Loader::SetFolderLookupForTest([](const char*, int) { return std::string("/nonexistent-vidra-folder"); });
    // One header for each family; the second selects the brisal plugin by its first bytes.
    for (const Bytes& head : {Gateway(40, "orv"), Raw({4, 4, 4, 4}, 40)}) {
        dp::CZelKavloWrapper wrapper;
        vidratest::LogCapture log;
        Base::Error::SetLastError(0);
        EXPECT_FALSE(wrapper.PlayStream(3, 1, const_cast<unsigned char*>(head.data()), 40, false, "", "gb", 4096, 6,
                                        nullptr, false, 0, 0, nullptr, nullptr, nullptr, PlayExtraParam(), "trace", 0));
        EXPECT_EQ(VIDRA::kPlayerLibraryMissing, Base::Error::GetLastError());
        EXPECT_TRUE(log.Contains("the player library of the stream is not loaded. errcode=0x0e410071")) << log.All();
        // The wrapper must give up before its open step, not merely report that step's failure.
        EXPECT_FALSE(log.Contains("OpenStream is Called.")) << log.All();
    }
    // The lookup is static and would outlive this test, so it is cleared for those that follow.
    BRISAL_Dll_Loader::SetFolderLookupForTest(nullptr);
    EXPECT_FALSE(BRISAL_Dll_Loader::IsLoaded());
}

// ---- forwards

template <typename R, typename... A>
R CallWithDefaults(dp::CZelKavloWrapper& wrapper, R (dp::CZelKavloWrapper::*pfn)(A...)) {
    // Builds one value-initialised argument per parameter: zero for numbers, false for flags, null
    // for pointers. Decay removes references, so that the tuple owns the values.
    std::tuple<std::decay_t<A>...> args{};
    // The arguments are passed as lvalues, so output parameters taken by reference can bind to
    // them. The tuple lives until the call returns.
    return std::apply([&](auto&... a) { return (wrapper.*pfn)(a...); }, args);
}

// Each forward and the plugin slot it reaches, typed out.
struct ForwardRow {
    const char* szForward;
    const char* szSlot;
};
// Typed by hand instead of taken from ZEL_KAVLO_FORWARDS, so a wrong slot in that list cannot
// confirm itself. The slots are those reached with zero arguments: NormalPlay and ReversePlay both
// end in Play here, and OpenSound in SetPlaySound, while other arguments may lead elsewhere. A new
// forward needs a row.
const ForwardRow kForwardRows[] = {
    {"SetDecodeDataCallBack", "SetDecodeDataCallBack"},
    {"SetDisplayCallBackYUV", "SetDisplayCallBackYUV"},
    {"SetAdditionDataCallBack", "SetAdditionDataCallBack"},
    {"RegisterAudioPlayDBCallBack", "RegisterAudioPlayDBCallBack"},
    {"Pause", "Pause"},
    {"Rotate", "SetRotateAngle"},
    {"StretchPlay", "SetStretchPlay"},
    {"NormalPlay", "Play"},
    {"Fast", "Fast"},
    {"ReversePlay", "Play"},
    {"Slow", "Slow"},
    {"Frame", "OneByOne"},
    {"SetDecodeFrameType", "SetDecodeFrameType"},
    {"SetDisplayLostFrames", "DisplayLostFrames"},
    {"AddToSyncGroup", "SetSycGroup"},
    {"QuitFromSyncGroup", "SetSycGroup"},
    {"SetSupplementaryTimeZone", "SetSupplementaryTimeZone"},
    {"GetSupplementaryTimeZone", "GetSupplementaryTimeZone"},
    {"GetOSDTime", "GetSpecialData"},
    {"GetPlayedTime", "GetFilePlayedTime"},
    {"SetPlayedTime", "SetPlayedTimeEx"},
    {"SetStreamStartTime", "SetGlobalBaseTime"},
    {"ClearDataInBuffer", "ResetSourceBuffer"},
    {"ThrowBFrame", "ThrowBFrameNum"},
    {"SetDisplayBuf", "SetDisplayBuf"},
    {"RefreshPlay", "RefreshPlay"},
    {"GetPictureSize", "GetPictureSize"},
    {"GetFrameRate", "GetCurrentFrameRate"},
    {"RegisterDrawFun", "SetDrawCallback"},
    {"EnterDigitalZoom", "EnterDigitalZoom"},
    {"LeaveDigitalZoom", "LeaveDigitalZoom"},
    {"RenderPrivateData", "RenderPrivateData"},
    {"SetDisplayRegion", "SetDisplayRegion"},
    {"OpenSound", "SetPlaySound"},
    {"CloseSound", "SetStopSound"},
    {"SetVolume", "SetVolume"},
    {"GetVolume", "GetVolume"},
    {"SetColorParam", "SetColorParam"},
    {"SetModuConfig", "VIE_SetModuConfig"},
    {"VIE_SetParaConfig", "VIE_SetParaConfig"},
    {"SetEnhanceRegion", "VIE_SetRegion"},
    {"RenderPrivateDataEx", "RenderPrivateDataEx"},
    {"SetShowPrivateDataOnCapture", "SetOverlayPriInfoFlag"},
    {"GetOSDTimeMs", "GetSpecialDataEx"},
    {"FishEyeEnable", "FishEyeEnable"},
    {"FishEyeDisable", "FishEyeDisable"},
    {"FishEyeGetSubPort", "FishEyeGetSubPort"},
    {"FishEyeDelPort", "FishEyeDelPort"},
    {"FishEyeSetConfig", "FishEyeSetConfig"},
    {"FishEyeSetParam", "FishEyeSetParam"},
    {"FishEyeGetParam", "FishEyeGetParam"},
    {"FishEyeCapture", "FishEyeCapture"},
    {"FishEyeSetCurrentPTZPort", "FishEyeSetCurrentPTZPort"},
    {"FishEyeGetCurrentPTZPort", "FishEyeGetCurrentPTZPort"},
    {"FishEyeSetPTZOutLineShowMode", "FishEyeSetPTZOutLineShowMode"},
    {"FishEyeGetViewParam", "FishEyeGetViewParam"},
    {"FishEyeSetViewParam", "FishEyeSetViewParam"},
    {"FishEyeGetSpecialViewParam", "FishEyeGetSpecialViewParam"},
    {"FishEyeSet3DModelParam", "FishEyeSet3DModelParam"},
    {"FishEyeSetCorrectEffect", "FishEyeSetCorrectEffect"},
    {"FishEyeSetDisplayRegion", "FishEyeSetDisplayRegion"},
    {"FishEyePTZ2WindowEx", "FishEyePTZ2WindowEx"},
    {"FishEyeScan", "FishEyeScan"},
    {"FishEyeSetWnd", "FishEyeSetWnd"},
    {"WndResolutionChange", "WndResolutionChange"},
    {"SetPlayHandle", "SetPlayHandle"},
    {"IdleAutoRefresh", "IdleAutoRefresh"},
};

TEST(ZelKavloWrapperForwards, EveryForwardGuardsTheMissingPluginAndReachesItsSlot) {
    // The names met during the expansion. Each must have a row, and the count at the end must
    // equal the table's, so a row left behind after its forward is removed is noticed as well.
    std::vector<std::string> vecWalked;
    // Without a plugin: false or 0 and kNoPlayPlugin; with one: one call of
    // the row's slot, whose answer comes back.
#define FORWARD_CASE(result, failure, name, params, slot, call)                                             \
    {                                                                                                      \
        SCOPED_TRACE(#name);                                                                               \
        vecWalked.push_back(#name);                                                                        \
        const ForwardRow* pRow = nullptr;                                                                  \
        for (const ForwardRow& row : kForwardRows)                                                         \
            if (std::string(row.szForward) == #name) pRow = &row;                                          \
        ASSERT_NE(nullptr, pRow);                                                                          \
        dp::CZelKavloWrapper bare;                                                                         \
        Base::Error::SetLastError(0);                                                                      \
        EXPECT_TRUE(CallWithDefaults(bare, &dp::CZelKavloWrapper::name) == result{});                      \
        EXPECT_EQ(kNoPlayPlugin, Base::Error::GetLastError());                                             \
        vidratest::ScriptedPlugin plugin;                                                                  \
        plugin.Answer(pRow->szSlot, 5);                                                                    \
        dp::CZelKavloWrapper wrapper;                                                                      \
        wrapper.SetPluginForTest(&plugin);                                                                 \
        wrapper.SelectPlayPlugin(nullptr, 0);                                                              \
        const result got = CallWithDefaults(wrapper, &dp::CZelKavloWrapper::name);                         \
        ASSERT_EQ(1u, plugin.Calls().size());                                                              \
        EXPECT_EQ(1, plugin.Count(pRow->szSlot)) << plugin.Calls()[0];                                     \
        if (!std::is_same<result, bool>::value) {                                                          \
            EXPECT_TRUE(got == static_cast<result>(5));                                                    \
        } else {                                                                                           \
            EXPECT_TRUE(got == static_cast<result>(true));                                                 \
        }                                                                                                  \
    }
    // Each expansion builds new wrappers and a new plugin, so the check for exactly one call sees
    // that forward alone. Value slots are scripted to 5, which must come back converted to the
    // result type; a bool slot does not read that answer and returns true.
    ZEL_KAVLO_FORWARDS(FORWARD_CASE)
#undef FORWARD_CASE
    EXPECT_EQ(sizeof(kForwardRows) / sizeof(kForwardRows[0]), vecWalked.size());
}

// Without a plugin a forward writes one warning under its own name, with the
// handle and the code, whatever its result type.
TEST(ZelKavloWrapperForwards, WithoutAPluginTheWarningNamesTheForward) {
    // Each function returns true when its forward reported failure, which lets bool and value
    // results share one table: !Pause(...) for the one kind, GetVolume(...) == 0 for the other.
    struct Case {
        const char* szName;
        std::function<bool(dp::CZelKavloWrapper&)> fnFails;
    } cases[] = {
        {"SetVolume", [](dp::CZelKavloWrapper& w) { return !w.SetVolume(1, 50); }},
        {"Pause", [](dp::CZelKavloWrapper& w) { return !w.Pause(1, true); }},
        {"GetVolume", [](dp::CZelKavloWrapper& w) { return w.GetVolume(1) == 0; }},
        {"GetOSDTime", [](dp::CZelKavloWrapper& w) { return w.GetOSDTime(1) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        dp::CZelKavloWrapper bare;
        // Started after the wrapper is built, so the single line expected below can only come from
        // the forward.
        vidratest::LogCapture log;
        EXPECT_TRUE(c.fnFails(bare));
        const std::vector<vidratest::LogLine> lines = log.Lines();
        ASSERT_EQ(1u, lines.size()) << log.All();
        EXPECT_EQ(4, lines[0].level);  // warning
        // The search stops at "line=", so the number after it is free to change with the source.
        EXPECT_NE(std::string::npos, lines[0].text.find("[dp::CZelKavloWrapper::" + std::string(c.szName) + " line="))
            << lines[0].text;
        // The handle shown is 0 although the calls pass 1 as their first argument.
        EXPECT_NE(std::string::npos, lines[0].text.find("] [iHandle=0] m_pPlayPlugin object is null. errcode=0x0e410006"))
            << lines[0].text;
    }
}

// Covers fixed values that the forwards put in themselves and branches that zero arguments do not
// reach.
TEST(ZelKavloWrapperForwards, ArgumentsThatTheForwardsAdd) {
    vidratest::ScriptedPlugin plugin;
    dp::CZelKavloWrapper wrapper;
    wrapper.SetPluginForTest(&plugin);
    wrapper.SelectPlayPlugin(nullptr, 0);
    // Leaving a group is the same slot as joining one, with group -1.
    EXPECT_TRUE(wrapper.QuitFromSyncGroup(1));
    // Only the angle comes from the caller; region 0 is added by the forward.
    EXPECT_TRUE(wrapper.Rotate(1, 90));
    // The last argument is the region and becomes the slot's first. A lambda without captures
    // converts to a plain function pointer, recorded as "f".
    EXPECT_TRUE(wrapper.RegisterDrawFun(1, [](HDC, void*) {}, nullptr, 2));
    // With the flag set, ReversePlay(0) takes the place of the Play call that the table test sees.
    EXPECT_TRUE(wrapper.NormalPlay(1, true, nullptr));
    // The flag chooses the shared sound slot instead of SetPlaySound.
    EXPECT_TRUE(wrapper.OpenSound(1, true));
    EXPECT_TRUE(wrapper.CloseSound(1, false));
    EXPECT_EQ((std::vector<std::string>{"SetSycGroup(-1)", "SetRotateAngle(0,90)", "SetDrawCallback(2,f)",
                                        "ReversePlay(0)", "SetPlaySoundShare", "SetStopSound"}),
              plugin.Calls());
    // Buffers: the remaining size is true only when not 0; the value always.
    std::uint64_t ullValue = 7;
    // The starting value 7 shows that the output is overwritten with 0 even though the result is
    // false.
    EXPECT_FALSE(wrapper.GetSourceBufferRemain(1, ullValue));
    EXPECT_EQ(0u, ullValue);
    // The largest 32-bit value must widen without a sign: taken through a signed int it would
    // arrive as 0xFFFFFFFFFFFFFFFF.
    plugin.Answer("GetSourceBufferRemain", 0xFFFFFFFF);
    EXPECT_TRUE(wrapper.GetSourceBufferRemain(1, ullValue));
    EXPECT_EQ(0xFFFFFFFFull, ullValue);
    // Nothing is scripted for this one, so the value is 0 and the result is still true, unlike the
    // remaining size above.
    EXPECT_TRUE(wrapper.GetBufferValue(1, 2, ullValue));
}

TEST(ZelKavloWrapperForwards, ThrowFlagDropsInputAndStopEmptiesNothingElse) {
    vidratest::ScriptedPlugin plugin;
    dp::CZelKavloWrapper wrapper;
    wrapper.SetPluginForTest(&plugin);
    wrapper.SelectPlayPlugin(nullptr, 0);
    unsigned char aby[4] = {};
    // Input fails in the plugin from here on, so a true result can only mean that the data did not
    // reach it.
    plugin.Fail("InputStreamData");
    EXPECT_FALSE(wrapper.InputStreamData(1, aby, 4));
    EXPECT_TRUE(wrapper.SetThrowErrStreamFlag(1, 1));
    EXPECT_TRUE(wrapper.InputStreamData(1, aby, 4));  // dropped, reported taken
    EXPECT_TRUE(wrapper.SetThrowErrStreamFlag(1, 3));  // leaves the flag
    EXPECT_TRUE(wrapper.InputStreamData(1, aby, 4));
    // Value 2 turns dropping off, and the plugin's failure shows through again.
    EXPECT_TRUE(wrapper.SetThrowErrStreamFlag(1, 2));
    EXPECT_FALSE(wrapper.InputStreamData(1, aby, 4));
    // Of the four inputs, the first and the last reached the plugin; the two between them were
    // dropped.
    EXPECT_EQ(2, plugin.Count("InputStreamData"));
    EXPECT_TRUE(wrapper.StopPlayStream(1));
    // Stopping does not clear the chosen plugin.
    EXPECT_EQ(&plugin, wrapper.PlayPlugin());
}

// ---- snapshot and pass-through

struct SnapFixture {
    // Comes before the wrapper so that it is destroyed after it.
    vidratest::ScriptedPlugin plugin;
    dp::CZelKavloWrapper wrapper;
    VIDRA::PictureFileInfo info;
    // Has no separator at its end, so each test decides whether to add one.
    std::string strDir = ::testing::TempDir() + "vidra_inproc_snap";
    SnapFixture() {
        wrapper.SetPluginForTest(&plugin);
        // An empty header is enough to make a choice, and the forwards then reach the double.
        wrapper.SelectPlayPlugin(nullptr, 0);
    }
    bool Snap(VIDRA::SnapshotParam param) { return wrapper.Snapshot(1, info, param, nullptr, nullptr); }
};

// Runs each naming rule through a full snapshot and compares the plugin's parameters with the
// record returned to the caller, which must agree.
TEST(ZelKavloWrapperSnapshot, FolderAndNameRules) {
    struct Case {
        const char* szName;
        std::string strFolderTail;
        std::string strGroup, strCamera, strCustom;
        std::string strExpectedKey;  // "*" stands for the time number
    } cases[] = {
        {"custom wins", "", "g", "c", "mine", "mine"},
        {"group and camera", "/", "g", "c", "", "g_c_*"},
        {"time alone", "\\", "", "", "", "*"},
        {"separators in names", "", "a/b", "c:\\d", "", "a_b_c__d_*"},
        {"separators in custom name", "", "", "", "../up", ".._up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        SnapFixture f;
        VIDRA::SnapshotParam param;
        param.system_config_save_path = f.strDir + c.strFolderTail;
        param.group_name = c.strGroup;
        param.camera_name = c.strCamera;
        param.custom_filename = c.strCustom;
        param.picture_type = VIDRA::SNAPSHOT_BMP;
        param.snap_mode.enumSnapMode = 1;
        param.snap_mode.iSnapTimes = 3;
        ASSERT_TRUE(f.Snap(param));
        // A "/" is added only when the folder does not already end in a separator; a backslash
        // counts as one and is kept.
        const std::string strFolder = c.strFolderTail.empty() ? f.strDir + "/" : param.system_config_save_path;
        EXPECT_EQ(strFolder, f.plugin.m_stSnapParam.szSavePath);
        std::string strKey = f.plugin.m_stSnapParam.szKeyName;
        // Only the part before the star can be compared exactly, since the time differs from run
        // to run.
        const std::size_t uStar = c.strExpectedKey.find('*');
        if (uStar == std::string::npos) {
            EXPECT_EQ(c.strExpectedKey, strKey);
        } else {
            EXPECT_EQ(c.strExpectedKey.substr(0, uStar), strKey.substr(0, uStar));
            EXPECT_FALSE(strKey.substr(uStar).empty());
            // A minus sign is allowed along with the digits, so a negative time number passes too.
            EXPECT_EQ(std::string::npos, strKey.substr(uStar).find_first_not_of("-0123456789"));
        }
        EXPECT_EQ(1, f.plugin.m_stSnapParam.stPicParam.enumPicType);
        EXPECT_EQ(3, f.plugin.m_stSnapParam.stModeParam.iSnapTimes);
        EXPECT_EQ(strKey, f.info.picture_name);
        // The path is the folder and the name joined as they are, with no file extension added.
        EXPECT_EQ(strFolder + strKey, f.info.picture_path);
        // A successful snapshot leaves the size at all ones.
        EXPECT_EQ(0xFFFFFFFFu, f.info.picture_size);
    }
}

TEST(ZelKavloWrapperSnapshot, LimitsAndRefusals) {
    SnapFixture f;
    VIDRA::SnapshotParam param;
    // 200 characters of folder (its "/" included) and 56 of name: 256, taken.
    param.system_config_save_path = f.strDir + "/" + std::string(199 - f.strDir.size() - 1, 'd');
    param.custom_filename = std::string(56, 'n');
    EXPECT_TRUE(f.Snap(param));
    // One more character makes 257 in all, just over the limit.
    param.custom_filename = std::string(57, 'n');
    EXPECT_FALSE(f.Snap(param));
    EXPECT_EQ(kInProcessPathTooLong, Base::Error::GetLastError());
    // No folder: refused before anything is made.
    param.system_config_save_path.clear();
    // A short, valid name leaves the missing folder as the only reason to refuse.
    param.custom_filename = "x";
    EXPECT_FALSE(f.Snap(param));
    EXPECT_EQ(kInvalidParam, Base::Error::GetLastError());
    // Of the three attempts so far, only the 256-character one got as far as the plugin.
    EXPECT_EQ(1, f.plugin.Count("SnapShot"));
    // The plugin refuses: false, the record stays.
    VIDRA::PictureFileInfo before = f.info;
    f.plugin.Fail("SnapShot");
    param.system_config_save_path = f.strDir;
    EXPECT_FALSE(f.Snap(param));
    EXPECT_EQ(before.picture_path, f.info.picture_path);
}

TEST(ZelKavloWrapperPassThrough, ReplyLengthsOutsideTheAreaAreRefused) {
    // The accepted range is 0 to 256 inclusive. -1 and 257 lie one step outside each end, and 5 is
    // the true length of the reply text.
    for (int iLen : {-1, 0, 5, 256, 257}) {
        SCOPED_TRACE(iLen);
        vidratest::ScriptedPlugin plugin;
        plugin.m_strTptmReply = "hello";
        plugin.m_iTptmLen = iLen;
        dp::CZelKavloWrapper wrapper;
        wrapper.SetPluginForTest(&plugin);
        wrapper.SelectPlayPlugin(nullptr, 0);
        // The old text and the odd length -7 are markers that show whether the call wrote its
        // outputs.
        std::string strResult = "old";
        int iResultLen = -7;
        const bool bOk = iLen >= 0 && iLen <= 256;
        EXPECT_EQ(bOk, wrapper.TptmInterface(1, "{}", 2, strResult, iResultLen));
        EXPECT_EQ(256, plugin.m_iTptmRoom);  // the whole area, not "no room"
        if (bOk) {
            // The result is sized by the length the plugin reports, not by the text: with 256
            // reported, "hello" still gives 256 characters.
            EXPECT_EQ(static_cast<std::size_t>(iLen), strResult.size());
            EXPECT_EQ(iLen, iResultLen);
        } else {
            // A refused length must leave the caller's earlier text as it was.
            EXPECT_EQ("old", strResult);
        }
    }
}

}  // namespace
