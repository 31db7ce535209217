/*
 * Runs one media stream on its own thread, taking frames from the out pipe, to which it connects,
 * and answering on the in pipe, which it serves. Start opens the descriptors and launches Run,
 * which polls them and passes received bytes to Count; every finished type 2 frame then goes
 * through AnswerWithFrames to SendTyped. State, counters and switches are guarded by m_statsMutex
 * and the in descriptor by m_inMutex, and the two are not held together. Stop wakes the thread,
 * joins it and then releases what is left.
 */
#include "StreamResource.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SocketUtil.h"
#include "TextUtil.h"
#include "base/PipeFraming.h"

namespace mediahost {

using Base::PipeFraming::kMaxStreamBytes;
using Base::PipeFraming::kStreamHeaderBytes;

CStreamResource::CStreamResource(std::uint32_t uId, std::string strInPipe, std::string strOutPipe,
                                 CJournal& journal, int iConnectTimeoutMs, const std::atomic<int>& frameRate,
                                 std::function<void(std::uint32_t)> fnFirstData)
    : m_uId(uId),
      m_strInPipe(std::move(strInPipe)),
      m_strOutPipe(std::move(strOutPipe)),
      m_journal(journal),
      m_iConnectTimeoutMs(iConnectTimeoutMs),
      m_frameRate(frameRate),
      m_fnFirstData(std::move(fnFirstData)) {
    m_stats.strState = "granted";
    // The checksum runs over the whole stream, so it is seeded once here and not per frame.
    m_stats.uChecksum = kFnvOffset;
}

CStreamResource::~CStreamResource() {
    Stop();
}

// The listener is opened before the thread starts, so the in pipe can already be connected to when
// this returns true. After a failure, Stop or the destructor releases what was opened.
bool CStreamResource::Start() {
    m_iStopFd = ::eventfd(0, EFD_CLOEXEC);
    if (m_iStopFd < 0) return false;
    if (!m_strInPipe.empty()) {
        m_strInPath = Base::PipeFraming::SocketPathForPipe(m_strInPipe);
        m_iListenFd = ListenUnix(m_strInPath);
        if (m_iListenFd < 0) {
            m_journal.Note("stream", std::to_string(m_uId) + " cannot serve " + m_strInPipe);
            return false;
        }
    }
    m_thread = std::thread(&CStreamResource::Run, this);
    return true;
}

// May be called again, as the destructor does: each step tests for a descriptor or thread that is
// still there.
void CStreamResource::Stop() {
    if (m_iStopFd >= 0) {
        std::uint64_t uOne = 1;
        ssize_t n = ::write(m_iStopFd, &uOne, sizeof(uOne));
        (void)n;
    }
    const int iInFd = m_iInFdToShut.exchange(-1);
    // Wakes the stream thread if it is blocked writing to a client that does not read; the eventfd
    // alone would not interrupt that send. m_inMutex is not taken here because the blocked writer
    // holds it. The descriptor is closed after the join.
    if (iInFd >= 0) ::shutdown(iInFd, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    if (m_iListenFd >= 0) {
        ::close(m_iListenFd);
        ::unlink(m_strInPath.c_str());
        m_iListenFd = -1;
    }
    {
        // SendTyped may be running on another thread, so closing and resetting happen under its
        // mutex; later calls find -1 and return false.
        std::lock_guard<std::mutex> lock(m_inMutex);
        if (m_iInFd >= 0) ::close(m_iInFd);
        m_iInFd = -1;
    }
    if (m_iStopFd >= 0) ::close(m_iStopFd);
    m_iStopFd = -1;
}

// Header and payload go out under one lock, so frames from different threads cannot mix. Returns
// false while no client has connected to the in pipe.
bool CStreamResource::SendTyped(std::uint32_t uType, const std::string& strBytes) {
    std::lock_guard<std::mutex> lock(m_inMutex);
    if (m_iInFd < 0 || strBytes.size() > kMaxStreamBytes) return false;
    unsigned char hdr[kStreamHeaderBytes];
    Base::PipeFraming::EncodeStreamHeader(hdr, uType, strBytes.size());
    return WriteAll(m_iInFd, hdr, sizeof(hdr)) && WriteAll(m_iInFd, strBytes.data(), strBytes.size());
}

void CStreamResource::SetState(const std::string& strState) {
    std::lock_guard<std::mutex> lock(m_statsMutex);
    // Arms the first-data callback for the next sample. Setting "playing" again arms it again.
    if (strState == "playing") m_bFirstDataPending = true;
    m_stats.strState = strState;
}

void CStreamResource::EnableData(DataKind kind, bool bOn) {
    std::lock_guard<std::mutex> lock(m_statsMutex);
    m_abEnabled[kind] = bOn;
}

namespace {

void PutU32(std::string& str, std::uint32_t uValue) {
    for (int i = 0; i < 4; ++i) str.push_back(static_cast<char>((uValue >> (8 * i)) & 0xFF));
}

}  // namespace

// Answers one received type 2 frame with a frame pair for each enabled kind of data. What to send
// is decided under the stats lock, and the callback and the socket writes follow after its
// release, so a slow client does not block Stats or SetState.
void CStreamResource::AnswerWithFrames(const std::string& strSample) {
    bool abOn[kDataKinds];
    bool bFirst = false;
    std::uint32_t uFrame = 0;
    {
        std::lock_guard<std::mutex> lock(m_statsMutex);
        if (m_stats.strState != "playing") return;
        bFirst = m_bFirstDataPending;
        m_bFirstDataPending = false;
        std::copy(m_abEnabled, m_abEnabled + kDataKinds, abOn);
        const int iRate = m_frameRate.load();
        const auto now = std::chrono::steady_clock::now();
        const bool bAny = std::find(abOn, abOn + kDataKinds, true) != abOn + kDataKinds;
        // Limits the rate by dropping samples: at 25 frames a second, one arriving less than 40 ms
        // after the last counted frame gets no answer. The first frame is exempt because
        // m_lastFrame has not been set yet. A rate of 0 or less means no limit.
        if (bAny && iRate > 0 && m_stats.uFrames > 0 && now - m_lastFrame < std::chrono::milliseconds(1000 / iRate)) {
            std::fill(abOn, abOn + kDataKinds, false);
        }
        if (std::find(abOn, abOn + kDataKinds, true) != abOn + kDataKinds) {
            m_lastFrame = now;
            // One number covers all kinds sent for this sample, starting at 1. It counts samples
            // chosen for an answer, whether or not the writes succeed.
            uFrame = static_cast<std::uint32_t>(++m_stats.uFrames);
        }
    }
    // Called before any frame is sent, and even if no kind is enabled or the sample was dropped by
    // the rate limit. Because the lock is free, the callback can use methods such as SetState or
    // Stats.
    if (bFirst && m_fnFirstData) m_fnFirstData(m_uId);
    if (abOn[kDataDecoded]) {
        std::string strHeader;
        // Six values of 4 bytes make a 24-byte header, sent as type 0 ahead of the sample as type
        // 1.
        for (std::uint32_t u : {352u, 288u, uFrame, 1u, 25u, uFrame}) PutU32(strHeader, u);
        SendTyped(0, strHeader);
        SendTyped(1, strSample);
    }
    if (abOn[kDataAddition]) {
        std::string strHeader;
        PutU32(strHeader, m_uId);
        PutU32(strHeader, 1);
        // The two values above fill 8 bytes; zeros bring the header to 40.
        strHeader.resize(40, '\0');
        SendTyped(2, strHeader);
        SendTyped(3, strSample);
    }
    if (abOn[kDataYuv]) {
        std::string strTrailer;
        for (std::uint32_t u : {352u, 288u, 352u, 1u, uFrame}) PutU32(strTrailer, u);
        // Here the order is reversed: the sample goes first and its 20-byte description follows.
        // Audio below does the same.
        SendTyped(5, strSample);
        SendTyped(4, strTrailer);
    }
    if (abOn[kDataAudio]) {
        std::string strTrailer;
        PutU32(strTrailer, static_cast<std::uint32_t>(strSample.size()));
        PutU32(strTrailer, uFrame % 100);
        strTrailer.resize(44, '\0');
        SendTyped(7, strSample);
        SendTyped(6, strTrailer);
    }
}

StreamStats CStreamResource::Stats() const {
    std::lock_guard<std::mutex> lock(m_statsMutex);
    return m_stats;
}

std::string CStreamResource::Describe(const StreamStats& stats) {
    char szLine[256];
    std::snprintf(szLine, sizeof(szLine),
                  "bytes=%" PRIu64 " messages=%" PRIu64 " checksum=%016" PRIx64 " other=%" PRIu64
                  " frames=%" PRIu64 " in=%d out=%d closed=%d broken=%d state=",
                  stats.uBytes, stats.uMessages, stats.uChecksum, stats.uOther, stats.uFrames, stats.bInConnected ? 1 : 0,
                  stats.bOutConnected ? 1 : 0, stats.bOutClosed ? 1 : 0, stats.bBroken ? 1 : 0);
    // The state is appended outside the fixed buffer, so its length cannot cause it to be cut off.
    return szLine + stats.strState;
}

// Walks the bytes through the frame state: header, then payload, counted and
// checksummed as it passes; nothing of a frame is kept.
void CStreamResource::Count(const unsigned char* pData, std::size_t uLen, std::vector<std::string>& vecDone) {
    std::lock_guard<std::mutex> lock(m_statsMutex);
    while (uLen > 0 && !m_stats.bBroken) {
        // A header may be split across reads, so its bytes collect in m_hdr between calls.
        // m_uHdrHave stays at the full size while the payload passes and returns to 0 at the end
        // of the frame.
        if (m_uHdrHave < kStreamHeaderBytes) {
            std::size_t uTake = std::min(uLen, kStreamHeaderBytes - m_uHdrHave);
            std::copy(pData, pData + uTake, m_hdr + m_uHdrHave);
            m_uHdrHave += uTake;
            pData += uTake;
            uLen -= uTake;
            if (m_uHdrHave == kStreamHeaderBytes) {
                m_uCurType = Base::PipeFraming::GetU32(m_hdr);
                m_uPayloadLeft = Base::PipeFraming::GetU64(m_hdr + 8);
                // Past a bad length there is no way to find the next header, so the stream is
                // marked broken for good and the remaining bytes are ignored.
                if (m_uPayloadLeft > kMaxStreamBytes) {
                    m_stats.bBroken = true;
                    break;
                }
                if (m_uCurType == 2) {
                    ++m_stats.uMessages;
                    m_strSample.clear();
                } else {
                    ++m_stats.uOther;
                }
                // An empty payload completes the frame right here; otherwise its answer would wait
                // until more bytes arrived.
                if (m_uPayloadLeft == 0) {
                    m_uHdrHave = 0;
                    if (m_uCurType == 2) vecDone.push_back(m_strSample);
                }
            }
            continue;
        }
        // One read may hold the end of a frame and the start of the next: with 100 bytes in hand
        // and 60 left in the payload, 60 are taken and the other 40 go to the next header.
        std::size_t uTake = static_cast<std::size_t>(std::min<std::uint64_t>(uLen, m_uPayloadLeft));
        if (m_uCurType == 2) {
            m_stats.uBytes += uTake;
            m_stats.uChecksum = Fnv1a64(m_stats.uChecksum, pData, uTake);
            // Keeps the first kSampleBytes of the payload for the answer, while the counters and
            // checksum cover all of it.
            if (m_strSample.size() < kSampleBytes) {
                m_strSample.append(reinterpret_cast<const char*>(pData),
                                   std::min(uTake, kSampleBytes - m_strSample.size()));
            }
        }
        pData += uTake;
        uLen -= uTake;
        m_uPayloadLeft -= uTake;
        if (m_uPayloadLeft == 0) {
            m_uHdrHave = 0;
            if (m_uCurType == 2) vecDone.push_back(m_strSample);
        }
    }
}

// Body of the stream thread. One loop connects the out pipe, accepts the in pipe and reads frames,
// so either pipe may come up first. It ends when the stop descriptor fires or poll fails; a closed
// out pipe alone does not end it.
void CStreamResource::Run() {
    const std::string strId = std::to_string(m_uId);
    std::string strOutPath = m_strOutPipe.empty() ? "" : Base::PipeFraming::SocketPathForPipe(m_strOutPipe);
    auto outDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_iConnectTimeoutMs);
    // Without an out pipe, connecting counts as given up from the start and the loop serves just
    // the in pipe.
    bool bOutGaveUp = strOutPath.empty();
    int iOutFd = -1;
    bool bOutDone = false;
    for (;;) {
        if (iOutFd < 0 && !bOutGaveUp) {
            iOutFd = ConnectUnix(strOutPath);
            if (iOutFd >= 0) {
                {
                    std::lock_guard<std::mutex> lock(m_statsMutex);
                    m_stats.bOutConnected = true;
                }
                m_journal.Note("stream", strId + " out connected " + m_strOutPipe);
            } else if (std::chrono::steady_clock::now() >= outDeadline) {
                bOutGaveUp = true;
                m_journal.Note("stream", strId + " out connect failed " + m_strOutPipe);
            }
        }
        pollfd pfds[3];
        nfds_t uCount = 0;
        pfds[uCount++] = {m_iStopFd, POLLIN, 0};
        int iListenIdx = -1;
        int iOutIdx = -1;
        if (m_iListenFd >= 0) {
            iListenIdx = static_cast<int>(uCount);
            pfds[uCount++] = {m_iListenFd, POLLIN, 0};
        }
        // A finished out pipe is left out of the poll set, since its end-of-stream condition would
        // make poll return at once on each pass.
        if (iOutFd >= 0 && !bOutDone) {
            iOutIdx = static_cast<int>(uCount);
            pfds[uCount++] = {iOutFd, POLLIN, 0};
        }
        // The 10 ms timeout paces the connection attempts. Once connected or given up, the wait
        // has no limit, because the stop descriptor can end it.
        int iTimeout = (iOutFd < 0 && !bOutGaveUp) ? 10 : -1;
        int iRet = ::poll(pfds, uCount, iTimeout);
        if (iRet < 0 && errno == EINTR) continue;
        if (iRet < 0 || (pfds[0].revents & POLLIN) != 0) break;
        if (iListenIdx >= 0 && (pfds[iListenIdx].revents & POLLIN) != 0) {
            int iFd = AcceptSameUser(m_iListenFd);
            // A refused connection leaves the listener open, so another client can still connect.
            if (iFd >= 0) {
                {
                    std::lock_guard<std::mutex> lock(m_inMutex);
                    m_iInFd = iFd;
                    m_iInFdToShut.store(iFd);
                }
                {
                    std::lock_guard<std::mutex> lock(m_statsMutex);
                    m_stats.bInConnected = true;
                }
                // One connection per incoming pipe: stop listening once it is taken.
                ::close(m_iListenFd);
                ::unlink(m_strInPath.c_str());
                // Takes the listener out of the poll set and tells Stop that it is already closed
                // and its path removed.
                m_iListenFd = -1;
                m_journal.Note("stream", strId + " in connected " + m_strInPipe);
            }
        }
        if (iOutIdx >= 0 && (pfds[iOutIdx].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            unsigned char buf[65536];
            ssize_t n = ::recv(iOutFd, buf, sizeof(buf), 0);
            if (n < 0 && errno == EINTR) continue;
            std::vector<std::string> vecDone;
            if (n > 0) Count(buf, static_cast<std::size_t>(n), vecDone);
            // Count has released the stats lock by now, which matters because AnswerWithFrames
            // takes it again. Frames completed ahead of a broken header are still answered.
            for (const std::string& strSample : vecDone) AnswerWithFrames(strSample);
            StreamStats stats = Stats();
            if (n <= 0 || stats.bBroken) {
                bOutDone = true;
                ::shutdown(iOutFd, SHUT_RDWR);
                {
                    std::lock_guard<std::mutex> lock(m_statsMutex);
                    m_stats.bOutClosed = true;
                    // Copied again so that the journal line shows closed=1.
                    stats = m_stats;
                }
                m_journal.Note("stream", strId + (stats.bBroken ? " out broken " : " out closed ") + Describe(stats));
            }
        }
    }
    // The out descriptor belongs to this thread alone; it stays open after its shutdown and is
    // closed once, here.
    if (iOutFd >= 0) ::close(iOutFd);
}

}  // namespace mediahost
