// The stand-in for Brisal's player library as its callers rely on it: the
// stream header arriving in the data, the one last error of the process, and
// the quiesce guarantee of its callbacks.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BrisalFixture.h"
#include "support/WaitFor.h"

namespace {

using vidratest::BrisalFixture;
using vidratest::kBrisalWaitMs;
using vidratest::WaitFor;

class BrisalStandInTest : public BrisalFixture {
protected:
    LONG TakePort() {
        LONG nPort = -1;
        EXPECT_TRUE(BRISAL_BRS_GetFreePort.load()(&nPort));
        m_vecPorts.push_back(nPort);
        return nPort;
    }
    void TearDown() override {
        for (LONG nPort : m_vecPorts) BRISAL_BRS_ReleasePort.load()(nPort);
        BrisalFixture::TearDown();
    }
    // Feeds the bytes in chunks of the given sizes, repeating the last size.
    static bool Feed(LONG nPort, const std::vector<std::uint8_t>& data, const std::vector<size_t>& vecChunks) {
        size_t uPos = 0, uChunk = 0;
        while (uPos < data.size()) {
            const size_t uSize = std::min(vecChunks[std::min(uChunk++, vecChunks.size() - 1)], data.size() - uPos);
            if (!BRISAL_BRS_InputData.load()(nPort, const_cast<BYTE*>(data.data()) + uPos, static_cast<DWORD>(uSize)))
                return false;
            uPos += uSize;
        }
        return true;
    }
    std::vector<LONG> m_vecPorts;
};

// A stream opened without a header takes Brisal's header from the start of
// the data, split in any way; another kind of header there is refused with
// the format error, which BRS_GetLastError reports whatever port failed.
TEST_F(BrisalStandInTest, StreamHeaderComesInTheDataAndTheLastErrorIsTheProcesss) {
    const LONG nPort = TakePort();
    ASSERT_TRUE(BRISAL_BRS_OpenStream.load()(nPort, nullptr, 0, 0));
    ASSERT_TRUE(m_api.KavloTest_HoldFrames(nPort, TRUE));
    ASSERT_TRUE(Feed(nPort, kmedia::MakeStream(Spec(6)), {1, 3, 36, 7, 100}));
    ASSERT_TRUE(BRISAL_BRS_Play.load()(nPort, nullptr));
    EXPECT_EQ(6, m_api.KavloTest_DeliverFrames(nPort, 6, kBrisalWaitMs));

    const LONG nOther = TakePort();
    kmedia::MediaSpec spec = Spec(3);
    spec.eHeader = kmedia::HeaderKind::Wztb;
    ASSERT_TRUE(BRISAL_BRS_OpenStream.load()(nOther, nullptr, 0, 0));
    EXPECT_FALSE(Feed(nOther, kmedia::MakeStream(spec), {64}));
    EXPECT_EQ(6u, BRISAL_BRS_GetLastError.load()());  // the format error
    // A header given to the open must be Brisal's.
    const std::vector<std::uint8_t> vecHeader = kmedia::MakeHeader(spec);
    EXPECT_FALSE(BRISAL_BRS_OpenStream.load()(TakePort(), const_cast<BYTE*>(vecHeader.data()), 40, 0));
    EXPECT_EQ(6u, BRISAL_BRS_GetLastError.load()());
    EXPECT_FALSE(BRISAL_BRS_Pause.load()(nOther + 100, 1));
    EXPECT_EQ(1u, BRISAL_BRS_GetLastError.load()());  // not a port of the library
}

struct SlowDisplay {
    std::atomic<int> iEntered{0};
    std::atomic<int> iReturned{0};
    std::atomic<bool> bHold{true};
};

void OnSlowDisplay(LONG, char*, LONG, LONG, LONG, LONG, LONG, void* pUser) {
    auto* pSlow = static_cast<SlowDisplay*>(pUser);
    ++pSlow->iEntered;
    WaitFor([&] { return !pSlow->bHold.load(); }, std::chrono::milliseconds(2000));
    ++pSlow->iReturned;
}

// A null re-registration returns only once the callback in flight has
// returned, and no call follows; the same for a stop.
TEST_F(BrisalStandInTest, CallbacksAreQuietOnceANullRegistrationOrStopReturns) {
    for (int iCase = 0; iCase < 2; ++iCase) {
        const LONG nPort = TakePort();
        ASSERT_TRUE(BRISAL_BRS_OpenStream.load()(nPort, nullptr, 0, 0));
        ASSERT_TRUE(Feed(nPort, kmedia::MakeStream(Spec(50)), {512}));
        SlowDisplay slow;
        ASSERT_TRUE(BRISAL_BRS_SetDisplayCallBack.load()(nPort, &OnSlowDisplay, &slow));
        ASSERT_TRUE(BRISAL_BRS_Play.load()(nPort, nullptr));
        ASSERT_TRUE(WaitFor([&] { return slow.iEntered.load() == 1; }));
        std::atomic<bool> bDone{false};
        std::thread quiet([&] {
            if (iCase == 0) {
                EXPECT_TRUE(BRISAL_BRS_SetDisplayCallBack.load()(nPort, nullptr, nullptr));
            } else {
                EXPECT_TRUE(BRISAL_BRS_Stop.load()(nPort));
            }
            bDone = true;
        });
        EXPECT_FALSE(WaitFor([&] { return bDone.load(); }, std::chrono::milliseconds(100))) << iCase;
        slow.bHold = false;
        quiet.join();
        EXPECT_EQ(slow.iEntered.load(), slow.iReturned.load());
        const int iCalls = slow.iEntered.load();
        EXPECT_FALSE(WaitFor([&] { return slow.iEntered.load() > iCalls; }, std::chrono::milliseconds(200)));
    }
}

// The frame conversions refuse what they cannot write.
TEST_F(BrisalStandInTest, FrameConversionsRefuseBadArguments) {
    std::vector<char> vecFrame(16 * 16 * 3 / 2, 0);
    const std::string strPath = "/tmp/vidra_brisal_conv_" + std::to_string(getpid());
    m_vecFiles.push_back(strPath + ".jpg");
    m_vecFiles.push_back(strPath + ".bmp");
    EXPECT_TRUE(BRISAL_BRS_ConvertToJpegFile.load()(vecFrame.data(), 16, 16, 3, 100, (strPath + ".jpg").c_str()));
    EXPECT_TRUE(BRISAL_BRS_ConvertToBmpFile.load()(vecFrame.data(), static_cast<LONG>(vecFrame.size()), 16, 16, 3,
                                                   (strPath + ".bmp").c_str()));
    struct Row {
        char* pBuf;
        LONG nSize;
        LONG nWidth;
        LONG nType;
        LONG nQuality;
        const char* szPath;
    };
    for (const Row& row : {Row{nullptr, 384, 16, 3, 100, "/tmp/x"}, Row{vecFrame.data(), 100, 16, 3, 100, "/tmp/x"},
                           Row{vecFrame.data(), 384, 0, 3, 100, "/tmp/x"}, Row{vecFrame.data(), 384, 16, 9, 100, "/tmp/x"},
                           Row{vecFrame.data(), 384, 16, 3, 0, "/tmp/x"},
                           Row{vecFrame.data(), 384, 16, 3, 100, "/nonexistent/dir/x"}}) {
        if (row.nSize == 384) {
            EXPECT_FALSE(BRISAL_BRS_ConvertToJpegFile.load()(row.pBuf, row.nWidth, 16, row.nType, row.nQuality, row.szPath));
        }
        if (row.nQuality != 0) {
            EXPECT_FALSE(BRISAL_BRS_ConvertToBmpFile.load()(row.pBuf, row.nSize, row.nWidth, 16, row.nType, row.szPath));
        }
    }
}

}  // namespace
