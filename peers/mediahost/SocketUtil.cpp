/*
 * Wraps the Unix stream socket calls used by both ends of a pipe. Functions that return a
 * descriptor hand its ownership to the caller and close it themselves on failure. The descriptors
 * are opened close-on-exec, so a program started by this process does not inherit them.
 */
#include "SocketUtil.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace mediahost {

static bool FillAddress(const std::string& strPath, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero that the memset has already put in place.
    // With the 108-byte sun_path of Linux, 107 characters is the longest path accepted.
    if (strPath.empty() || strPath.size() >= sizeof(addr.sun_path)) return false;
    std::memcpy(addr.sun_path, strPath.c_str(), strPath.size());
    return true;
}

int ListenUnix(const std::string& strPath) {
    sockaddr_un addr;
    if (!FillAddress(strPath, addr)) return -1;
    int iFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (iFd < 0) return -1;
    ::unlink(strPath.c_str());
    if (::bind(iFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(iFd, 16) != 0) {
        ::close(iFd);
        return -1;
    }
    ::chmod(strPath.c_str(), 0600);
    return iFd;
}

int ConnectUnix(const std::string& strPath) {
    sockaddr_un addr;
    if (!FillAddress(strPath, addr)) return -1;
    int iFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (iFd < 0) return -1;
    if (::connect(iFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(iFd);
        return -1;
    }
    return iFd;
}

// Tries before looking at the clock, so even a timeout of 0 gets one attempt. Each attempt uses a
// new socket.
int ConnectUnixWithRetry(const std::string& strPath, int iTimeoutMs, int iStopFd) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    for (;;) {
        int iFd = ConnectUnix(strPath);
        if (iFd >= 0) return iFd;
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        pollfd pfd{iStopFd, POLLIN, 0};
        // This poll is also the 10 ms pause between attempts; without a stop descriptor the sleep
        // below takes its place.
        if (iStopFd >= 0 && ::poll(&pfd, 1, 10) > 0) return -1;
        if (iStopFd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int AcceptSameUser(int iListenFd) {
    int iFd = ::accept4(iListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (iFd < 0) return -1;
    ucred cred{};
    socklen_t uLen = sizeof(cred);
    // SO_PEERCRED has the kernel report the user of the connecting process, so the check does not
    // depend on anything the peer sends.
    if (::getsockopt(iFd, SOL_SOCKET, SO_PEERCRED, &cred, &uLen) != 0 || cred.uid != ::getuid()) {
        ::close(iFd);
        return -1;
    }
    return iFd;
}

int WaitReadable(int iFd, int iStopFd, int iTimeoutMs) {
    pollfd pfds[2] = {{iFd, POLLIN, 0}, {iStopFd, POLLIN, 0}};
    for (;;) {
        int iRet = ::poll(pfds, iStopFd >= 0 ? 2 : 1, iTimeoutMs);
        if (iRet < 0 && errno == EINTR) continue;
        if (iRet < 0) return -1;
        if (iRet == 0) return 0;
        // The stop descriptor is tested first, so it wins when both are readable at once.
        if (iStopFd >= 0 && (pfds[1].revents & POLLIN) != 0) return -1;
        return 1;  // readable, or hung up: the read tells which
    }
}

// Loops because send may take part of the data. MSG_NOSIGNAL turns a closed peer into an error
// return instead of a SIGPIPE that would end the process. A length of 0 succeeds without touching
// the socket.
bool WriteAll(int iFd, const void* pData, std::size_t uLen) {
    const char* p = static_cast<const char*>(pData);
    while (uLen > 0) {
        ssize_t n = ::send(iFd, p, uLen, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        uLen -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace mediahost
