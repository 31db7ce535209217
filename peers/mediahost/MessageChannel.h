// MessageChannel.h — one message pipe of the decode-process side: the peer
// connects to the socket that the client serves, then exchanges framed
// messages (4-byte little-endian length, then the text) on it, journaling each.
//
// Threads: one reader thread calls Read; any thread may call Send (a write
// mutex keeps messages whole) and Shutdown. Shutdown ends the connection in
// both directions (the client sees the pipe close) and wakes the reader; the
// descriptor itself is closed only by the destructor, after the reader has
// ended, so no thread ever uses a descriptor number that was reused.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "Journal.h"

namespace mediahost {

class CMessageChannel {
public:
    CMessageChannel(const char* szName, CJournal& journal) : m_szName(szName), m_journal(journal) {}
    ~CMessageChannel();
    CMessageChannel(const CMessageChannel&) = delete;
    CMessageChannel& operator=(const CMessageChannel&) = delete;

    // Connects to the pipe's socket, retrying until iTimeoutMs or the stop fd.
    bool Connect(const std::string& strPipeName, int iTimeoutMs, int iStopFd);
    bool IsConnected() const { return m_iFd.load() >= 0 && !m_bShutdown.load(); }

    // Journals "send" and writes one message; false when not connected or broken.
    bool Send(const std::string& strText);

    // Writes bytes as they are, with no length before them (journaled as a
    // note with their count); false when not connected or broken.
    bool SendBytes(const std::string& strBytes);

    // The next whole message: 1 read (journaled "recv"), 0 timeout, -1 the pipe
    // closed, broke (a length over the limit) or the stop fd fired.
    int Read(std::string& strText, int iTimeoutMs, int iStopFd);

    // Closes the connection on the peer's own initiative.
    void Shutdown();
    bool WasShutDown() const { return m_bShutdown.load(); }
    const char* Name() const { return m_szName; }

private:
    const char* m_szName;  // "ctod" or "dtoc"
    CJournal& m_journal;
    std::atomic<int> m_iFd{-1};
    std::atomic<bool> m_bShutdown{false};
    std::mutex m_writeMutex;  // keeps each written message whole
    std::string m_strBuffer;  // bytes read but not yet delivered (reader thread only)
};

}  // namespace mediahost
