#include "base/PipeLine.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/PipeFraming.h"
#include "base/ThreadCallMarks.h"
#include "base/ThreadJoin.h"
#include "olog/OLog.h"
#include "olog/WriteLogLine.h"

namespace Base {

namespace {

constexpr std::uint64_t kNoDeadline = ~0ull;

std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// One millisecond past the bound: NowMs drops the fraction of the current
// millisecond, so a deadline of now + uMs could end a wait up to a
// millisecond before the bound it was given.
std::uint64_t DeadlineAfter(std::uint64_t uMs) { return NowMs() + uMs + 1; }

int RemainingMs(std::uint64_t uDeadline) {
    if (uDeadline == kNoDeadline) return -1;
    std::uint64_t now = NowMs();
    if (now >= uDeadline) return 0;
    std::uint64_t left = uDeadline - now;
    return left > 1000000u ? 1000000 : static_cast<int>(left);
}

// Pipe lines carry no trace text.
#define PIPE_LOG(level, ...) VIDRA_LOG(level, std::string(), __VA_ARGS__)

bool FillAddress(const std::string& strPath, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (strPath.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, strPath.c_str(), strPath.size() + 1);
    return true;
}

// True when a socket of this path is listening now (the kernel's table of
// Unix sockets says so); false for a stale file whose server is gone. Asked
// without connecting: a probe would be taken for the live server's peer.
bool SocketIsServed(const std::string& strPath) {
    std::ifstream table("/proc/net/unix");
    std::string strLine;
    std::getline(table, strLine);  // the heading
    while (std::getline(table, strLine)) {
        std::istringstream fields(strLine);
        std::string strNum, strRefs, strProtocol, strFlags, strType, strState, strInode, strName;
        if (!(fields >> strNum >> strRefs >> strProtocol >> strFlags >> strType >> strState >> strInode >> strName))
            continue;
        // 0x10000: the socket accepts connections.
        if (strName == strPath && (std::strtoul(strFlags.c_str(), nullptr, 16) & 0x10000u) != 0) return true;
    }
    return false;
}

// A connected socket is left in blocking mode; reads and writes each pass
// MSG_DONTWAIT and poll with their own bound.
void SetBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

void DrainEvent(int fd) {
    if (fd < 0) return;
    std::uint64_t count;
    ssize_t n = ::read(fd, &count, sizeof count);
    (void)n;
}

void SignalEvent(int fd) {
    if (fd < 0) return;
    std::uint64_t one = 1;
    ssize_t n = ::write(fd, &one, sizeof one);
    (void)n;
}

}  // namespace

CPipeLine::CPipeLine(const std::string& strPipeName, Mode mode)
    : m_strPipeName(strPipeName), m_strSocketPath(PipeFraming::SocketPathForPipe(strPipeName, &m_strRefused)),
      m_mode(mode) {
    if (m_strSocketPath.empty())
        PIPE_LOG(olog::kError, "[pipe=%s] %s: pipe refused", m_strPipeName.c_str(), m_strRefused.c_str());
    m_fdWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_fdWriteWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_fdWatchWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_mode == PIPE_SERVER) {
        std::lock_guard<std::mutex> lock(m_connectMutex);
        Listen();
    }
}

CPipeLine::~CPipeLine() {
    Shutdown();
    if (m_fdWake >= 0) ::close(m_fdWake);
    if (m_fdWriteWake >= 0) ::close(m_fdWriteWake);
    if (m_fdWatchWake >= 0) ::close(m_fdWatchWake);
}

void CPipeLine::SetConnectTimeout(DWORD dwMilliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dwConnectTimeoutMs = dwMilliseconds;
}

bool CPipeLine::IsConnect() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bConnected;
}

std::string CPipeLine::RefusedReason() const {
    if (m_strSocketPath.empty()) return m_strRefused;
    sockaddr_un addr;
    if (!FillAddress(m_strSocketPath, addr))
        return "socket path " + m_strSocketPath + " is over the limit of " +
               std::to_string(sizeof addr.sun_path - 1) + " bytes";
    return std::string();
}

bool CPipeLine::Listen() {
    if (m_fdListen >= 0) return true;
    if (m_strSocketPath.empty()) return false;  // the pipe folder was refused
    sockaddr_un addr;
    if (!FillAddress(m_strSocketPath, addr)) {
        PIPE_LOG(VIDRA::kLogWarn, "[pipe=%s] socket path too long", m_strSocketPath.c_str());
        return false;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // A socket file left by an earlier server of this name is replaced, with
    // a line; one that a live server still listens on is not (two servers of
    // one name would steal each other's peers): this pipe then never serves.
    // Any other kind of file is left alone (bind then fails).
    struct stat st;
    if (::lstat(m_strSocketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
        if (SocketIsServed(m_strSocketPath)) {
            PIPE_LOG(VIDRA::kLogError, "[pipe=%s] another server listens on the name; it is not replaced",
                     m_strSocketPath.c_str());
            ::close(fd);
            return false;
        }
        PIPE_LOG(VIDRA::kLogInfo, "[pipe=%s] stale socket of an earlier server replaced", m_strSocketPath.c_str());
        ::unlink(m_strSocketPath.c_str());
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
        PIPE_LOG(VIDRA::kLogWarn, "[pipe=%s, errno=%d] bind failed", m_strSocketPath.c_str(), errno);
        ::close(fd);
        return false;
    }
    if (::stat(m_strSocketPath.c_str(), &st) == 0) {
        m_listenDev = st.st_dev;
        m_listenIno = st.st_ino;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fdListen = fd;
    return true;
}

void CPipeLine::StopListening() {
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fd = m_fdListen;
        m_fdListen = -1;
    }
    if (fd < 0) return;
    // Remove the socket file only while it is still ours (a newer server of
    // the same name may have replaced it).
    struct stat st;
    if (::stat(m_strSocketPath.c_str(), &st) == 0 && st.st_dev == m_listenDev && st.st_ino == m_listenIno)
        ::unlink(m_strSocketPath.c_str());
    ::close(fd);
}

bool CPipeLine::PeerIsSameUser(int fd) const {
    ucred cred;
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    if (cred.uid == ::geteuid()) return true;
    PIPE_LOG(VIDRA::kLogWarn, "[pipe=%s, uid=%u, pid=%d] peer of another user refused", m_strPipeName.c_str(),
             static_cast<unsigned>(cred.uid), static_cast<int>(cred.pid));
    return false;
}

bool CPipeLine::WaitWake(int fd, std::uint64_t uDeadline) {
    pollfd fds[2] = {{m_fdWake, POLLIN, 0}, {fd, POLLIN, 0}};
    int n = ::poll(fds, fd >= 0 ? 2 : 1, RemainingMs(uDeadline));
    return n > 0;
}

int CPipeLine::AcceptPeer(std::uint64_t uDeadline, std::uint64_t uGeneration) {
    for (;;) {
        int fdListen;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_uGeneration != uGeneration) return -1;
            fdListen = m_fdListen;
        }
        int fd = ::accept4(fdListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            SetBlocking(fd);
            if (PeerIsSameUser(fd)) return fd;
            ::close(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        if (RemainingMs(uDeadline) == 0) return -1;
        WaitWake(fdListen, uDeadline);
    }
}

int CPipeLine::ConnectPeer(std::uint64_t uDeadline, std::uint64_t uGeneration) {
    sockaddr_un addr;
    if (m_strSocketPath.empty() || !FillAddress(m_strSocketPath, addr)) return -1;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_uGeneration != uGeneration) return -1;
        }
        // Non-blocking, so that a peer whose queue is full makes connect fail
        // with EAGAIN (retried below) instead of blocking past the bound.
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return -1;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            SetBlocking(fd);
            if (PeerIsSameUser(fd)) return fd;
            ::close(fd);
            return -1;
        }
        int err = errno;
        ::close(fd);
        // Not served yet (no file, or no listener behind it, or its backlog
        // full): try again shortly, until the bound.
        if (err != ENOENT && err != ECONNREFUSED && err != EAGAIN && err != EINTR) return -1;
        if (RemainingMs(uDeadline) == 0) return -1;
        std::uint64_t next = std::min<std::uint64_t>(uDeadline, DeadlineAfter(10));
        WaitWake(-1, next);
    }
}

bool CPipeLine::SelfIsReaderLocked() const {
    return m_bReaderActive && m_readerId == std::this_thread::get_id();
}

bool CPipeLine::Connect() { return ConnectIn(nullptr); }

bool CPipeLine::ConnectIn(const std::uint64_t* pGeneration) {
    std::lock_guard<std::mutex> connectLock(m_connectMutex);
    std::uint64_t generation;
    std::uint64_t deadline;
    int old;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_iClosing > 0 || m_bDestroying) return false;
        if (pGeneration != nullptr && *pGeneration != m_uGeneration) return false;  // closed since it was asked for
        if (m_bConnected) return true;
        generation = m_uGeneration;
        deadline = m_dwConnectTimeoutMs == INFINITE ? kNoDeadline : DeadlineAfter(m_dwConnectTimeoutMs);
        old = m_fdConn;
        m_fdConn = -1;
    }
    if (old >= 0) {
        // A broken connection: its reader leaves at once (the socket is shut
        // down); wait for it (not holding the write lock, which a listener may
        // need) before the descriptor goes. A Close meanwhile takes over.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [&] { return ((!m_bReaderActive || SelfIsReaderLocked()) && !m_bWatching) || m_iClosing > 0; });
        if (m_iClosing > 0) {
            if (m_fdConn < 0) m_fdConn = old;  // Close closes it
            return false;
        }
        lock.unlock();
        std::lock_guard<std::mutex> writeLock(m_writeMutex);  // no writer still uses it
        ::close(old);
    }
    int fd = -1;
    if (m_mode == PIPE_SERVER) {
        if (Listen()) fd = AcceptPeer(deadline, generation);
        if (fd >= 0) StopListening();
    } else {
        fd = ConnectPeer(deadline, generation);
    }
    if (fd < 0) {
        PIPE_LOG(VIDRA::kLogDebug, "[pipe=%s] connect failed", m_strPipeName.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_uGeneration != generation) {
        ::close(fd);
        return false;
    }
    m_fdConn = fd;
    m_bConnected = true;
    m_iPendingReads = 0;
    m_uWatchHeldAt = ~0ull;
    m_cv.notify_all();
    return true;
}

void CPipeLine::Close() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_iClosing;
        ++m_uGeneration;
        m_iPendingReads = 0;
        m_bConnected = false;
        m_bAutoConnect = false;  // a self-connect not yet made is cancelled too
        if (m_fdConn >= 0) ::shutdown(m_fdConn, SHUT_RDWR);
        m_cv.notify_all();
    }
    SignalEvent(m_fdWake);
    // Wait, holding no lock of ours, for the reader and the listener calls
    // (a listener may write, connect or close itself); then for a Connect
    // that the wake-up ends, and for the writer that the shutdown ended.
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int self = CThreadCallMarks<CPipeLine>::CountOnThisThread(this);
        m_cv.wait(lock, [&] {
            return (!m_bReaderActive || SelfIsReaderLocked()) && !m_bWatching && m_iInCallback <= self;
        });
    }
    std::lock_guard<std::mutex> connectLock(m_connectMutex);
    int fd;
    {
        std::lock_guard<std::mutex> writeLock(m_writeMutex);
        std::lock_guard<std::mutex> lock(m_mutex);
        fd = m_fdConn;
        m_fdConn = -1;
    }
    if (fd >= 0) ::close(fd);
    StopListening();
    DrainEvent(m_fdWake);
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_iClosing;
}

void CPipeLine::Shutdown() {
    Close();
    std::thread reader;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bDestroying = true;
        m_cv.notify_all();
        reader = std::move(m_readerThread);
    }
    Base::JoinUnlessCurrent(reader);
}

bool CPipeLine::WriteFrame(const unsigned char* pHeader, std::size_t uHeaderBytes, const void* pBody,
                           std::size_t uBodyBytes) {
    bool ok;
    bool notify;
    {
        std::lock_guard<std::mutex> writeLock(m_writeMutex);
        ok = WriteLocked(pHeader, uHeaderBytes, pBody, uBodyBytes);
        notify = !ok && m_bWriteBroken;
        m_bWriteBroken = false;
    }
    if (notify) {
        // Outside the write lock, so that the listener may write or close.
        RunListenerCall([this] { DeliverBroken(); });
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_iInCallback;
        m_cv.notify_all();
    }
    return ok;
}

template <typename F>
void CPipeLine::RunListenerCall(F&& call) {
    CThreadCallMarks<CPipeLine>::CScope mark(this);
    call();
}

bool CPipeLine::WriteLocked(const unsigned char* pHeader, std::size_t uHeaderBytes, const void* pBody,
                            std::size_t uBodyBytes) {
    int fd;
    std::uint64_t uDeadline;
    std::uint64_t uCancelsAtStart;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bConnected) return false;
        fd = m_fdConn;
        uDeadline = DeadlineAfter(m_dwWriteTimeoutMs);
        uCancelsAtStart = m_uWriteCancels;
        m_bWriting = true;
    }
    DrainEvent(m_fdWriteWake);  // a cancel meant for an earlier write
    iovec iov[2];
    iov[0].iov_base = const_cast<unsigned char*>(pHeader);
    iov[0].iov_len = uHeaderBytes;
    iov[1].iov_base = const_cast<void*>(pBody);
    iov[1].iov_len = uBodyBytes;
    msghdr msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msg_iov = iov;
    msg.msg_iovlen = uBodyBytes > 0 ? 2 : 1;
    std::size_t uWritten = 0;
    const char* szFailure = nullptr;
    int iErrno = 0;
    while (msg.msg_iovlen > 0) {
        ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                iErrno = errno;
                szFailure = "write failed";
                break;
            }
            // The peer reads nothing for now: wait for room, within the
            // deadline, unless the write is cancelled.
            pollfd fds[2] = {{fd, POLLOUT, 0}, {m_fdWriteWake, POLLIN, 0}};
            const int ready = ::poll(fds, m_fdWriteWake >= 0 ? 2 : 1, RemainingMs(uDeadline));
            if (ready < 0 && errno != EINTR) {
                iErrno = errno;
                szFailure = "write failed";
                break;
            }
            if (ready > 0 && fds[1].revents != 0) {
                DrainEvent(m_fdWriteWake);
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_uWriteCancels != uCancelsAtStart) {
                    szFailure = "write cancelled";
                    break;
                }
            }
            if (ready == 0 && RemainingMs(uDeadline) == 0) {
                szFailure = "write timed out";
                break;
            }
            continue;
        }
        std::size_t left = static_cast<std::size_t>(n);
        uWritten += left;
        while (msg.msg_iovlen > 0 && left >= msg.msg_iov[0].iov_len) {
            left -= msg.msg_iov[0].iov_len;
            ++msg.msg_iov;
            --msg.msg_iovlen;
        }
        if (msg.msg_iovlen > 0) {
            msg.msg_iov[0].iov_base = static_cast<char*>(msg.msg_iov[0].iov_base) + left;
            msg.msg_iov[0].iov_len -= left;
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bWriting = false;
    if (szFailure == nullptr) return true;
    // A time-out or a cancel before the first byte leaves the pipe as it was;
    // a message cut short would corrupt every later one, so it breaks the pipe.
    if (iErrno == 0) {
        PIPE_LOG(VIDRA::kLogWarn, "[pipe=%s, written=%zu] %s", m_strPipeName.c_str(), uWritten, szFailure);
        if (uWritten == 0) return false;
    }
    m_bWriteBroken = m_bConnected;
    MarkBrokenLocked();
    if (m_bWriteBroken) ++m_iInCallback;  // the notice below counts as a listener call
    return false;
}

void CPipeLine::CancelWrite() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bWriting) return;
    ++m_uWriteCancels;
    SignalEvent(m_fdWriteWake);
}

void CPipeLine::SetWriteTimeout(DWORD dwMilliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dwWriteTimeoutMs = dwMilliseconds;
}

void CPipeLine::MarkBrokenLocked() {
    m_bConnected = false;
    m_iPendingReads = 0;
    if (m_fdConn >= 0) ::shutdown(m_fdConn, SHUT_RDWR);
    m_cv.notify_all();
}

void CPipeLine::StartReaderLocked() {
    if (!m_readerThread.joinable() && !m_bDestroying) m_readerThread = std::thread(&CPipeLine::ReaderThreadMain, this);
    m_cv.notify_all();
    // A watching reader thread waits for a close only: it is woken to take
    // over the reads it is given.
    if (m_bWatching) SignalEvent(m_fdWatchWake);
}

void CPipeLine::EnableAutoRead(bool bConnect) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bAutoRead = true;
    m_bAutoConnect = bConnect;
    StartReaderLocked();
}

void CPipeLine::EnableBreakWatch() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bWatchBreak = true;
    StartReaderLocked();
}

bool CPipeLine::WatchDueLocked() const {
    return m_bWatchBreak && m_bConnected && !m_bReaderActive && m_iPendingReads == 0 && !m_bAutoRead &&
           m_iClosing == 0 && m_uWatchHeldAt != m_uFramesRead;
}

// Waits, without being the reader, until the idle connection is closed (or
// fails), and tells a close from a close that left bytes unread. Peeking takes
// nothing off the pipe, so it needs no reader role: a read asked for meanwhile
// stays on its caller's thread. The watch asks for the peer's close only, not
// for readable bytes: a reply to a request then wakes the requesting thread
// alone, not this one as well (which stays in its poll across the exchange).
// Unasked bytes stay for the next read, and when a close leaves some the
// watch pauses until a message has been read, so that it does not spin on them.
void CPipeLine::WatchIdle(std::uint64_t uGeneration, int fd) {
    pollfd fds[3] = {{fd, POLLRDHUP, 0}, {m_fdWake, POLLIN, 0}, {m_fdWatchWake, POLLIN, 0}};
    ssize_t n = -1;
    char c;
    const bool bReady = ::poll(fds, m_fdWatchWake >= 0 ? 3 : 2, -1) > 0;
    if (bReady && fds[2].revents != 0) DrainEvent(m_fdWatchWake);
    errno = EAGAIN;
    if (bReady && fds[0].revents != 0) n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    const bool bBroken = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    std::unique_lock<std::mutex> lock(m_mutex);
    // From here on the descriptor is not touched: Close and Connect may close it.
    m_bWatching = false;
    m_cv.notify_all();
    if (m_uGeneration != uGeneration || m_fdConn != fd || !WatchDueLocked() || m_bDestroying) return;
    if (n > 0) m_uWatchHeldAt = m_uFramesRead;
    if (!bBroken) return;
    // As the reader for the notice: the parse state is the reader's.
    m_bReaderActive = true;
    m_readerId = std::this_thread::get_id();
    m_uHeaderGot = 0;
    m_bInBody = false;
    PIPE_LOG(olog::kDebug, "[pipe=%s] closed by the peer while idle", m_strPipeName.c_str());
    MarkBrokenLocked();
    ++m_iInCallback;
    lock.unlock();
    RunListenerCall([this] { DeliverBroken(); });
    lock.lock();
    --m_iInCallback;
    m_bReaderActive = false;
    m_cv.notify_all();
}

void CPipeLine::RequestRead() {
    std::uint64_t generation;
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bConnected || m_iClosing > 0 || m_bDestroying) return;
        ++m_iPendingReads;
        if (m_bReaderActive) return;  // the active reader serves this request too
        m_bReaderActive = true;
        m_readerId = std::this_thread::get_id();
        generation = m_uGeneration;
        fd = m_fdConn;
    }
    ServeReads(generation, fd, true);
}

void CPipeLine::ResetParseFor(std::uint64_t uGeneration) {
    if (m_uParseGeneration == uGeneration) return;
    m_uParseGeneration = uGeneration;
    m_uHeaderGot = 0;
    m_bInBody = false;
    m_uBodyGot = 0;
}

void CPipeLine::BreakFromReadLocked(std::unique_lock<std::mutex>& lock) {
    const bool notify = m_bConnected;
    MarkBrokenLocked();
    if (!notify) return;
    ++m_iInCallback;
    lock.unlock();
    RunListenerCall([this] { DeliverBroken(); });
    lock.lock();
    --m_iInCallback;
}

void CPipeLine::DeliverFrameLocked(std::unique_lock<std::mutex>& lock) {
    ++m_uFramesRead;
    if (!m_bAutoRead && m_iPendingReads > 0) --m_iPendingReads;
    ++m_iInCallback;
    lock.unlock();
    RunListenerCall([this] { DeliverFrame(m_header, m_body); });
    lock.lock();
    --m_iInCallback;
    m_cv.notify_all();
}

void CPipeLine::DeliverReadable() {
    std::uint64_t generation;
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An active reader delivers what is readable by itself.
        if (!m_bConnected || m_iClosing > 0 || m_bDestroying || m_bReaderActive || m_bAutoRead) return;
        m_bReaderActive = true;
        m_readerId = std::this_thread::get_id();
        generation = m_uGeneration;
        fd = m_fdConn;
    }
    ResetParseFor(generation);
    std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
    for (;;) {
        // A deadline of now: only bytes already there are read.
        const ReadResult result = ReadFrame(fd, true, NowMs());
        if (result == kBroken) {
            m_uHeaderGot = 0;
            m_bInBody = false;
        }
        lock.lock();
        if (m_uGeneration != generation) break;
        if (result == kBroken) {
            BreakFromReadLocked(lock);
            break;
        }
        if (result != kFrame) break;
        DeliverFrameLocked(lock);
        if (m_uGeneration != generation) break;
        lock.unlock();
    }
    m_bReaderActive = false;
    // A read asked for meanwhile was left to this reader: the reader thread
    // takes it over.
    if (m_iPendingReads > 0 && m_bConnected) StartReaderLocked();
    m_cv.notify_all();
}

void CPipeLine::ReaderThreadMain() {
    for (;;) {
        std::uint64_t generation;
        int fd;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [&] {
                return m_bDestroying || m_bAutoConnect ||
                       (m_bConnected && !m_bReaderActive && (m_bAutoRead || m_iPendingReads > 0)) ||
                       WatchDueLocked();
            });
            if (m_bDestroying) return;
            if (!m_bAutoConnect && WatchDueLocked()) {
                m_bWatching = true;
                generation = m_uGeneration;
                fd = m_fdConn;
                lock.unlock();
                WatchIdle(generation, fd);
                continue;
            }
            if (m_bAutoConnect && !m_bConnected) {
                m_bAutoConnect = false;
                const std::uint64_t asked = m_uGeneration;
                lock.unlock();
                ConnectIn(&asked);
                continue;
            }
            m_bAutoConnect = false;
            if (!(m_bConnected && !m_bReaderActive && (m_bAutoRead || m_iPendingReads > 0))) continue;
            m_bReaderActive = true;
            m_readerId = std::this_thread::get_id();
            generation = m_uGeneration;
            fd = m_fdConn;
        }
        ServeReads(generation, fd, false);
    }
}

// Runs while this thread is the active reader: reads and delivers messages as
// long as some are asked for (always, in auto-read mode); an inline caller
// hands over to the reader thread when its short wait runs out.
void CPipeLine::ServeReads(std::uint64_t uGeneration, int fd, bool bInline) {
    const std::uint64_t deadline = bInline ? DeadlineAfter(kInlineReadMs) : kNoDeadline;
    std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
    ResetParseFor(uGeneration);
    for (;;) {
        ReadResult result = ReadFrame(fd, bInline, deadline);
        if (result == kBroken) {
            m_uHeaderGot = 0;  // a later connection starts with a fresh message
            m_bInBody = false;
        }
        lock.lock();
        if (m_uGeneration != uGeneration) break;  // closed meanwhile
        if (result == kBroken) {
            BreakFromReadLocked(lock);
            break;
        }
        if (result == kFrame) {
            DeliverFrameLocked(lock);
            if (m_uGeneration != uGeneration) break;
            if (!m_bAutoRead && m_iPendingReads == 0) break;
        }
        if (!m_bConnected) break;
        if (bInline && RemainingMs(deadline) == 0) {
            // Still waiting: the reader thread takes over.
            if (m_iPendingReads > 0 || m_bAutoRead) {
                m_bReaderActive = false;
                StartReaderLocked();
                lock.unlock();
                return;
            }
            break;
        }
        lock.unlock();
    }
    m_bReaderActive = false;
    m_cv.notify_all();
}

CPipeLine::ReadResult CPipeLine::ReadFrame(int fd, bool bInline, std::uint64_t uDeadline) {
    const std::size_t headerBytes = FrameHeaderBytes();
    for (;;) {
        ssize_t n;
        if (!m_bInBody) {
            n = ::recv(fd, m_header + m_uHeaderGot, headerBytes - m_uHeaderGot, MSG_DONTWAIT);
            if (n > 0) {
                m_uHeaderGot += static_cast<std::size_t>(n);
                if (m_uHeaderGot < headerBytes) continue;
                std::uint64_t body = 0;
                if (!FrameBodyBytes(m_header, body)) {
                    PIPE_LOG(VIDRA::kLogWarn, "[pipe=%s, length=%llu] message over the limit, pipe broken",
                             m_strPipeName.c_str(), static_cast<unsigned long long>(body));
                    return kBroken;
                }
                m_body.resize(static_cast<std::size_t>(body));
                m_uBodyGot = 0;
                m_bInBody = true;
                if (body == 0) {
                    m_bInBody = false;
                    m_uHeaderGot = 0;
                    return kFrame;
                }
                continue;
            }
        } else {
            n = ::recv(fd, &m_body[static_cast<std::size_t>(m_uBodyGot)],
                       static_cast<std::size_t>(m_body.size() - m_uBodyGot), MSG_DONTWAIT);
            if (n > 0) {
                m_uBodyGot += static_cast<std::uint64_t>(n);
                if (m_uBodyGot < m_body.size()) continue;
                m_bInBody = false;
                m_uHeaderGot = 0;
                return kFrame;
            }
        }
        if (n == 0) return kBroken;  // end of file (mid-message or not)
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return kBroken;
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_fdWake, POLLIN, 0}};
        int ready = ::poll(fds, 2, bInline ? RemainingMs(uDeadline) : -1);
        if (ready == 0) return kTimeout;
        if (ready < 0 && errno != EINTR) return kBroken;
        if (fds[1].revents != 0 && fds[0].revents == 0) return kWoken;
    }
}

}  // namespace Base
