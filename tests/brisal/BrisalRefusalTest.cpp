// The operations the Brisal plugin does not offer, walked from the plugin's
// own refusal table: each stores 0x0E487919, writes its warning, returns
// false (or nothing), calls no library function and leaves every output the
// caller gave it as it was. The four refusals with other lines beside them.
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "BrisalFixture.h"
#include "plugins/PlayPluginCatalog.h"
#include "support/LogCapture.h"

namespace {

using vidratest::BrisalFixture;

constexpr unsigned char kSentinel = 0xAB;

// Primes one argument: a pointer to writable memory points into a buffer of
// sentinel bytes, a text or record reference holds a mark; the check sees
// whether the call changed it.
struct Primer {
    std::vector<std::vector<unsigned char>> vecBuffers;
    bool bTouched = false;

    template <typename T>
    void Prime(T*& p) {
        if constexpr (std::is_function_v<T> || std::is_const_v<T>) {
            p = nullptr;
        } else {
            vecBuffers.emplace_back(1024, kSentinel);
            p = reinterpret_cast<T*>(vecBuffers.back().data());
        }
    }
    void Prime(std::string& str) { str = "untouched"; }
    void Prime(DecodeConfigValue& value) { value.iDecodeERC = 77; }
    template <typename T>
    void Prime(T& value) {
        value = T{};
    }

    template <typename T>
    void Check(T*& /*p*/) {}
    void Check(std::string& str) { bTouched = bTouched || str != "untouched"; }
    void Check(DecodeConfigValue& value) { bTouched = bTouched || value.iDecodeERC != 77; }
    template <typename T>
    void Check(T& /*value*/) {}

    void CheckBuffers() {
        for (const auto& vecBuffer : vecBuffers)
            for (unsigned char c : vecBuffer) bTouched = bTouched || c != kSentinel;
    }
};

struct Outcome {
    bool bFalse = false;  // the result was false (always true for no result)
    bool bOutputsUntouched = false;
};

template <typename R, typename... A>
Outcome CallPrimed(CPlayBrisalPlugin* pPlugin, R (CPlayBrisalPlugin::*pmf)(A...)) {
    std::tuple<std::decay_t<A>...> args{};
    Primer primer;
    std::apply([&](auto&... a) { (primer.Prime(a), ...); }, args);
    Outcome outcome;
    std::apply(
        [&](auto&... a) {
            if constexpr (std::is_void_v<R>) {
                (pPlugin->*pmf)(a...);
                outcome.bFalse = true;
            } else {
                outcome.bFalse = !static_cast<bool>((pPlugin->*pmf)(a...));
            }
        },
        args);
    std::apply([&](auto&... a) { (primer.Check(a), ...); }, args);
    primer.CheckBuffers();
    outcome.bOutputsUntouched = !primer.bTouched;
    return outcome;
}

struct RefusalRow {
    int iSlot;
    const char* szName;
    std::function<Outcome(CPlayBrisalPlugin*)> invoke;
};

std::vector<RefusalRow> RefusalRows() {
    std::vector<RefusalRow> rows;
#define REFUSAL_TEST_PICK(slot, brisal, result, name, params) REFUSAL_TEST_ROW_##brisal(slot, name)
#define REFUSAL_TEST_ROW_OWN(slot, name)
#define REFUSAL_TEST_ROW_REFUSED(slot, name) \
    rows.push_back({slot, #name, [](CPlayBrisalPlugin* p) { return CallPrimed(p, &CPlayBrisalPlugin::name); }});
    PLAY_PLUGIN_SLOTS(REFUSAL_TEST_PICK)
#undef REFUSAL_TEST_ROW_REFUSED
#undef REFUSAL_TEST_ROW_OWN
#undef REFUSAL_TEST_PICK
    return rows;
}

class BrisalRefusalTest : public BrisalFixture, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(BrisalRefusalTest, RefusesWithTheFixedCodeAndTouchesNothing) {
    const RefusalRow& row = GetParam();
    const LONG nPort = NextPort();
    CPlayBrisalPlugin plugin;
    m_api.KavloTest_ClearLog();
    Base::Error::SetLastError(0);
    vidratest::LogCapture log;
    const Outcome outcome = row.invoke(&plugin);
    EXPECT_TRUE(outcome.bFalse);
    EXPECT_TRUE(outcome.bOutputsUntouched);
    EXPECT_EQ(0x0E487919u, Base::Error::GetLastError());
    EXPECT_EQ(0, m_api.KavloTest_CallCount(nullptr));
    const std::vector<vidratest::LogLine> vecLines = log.Lines();
    ASSERT_EQ(1u, vecLines.size());
    EXPECT_EQ(4, vecLines[0].level);
    EXPECT_EQ("VidraWarn", vecLines[0].tag);
    const std::string strExpected = "[CPlayBrisalPlugin::" + std::string(row.szName) + " line=";
    EXPECT_EQ(0u, vecLines[0].text.find(strExpected)) << vecLines[0].text;
    EXPECT_NE(std::string::npos, vecLines[0].text.find("[Handle:0, m_lPlayPort:" + std::to_string(nPort) + "] " +
                                                       row.szName + " is unsupport. errcode=0x0e487919"))
        << vecLines[0].text;
    // A refusal leaves the plugin as it was: the next operation works.
    EXPECT_TRUE(plugin.SetPlaySound());
}

INSTANTIATE_TEST_SUITE_P(EveryRefusedSlot, BrisalRefusalTest, ::testing::ValuesIn(RefusalRows()),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) {
                             return std::to_string(info.param.iSlot) + "_" + info.param.szName;
                         });

// Slots 9, 33, 40 and 47 refuse with the same code: three with their own
// "is failed." line, the special data without a line and with -1.
class BrisalOtherRefusalTest : public BrisalFixture {};

TEST_F(BrisalOtherRefusalTest, FourSlotsRefuseWithTheirOwnLines) {
    const LONG nPort = NextPort();
    const std::string strPrefix = "[Handle:0, m_lPlayPort:" + std::to_string(nPort) + "] ";
    CPlayBrisalPlugin plugin;
    struct Row {
        const char* szLine;  // null: no line
        std::function<bool()> call;
    };
    const char szKey[] = "0123456789abcdef";
    const std::vector<Row> rows = {
        {nullptr, [&] { return plugin.GetSpecialDataEx() == -1; }},
        {"ThrowBFrameNum is failed.", [&] { return !plugin.ThrowBFrameNum(2); }},
        {"SetSecretKey is failed.", [&] { return !plugin.SetSecretKey(1, szKey, 16); }},
        {"RenderPrivateData is failed.", [&] { return !plugin.RenderPrivateData(4, true); }},
    };
    for (const Row& row : rows) {
        m_api.KavloTest_ClearLog();
        Base::Error::SetLastError(0);
        vidratest::LogCapture log;
        EXPECT_TRUE(row.call());
        EXPECT_EQ(0x0E487919u, Base::Error::GetLastError());
        EXPECT_EQ(0, m_api.KavloTest_CallCount(nullptr));
        const std::vector<vidratest::LogLine> vecLines = log.Lines();
        if (row.szLine == nullptr) {
            EXPECT_TRUE(vecLines.empty());
            continue;
        }
        ASSERT_EQ(1u, vecLines.size());
        EXPECT_EQ(4, vecLines[0].level);
        EXPECT_NE(std::string::npos,
                  vecLines[0].text.find(strPrefix + row.szLine + " errcode=0x0e487919"))
            << vecLines[0].text;
        // No key bytes in the log.
        EXPECT_EQ(std::string::npos, vecLines[0].text.find(szKey));
    }
}

}  // namespace
