// RawSocket.h — test helper: a hand-made peer for the pipes (plain socket
// calls, no library code), and whole reads and writes on a descriptor.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "base/PipeFraming.h"

namespace vidratest {

// Connects a raw socket to a Unix socket path; -1 on failure.
inline int RawConnectPath(const std::string& strPath) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (strPath.empty() || strPath.size() >= sizeof addr.sun_path) return -1;
    std::memcpy(addr.sun_path, strPath.c_str(), strPath.size());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Connects a raw socket to the socket of a pipe name; -1 on failure.
inline int RawConnect(const std::string& strPipeName) {
    return RawConnectPath(Base::PipeFraming::SocketPathForPipe(strPipeName));
}

inline bool WriteAll(int fd, const void* p, std::size_t n) {
    const char* c = static_cast<const char*>(p);
    while (n > 0) {
        ssize_t w = ::send(fd, c, n, MSG_NOSIGNAL);
        if (w <= 0) return false;
        c += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

inline bool ReadAll(int fd, void* p, std::size_t n) {
    char* c = static_cast<char*>(p);
    while (n > 0) {
        ssize_t r = ::read(fd, c, n);
        if (r <= 0) return false;
        c += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace vidratest
