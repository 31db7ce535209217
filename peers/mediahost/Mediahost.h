// Mediahost.h — the simulated decode process: it connects the two message
// pipes that the client serves, answers every client request from the
// catalogue (Catalogue.h) with a well-formed reply, grants decode resources
// and runs their stream pipes, sends requests of its own when told, and
// misbehaves on cue (Behaviour.h). Once the client switches a kind of
// decoded data on for a resource, the resource answers the stream it receives
// with frames of that kind (StreamResource.h), and the first data of each
// start is announced with "on_display_notify". Tests drive it through the control
// channel and read what it did in the journal.
//
// Pipes: the client serves both message pipes (it makes up their names), so
// the peer connects to both, retrying until the connect timeout (default
// 10000 ms) because the client may bind only after it has launched the peer.
// Replies to the client's requests go back on the client-to-decode-process
// pipe ("ctod"); the peer's own requests and the client's replies to them
// travel on the decode-process-to-client pipe ("dtoc"). Per resource the peer
// serves the incoming stream pipe and connects to the client's outgoing one.
// The peer ends with 0 after answering "exit", when the client closes "ctod",
// or when the client's process is gone; with 2 when a pipe cannot be reached.
//
// Control commands (one line each; reply "ok[ ...]" or "err <why>"):
//   ping                                 ok pid=<pid> kind=<kind> ctod=0|1 dtoc=0|1
//   set <event> <element> <value>        reply payload value for a client event
//   reqset <event> <element> <value>     payload value for a peer request
//   unset [<event>]                      drop the values set (for one event)
//   fault <event|*> <kind> [args]        fault for the next such request
//   always <event|*> <kind> [args]       fault for every such request
//   clear                                drop every fault
//   request <event> <resource_id> [element=value ...]   send a peer request
//   raw <ctod|dtoc> <text>               send text as one message
//   close <ctod|dtoc>                    close that pipe
//   bytes <ctod|dtoc> <hex>|fill:<n> [close]
//                                        send bytes unframed (fill: n bytes,
//                                        byte i = i % 251), then maybe close
//   stream <id> <type> fill <n> | hex <bytes> | text <text>
//                                        one typed message on the incoming pipe
//                                        (fill: n bytes, byte i = i % 251)
//   stats <id>                           ok bytes=.. messages=.. checksum=..
//                                        other=.. in=.. out=.. closed=.. broken=.. state=..
//   resources                            ok <id> <id> ...
//   option connect_timeout <ms>
//   option frame_rate <fps>              at most fps frames of decoded data per
//                                        second and resource (0: one per message)
//   hang                                 answer no client request any more
//   exit <code> | crash                  end the process (after the reply)
// Start-up commands: the lines of <folder>/<kind>.init (every start) and of
// <folder>/<kind>.init.once (taken by the next start only) run before the
// pipes are connected.
//
// Threads: Run's thread (the process's main thread) reads and answers the
// client-to-decode-process pipe; one thread reads the client's replies on the
// decode-process-to-client pipe; the control server's thread runs commands;
// each resource has a thread (StreamResource.h). m_resMutex guards the
// resource table only (resources are shared, so a command that uses one holds
// no lock while it does); the behaviour and the journal lock themselves.
// Run joins every thread it started before it returns the exit code.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Behaviour.h"
#include "Catalogue.h"
#include "ControlServer.h"
#include "Journal.h"
#include "MessageChannel.h"
#include "StreamResource.h"

namespace mediahost {

struct HostConfig {
    std::string strCtodPipe;    // client-to-decode-process pipe name
    std::string strDtocPipe;    // decode-process-to-client pipe name
    long lClientPid = 0;        // the client's process id (0: not watched)
    std::string strKind;        // "orv" or "third"
    std::string strControlDir;  // empty: no control channel, no journal
};

class CMediahost {
public:
    explicit CMediahost(HostConfig config);
    ~CMediahost();
    CMediahost(const CMediahost&) = delete;
    CMediahost& operator=(const CMediahost&) = delete;

    // Runs until "exit", a fault or command that ends the process, or the
    // client going away; returns the process's exit code.
    int Run();

    // "orv" or "third" from the pipe names (else from the program name).
    static std::string KindFromNames(const std::string& strCtodPipe, const std::string& strProgram);

private:
    ControlReply OnControl(const std::string& strLine);
    void RunInitScript();
    void OnClientRequest(const std::string& strText);
    // Does what the request asks (grant, free, start ...); false when it could not.
    bool ActOn(const ClientEventRow& row, const std::string& strText, std::uint32_t& uGrant, std::string& strPipe);
    std::string BuildReply(const ClientEventRow& row, bool bResult, std::int32_t iModule, std::int32_t iCode,
                           std::uint32_t uGrant, const std::string& strPipe) const;
    std::string BuildPeerRequest(const PeerRequestRow& row, const std::string& strResourceId,
                                 const std::vector<std::string>& vecInline) const;
    void ReadClientReplies();
    std::shared_ptr<CStreamResource> FindResource(std::uint32_t uId);
    void RequestStop(int iExitCode);
    bool StopRequested() const { return m_bStop.load(); }
    // Sleeps up to iMs; false when a stop cut it short.
    bool SleepUnlessStopped(int iMs);
    bool ClientAlive() const;
    std::int32_t Module() const { return m_config.strKind == "third" ? 114 : 102; }
    CMessageChannel* ChannelByName(const std::string& strName);

    const HostConfig m_config;
    CJournal m_journal;
    CBehaviour m_behaviour;
    CMessageChannel m_ctod;
    CMessageChannel m_dtoc;
    CControlServer m_control;
    std::thread m_dtocThread;
    int m_iStopFd = -1;  // eventfd, readable once a stop was requested
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_iExitCode{0};
    std::atomic<bool> m_bHang{false};
    std::atomic<int> m_iConnectTimeoutMs{10000};
    std::atomic<int> m_iFrameRate{0};
    std::mutex m_resMutex;  // guards m_mapResources and m_uNextId
    std::map<std::uint32_t, std::shared_ptr<CStreamResource>> m_mapResources;
    std::uint32_t m_uNextId = 1;
    // Run's thread only: a reply held back by the "late" fault.
    std::vector<std::string> m_vecLateReplies;
};

}  // namespace mediahost
