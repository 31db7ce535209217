// LocalFileFixture.h — test helper: the stand-in player library loaded as the
// library loads it, the callback manager running, synthetic record files
// written to a temporary folder, and the record-file player made on a port
// whose frames are shown only when the test delivers them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/LibraryPath.h"
#include "base/VpConfig.h"
#include "core/CallBackManager.h"
#include "core/CallBackRecorder.h"
#include "kavlo/KavloTest.h"
#include "localfile/PlayORVLocalFile.h"
#include "media/SyntheticMedia.h"
#include "plugins/OrvDllLoader.h"
#include "support/WaitFor.h"

namespace vidratest {

// A whole second, so tests can turn it into seconds without loss: (kFileStartMs + 4000) / 1000
// seeks to exactly 4000 ms into the file.
constexpr std::int64_t kFileStartMs = 1700000000000LL;  // 2023-11-14 22:13:20 UTC
constexpr DWORD kDeliverMs = 5000;
// A made-up non-null value with no window behind it; const because a constexpr cannot hold a
// reinterpret_cast.
const HWND kWindow = reinterpret_cast<HWND>(0x5150);

// Players belong in the test body as locals: they are then destroyed before TearDown unloads the
// library, while a player held as a fixture member would outlive it.
class LocalFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CVpConfig::ResetAll();
        Base::Error::SetLastError(0);
        VIDRA::CCallBackManager::Instance().Init();
        // Drops a library that is still loaded, so that loadDll starts afresh for each test.
        ORV_Dll_Loader::unloadDll();
        ASSERT_TRUE(ORV_Dll_Loader::loadDll());
        ASSERT_TRUE(m_api.Bind(Base::GetLibraryPath("Vidra.dll", 0) + "/Kavlo.dll"));
        m_api.KavloTest_Reset();
    }
    void TearDown() override {
        m_api.KavloTest_Reset();
        ORV_Dll_Loader::unloadDll();
        VIDRA::CCallBackManager::Instance().UnInit();
        for (const std::string& strFile : m_vecFiles) std::remove(strFile.c_str());
    }

    // Times count from the first frame to the last, so 250 frames at 25 a second span 249 * 40 =
    // 9960 ms, not 10000.
    static kmedia::MediaSpec Spec(std::uint32_t uFrames, std::uint32_t uRate = 25) {
        kmedia::MediaSpec spec;
        spec.uFrameCount = uFrames;
        spec.uFrameRate = uRate;
        spec.uWidth = 160;
        spec.uHeight = 120;
        spec.llStartTimeMs = kFileStartMs;
        spec.uKeyFrameInterval = 5;
        spec.uPayloadSize = 16;
        return spec;
    }
    std::string WriteFile(const kmedia::MediaSpec& spec) {
        // The process id keeps test processes running side by side apart, and the list's size
        // numbers the files within one test; the push_back below moves that number on.
        const std::string strPath = ::testing::TempDir() + "/vidra_localfile_" + std::to_string(getpid()) + "_" +
                                    std::to_string(m_vecFiles.size()) + ".rec";
        EXPECT_TRUE(kmedia::WriteRecordFile(spec, strPath));
        m_vecFiles.push_back(strPath);
        return strPath;
    }
    // A record file whose frames come newest first: its times run backwards.
    std::string WriteBackwardsFile(const kmedia::MediaSpec& spec) {
        std::vector<std::uint8_t> data = kmedia::MakeHeader(spec);
        // The test comes before the decrement, so three frames give 2, 1, 0 and the unsigned index
        // stops without wrapping; zero frames write the header alone.
        for (std::uint32_t i = spec.uFrameCount; i-- > 0;) {
            const std::vector<std::uint8_t> frame = kmedia::MakeFrame(spec, i);
            data.insert(data.end(), frame.begin(), frame.end());
        }
        const std::string strPath = ::testing::TempDir() + "/vidra_localfile_backwards_" + std::to_string(getpid()) +
                                    "_" + std::to_string(m_vecFiles.size()) + ".rec";
        EXPECT_TRUE(kmedia::WriteBytes(data, strPath));
        m_vecFiles.push_back(strPath);
        return strPath;
    }
    // A player whose port shows frames only when delivered.
    std::unique_ptr<VIDRA::CPlayORVLocalFile> MakePlayer(CRecorder* pRecorder) {
        auto pPlayer = std::make_unique<VIDRA::CPlayORVLocalFile>(pRecorder);
        // The hold must be set before the start, or frames could be shown before the test delivers
        // them. A handle of -1 means there is no port to hold.
        if (pPlayer->iPlayHandle.load() != -1) m_api.KavloTest_HoldFrames(Port(*pPlayer), TRUE);
        return pPlayer;
    }
    static LONG Port(const VIDRA::CPlayORVLocalFile& player) { return static_cast<LONG>(player.iPlayHandle.load()); }
    static bool Start(VIDRA::CPlayORVLocalFile& player, const std::string& strPath, std::int64_t llStartMs = 0,
                      const std::string& strKey = std::string(), const std::string& strKeyType = "128") {
        // llStartMs is absolute time in ms. A start that seeks waits for the first shown frame, so
        // on a held port another thread has to deliver it.
        return player.StartPlayFile(strPath, kWindow, false, llStartMs, strKey, strKeyType, false, 0, 0, 0);
    }
    // Shows n frames of the player's port; true when they were shown.
    bool Deliver(const VIDRA::CPlayORVLocalFile& player, int iFrames) {
        // A partial delivery counts as a failure.
        return m_api.KavloTest_DeliverFrames(Port(player), iFrames, kDeliverMs) == iFrames;
    }
    // The player's calls of one function, as "function|arguments".
    std::vector<std::string> Calls(const std::string& strFunction) const {
        std::vector<std::string> vecCalls;
        const std::string strLog = m_api.CallLogText();
        std::size_t uStart = 0;
        while (uStart < strLog.size()) {
            std::size_t uEnd = strLog.find('\n', uStart);
            if (uEnd == std::string::npos) uEnd = strLog.size();
            const std::string strLine = strLog.substr(uStart, uEnd - uStart);
            // Cuts the last field off: "Vornex_Play|3,(nil)|1" becomes "Vornex_Play|3,(nil)".
            const std::string strCall = strLine.substr(0, strLine.rfind('|'));
            // Comparing the '|' as well keeps Vornex_RenderPrivateData from matching
            // Vornex_RenderPrivateDataEx.
            if (strCall.compare(0, strFunction.size() + 1, strFunction + "|") == 0) vecCalls.push_back(strCall);
            uStart = uEnd + 1;
        }
        return vecCalls;
    }
    // The functions called, in order.
    std::vector<std::string> CallNames() const {
        std::vector<std::string> vecNames;
        const std::string strLog = m_api.CallLogText();
        std::size_t uStart = 0;
        while (uStart < strLog.size()) {
            std::size_t uEnd = strLog.find('\n', uStart);
            if (uEnd == std::string::npos) uEnd = strLog.size();
            // Relies on a '|' in every log line, since the search does not stop at the line's end.
            vecNames.push_back(strLog.substr(uStart, strLog.find('|', uStart) - uStart));
            uStart = uEnd + 1;
        }
        return vecNames;
    }
    static std::size_t CountOf(const CRecorder& recorder, DeliveryKind eKind, std::int32_t iState) {
        std::size_t uCount = 0;
        for (const Delivery& d : recorder.Deliveries())
            if (d.eKind == eKind && d.iState == iState) ++uCount;
        return uCount;
    }
    static bool WaitState(const CRecorder& recorder, DeliveryKind eKind, std::int32_t iState, std::size_t uCount = 1) {
        // Counts everything the recorder holds, so a state delivered before the call satisfies the
        // wait at once; extra deliveries pass too, and an exact number needs CountOf.
        return WaitFor([&] { return CountOf(recorder, eKind, iState) >= uCount; });
    }

    kavlotest::KavloTestApi m_api;
    // Both the list of files TearDown removes and the source of the next file's number, so entries
    // are only added during a test.
    std::vector<std::string> m_vecFiles;
};

}  // namespace vidratest
