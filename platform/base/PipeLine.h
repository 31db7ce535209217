// PipeLine.h — a named pipe over a Unix domain stream socket: the common part
// of the message pipe and the stream pipe (framing: base/PipeFraming.h).
//
// Mode 0 serves the pipe: the constructor binds and listens on the socket that
// the name maps to (folder 0700, a stale socket file replaced with a line; a
// socket that a live server still listens on, a folder that is a link or
// another user's is refused with an error line, and the pipe then never
// connects), so a peer may
// connect before Connect is called; Connect then accepts it. Mode 1 opens a
// pipe that the peer serves: Connect connects to it, retrying while the peer
// has not bound yet. Either way Connect waits at most the connect bound
// (SetConnectTimeout, 10000 ms by default) and a concurrent Close cuts it short
// (and cancels a self-connect of the reader thread that has not been made yet).
// A peer that runs as another user (SO_PEERCRED) is refused. Every descriptor
// is close-on-exec. One peer per pipe: once connected, a serving pipe stops
// listening and removes its socket file; a later Connect (after Close or a
// break) serves the name again.
//
// Reads. A read request (the derived pipe's Read) is served on the calling
// thread while the message arrives within a short time (200 ms), so a request
// that waits for its reply costs no thread switch; when it takes longer the
// pipe's reader thread (started on first need, ended by the destructor) goes on
// waiting and delivers the message. A pipe in auto-read mode (a stream pipe
// with a listener) delivers every message on the reader thread. Messages are
// delivered whole, in order, one at a time.
//
// Breaks. End of file, a read error, a length over the cap (nothing is
// allocated for it) or a failed write mark the pipe broken: IsConnect is false,
// writes fail, pending reads are dropped, and the listener's error slot is
// called once. Writes never raise SIGPIPE; concurrent writers never interleave.
// A write waits for room in the socket at most the write bound
// (SetWriteTimeout, kDefaultWriteTimeoutMs by default), so a peer that reads
// nothing cannot block a writer for good; CancelWrite (or Close) ends a write
// that waits at once. A write that ends so before its first byte returns false
// and leaves the pipe connected; one that ends after part of its message went
// out breaks the pipe (the rest of the stream would be misframed).
// A pipe that reads only now and then (a request pipe between requests) may
// watch for breaks while no read is asked for (EnableBreakWatch): the reader
// thread then notices the peer's close at once instead of at the next read or
// write. The watch waits for the close alone, so a reply wakes only the
// thread that reads it. Bytes that arrive unasked are left for the next read
// (when a close leaves some, the watch resumes once a message has been read).
//
// Threads: every method may be called from any thread. Close may be called
// from inside a listener call (it then does not wait for that call). After
// Close or the destructor returns, no listener call runs or will start for
// what was read before; the destructor must not run inside a listener call of
// its own pipe. Locks: m_connectMutex, then m_writeMutex, then m_mutex
// (see src/core/LockOrder.h);
// no lock is held while the listener runs, and no wait for a listener call
// holds m_connectMutex or m_writeMutex (a listener may write, connect or close).
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "win/WinTypes.h"

namespace Base {

class CPipeLine {
public:
    enum Mode { PIPE_SERVER = 0, PIPE_CLIENT = 1 };
    static constexpr DWORD kDefaultConnectTimeoutMs = 10000;
    static constexpr int kInlineReadMs = 200;
    // The decode process's request bound (51 x 50 ms) bounds a write as well.
    static constexpr DWORD kDefaultWriteTimeoutMs = 2750;

    CPipeLine(const std::string& strPipeName, Mode mode);
    virtual ~CPipeLine();
    CPipeLine(const CPipeLine&) = delete;
    CPipeLine& operator=(const CPipeLine&) = delete;

    // Waits for the peer (bounded); true when the pipe is connected.
    bool Connect();
    bool IsConnect() const;
    // Ends the connection, cuts short a blocked Connect or read, drops pending
    // reads. The object stays usable: a later Connect connects anew.
    void Close();

    Mode GetMode() const { return m_mode; }
    const std::string& GetPipeName() const { return m_strPipeName; }
    const std::string& GetSocketPath() const { return m_strSocketPath; }
    // Why this pipe can never connect (its folder refused, its socket path
    // over the system's limit), or "" when it can.
    std::string RefusedReason() const;
    void SetConnectTimeout(DWORD dwMilliseconds);
    void SetWriteTimeout(DWORD dwMilliseconds);
    // A write that waits for the peer right now returns false at once (see
    // Breaks above); no effect on later writes, and none when no write waits.
    void CancelWrite();

protected:
    // Framing of the derived pipe.
    virtual std::size_t FrameHeaderBytes() const = 0;
    // The body length from a complete header; false when it is over the cap.
    virtual bool FrameBodyBytes(const unsigned char* pHeader, std::uint64_t& uBodyBytes) const = 0;
    // Hands one whole message to the listener (reader's thread, no lock held).
    virtual void DeliverFrame(const unsigned char* pHeader, const std::string& strBody) = 0;
    // Tells the listener that the pipe broke (once per connection).
    virtual void DeliverBroken() {}

    // Writes header and body as one message; false when not connected or the
    // write failed.
    bool WriteFrame(const unsigned char* pHeader, std::size_t uHeaderBytes, const void* pBody,
                    std::size_t uBodyBytes);
    // Asks for the next message (see Reads above).
    void RequestRead();
    // Delivers, on the calling thread, every message that has already
    // arrived whole, and returns without waiting; does nothing while another
    // reader is active (it delivers them) or in auto-read mode.
    void DeliverReadable();
    // From now on every message is delivered on the reader thread; with
    // bConnect the reader thread also connects the pipe first.
    void EnableAutoRead(bool bConnect);
    // From now on the reader thread watches the idle connection for a break.
    void EnableBreakWatch();
    // Close, then end the reader thread. Derived destructors call it first so
    // that no delivery reaches a half-destroyed object.
    void Shutdown();

private:
    enum ReadResult { kFrame, kTimeout, kBroken, kWoken };

    // Connect; with pGeneration, only while no Close came after that generation.
    bool ConnectIn(const std::uint64_t* pGeneration);
    bool Listen();                 // mode 0: bind and listen (m_connectMutex held)
    void StopListening();          // closes the listening socket, removes its file
    int AcceptPeer(std::uint64_t uDeadline, std::uint64_t uGeneration);
    int ConnectPeer(std::uint64_t uDeadline, std::uint64_t uGeneration);
    bool PeerIsSameUser(int fd) const;
    bool WaitWake(int fd, std::uint64_t uDeadline);  // true when woken or fd ready
    void ServeReads(std::uint64_t uGeneration, int fd, bool bInline);
    bool WatchDueLocked() const;
    void WatchIdle(std::uint64_t uGeneration, int fd);
    ReadResult ReadFrame(int fd, bool bInline, std::uint64_t uDeadline);
    // Reader steps, m_mutex held in lock (released around the listener call):
    // a read that broke the connection (marked, told once), a whole message.
    void BreakFromReadLocked(std::unique_lock<std::mutex>& lock);
    void DeliverFrameLocked(std::unique_lock<std::mutex>& lock);
    // A connection of another generation starts with a fresh message.
    void ResetParseFor(std::uint64_t uGeneration);
    void MarkBrokenLocked();
    void StartReaderLocked();
    void ReaderThreadMain();
    bool SelfIsReaderLocked() const;
    bool WriteLocked(const unsigned char* pHeader, std::size_t uHeaderBytes, const void* pBody, std::size_t uBodyBytes);
    template <typename F>
    void RunListenerCall(F&& call);

    const std::string m_strPipeName;
    std::string m_strRefused;  // why the pipe folder was refused (set before m_strSocketPath)
    const std::string m_strSocketPath;
    const Mode m_mode;

    std::mutex m_connectMutex;  // serialises Connect and Close's teardown
    std::mutex m_writeMutex;    // one writer at a time; held over the whole message
    mutable std::mutex m_mutex;  // guards everything below
    std::condition_variable m_cv;

    int m_fdListen = -1;
    dev_t m_listenDev = 0;
    ino_t m_listenIno = 0;
    int m_fdConn = -1;
    int m_fdWake = -1;  // eventfd: Close wakes blocked Connect and reads
    int m_fdWriteWake = -1;  // eventfd: CancelWrite wakes a waiting write
    int m_fdWatchWake = -1;  // eventfd: a read handed to the reader thread ends its watch
    DWORD m_dwConnectTimeoutMs = kDefaultConnectTimeoutMs;
    DWORD m_dwWriteTimeoutMs = kDefaultWriteTimeoutMs;
    bool m_bWriting = false;            // a write is under way
    std::uint64_t m_uWriteCancels = 0;  // bumped by each CancelWrite that found a write
    bool m_bConnected = false;
    int m_iClosing = 0;
    std::uint64_t m_uGeneration = 0;  // bumped by each Close
    int m_iPendingReads = 0;
    bool m_bAutoRead = false;
    bool m_bAutoConnect = false;
    bool m_bWatchBreak = false;
    bool m_bWatching = false;  // the reader thread polls/peeks the connection for the watch
    std::uint64_t m_uFramesRead = 0;      // messages read so far
    std::uint64_t m_uWatchHeldAt = ~0ull;  // m_uFramesRead when unasked bytes paused the watch
    bool m_bReaderActive = false;
    std::thread::id m_readerId;
    int m_iInCallback = 0;
    bool m_bWriteBroken = false;  // set by a failed write for its broken notice (m_writeMutex)
    bool m_bDestroying = false;
    std::thread m_readerThread;

    // Parse state of the message being read; touched only by the active reader.
    unsigned char m_header[16] = {};
    std::size_t m_uHeaderGot = 0;
    bool m_bInBody = false;
    std::string m_body;
    std::uint64_t m_uBodyGot = 0;
    std::uint64_t m_uParseGeneration = 0;
};

}  // namespace Base
