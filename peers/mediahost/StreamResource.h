// StreamResource.h — one decode resource granted by the peer and its two
// stream pipes: the incoming pipe, which the peer serves under the name it
// returned in its reply and on which it sends typed messages (0 to 7) to the
// client, and the client's outgoing pipe, which the peer connects to (retrying
// until the connect timeout, since the client may open it after the reply)
// and on which it counts and checksums every stream byte that arrives.
//
// Decoded data: once the client has switched a kind on (EnableData, from its
// "set_dec_data", "set_display_data", "set_addition_data" and
// "register_audio_data_volume"), every whole type-2 message that arrives while
// the resource plays is answered on the incoming pipe with one frame of each
// kind that is on, made from the first (at most kSampleBytes) bytes of that
// message: 0 FRAME_INFO header (352x288, stamp = frame number, type 1, rate
// 25, last word = frame number) and 1 the bytes; 2 ADDITION_INFO header
// (port = resource id, type 1) and 3 the bytes; 5 the bytes and 4 the trailer
// (352, 288, stride 352, type 1, frame number); 7 the bytes and 6 the 44-byte
// trailer (length, level = frame number % 100, zeros). A frame rate above 0
// (the host's "option frame_rate") drops the messages that come sooner than
// 1/rate after the last frame. The first type-2 message after each start
// calls the first-data handler (the host sends "on_display_notify").
//
// Threads: one thread of its own accepts the incoming connection, reads the
// outgoing pipe and writes the frames; the control thread calls SendTyped, the
// request thread SetState and EnableData, any thread Stats. m_inMutex guards
// the incoming descriptor, m_statsMutex the counters, the frame state and the
// switches; neither is held while the other is taken.
// Stop (run by "free_resource" and by the destructor) ends the thread and
// closes both pipes and the stop event, so a freed resource keeps neither a
// thread nor a descriptor; the counters stay readable afterwards, and a second
// Stop does nothing. It shuts the incoming pipe down first, so a frame write
// blocked on a client that reads nothing returns and the join is bounded.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    std::uint64_t uFrames = 0;    // frames of decoded data sent
};

enum DataKind { kDataDecoded, kDataYuv, kDataAddition, kDataAudio, kDataKinds };

class CStreamResource {
public:
    static constexpr std::size_t kSampleBytes = 4096;

    // frameRate: the host's frame-rate option, read at each frame.
    CStreamResource(std::uint32_t uId, std::string strInPipe, std::string strOutPipe, CJournal& journal,
                    int iConnectTimeoutMs, const std::atomic<int>& frameRate,
                    std::function<void(std::uint32_t)> fnFirstData);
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
    void EnableData(DataKind kind, bool bOn);
    StreamStats Stats() const;
    // "bytes=.. messages=.. checksum=<16 hex> other=.. in=0|1 out=0|1 closed=0|1 broken=0|1 state=.."
    static std::string Describe(const StreamStats& stats);

private:
    void Run();
    // Counts the bytes; the samples of the type-2 messages they complete go to vecDone.
    void Count(const unsigned char* pData, std::size_t uLen, std::vector<std::string>& vecDone);
    // Answers one whole type-2 message (resource thread, no lock held).
    void AnswerWithFrames(const std::string& strSample);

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
    // The incoming descriptor for Stop's shutdown, which must not wait for
    // m_inMutex (a blocked write holds it); closed only after the join.
    std::atomic<int> m_iInFdToShut{-1};
    mutable std::mutex m_statsMutex;  // guards m_stats and the frame state below
    StreamStats m_stats;
    unsigned char m_hdr[16] = {};
    std::size_t m_uHdrHave = 0;
    std::uint64_t m_uPayloadLeft = 0;
    std::uint32_t m_uCurType = 0;
    std::string m_strSample;  // first bytes of the type-2 message being read
    bool m_abEnabled[kDataKinds] = {};
    bool m_bFirstDataPending = false;  // set by a start, cleared by its first data
    std::chrono::steady_clock::time_point m_lastFrame{};
    const std::atomic<int>& m_frameRate;
    const std::function<void(std::uint32_t)> m_fnFirstData;
    std::thread m_thread;
};

}  // namespace mediahost
