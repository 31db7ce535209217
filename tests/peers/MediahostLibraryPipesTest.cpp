// The peer against the library's own pipe classes and process start: launched
// from the Windows command line the library builds, it must meet the
// library's message pipes (served by the library) and stream pipes (the
// outgoing one served by the library, the incoming one opened by it).
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/MessagePipeLine.h"
#include "base/StreamPipeLine.h"
#include "support/MediahostDriver.h"
#include "support/PipeDir.h"
#include "support/WaitFor.h"
#include "win/WinKernel.h"

using namespace std::chrono_literals;
using vidratest::MediahostDriver;

namespace {

// Collects what a pipe delivers, on whatever thread it delivers.
class MessageSink : public Base::CMessagePipeLine::CListener {
public:
    void ReceiveMessage(const std::string& strMessage) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecMessages.push_back(strMessage);
    }
    // The n-th message (0-based), waiting for it with a deadline; "" when none came.
    std::string At(std::size_t n) {
        vidratest::WaitFor([&] {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_vecMessages.size() > n;
        });
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecMessages.size() > n ? m_vecMessages[n] : "";
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_vecMessages;
};

class StreamSink : public Base::CStreamPipeLine::CListener {
public:
    void ReceiveStream(std::uint32_t uType, const char* pData, std::uint64_t uSize) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecTypes.push_back(uType);
        m_vecData.emplace_back(pData, static_cast<std::size_t>(uSize));
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecTypes.size();
    }
    std::uint32_t Type(std::size_t n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecTypes[n];
    }
    std::string Data(std::size_t n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecData[n];
    }

private:
    std::mutex m_mutex;
    std::vector<std::uint32_t> m_vecTypes;
    std::vector<std::string> m_vecData;
};

std::string ElementText(const std::string& strXml, const std::string& strName) {
    std::size_t uBegin = strXml.find("<" + strName + ">");
    std::size_t uEnd = strXml.find("</" + strName + ">");
    if (uBegin == std::string::npos || uEnd == std::string::npos) return "";
    uBegin += strName.size() + 2;
    return strXml.substr(uBegin, uEnd - uBegin);
}

TEST(MediahostWithLibraryPipes, LaunchedLikeTheLibraryItMeetsTheLibrarysPipes) {
    vidratest::ScopedPipeDir pipeDir;
    MediahostDriver driver;
    driver.ExportControlDir();  // the launched process inherits this environment
    const std::string strPid = std::to_string(GetCurrentProcessId());
    const std::string strCtod = "\\\\.\\pipe\\orv.CTOD." + strPid;
    const std::string strDtoc = "\\\\.\\pipe\\orv.DTOC." + strPid;
    MessageSink ctodSink, dtocSink;
    Base::CMessagePipeLine ctod(strCtod, 0, &ctodSink);
    Base::CMessagePipeLine dtoc(strDtoc, 0, &dtocSink);

    // The command line the library's launcher writes for version 1.
    std::string strCommand = "\"" + MediahostDriver::BinDir() + "\\pd\\Mediahost.exe\" " + strCtod + " " +
                             strDtoc + " " + strPid;
    std::vector<char> vecCommand(strCommand.begin(), strCommand.end());
    vecCommand.push_back('\0');
    STARTUPINFO si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, vecCommand.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << strCommand;
    bool bCtodUp = false;
    std::thread connectCtod([&] { bCtodUp = ctod.Connect(); });
    bool bDtocUp = dtoc.Connect();
    connectCtod.join();
    ASSERT_TRUE(bCtodUp && bDtocUp);

    // A request and its reply.
    std::size_t uReplies = 0;
    auto ask = [&](const std::string& strRequest) {
        EXPECT_TRUE(ctod.TransMessage(strRequest));
        ctod.Read();
        return ctodSink.At(uReplies++);
    };
    EXPECT_EQ(ask("<request><event>get_frame_rate</event><resource_id>1</resource_id></request>"),
              "<reply><event>get_frame_rate</event><result_value>1</result_value><error_module>102</error_module>"
              "<error_code>0</error_code><frame_rate>25</frame_rate></reply>");

    // A resource: the library serves its outgoing pipe and opens the incoming
    // one that the reply names.
    const std::string strOutName = "\\\\.\\pipe\\7391.123.456.1";
    Base::CStreamPipeLine outPipe(strOutName, 0);
    std::string strReply = ask("<request><event>apply_resource</event><resource_id>-1</resource_id><pipename>" +
                               strOutName + "</pipename><handle>3</handle></request>");
    ASSERT_EQ(ElementText(strReply, "resource_id"), "1") << strReply;
    StreamSink streamSink;
    Base::CStreamPipeLine inPipe(ElementText(strReply, "pipe_name"), 1, &streamSink);
    ASSERT_TRUE(outPipe.Connect());
    std::uint64_t uChecksum = 14695981039346656037ull;
    std::uint64_t uBytes = 0;
    for (int i = 0; i < 20; ++i) {
        std::string strChunk(1000 + i * 37, static_cast<char>('a' + i));
        ASSERT_TRUE(outPipe.TransStream(2, strChunk.data(), strChunk.size()));
        uChecksum = MediahostDriver::Checksum(strChunk.data(), strChunk.size(), uChecksum);
        uBytes += strChunk.size();
    }
    vidratest::PeerStreamStats stats;
    EXPECT_TRUE(vidratest::WaitFor([&] { return driver.Stats("orv", 1, stats) && stats.uBytes == uBytes; }));
    EXPECT_EQ(stats.uMessages, 20u);
    EXPECT_EQ(stats.uChecksum, uChecksum);

    ASSERT_TRUE(driver.WaitStreamConnected("orv", 1, true));
    ASSERT_TRUE(driver.Ok("orv", "stream 1 3 fill 300"));
    ASSERT_TRUE(vidratest::WaitFor([&] { return streamSink.Count() == 1; }));
    EXPECT_EQ(streamSink.Type(0), 3u);
    EXPECT_EQ(streamSink.Data(0).size(), 300u);

    // A request of the peer's own, and the library's reply to it.
    ASSERT_TRUE(driver.Cue("orv", "resolution_change", 1));
    dtoc.Read();
    EXPECT_EQ(dtocSink.At(0), "<request><event>resolution_change</event><resource_id>1</resource_id></request>");
    const std::string strAnswer = "<reply><event>resolution_change</event><result_value>1</result_value>"
                                  "<error_module>1</error_module><error_code>239140864</error_code></reply>";
    ASSERT_TRUE(dtoc.TransMessage(strAnswer));
    EXPECT_TRUE(driver.WaitJournal("orv", "recv", "dtoc", strAnswer));

    // "exit" is answered and ends the process with 0.
    EXPECT_EQ(ElementText(ask("<request><event>exit</event><resource_id>-1</resource_id></request>"), "event"),
              "exit");
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 5000), WAIT_OBJECT_0);
    DWORD dwCode = 1234;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &dwCode));
    EXPECT_EQ(dwCode, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    ::unsetenv("VIDRA_PEER_CONTROL");
}

}  // namespace
