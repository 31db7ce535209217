// FakeClient.h — plays the client's side of the decode-process pipes with raw
// sockets and the shared framing: it serves both message pipes (as the client
// does), accepts the peer's connections, and exchanges framed messages; it
// also serves an outgoing stream pipe and opens an incoming one.
//
// One test thread uses it; the destructor closes every descriptor and removes
// the socket files it served.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/PipeFraming.h"
#include "support/RawSocket.h"

namespace vidratest {

// Opens both listening sockets in the constructor, so a peer launched afterwards can connect at
// once and wait in the backlog until AcceptBoth takes it. Messages and stream data then pass
// through static helpers that work on plain descriptors, so they serve either message pipe or any
// stream pipe. Reads go through ReadExact, whose result ReadMessage hands on and ReadStream
// reduces to a bool. The object closes only its own four descriptors; those that a caller gets
// from Serve, AcceptOne or Open are the caller's to close.
class FakeClient {
public:
    // strPrefix: "orv" or "Third"; the names carry this process's id.
    explicit FakeClient(const std::string& strPrefix = "orv")
        : m_strCtodName("\\\\.\\pipe\\" + strPrefix + ".CTOD." + std::to_string(::getpid())),
          m_strDtocName("\\\\.\\pipe\\" + strPrefix + ".DTOC." + std::to_string(::getpid())) {
        // Serve appends to m_vecServed, which is declared last, so it must run in the body, when
        // all members exist, and not in the initializer list.
        m_iCtodListen = Serve(m_strCtodName);
        m_iDtocListen = Serve(m_strDtocName);
    }
    ~FakeClient() {
        for (int iFd : {m_iCtod, m_iDtoc, m_iCtodListen, m_iDtocListen}) {
            if (iFd >= 0) ::close(iFd);
        }
        // This includes the socket files of stream pipes that a test served through Serve.
        for (const std::string& strPath : m_vecServed) ::unlink(strPath.c_str());
    }
    // A copy would close the same descriptors a second time.
    FakeClient(const FakeClient&) = delete;
    FakeClient& operator=(const FakeClient&) = delete;

    const std::string& CtodName() const { return m_strCtodName; }
    const std::string& DtocName() const { return m_strDtocName; }

    // The peer may connect in either order, as both sockets already listen. The timeout counts for
    // each accept, so a missing peer costs up to twice iTimeoutMs.
    bool AcceptBoth(int iTimeoutMs = 5000) {
        m_iCtod = AcceptOne(m_iCtodListen, iTimeoutMs);
        m_iDtoc = AcceptOne(m_iDtocListen, iTimeoutMs);
        return m_iCtod >= 0 && m_iDtoc >= 0;
    }
    int Ctod() const { return m_iCtod; }
    int Dtoc() const { return m_iDtoc; }
    void CloseCtod() {
        ::close(m_iCtod);
        // Keeps the destructor from closing a number that may by then belong to another
        // descriptor.
        m_iCtod = -1;
    }

    // One framed message.
    static bool SendMessage(int iFd, const std::string& strText) {
        unsigned char hdr[Base::PipeFraming::kMessageHeaderBytes];
        Base::PipeFraming::EncodeMessageHeader(hdr, static_cast<std::uint32_t>(strText.size()));
        return WriteAll(iFd, hdr, sizeof(hdr)) && WriteAll(iFd, strText.data(), strText.size());
    }
    // 1 message, 0 timeout, -1 closed.
    static int ReadMessage(int iFd, std::string& strText, int iTimeoutMs = 3000) {
        unsigned char hdr[Base::PipeFraming::kMessageHeaderBytes];
        int iRet = ReadExact(iFd, hdr, sizeof(hdr), iTimeoutMs);
        if (iRet <= 0) return iRet;
        strText.assign(Base::PipeFraming::GetU32(hdr), '\0');
        // An empty message is complete with its header. Otherwise the body gets a fresh timeout of
        // its own.
        return strText.empty() ? 1 : ReadExact(iFd, &strText[0], strText.size(), iTimeoutMs);
    }
    static bool SendStream(int iFd, std::uint32_t uType, const std::string& strBytes) {
        unsigned char hdr[Base::PipeFraming::kStreamHeaderBytes];
        Base::PipeFraming::EncodeStreamHeader(hdr, uType, strBytes.size());
        return WriteAll(iFd, hdr, sizeof(hdr)) && WriteAll(iFd, strBytes.data(), strBytes.size());
    }
    static bool ReadStream(int iFd, std::uint32_t& uType, std::string& strBytes, int iTimeoutMs = 3000) {
        unsigned char hdr[Base::PipeFraming::kStreamHeaderBytes];
        if (ReadExact(iFd, hdr, sizeof(hdr), iTimeoutMs) != 1) return false;
        uType = Base::PipeFraming::GetU32(hdr);
        // The type is read from the start of the header and the 64-bit length from offset 8; the
        // bytes between are not looked at.
        strBytes.assign(static_cast<std::size_t>(Base::PipeFraming::GetU64(hdr + 8)), '\0');
        return strBytes.empty() || ReadExact(iFd, &strBytes[0], strBytes.size(), iTimeoutMs) == 1;
    }

    // Serves a pipe (the listening descriptor, or -1).
    int Serve(const std::string& strPipeName) {
        std::string strPath = Base::PipeFraming::SocketPathForPipe(strPipeName);
        sockaddr_un addr = Address(strPath);
        int iFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::unlink(strPath.c_str());
        // bind fails on a path that exists, so the unlink above must come first. It lets a new
        // FakeClient take over names that were served before.
        if (::bind(iFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(iFd, 4) != 0) {
            ::close(iFd);
            return -1;
        }
        m_vecServed.push_back(strPath);
        return iFd;
    }
    static int AcceptOne(int iListenFd, int iTimeoutMs) {
        pollfd pfd{iListenFd, POLLIN, 0};
        // The descriptor is tested first because poll ignores a negative one and would sit out the
        // whole timeout after a failed Serve.
        if (iListenFd < 0 || ::poll(&pfd, 1, iTimeoutMs) <= 0) return -1;
        return ::accept4(iListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    }
    static int Open(const std::string& strPipeName) { return RawConnect(strPipeName); }

private:
    static sockaddr_un Address(const std::string& strPath) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Copying at most size - 1 bytes into the zeroed address keeps the ending zero; a longer
        // path is cut.
        std::memcpy(addr.sun_path, strPath.c_str(), std::min(strPath.size(), sizeof(addr.sun_path) - 1));
        return addr;
    }
    // Returns 1 when all bytes came, 0 on timeout and -1 on close or error. Bytes taken before a
    // timeout are not put back, so a 0 in the middle of a frame leaves the descriptor out of step
    // for the next read.
    static int ReadExact(int iFd, void* pData, std::size_t uLen, int iTimeoutMs) {
        char* p = static_cast<char*>(pData);
        // One deadline covers the whole length. The time left is worked out anew in each round, so
        // data arriving in small parts cannot stretch the wait.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
        while (uLen > 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd pfd{iFd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return 0;
            ssize_t n = ::recv(iFd, p, uLen, 0);
            if (n <= 0) return -1;
            p += n;
            uLen -= static_cast<std::size_t>(n);
        }
        return 1;
    }

    std::string m_strCtodName;
    std::string m_strDtocName;
    int m_iCtodListen = -1;
    int m_iDtocListen = -1;
    int m_iCtod = -1;
    int m_iDtoc = -1;
    std::vector<std::string> m_vecServed;
};

}  // namespace vidratest
