// BrisalFixture.h — test helper: the Brisal plugin over the stand-in for
// Brisal's player library (bin/brisal_play_plugin/play.dll), bound through
// the library's own loader, with the stand-in's test control and call log.
#pragma once

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/LibraryPath.h"
#include "base/VpConfig.h"
#include "kavlo/KavloTest.h"
#include "media/SyntheticMedia.h"
#include "plugins/BrisalDllLoader.h"
#include "plugins/BrisalFunctionCatalog.h"
#include "plugins/PlayBrisalPlugin.h"
#include "support/SmallStream.h"
#include "support/TextLines.h"

namespace vidratest {

constexpr DWORD kBrisalWaitMs = 5000;
constexpr std::int64_t kBrisalStartMs = kSmallStreamStartMs;

inline long long BrisalTid() { return static_cast<long long>(syscall(SYS_gettid)); }

class BrisalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        BRISAL_Dll_Loader::SetFolderLookupForTest(nullptr);
        ASSERT_TRUE(BRISAL_Dll_Loader::loadDll());
        ASSERT_TRUE(m_api.Bind(BinDir() + "/brisal_play_plugin/play.dll"));
        m_api.KavloTest_Reset();
        CVpConfig::ResetAll();
        Base::Error::SetLastError(0);
    }
    void TearDown() override {
        m_api.KavloTest_Reset();
        for (const std::string& strFile : m_vecFiles) std::remove(strFile.c_str());
    }

    static std::string BinDir() { return Base::GetLibraryPath("Vidra.dll", 0); }

    // The port that the next plugin gets: the lowest free one. Clears the
    // call log.
    LONG NextPort() {
        LONG nPort = -1;
        EXPECT_TRUE(BRISAL_BRS_GetFreePort.load()(&nPort));
        BRISAL_BRS_ReleasePort.load()(nPort);
        m_api.KavloTest_ClearLog();
        return nPort;
    }

    static kmedia::MediaSpec Spec(std::uint32_t uFrames) {
        return vidratest::SmallStreamSpec(uFrames, kmedia::HeaderKind::Brisal);
    }

    // Opens a stream on the plugin and feeds it whole (header included) in
    // chunks; the port holds its frames until the test delivers them.
    void OpenAndFeed(CPlayBrisalPlugin& plugin, LONG nPort, std::uint32_t uFrames) {
        const std::vector<std::uint8_t> data = kmedia::MakeStream(Spec(uFrames));
        ASSERT_TRUE(plugin.SetStreamOpenMode(0));
        ASSERT_TRUE(plugin.OpenStream(nullptr, 0, 0, "[trace] ", ""));
        ASSERT_TRUE(m_api.KavloTest_HoldFrames(nPort, TRUE));
        for (size_t uPos = 0; uPos < data.size(); uPos += 100) {
            const UINT uChunk = static_cast<UINT>(std::min<size_t>(100, data.size() - uPos));
            ASSERT_TRUE(plugin.InputStreamData(const_cast<BYTE*>(data.data()) + uPos, uChunk));
        }
    }

    // A Brisal record file of uFrames frames, removed after the test.
    std::string RecordFile(std::uint32_t uFrames) {
        const std::string strPath = "/tmp/vidra_brisal_" + std::to_string(getpid()) + "_" +
                                    std::to_string(m_vecFiles.size()) + ".rec";
        EXPECT_TRUE(kmedia::WriteBytes(kmedia::MakeStream(Spec(uFrames)), strPath));
        m_vecFiles.push_back(strPath);
        return strPath;
    }

    // The library's call log as "function|arguments" lines, in order; only the
    // functions whose name starts with szPrefix.
    std::vector<std::string> Calls(const std::string& strPrefix = "BRS_") const {
        std::vector<std::string> vecLines;
        for (const std::string& strLine : TextLines(m_api.CallLogText())) {
            if (strLine.compare(0, strPrefix.size(), strPrefix) == 0 &&
                strLine.compare(0, 16, "BRS_GetLastError") != 0)
                vecLines.push_back(strLine.substr(0, strLine.rfind('|')));
        }
        return vecLines;
    }
    // The calling thread of each call of one function, in order.
    std::vector<long long> CallThreads(const std::string& strFunction) const {
        std::vector<long long> vecThreads;
        for (const std::string& strLine : TextLines(m_api.CallLogText())) {
            if (strLine.compare(0, strFunction.size() + 1, strFunction + "|") == 0)
                vecThreads.push_back(std::stoll(strLine.substr(strLine.rfind('|') + 1)));
        }
        return vecThreads;
    }

    kavlotest::KavloTestApi m_api;
    std::vector<std::string> m_vecFiles;
};

}  // namespace vidratest
