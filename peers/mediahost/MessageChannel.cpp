/*
 * Carries framed text messages over one Unix socket. Connect obtains the descriptor, after which
 * Send and SendBytes write to it under a shared mutex while Read gathers incoming bytes in a
 * buffer and hands out one complete message per call. Shutdown sets a flag that makes later sends
 * fail and shuts the socket down in both directions, leaving the descriptor number valid until
 * destruction. Successes, failures and the traffic itself go to the journal.
 */
#include "MessageChannel.h"

#include <cerrno>
#include <chrono>
#include <sys/socket.h>
#include <unistd.h>

#include "SocketUtil.h"
#include "base/PipeFraming.h"

namespace mediahost {

using Base::PipeFraming::GetU32;
using Base::PipeFraming::kMaxMessageBytes;
using Base::PipeFraming::kMessageHeaderBytes;

CMessageChannel::~CMessageChannel() {
    int iFd = m_iFd.exchange(-1);
    if (iFd >= 0) ::close(iFd);
}

bool CMessageChannel::Connect(const std::string& strPipeName, int iTimeoutMs, int iStopFd) {
    std::string strPath = Base::PipeFraming::SocketPathForPipe(strPipeName);
    int iFd = ConnectUnixWithRetry(strPath, iTimeoutMs, iStopFd);
    if (iFd < 0) {
        m_journal.Note(m_szName, "connect failed " + strPipeName);
        return false;
    }
    m_iFd = iFd;
    m_journal.Note(m_szName, "connected " + strPipeName);
    return true;
}

// Journals the text before trying to write it, so a failed attempt shows as a "send" entry
// followed by "send failed".
bool CMessageChannel::Send(const std::string& strText) {
    m_journal.Write("send", m_szName, strText);
    std::lock_guard<std::mutex> lock(m_writeMutex);
    int iFd = m_iFd.load();
    // Checked under the write mutex, which Shutdown also takes, so the flag cannot change between
    // this test and the writes. A text of exactly kMaxMessageBytes is still accepted.
    if (iFd < 0 || m_bShutdown.load() || strText.size() > kMaxMessageBytes) {
        m_journal.Note(m_szName, "send failed");
        return false;
    }
    unsigned char hdr[kMessageHeaderBytes];
    Base::PipeFraming::EncodeMessageHeader(hdr, static_cast<std::uint32_t>(strText.size()));
    if (!WriteAll(iFd, hdr, sizeof(hdr)) || !WriteAll(iFd, strText.data(), strText.size())) {
        m_journal.Note(m_szName, "send failed");
        return false;
    }
    return true;
}

bool CMessageChannel::SendBytes(const std::string& strBytes) {
    m_journal.Note(m_szName, "send bytes " + std::to_string(strBytes.size()));
    std::lock_guard<std::mutex> lock(m_writeMutex);
    int iFd = m_iFd.load();
    if (iFd < 0 || m_bShutdown.load() || !WriteAll(iFd, strBytes.data(), strBytes.size())) {
        m_journal.Note(m_szName, "send failed");
        return false;
    }
    return true;
}

int CMessageChannel::Read(std::string& strText, int iTimeoutMs, int iStopFd) {
    int iFd = m_iFd.load();
    if (iFd < 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    for (;;) {
        // The buffer is tried before the socket because one recv may deliver several messages; the
        // later ones are then returned without waiting. A 5-byte text behind a 4-byte header needs
        // 9 buffered bytes.
        if (m_strBuffer.size() >= kMessageHeaderBytes) {
            std::uint32_t uLen = GetU32(reinterpret_cast<const unsigned char*>(m_strBuffer.data()));
            // With an unusable length the start of the next message is unknown. The bytes stay
            // buffered, so further calls return -1 too.
            if (uLen > kMaxMessageBytes) {
                m_journal.Note(m_szName, "broken: message length over the limit");
                return -1;
            }
            if (m_strBuffer.size() >= kMessageHeaderBytes + uLen) {
                strText = m_strBuffer.substr(kMessageHeaderBytes, uLen);
                m_strBuffer.erase(0, kMessageHeaderBytes + uLen);
                m_journal.Write("recv", m_szName, strText);
                return 1;
            }
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return 0;
        int iLeft = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
        // The cast drops fractions of a millisecond, so 0.4 ms left becomes 0; adding 1 keeps poll
        // from spinning until the deadline.
        int iWait = WaitReadable(iFd, iStopFd, iLeft + 1);
        if (iWait < 0) return -1;
        if (iWait == 0) continue;
        char buf[65536];
        ssize_t n = ::recv(iFd, buf, sizeof(buf), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_journal.Note(m_szName, m_bShutdown.load() ? "closed by peer" : "closed by client");
            return -1;
        }
        m_strBuffer.append(buf, static_cast<std::size_t>(n));
    }
}

void CMessageChannel::Shutdown() {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    // The exchange lets just the first call shut the socket down and journal it.
    if (m_bShutdown.exchange(true)) return;
    int iFd = m_iFd.load();
    if (iFd >= 0) ::shutdown(iFd, SHUT_RDWR);
    m_journal.Note(m_szName, "closed");
}

}  // namespace mediahost
