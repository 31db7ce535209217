// FakePeer.h — test helper: the decode process's end of one message pipe, in
// the test process, over the same socket and framing as the library's pipe.
//
// FakePeerChannel connects to a pipe that the library serves (mode 0) and
// sends / receives whole messages. FakeResponder runs a thread that answers
// every message it receives with what its handler returns (nothing when the
// handler returns no text), and keeps every message it received.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/PipeFraming.h"
#include "support/RawSocket.h"
#include "support/WaitFor.h"

namespace vidratest {

class FakePeerChannel {
public:
    FakePeerChannel() = default;
    ~FakePeerChannel() { Close(); }
    FakePeerChannel(const FakePeerChannel&) = delete;
    FakePeerChannel& operator=(const FakePeerChannel&) = delete;

    // Connects to the served pipe, retrying until the deadline.
    bool Connect(const std::string& strPipeName, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        return WaitFor(
            [&] {
                m_fd = RawConnect(strPipeName);
                return m_fd >= 0;
            },
            timeout);
    }
    void Close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    bool Ended() const { return m_bEnded; }
    // Ends the connection in both directions without closing the descriptor
    // (safe while another thread waits in Receive).
    void Shutdown() {
        if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
    }

    bool Send(const std::string& strText) {
        unsigned char hdr[Base::PipeFraming::kMessageHeaderBytes];
        Base::PipeFraming::EncodeMessageHeader(hdr, static_cast<std::uint32_t>(strText.size()));
        std::lock_guard<std::mutex> lock(m_writeMutex);
        return vidratest::WriteAll(m_fd, hdr, sizeof(hdr)) && vidratest::WriteAll(m_fd, strText.data(), strText.size());
    }

    // The next message, or nothing when none came within the timeout or the pipe ended.
    std::optional<std::string> Receive(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        if (m_bEnded) return std::nullopt;
        pollfd first{m_fd, POLLIN, 0};
        if (::poll(&first, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
        // A message has begun: the rest follows at once.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
        unsigned char hdr[Base::PipeFraming::kMessageHeaderBytes];
        if (!ReadAll(hdr, sizeof(hdr), deadline)) return std::nullopt;
        std::string strBody(Base::PipeFraming::GetU32(hdr), '\0');
        if (!strBody.empty() && !ReadAll(&strBody[0], strBody.size(), deadline)) return std::nullopt;
        return strBody;
    }

private:
    bool ReadAll(void* p, std::size_t n, std::chrono::steady_clock::time_point deadline) {
        char* c = static_cast<char*>(p);
        while (n > 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() < 0) return false;
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return false;
            ssize_t r = ::recv(m_fd, c, n, 0);
            if (r <= 0) {
                m_bEnded = true;
                return false;
            }
            c += r;
            n -= static_cast<std::size_t>(r);
        }
        return true;
    }

    int m_fd = -1;
    std::atomic<bool> m_bEnded{false};
    std::mutex m_writeMutex;
};

// "<reply><event>E</event><result_value>R</result_value><error_module>M</error_module><error_code>C</error_code>"
// + payload + "</reply>"
inline std::string MakeReply(const std::string& strEvent, int iResult = 1, int iModule = 0, int iCode = 0,
                             const std::string& strPayload = "") {
    return "<reply><event>" + strEvent + "</event><result_value>" + std::to_string(iResult) +
           "</result_value><error_module>" + std::to_string(iModule) + "</error_module><error_code>" +
           std::to_string(iCode) + "</error_code>" + strPayload + "</reply>";
}

// The text between the first <event> and </event>.
inline std::string EventOf(const std::string& strText) {
    std::size_t b = strText.find("<event>");
    std::size_t e = strText.find("</event>");
    if (b == std::string::npos || e == std::string::npos || e < b) return std::string();
    return strText.substr(b + 7, e - b - 7);
}

class FakeResponder {
public:
    // Returns the reply to send, or nothing.
    using Handler = std::function<std::optional<std::string>(const std::string& strRequest)>;

    // Echoes every request's event with result 1.
    static std::optional<std::string> EchoOk(const std::string& strRequest) { return MakeReply(EventOf(strRequest)); }

    FakeResponder() = default;
    ~FakeResponder() { Stop(); }
    FakeResponder(const FakeResponder&) = delete;
    FakeResponder& operator=(const FakeResponder&) = delete;

    bool Start(const std::string& strPipeName, Handler handler) {
        SetHandler(std::move(handler));
        m_bStop = false;  // a stopped responder may start again
        if (!m_channel.Connect(strPipeName)) return false;
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    void SetHandler(Handler handler) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handler = std::move(handler);
    }
    void Stop() {
        m_bStop = true;
        m_channel.Shutdown();
        if (m_thread.joinable()) m_thread.join();
        m_channel.Close();
    }
    std::vector<std::string> Received() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecReceived;
    }
    std::string Last() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecReceived.empty() ? std::string() : m_vecReceived.back();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecReceived.clear();
    }
    // Sends a text of its own (a late reply).
    bool Send(const std::string& strText) { return m_channel.Send(strText); }

private:
    void Run() {
        while (!m_bStop && !m_channel.Ended()) {
            std::optional<std::string> text = m_channel.Receive(std::chrono::milliseconds(50));
            if (!text) continue;
            Handler handler;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_vecReceived.push_back(*text);
                handler = m_handler;
            }
            std::optional<std::string> reply = handler ? handler(*text) : std::nullopt;
            if (reply) m_channel.Send(*reply);
        }
    }

    FakePeerChannel m_channel;
    mutable std::mutex m_mutex;
    Handler m_handler;
    std::vector<std::string> m_vecReceived;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

}  // namespace vidratest
