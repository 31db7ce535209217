// StreamResource.h — one decode resource granted by the peer and its two
// stream pipes: the incoming pipe, which the peer serves under the name it
// returned in its reply and on which it sends typed messages (0 to 7) to the
// client, and the client's outgoing pipe, which the peer connects to (retrying
// until the connect timeout, since the client may open it after the reply)
// and on which it counts and checksums every stream byte that arrives.
//
// Threads: one thread of its own accepts the incoming connection and reads
// the outgoing pipe; the control thread calls SendTyped, the request thread
// SetState, any thread Stats. m_inMutex guards the incoming descriptor,
// m_statsMutex the counters; neither is held while the other is taken.
// Stop (also run by the destructor) ends the thread and closes both pipes;
// the counters stay readable afterwards.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "Journal.h"

namespace mediahost {

struct StreamStats {
    std::uint64_t uBytes = 0;     // payload bytes of type-2 messages
    std::uint64_t uMessages = 0;  // type-2 messages
    std::uint64_t uChecksum = 0;  // FNV-1a 64 over those bytes in order
    std::uint64_t uOther = 0;     // messages of any other type
    bool bInConnected = false;    // the client opened the incoming pipe
    bool bOutConnected = false;   // the peer reached the outgoing pipe
    bool bOutClosed = false;      // the client closed it (or it broke)
    bool bBroken = false;         // a stream header with a size over the limit
    std::string strState;         // granted, playing, stopped, freed
};

class CStreamResource {
public:
    CStreamResource(std::uint32_t uId, std::string strInPipe, std::string strOutPipe, CJournal& journal,
                    int iConnectTimeoutMs);
    ~CStreamResource();
    CStreamResource(const CStreamResource&) = delete;
    CStreamResource& operator=(const CStreamResource&) = delete;

    // Serves the incoming pipe (when it has one) and starts the thread; false
    // when the incoming pipe cannot be served.
    bool Start();
    void Stop();

    // One typed message on the incoming pipe; false when it is not connected.
    bool SendTyped(std::uint32_t uType, const std::string& strBytes);
    void SetState(const std::string& strState);
    StreamStats Stats() const;
    // "bytes=.. messages=.. checksum=<16 hex> other=.. in=0|1 out=0|1 closed=0|1 broken=0|1 state=.."
    static std::string Describe(const StreamStats& stats);

private:
    void Run();
    void Count(const unsigned char* pData, std::size_t uLen);

    const std::uint32_t m_uId;
    const std::string m_strInPipe;
    const std::string m_strOutPipe;
    CJournal& m_journal;
    const int m_iConnectTimeoutMs;
    int m_iStopFd = -1;    // eventfd: readable once Stop was called
    std::string m_strInPath;  // socket file of the incoming pipe
    int m_iListenFd = -1;     // incoming pipe's listening socket (thread after Start)
    std::mutex m_inMutex;  // guards m_iInFd
    int m_iInFd = -1;
    mutable std::mutex m_statsMutex;  // guards m_stats and the frame state below
    StreamStats m_stats;
    unsigned char m_hdr[16] = {};
    std::size_t m_uHdrHave = 0;
    std::uint64_t m_uPayloadLeft = 0;
    std::uint32_t m_uCurType = 0;
    std::thread m_thread;
};

}  // namespace mediahost
