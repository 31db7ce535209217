/*
 * Runs a line-based command server on Unix sockets from a single poll thread. Start binds the
 * sockets and creates an eventfd before it launches Run, which accepts connections, cuts their
 * input into lines, passes each line to the handler and writes the reply back. Stop signals the
 * eventfd and joins the thread before it touches the listener and connection lists, since no lock
 * guards them.
 */
#include "ControlServer.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SocketUtil.h"

namespace mediahost {

namespace {
// Room for a command that carries a whole message (up to 16 MiB) inline.
constexpr std::size_t kMaxLineBytes = (16u << 20) + 4096u;
}  // namespace

// A std::thread destroyed while still joinable would terminate the process. After an explicit Stop
// this second call finds nothing left to close.
CControlServer::~CControlServer() {
    Stop();
}

bool CControlServer::Start(const std::vector<std::string>& vecPaths, Handler handler) {
    m_handler = std::move(handler);
    for (const std::string& strPath : vecPaths) {
        int iFd = ListenUnix(strPath);
        if (iFd < 0) continue;
        struct stat st {};
        // Binding created the file, so its inode is read now for the comparison in Stop.
        unsigned long ulInode = ::stat(strPath.c_str(), &st) == 0 ? static_cast<unsigned long>(st.st_ino) : 0;
        m_vecListeners.push_back({strPath, iFd, ulInode});
    }
    if (m_vecListeners.empty()) return false;
    m_iStopFd = ::eventfd(0, EFD_CLOEXEC);
    // The listeners bound so far stay open here until Stop or the destructor closes them.
    if (m_iStopFd < 0) return false;
    m_thread = std::thread(&CControlServer::Run, this);
    return true;
}

void CControlServer::Stop() {
    if (m_iStopFd >= 0) {
        std::uint64_t uOne = 1;
        // Run never reads the eventfd, so it stays readable and the signal is not lost if the
        // thread is busy outside poll.
        ssize_t n = ::write(m_iStopFd, &uOne, sizeof(uOne));
        (void)n;
    }
    if (m_thread.joinable()) m_thread.join();
    for (Connection& conn : m_vecConnections) ::close(conn.iFd);
    m_vecConnections.clear();
    for (Listener& listener : m_vecListeners) {
        struct stat st {};
        // Another process may have bound the same path since; a different inode means the file is
        // not ours to remove.
        if (::stat(listener.strPath.c_str(), &st) == 0 && static_cast<unsigned long>(st.st_ino) == listener.ulInode) {
            ::unlink(listener.strPath.c_str());
        }
        ::close(listener.iFd);
    }
    m_vecListeners.clear();
    if (m_iStopFd >= 0) ::close(m_iStopFd);
    m_iStopFd = -1;
}

void CControlServer::Run() {
    for (;;) {
        // Rebuilt each round because connections come and go. Slot 0 is the stop descriptor, then
        // the listeners, then the connections: with 2 listeners and 3 connections uIdx ends at 3
        // and uPolled is 6 - 3 = 3.
        std::vector<pollfd> vecFds;
        vecFds.push_back({m_iStopFd, POLLIN, 0});
        for (const Listener& listener : m_vecListeners) vecFds.push_back({listener.iFd, POLLIN, 0});
        for (const Connection& conn : m_vecConnections) vecFds.push_back({conn.iFd, POLLIN, 0});
        int iRet = ::poll(vecFds.data(), vecFds.size(), -1);
        if (iRet < 0 && errno == EINTR) continue;
        if (iRet < 0 || (vecFds[0].revents & POLLIN) != 0) return;
        std::size_t uIdx = 1;
        for (const Listener& listener : m_vecListeners) {
            if ((vecFds[uIdx++].revents & POLLIN) != 0) {
                int iFd = AcceptSameUser(listener.iFd);
                if (iFd >= 0) m_vecConnections.push_back({iFd, std::string()});
            }
        }
        // Connections accepted just now are not in vecFds; they are polled next round.
        std::size_t uPolled = vecFds.size() - uIdx;
        std::vector<std::function<void()>> vecAfter;
        for (std::size_t i = 0; i < uPolled; ++i) {
            Connection& conn = m_vecConnections[i];
            if ((vecFds[uIdx + i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            char buf[4096];
            // One read per round keeps a busy connection from starving the others; poll reports
            // any remaining bytes again.
            ssize_t n = ::recv(conn.iFd, buf, sizeof(buf), 0);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                ::close(conn.iFd);
                // Only marked here, because erasing now would shift later connections away from
                // their vecFds slots.
                conn.iFd = -1;
                continue;
            }
            conn.strBuffer.append(buf, static_cast<std::size_t>(n));
            if (conn.strBuffer.size() > kMaxLineBytes && conn.strBuffer.find('\n') == std::string::npos) {
                // A line that never ends is no command: drop the connection, not the peer.
                ::close(conn.iFd);
                conn.iFd = -1;
                continue;
            }
            std::size_t uEnd;
            // One read may hold several commands or part of one; an unfinished tail stays in the
            // buffer for the next read.
            while ((uEnd = conn.strBuffer.find('\n')) != std::string::npos) {
                std::string strLine = conn.strBuffer.substr(0, uEnd);
                conn.strBuffer.erase(0, uEnd + 1);
                if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
                ControlReply reply = m_handler(strLine);
                std::string strOut = reply.strText + "\n";
                if (!WriteAll(conn.iFd, strOut.data(), strOut.size())) break;
                // Held until the end of the round, since such an action may end the process while
                // other connections still wait for replies.
                if (reply.fnAfter) vecAfter.push_back(std::move(reply.fnAfter));
            }
        }
        // Runs backwards so that an erase moves only entries already visited.
        for (std::size_t i = m_vecConnections.size(); i-- > 0;) {
            if (m_vecConnections[i].iFd < 0) m_vecConnections.erase(m_vecConnections.begin() + static_cast<long>(i));
        }
        for (auto& fnAfter : vecAfter) fnAfter();
    }
}

}  // namespace mediahost
