// The JSON pass-through of CPlayOrvPlugin: exact reply bytes, requests that
// are refused with the caller's buffer untouched, and the reply that does not
// fit; and the watermark record as the stand-in library copied it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FakeVornex.h"
#include "FakeVornexTest.h"
#include "KavloPluginFixture.h"
#include "base/Error.h"
#include "base/LibraryPath.h"
#include "base/VpConfig.h"
#include "kavlo/KavloTest.h"
#include "plugins/PlayOrvPlugin.h"
#include "plugins/VornexFunctionCatalog.h"
#include "vidra/ResultCodes.h"

namespace {

using vidratest::FakeVornex;

struct Reply {
    bool bResult = false;
    std::string strBytes;  // what the buffer holds up to the length written
    int iLength = 0;
    bool bUntouched = false;  // buffer and length as handed over
};

// The buffer is 512 bytes whatever capacity is announced, so a write beyond the announced room
// lands in memory the test owns and shows as a changed 'Z'. iLength goes in as the capacity and
// comes back as the number of bytes written.
Reply Call(CPlayOrvPlugin& plugin, const std::string& strRequest, int iCapacity = 256) {
    std::vector<char> vecBuffer(512, 'Z');
    int iLength = iCapacity;
    Reply reply;
    reply.bResult = plugin.TptmInterface(0, strRequest.c_str(), static_cast<int>(strRequest.size()), vecBuffer.data(),
                                         &iLength);
    reply.iLength = iLength;
    reply.bUntouched = iLength == iCapacity && std::all_of(vecBuffer.begin(), vecBuffer.end(), [](char c) { return c == 'Z'; });
    // After a refusal that leaves the length alone, strBytes holds nothing but the filler, so it
    // is meaningful only when a reply was written.
    if (iLength >= 0 && iLength <= 512) reply.strBytes.assign(vecBuffer.data(), static_cast<size_t>(iLength));
    if (iLength < 512) {
        // The byte right behind the reply must still be filler. With a reply of 33 bytes that is
        // index 33.
        EXPECT_EQ('Z', vecBuffer[static_cast<size_t>(iLength)]) << "no terminator is written";
    }
    return reply;
}

std::string Request(const std::string& strName, const std::string& strParams) {
    // strParams is pasted unchecked between the array brackets. An empty string gives an empty
    // array, two objects joined by a comma give two parameters, and malformed values can be passed
    // on purpose.
    return R"({"FunctionInfo":{"FuncName":")" + strName + R"(","Param":[)" + strParams + "]}}";
}

class PlayOrvPluginPassThroughTest : public vidratest::FakeVornexTest {
protected:
    void SetUp() override {
        FakeVornexTest::SetUp();
        // Replaces the table entry after the base SetUp has run, so this version is the one in
        // force. The incoming values are recorded before they are overwritten; the log therefore
        // shows what the plugin put in the variables before the call.
        Orv_Vornex_GetStreamInfo.store([](LONG, int* pnFirst, int* pnSecond) -> BOOL {
            FakeVornex::Instance().Record("Vornex_GetStreamInfo", std::to_string(*pnFirst) + "," + std::to_string(*pnSecond));
            *pnFirst = 25;
            *pnSecond = 1;
            return 1;
        });
        // Records the input first, as above, then writes 1.5 whatever the scripted result is. The
        // last field tells only whether the reserved pointer was null.
        Orv_Vornex_GetPanoramaSphereViewParam.store([](LONG, int nKind, float* pfValue, void* pReserved) -> BOOL {
            FakeVornex::Instance().Record("Vornex_GetPanoramaSphereViewParam", std::to_string(nKind) + "," +
                                                                                 std::to_string(*pfValue) + "," +
                                                                                 (pReserved == nullptr ? "0" : "set"));
            *pfValue = 1.5f;
            return static_cast<BOOL>(FakeVornex::Instance().ResultOf("Vornex_GetPanoramaSphereViewParam"));
        });
    }
};

TEST_F(PlayOrvPluginPassThroughTest, RepliesAreCompactSortedAndEndInOneNewline) {
    CPlayOrvPlugin plugin;
    Reply reply = Call(plugin, Request("Vornex_SetPanoramaDisplayEffect", R"({"paramtype":1,"paramvalue":5})"));
    EXPECT_TRUE(reply.bResult);
    EXPECT_EQ("{\"resultInfo\":{\"result_code\":0}}\n", reply.strBytes);
    // The object takes 32 characters and the newline is the 33rd; the length counts the newline
    // but no terminator.
    EXPECT_EQ(33, reply.iLength);
    EXPECT_EQ((std::vector<std::string>{"5,0"}), Fake().ArgsOf("Vornex_SetPanoramaDisplayEffect"));

    // "Param" may be absent; the second pointer's value comes first.
    reply = Call(plugin, R"({"FunctionInfo":{"FuncName":"Vornex_GetStreamInfo"}})");
    EXPECT_TRUE(reply.bResult);
    EXPECT_EQ("{\"resultInfo\":{\"result_code\":0,\"result_value\":[{\"paramtype\":1,\"paramvalue\":\"1\"},"
              "{\"paramtype\":2,\"paramvalue\":\"25\"}]}}\n",
              reply.strBytes);
    EXPECT_EQ((std::vector<std::string>{"-1,-1"}), Fake().ArgsOf("Vornex_GetStreamInfo"));

    // The first parameter comes back with its own members, type 3 and the value as text.
    reply = Call(plugin, Request("Vornex_GetPanoramaSphereViewParam", R"({"paramtype":0,"paramvalue":2.9,"mine":"x"})"));
    EXPECT_TRUE(reply.bResult);
    // Members are sorted by name, so "mine" precedes the two known ones, and the type 0 from the
    // request has been replaced by 3.
    EXPECT_EQ("{\"resultInfo\":{\"result_code\":0,\"result_value\":[{\"mine\":\"x\",\"paramtype\":3,"
              "\"paramvalue\":\"1.500000\"}]}}\n",
              reply.strBytes);
    // 2.9 arrives as 2, so a fraction is cut off and not rounded. The float starts at zero and the
    // reserved pointer is null.
    EXPECT_EQ((std::vector<std::string>{"2,0.000000,0"}), Fake().ArgsOf("Vornex_GetPanoramaSphereViewParam"));

    // A missing value, or a missing parameter object, reads as 0.
    reply = Call(plugin, Request("Vornex_SetPanoramaSphereViewParam", R"({"paramtype":4})"));
    EXPECT_TRUE(reply.bResult);
    EXPECT_EQ((std::vector<std::string>{"0,0,0"}), Fake().ArgsOf("Vornex_SetPanoramaSphereViewParam"));

    // A refusal: the mapped code in the reply and the store, and false.
    Fake().SetResult("Vornex_SetPanoramaSphereViewParam", 0);
    Fake().SetLastError(101);
    reply = Call(plugin, Request("Vornex_SetPanoramaSphereViewParam", R"({"paramvalue":3},{"paramvalue":0.5})"));
    EXPECT_FALSE(reply.bResult);
    // Although the call returns false, a reply is written, because the request itself was well
    // formed. A request of the wrong shape leaves the buffer alone instead.
    EXPECT_EQ("{\"resultInfo\":{\"result_code\":" + std::to_string(VIDRA::kPlayerError101) + "}}\n", reply.strBytes);
    EXPECT_EQ(VIDRA::kPlayerError101, Base::Error::GetLastError());

    // A name outside the table: the JSON null and its newline, false.
    reply = Call(plugin, Request("Vornex_Play", ""));
    EXPECT_FALSE(reply.bResult);
    EXPECT_EQ("null\n", reply.strBytes);
}

TEST_F(PlayOrvPluginPassThroughTest, RequestsOfTheWrongShapeAreRefusedWithTheBufferUntouched) {
    // The first seven are wrong in the document, the name or the type of "Param"; the rest are
    // wrong in a parameter. The pair 1 and false shows that the second parameter is checked too.
    // 1099511627776 is 2^40 and -3e10 lies below -2^31, so neither fits a 32-bit int.
    const std::vector<std::string> vecBad = {
        "",
        "not json",
        R"({"FunctionInfo":{"FuncName":"Vornex_GetStreamInfo"}} // a comment)",
        R"([{"FunctionInfo":{"FuncName":"Vornex_GetStreamInfo"}}])",
        R"({"FunctionInfo":"Vornex_GetStreamInfo"})",
        R"({"FunctionInfo":{"FuncName":7}})",
        R"({"FunctionInfo":{"FuncName":"Vornex_SetPanoramaDisplayEffect","Param":{"paramvalue":1}}})",
        Request("Vornex_SetPanoramaDisplayEffect", R"({"paramvalue":"1"})"),
        Request("Vornex_SetPanoramaDisplayEffect", R"({"paramvalue":true})"),
        Request("Vornex_SetPanoramaDisplayEffect", R"({"paramvalue":1},{"paramvalue":false})"),
        Request("Vornex_SetPanoramaDisplayEffect", R"({"paramvalue":1099511627776})"),
        Request("Vornex_SetPanoramaDisplayEffect", R"({"paramvalue":-3e10})"),
        Request("Vornex_SetPanoramaDisplayEffect", "5"),
        Request("Vornex_SetPanoramaDisplayEffect", R"({"paramvalue":[1]})"),
    };
    CPlayOrvPlugin plugin;
    for (const std::string& strBad : vecBad) {
        SCOPED_TRACE(strBad);
        Fake().ClearCalls();
        const Reply reply = Call(plugin, strBad);
        EXPECT_FALSE(reply.bResult);
        EXPECT_TRUE(reply.bUntouched);
        // Nothing may have reached the player: the check of the whole request comes before the
        // call, even when the first parameter is good.
        EXPECT_EQ(0, Fake().CountOf("Vornex_SetPanoramaDisplayEffect"));
        EXPECT_EQ(0, Fake().CountOf("Vornex_GetStreamInfo"));
    }
}

TEST_F(PlayOrvPluginPassThroughTest, AReplyThatDoesNotFitOrAnUnboundFunctionWritesNothing) {
    CPlayOrvPlugin plugin;
    // The request's own members are echoed in the reply, so 300 characters in "mine" push it past
    // the announced 256 bytes, though the real buffer would have held them.
    const std::string strLong(300, 'a');
    Reply reply =
        Call(plugin, Request("Vornex_GetPanoramaSphereViewParam", R"({"paramvalue":1,"mine":")" + strLong + "\"}"));
    EXPECT_FALSE(reply.bResult);
    EXPECT_TRUE(reply.bUntouched);

    // Exactly the room it needs is enough.
    reply = Call(plugin, Request("Vornex_SetPanoramaDisplayEffect", ""), 33);
    EXPECT_TRUE(reply.bResult);
    EXPECT_EQ(33, reply.iLength);
    // One byte less than the 33 needed is refused outright; the reply is not cut short to fit.
    reply = Call(plugin, Request("Vornex_SetPanoramaDisplayEffect", ""), 32);
    EXPECT_FALSE(reply.bResult);
    EXPECT_TRUE(reply.bUntouched);

    Orv_Vornex_GetStreamInfo.store(nullptr);
    reply = Call(plugin, Request("Vornex_GetStreamInfo", ""));
    EXPECT_FALSE(reply.bResult);
    EXPECT_TRUE(reply.bUntouched);
    EXPECT_EQ(VIDRA::kPlayerBadArgument, Base::Error::GetLastError());
}

// The stand-in library copies the record deep while SetWatermarkFont runs:
// what it kept shows the strings and the fields as the plugin handed them.
using PlayOrvPluginWatermarkKavloTest = vidratest::KavloPluginFixture;

TEST_F(PlayOrvPluginWatermarkKavloTest, TheLibraryReceivesEveryStringWithItsRecord) {
    {
        CPlayOrvPlugin plugin;
        // Comments inside this JSON are accepted, whereas the pass-through refuses a request
        // followed by one. The plugin is destroyed before the result is read, so what is checked
        // below is the library's own copy.
        ASSERT_TRUE(plugin.SetWatermarkFont(
            R"({"WatermarkFontArray":["one","two words",""], "FontAlign":-1, /* kept */ "FontSpace":1.5,
                "WatermarkColor":{"colorR":300,"colorG":2,"colorB":3,"colorAlpha":4}})"));
    }
    KP_WATERMARK_FONT stFont{};
    std::vector<char> vecNames(256, '\0');
    const long long llSize = m_api.KavloTest_LastWatermark(&stFont, vecNames.data(), vecNames.size());
    // Each name is followed by a newline: "one" takes 4 bytes, "two words" 10 and the empty name
    // 1, which makes 15. The empty name is kept and counted, hence the count of 3.
    ASSERT_EQ(15, llSize);
    EXPECT_EQ("one\ntwo words\n\n", std::string(vecNames.data(), static_cast<size_t>(llSize)));
    EXPECT_EQ(3u, stFont.count);
    EXPECT_EQ(-1, stFont.FontAlign);
    EXPECT_FLOAT_EQ(1.5f, stFont.FontSpace);
    // The colour is stored in one byte, so 300 wraps to 300 - 256 = 44 and is not limited to 255.
    EXPECT_EQ(300 & 0xFF, stFont.colorR);
    EXPECT_EQ(4, stFont.colorAlpha);
}

}  // namespace
