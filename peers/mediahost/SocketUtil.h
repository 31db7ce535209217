// SocketUtil.h — the Unix-socket steps that the peer's pipes and its control
// channel share: serve a path, connect to one (with a retry until a
// deadline, since the client may bind after it has launched the peer),
// accept only a peer of the same user, wait for readability with a way out,
// and write whole buffers.
//
// Free functions without state; safe on any thread. Every wait takes a stop
// descriptor: when it becomes readable the wait ends at once.
#pragma once

#include <cstddef>
#include <string>

namespace mediahost {

// Binds and listens on strPath (an old socket file is removed first); the
// socket file gets mode 0600. Returns the descriptor or -1.
int ListenUnix(const std::string& strPath);

// One connection attempt; the descriptor or -1.
int ConnectUnix(const std::string& strPath);

// Attempts every 10 ms until connected, iTimeoutMs has passed or iStopFd is
// readable. The descriptor or -1.
int ConnectUnixWithRetry(const std::string& strPath, int iTimeoutMs, int iStopFd);

// Accepts one connection; a peer of another user is closed and -1 returned.
int AcceptSameUser(int iListenFd);

// Waits until iFd is readable (1), iTimeoutMs passed (0), or iStopFd is
// readable or an error occurred (-1). iTimeoutMs < 0 waits without limit.
int WaitReadable(int iFd, int iStopFd, int iTimeoutMs);

// Writes all bytes (MSG_NOSIGNAL); false when the peer is gone.
bool WriteAll(int iFd, const void* pData, std::size_t uLen);

}  // namespace mediahost
