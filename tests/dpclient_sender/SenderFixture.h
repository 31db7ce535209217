// SenderFixture.h — a sender connected to an in-test decode-process end
// (FakeResponder) on a pipe folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "FakePeer.h"
#include "dpclient/SendMessageToDP.h"
#include "support/PipeDir.h"

namespace vidratest {

// The process id keeps test processes that run side by side apart, and the counter keeps two calls
// in one process apart, so a test can open a second sender next to the fixture's.
inline std::string UniquePipeName(const char* szTag) {
    static std::atomic<int> s_next{0};
    return std::string("\\\\.\\pipe\\") + szTag + "." + std::to_string(static_cast<long>(::getpid())) + "." +
           std::to_string(s_next++);
}

class SenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_strPipe = UniquePipeName("orv.ctod");
        m_pSender = std::make_unique<VIDRA::CSendMessageToDP>(m_strPipe);
        // Connect runs on a second thread while this one starts the peer; connected.get() below
        // then waits for its result.
        std::future<bool> connected = std::async(std::launch::async, [this] { return m_pSender->Connect(); });
        ASSERT_TRUE(m_peer.Start(m_strPipe, FakeResponder::EchoOk));
        ASSERT_TRUE(connected.get());
        m_pSender->SetReplyWaitBound(std::chrono::milliseconds(100));
    }
    void TearDown() override {
        // The sender is destroyed while its peer still runs.
        m_pSender.reset();
        m_peer.Stop();
    }

    ScopedPipeDir m_pipeDir;
    std::string m_strPipe;
    FakeResponder m_peer;
    std::unique_ptr<VIDRA::CSendMessageToDP> m_pSender;
};

}  // namespace vidratest
