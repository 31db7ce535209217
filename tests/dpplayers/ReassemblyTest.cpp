// Reassembly of the incoming stream data into the client's data callbacks, for
// both player families, by feeding ReceiveStream directly (no decode process:
// the registrations' requests fail quietly without a manager connection).
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dpplayers/PlayORVRealStream.h"
#include "dpplayers/PlayThirdRealStream.h"
#include "dpplayers/StreamDataReceiver.h"
#include "support/LogCapture.h"

using namespace VIDRA;

namespace {

// One recorded callback, flattened to plain values so that calls of the four kinds compare in the
// same way. The bytes are copied while the callback runs, so comparing them later does not depend
// on the buffer it was given.
struct Call {
    char cKind;  // 'D' decoded, 'A' addition, 'Y' YUV, 'U' audio
    std::string strData;
    // Slots a kind does not use must be zero, because ExpectCalls compares the whole array.
    std::uint32_t aFields[5];  // D: width, stamp; A: type, port; Y: w0..w4; U: len, level, tag
    void* pUser;
};

// Global because the callbacks are plain functions and their user pointer is itself under test. It
// must be emptied before each new player's run.
std::vector<Call> g_calls;

// The length comes from the argument, so an expected "abcd" shows that the two pieces "ab" and
// "cd" arrived as one block.
void OnDec(const char* pData, int iLen, FRAME_INFO* pInfo, void* pUser) {
    g_calls.push_back({'D', std::string(pData, iLen),
                       {static_cast<std::uint32_t>(pInfo->nWidth), static_cast<std::uint32_t>(pInfo->nStamp), 0, 0, 0},
                       pUser});
}
// Pointer and length are read from the header itself. AddHeader sends zeros there, so recorded
// data proves that the receiver filled both in.
void OnAddition(ADDITION_INFO* pInfo, void* pUser) {
    g_calls.push_back({'A', std::string(reinterpret_cast<char*>(pInfo->pData), pInfo->nDataLen),
                       {pInfo->nType, pInfo->nPort, 0, 0, 0},
                       pUser});
}
// The user value arrives inside the structure here, not as an argument.
void OnYuv(DISPLAY_INFO_YUV* p) {
    g_calls.push_back({'Y', std::string(reinterpret_cast<char*>(p->pBuf), p->nBufLen),
                       {p->nWidth, p->nHeight, p->nStride, p->nType, p->nPort},
                       p->pUser});
}
// Three bytes are read whatever the trailer says, so an audio payload that gets delivered in these
// tests must hold at least three. The announced length is recorded on its own in the first field.
void OnAudio(int iTag, OUT_PUT_DB_INFO* p, void* pUser) {
    g_calls.push_back({'U', std::string(reinterpret_cast<char*>(p->pstrOutPutDbInfo), 3),
                       {p->dwDataLen, p->nAvgAudioDBValue, static_cast<std::uint32_t>(iTag), p->byReserved[0], 0},
                       pUser});
}

// Writes the words low byte first and then pads with zeros up to uSize; a smaller uSize cuts
// nothing. Words({3, 77, 0x99}, 44) gives 12 bytes of values and 32 zeros.
std::string Words(std::initializer_list<std::uint32_t> words, std::size_t uSize = 0) {
    std::string str;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) str.push_back(static_cast<char>((w >> (8 * i)) & 0xFF));
    if (uSize > str.size()) str.resize(uSize, '\0');
    return str;
}

// A decoded-data header (FRAME_INFO: width, height, stamp, ...).
std::string DecHeader(std::uint32_t uStamp) { return Words({uStamp * 100, 288, uStamp, 1, 25, 0}); }
// An addition header (ADDITION_INFO: port, type, ...).
std::string AddHeader(std::uint32_t uType) { return Words({7, uType}, sizeof(ADDITION_INFO)); }

// One ReceiveStream call. Types 0 and 1 are the decoded-data header and its pieces, 2 and 3 the
// addition header and pieces, 4 and 5 the YUV trailer and pieces, 6 and 7 the audio trailer and
// pieces.
struct Msg {
    std::uint32_t uType;
    std::string strBytes;
};

// Only the addresses matter: they differ, so a user value handed to the wrong callback shows.
int g_iUser1 = 1;
int g_iUser2 = 2;
int g_iUser3 = 3;

// bOwn picks the player class; the messages are fed in order to a new player.
struct Case {
    const char* szName;
    bool bOwn;
    std::vector<Msg> vecMsgs;
    std::vector<Call> vecExpected;
};

// The count is asserted first so that the loop cannot index past the recorded calls. A failed
// assert leaves this helper only, not the calling test.
void ExpectCalls(const std::vector<Call>& expected) {
    ASSERT_EQ(g_calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_calls[i].cKind, expected[i].cKind);
        EXPECT_EQ(g_calls[i].strData, expected[i].strData);
        EXPECT_EQ(std::memcmp(g_calls[i].aFields, expected[i].aFields, sizeof(expected[i].aFields)), 0);
        EXPECT_EQ(g_calls[i].pUser, expected[i].pUser);
    }
}

class Reassembly : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    // A player of the family with every callback registered, each with its own user value.
    std::unique_ptr<CDecodeProcessStream> Player(bool bOwn) {
        // No Play is called: the callbacks are kept by the player even though their requests reach
        // nobody, which is why the results are not checked.
        std::unique_ptr<CDecodeProcessStream> p;
        if (bOwn)
            p.reset(new CPlayORVRealStream(nullptr, true));
        else
            p.reset(new CPlayThirdRealStream(nullptr, true));
        p->SetDecDataCallBack(OnDec, &g_iUser1);
        p->SetAdditionDataCallBack(0, OnAddition, &g_iUser2);
        p->SetDisplayCallBackYUV(OnYuv, false, &g_iUser3);
        p->RegisterAudioDataVolumeCallBack(42, OnAudio, &g_iUser2, 0, nullptr);
        return p;
    }
    // The tests compare straight after this returns, so delivery has to happen inside
    // ReceiveStream on the calling thread.
    static void Feed(CDecodeProcessStream& player, const std::vector<Msg>& msgs) {
        for (const Msg& m : msgs) player.ReceiveStream(m.uType, m.strBytes.data(), m.strBytes.size());
    }
};

}  // namespace

// Decoded and addition data are closed by the next header, YUV and audio by their own trailer. In
// the first case header 1 is kept, "ab" and "cd" are gathered, and header 2 triggers one call with
// width 100 and stamp 1; header 2 has no data yet and so causes no call.
TEST_F(Reassembly, SequencesOfBothFamilies) {
    const std::string strYuvTrailer = Words({10, 20, 30, 4, 5});
    // The 44 bytes are the length, the level and 36 further bytes, of which 0x99 is the first.
    // OnAudio finds it in byReserved[0].
    const std::string strAudioTrailer = Words({3, 77, 0x99}, 44);
    const std::vector<Case> cases = {
        {"header, two pieces, header: one call with the first header", true,
         {{0, DecHeader(1)}, {1, "ab"}, {1, "cd"}, {0, DecHeader(2)}},
         {{'D', "abcd", {100, 1, 0, 0, 0}, &g_iUser1}}},
        {"other vendor: the data goes with the header it was gathered under", false,
         {{0, DecHeader(1)}, {1, "ab"}, {0, DecHeader(2)}, {1, "x"}, {0, DecHeader(3)}},
         {{'D', "ab", {100, 1, 0, 0, 0}, &g_iUser1}, {'D', "x", {200, 2, 0, 0, 0}, &g_iUser1}}},
        {"payload before any header is dropped", true,
         {{1, "lost"}, {0, DecHeader(1)}, {0, DecHeader(2)}},
         {}},
        {"a short header is dropped and changes nothing", true,
         {{0, DecHeader(1)}, {1, "x"}, {0, "short"}, {1, "y"}, {0, DecHeader(2)}},
         {{'D', "xy", {100, 1, 0, 0, 0}, &g_iUser1}}},
        {"addition: length and pointer in the kept header, its own user value", true,
         {{2, AddHeader(9)}, {3, "zz"}, {3, "z"}, {2, AddHeader(1)}},
         {{'A', "zzz", {9, 7, 0, 0, 0}, &g_iUser2}}},
        {"YUV trailer closes the payload; empty buffer, no data and a short trailer call nothing", true,
         {{4, strYuvTrailer}, {5, "yu"}, {5, "v"}, {4, ""}, {4, "short"}, {4, strYuvTrailer}, {4, strYuvTrailer}},
         {{'Y', "yuv", {10, 20, 30, 4, 5}, &g_iUser3}}},
        {"audio trailer: length, level, the 36 further bytes, the registered tag", true,
         {{7, "aud"}, {6, std::string(20, '\0')}, {6, strAudioTrailer}},
         {{'U', "aud", {3, 77, 42, 0x99, 0}, &g_iUser2}}},
        {"other vendor: audio is delivered, YUV and addition never", false,
         {{2, AddHeader(9)}, {3, "zz"}, {2, AddHeader(1)}, {5, "yuv"}, {4, strYuvTrailer}, {7, "aud"},
          {6, strAudioTrailer}},
         {{'U', "aud", {3, 77, 42, 0x99, 0}, &g_iUser2}}},
        {"types above 7 are ignored", true,
         {{0, DecHeader(1)}, {1, "a"}, {8, "junk"}, {0xFFFFFFFFu, "junk"}, {0, DecHeader(2)}},
         {{'D', "a", {100, 1, 0, 0, 0}, &g_iUser1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        g_calls.clear();
        // A new player per case, so that no kept header or gathered piece leaks into the next one.
        std::unique_ptr<CDecodeProcessStream> p = Player(c.bOwn);
        Feed(*p, c.vecMsgs);
        ExpectCalls(c.vecExpected);
    }
}

TEST_F(Reassembly, APieceOverTheCapIsDroppedAndTheNextHeaderStartsAfresh) {
    for (bool bOwn : {true, false}) {
        SCOPED_TRACE(bOwn);
        g_calls.clear();
        std::unique_ptr<CDecodeProcessStream> p = Player(bOwn);
        // One such piece stays within the cap, two together exceed it by one or two bytes.
        const std::string strBig(CStreamDataReceiver::kMaxGatheredBytes / 2 + 1, 'b');
        // The second big piece spoils the whole gathered block: "more" does not revive it and
        // header 2 delivers nothing. "ok" is then gathered under header 2 and delivered by header
        // 3. Audio goes the same way, with the first trailer silent and the second delivering
        // "aud".
        Feed(*p, {{0, DecHeader(1)}, {1, strBig}, {1, strBig}, {1, "more"}, {0, DecHeader(2)}, {1, "ok"},
                  {0, DecHeader(3)}, {7, strBig}, {7, strBig}, {6, Words({1, 2}, 44)}, {7, "aud"},
                  {6, Words({3, 4}, 44)}});
        ExpectCalls({{'D', "ok", {200, 2, 0, 0, 0}, &g_iUser1}, {'U', "aud", {3, 4, 42, 0, 0}, &g_iUser2}});
    }
}

TEST_F(Reassembly, UserValuesAreIndependentAndAClearedCallbackIsNotCalled) {
    for (bool bOwn : {true, false}) {
        SCOPED_TRACE(bOwn);
        g_calls.clear();
        std::unique_ptr<CDecodeProcessStream> p = Player(bOwn);
        // Clearing the addition callback leaves the decoded-data user value
        // alone; a null user value still receives data.
        p->SetAdditionDataCallBack(0, nullptr, nullptr);
        Feed(*p, {{0, DecHeader(1)}, {1, "a"}, {0, DecHeader(2)}});
        // Set while header 2 is already kept, so "b" is delivered with header 2 but with the new
        // null user value.
        p->SetDecDataCallBack(OnDec, nullptr);
        Feed(*p, {{1, "b"}, {0, DecHeader(3)}});
        // A null callback switches delivery off even with a user value, so "c" appears nowhere.
        p->SetDecDataCallBack(nullptr, &g_iUser3);
        Feed(*p, {{1, "c"}, {0, DecHeader(4)}});
        ExpectCalls({{'D', "a", {100, 1, 0, 0, 0}, &g_iUser1}, {'D', "b", {200, 2, 0, 0, 0}, nullptr}});
    }
}

TEST_F(Reassembly, ACallbackThatDeletesItsPlayerEndsTheDeliveryCleanly) {
    // Static because a lambda used as a plain function pointer cannot capture.
    static CDecodeProcessStream* s_pPlayer = nullptr;
    static int s_iCalls = 0;
    // Set again here so that a repeated run of the test in one process starts from zero.
    s_iCalls = 0;
    s_pPlayer = new CPlayORVRealStream(nullptr, true);
    s_pPlayer->SetDecDataCallBack(
        [](const char*, int, FRAME_INFO*, void*) {
            ++s_iCalls;
            EXPECT_TRUE(s_pPlayer->InDataCallBack());
            delete s_pPlayer;
        },
        nullptr);
    CDecodeProcessStream* pPlayer = s_pPlayer;
    const std::string strHeader = DecHeader(1);
    // The header and the piece are merely gathered; the second header below is what runs the
    // callback.
    pPlayer->ReceiveStream(0, strHeader.data(), strHeader.size());
    pPlayer->ReceiveStream(1, "x", 1);
    // The player is gone once this returns; the receiver must not touch it.
    pPlayer->ReceiveStream(0, strHeader.data(), strHeader.size());
    EXPECT_EQ(s_iCalls, 1);
}

// A data callback that throws does not end the process: each delivery logs
// the exception's text at error, and the next pieces are gathered and
// delivered as before.
TEST_F(Reassembly, ACallbackThatThrowsIsLoggedAndDeliveryGoesOn) {
    // Must exist before the pieces are fed, or the lines would be missed.
    vidratest::LogCapture log;
    std::unique_ptr<CDecodeProcessStream> p(new CPlayORVRealStream(nullptr, true));
    p->SetDecDataCallBack(
        [](const char* pData, int iLen, FRAME_INFO* pInfo, void* pUser) {
            // Recorded before the throw, so the list shows that the delivery took place.
            OnDec(pData, iLen, pInfo, pUser);
            throw std::runtime_error("decoded data refused");
        },
        &g_iUser1);
    p->SetAdditionDataCallBack(
        0,
        [](ADDITION_INFO* pInfo, void* pUser) {
            OnAddition(pInfo, pUser);
            // Not a std::exception, to reach the branch that has no text to log.
            throw 7;
        },
        &g_iUser2);
    p->SetDisplayCallBackYUV(
        [](DISPLAY_INFO_YUV* pInfo) {
            OnYuv(pInfo);
            throw std::runtime_error("yuv refused");
        },
        false, &g_iUser3);
    p->RegisterAudioDataVolumeCallBack(
        42,
        [](int iTag, OUT_PUT_DB_INFO* pInfo, void* pUser) {
            OnAudio(iTag, pInfo, pUser);
            throw std::runtime_error("audio refused");
        },
        &g_iUser2, 0, nullptr);
    const std::string strYuvTrailer = Words({10, 20, 30, 4, 5});
    const std::string strAudioTrailer = Words({3, 77, 0x99}, 44);
    // Each kind is delivered twice, so the second delivery proves that gathering survived the
    // first throw.
    Feed(*p, {{0, DecHeader(1)}, {1, "a"}, {0, DecHeader(2)}, {1, "b"}, {0, DecHeader(3)},
              {2, AddHeader(9)}, {3, "x"}, {2, AddHeader(1)}, {3, "y"}, {2, AddHeader(2)},
              {5, "u"}, {4, strYuvTrailer}, {5, "v"}, {4, strYuvTrailer},
              {7, "aud"}, {6, strAudioTrailer}, {7, "dio"}, {6, strAudioTrailer}});
    ExpectCalls({{'D', "a", {100, 1, 0, 0, 0}, &g_iUser1},
                 {'D', "b", {200, 2, 0, 0, 0}, &g_iUser1},
                 {'A', "x", {9, 7, 0, 0, 0}, &g_iUser2},
                 {'A', "y", {1, 7, 0, 0, 0}, &g_iUser2},
                 {'Y', "u", {10, 20, 30, 4, 5}, &g_iUser3},
                 {'Y', "v", {10, 20, 30, 4, 5}, &g_iUser3},
                 {'U', "aud", {3, 77, 42, 0x99, 0}, &g_iUser2},
                 {'U', "dio", {3, 77, 42, 0x99, 0}, &g_iUser2}});
    for (const char* szText : {"a callback threw: decoded data refused",
                               "a callback threw an exception that is not a std::exception.",
                               "a callback threw: yuv refused", "a callback threw: audio refused"}) {
        // Two deliveries per kind, hence two lines per text.
        std::size_t uLines = 0;
        for (const vidratest::LogLine& line : log.Lines()) {
            if (line.text.find(szText) == std::string::npos) continue;
            ++uLines;
            EXPECT_EQ(line.level, 5) << line.text;  // error
        }
        EXPECT_EQ(uLines, 2u) << szText << "\n" << log.All();
    }
    // The in-callback mark must be taken back also when the callback leaves by an exception.
    EXPECT_FALSE(p->InDataCallBack());
}
