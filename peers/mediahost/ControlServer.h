// ControlServer.h — the line-command channel through which tests drive the
// peer: Unix sockets in the control folder (the peer's own "<pid>.ctl" and the
// well-known "<kind>.ctl"), each accepting any number of connections from the
// same user. A connection sends commands, one per line; each gets one reply
// line ("ok ..." or "err ...") in order.
//
// Threads: one thread of its own serves every socket and connection with poll
// and calls the handler there, one command at a time. Stop ends the thread,
// closes every connection and removes the socket files that are still its own
// (a newer peer may have taken over the well-known name).
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace mediahost {

struct ControlReply {
    std::string strText;           // the reply line, without the newline
    std::function<void()> fnAfter;  // run after the reply has been written (crash, exit)
};

class CControlServer {
public:
    using Handler = std::function<ControlReply(const std::string& strLine)>;

    CControlServer() = default;
    ~CControlServer();
    CControlServer(const CControlServer&) = delete;
    CControlServer& operator=(const CControlServer&) = delete;

    // Serves every path (a path that cannot be bound is skipped) and starts the
    // thread; false when none could be bound.
    bool Start(const std::vector<std::string>& vecPaths, Handler handler);
    void Stop();

private:
    struct Listener {
        std::string strPath;
        int iFd;
        unsigned long ulInode;  // to recognise our own socket file at Stop
    };
    struct Connection {
        int iFd;
        std::string strBuffer;
    };
    void Run();

    Handler m_handler;
    std::vector<Listener> m_vecListeners;  // thread only after Start
    std::vector<Connection> m_vecConnections;
    int m_iStopFd = -1;
    std::thread m_thread;
};

}  // namespace mediahost
