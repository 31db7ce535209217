// DecodeProcessBaseMgr.h — the common part of the two decode-process
// managers: the door through which the decode-process players reach their
// decode process, and the start, supervision and shut-down of that process.
//
// Locks: m_mutex (re-entrant), then m_statusMutex; the library's whole
// order is core/LockOrder.h.
//
// Operations. Every forwarded operation (DecodeProcessMgrCatalog.h) takes the
// manager mutex for its whole exchange, hands the call to the request sender
// and returns its result; without a sender (between UnInit and the next Init)
// it sends nothing, logs "... is failed.m_pSendMessageToDP is NULL!" with
// kNoSender and returns its neutral value, leaving the last-error store alone.
//
// Lifecycle (Init / UnInit, the same for both kinds; StartUp / ShutDown):
// StartUp makes a sender and receiver when there are none; when their pipes
// can never connect it logs why at error and launches nothing (PipesRefused),
// else it starts three start-up threads: one connects the client-to-decode-process pipe, one the
// decode-process-to-client pipe (and posts the receiver's first read), one
// launches the decode process through CAutoLaunch unless the pipes are already
// connected. The connections are bounded (CDecodeProcessTimings) and ShutDown
// cuts them short and joins all three threads before it touches sender,
// receiver or launcher. ShutDown asks a connected process to exit, waits for it
// with the launcher's bound and ends it when it is still running, stops the
// receiver's loop, deletes sender and receiver, forgets the process and clears
// the start-finished mark, so that a later status wait or restart sees only the
// process that a new StartUp launches. Deleting the sender ends a generation
// (Generation): the players of the ended process are told first (a stream
// player stops playing and hears STREAM_STATE_DECODE_PROCESS_LOST once, a
// record-file player stops playing), and every resource they hold is stale
// from then on, so a player never sends its old id to a newer process, whose
// ids start again from 1.
//
// Threads: the forwarded operations run on the players' threads; StartUp,
// ShutDown and WaitStatus on the library entry's threads (VidraInit,
// VidraUninit, VidraRestart), which serialise StartUp/ShutDown with the
// lifecycle lock. The status mutex is held through a
// whole status wait and by ShutDown while it deletes sender and receiver, so a
// status wait always has valid events. m_bConnected and m_bInitFinished are
// atomics read by pollers.
//
// Destruction: the managers are singletons that are never destroyed while the
// library is loaded; the destructor still shuts down and deletes what is left.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <boost/thread/thread.hpp>

#include "dpclient/DecodeProcessMgrCatalog.h"
#include "core/GraphParam.h"
#include "orx/Orx.h"
#include "vidra/PlayRecords.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

class CSendMessageToDP;
class CReceiveMessageFromDP;
class CPlayStreamBase;
class CPlayLocalFileBase;

// What tells the two kinds of manager apart: the pipe names and the names
// their log lines carry.
struct DecodeProcessKindNames {
    const char* szPipePrefix;  // the pipe names' start, before "CTOD." / "DTOC."
    const char* szClass;       // the concrete manager's class (its constructor's and destructor's lines)
    const char* szOpsClass;    // the class the resource operations' no-sender warnings name
    const char* szAsynInit;    // the launch step's name in its lines
    bool bSignedFreeId;        // the FreeResource warning prints idResource signed
};

class CDecodeProcessBaseMgr {
public:
    // The names of kind 0 (own-device) and kind 1 (other-vendor).
    static const DecodeProcessKindNames& NamesOf(int iKind);

    virtual ~CDecodeProcessBaseMgr();  // slot 0
    CDecodeProcessBaseMgr(const CDecodeProcessBaseMgr&) = delete;
    CDecodeProcessBaseMgr& operator=(const CDecodeProcessBaseMgr&) = delete;

    // Starts the decode process and its connections and returns at once;
    // UnInit shuts both down and returns when done (see Lifecycle above).
    virtual void Init(const std::string& path, version decode_version);  // slot 1
    virtual void UnInit();                                               // slot 2
    virtual bool CheckInit();                                            // slot 3

    VIDRA_DPMGR_VIRTUAL_FORWARDS_A(VIDRA_DPMGR_DECLARE_VIRTUAL)  // slots 4 to 37
    virtual void ExitDecodeProcess();                            // slot 38
    VIDRA_DPMGR_VIRTUAL_FORWARDS_B(VIDRA_DPMGR_DECLARE_VIRTUAL)  // slots 39 to 61

    VIDRA_DPMGR_BASE_FORWARDS(VIDRA_DPMGR_DECLARE)

    // True once the start-up of the latest Init has launched (or failed to
    // launch) its process or finished its receive-pipe step; false again after
    // UnInit.
    bool IsInitFinished() const { return m_bInitFinished.load(); }
    bool IsConnected() const { return m_bConnected.load(); }
    // True while the client-to-decode-process pipe is connected. IsConnected
    // follows the other pipe alone, whose connection may come first.
    bool IsSendPipeConnected();
    int Kind() const { return m_iKind; }
    const std::string& SendPipeName() const { return m_strSendPipeName; }
    const std::string& ReceivePipeName() const { return m_strReceivePipeName; }
    // Why no decode resource can be had now, whatever a player waits:
    // kNotInitialised before the first Init and after UnInit (except between
    // the UnInit and the Init of a restart, see MarkRestart),
    // kPipeFolderRefused when the latest Init found the message pipes
    // unservable (their folder refused, a socket path over the limit) and
    // launched nothing; else 0. Any thread.
    std::uint32_t StartRefusal() const;
    // The watchdog brackets its UnInit and Init with true and false.
    void MarkRestart(bool bBegin);

    // The generation of the decode process that requests reach now. Every
    // ShutDown ends one generation (resource ids start again with the next
    // process), so a resource stamped with an older one names nothing of the
    // current process and must not be sent.
    std::uint32_t Generation() const { return m_uGeneration.load(); }

    // Stream resources. The new idResource (the player is entered under it,
    // replacing an entry the id already has), or 0xFFFFFFFF; with
    // puGeneration, the generation of the grant, taken under the manager mutex.
    std::uint32_t ApplyResource(CPlayStreamBase* pPlayBase, std::string strStreamPipeName, std::string& pipe_name,
                                int iHandle, std::uint32_t* puGeneration = nullptr);
    // True when the decode process freed the resource; the entry then leaves
    // the table. With pOwner only the owner's own entry is touched, and a
    // resource of an earlier decode process leaves the table without a request.
    bool FreeResource(std::uint32_t idResource);
    bool FreeResource(std::uint32_t idResource, const CPlayStreamBase* pOwner);
    // Removes every entry of a player that goes away without freeing.
    void ForgetPlayBase(const CPlayStreamBase* pPlayBase);
    // Lookups send nothing and take only the table's own reader/writer lock,
    // so the receiver and a failure notice can use them while a request holds
    // the manager mutex. The own-device table never holds record files.
    CPlayStreamBase* GetPlayBaseByResource(std::uint32_t idResource);
    CPlayLocalFileBase* GetPlayFileByResource(std::uint32_t idResource);

protected:
    // iKind 0: the own-device decode process, 1: the other-vendor one. Builds
    // the pipe names from the client's process id and makes the sender and the
    // receiver.
    explicit CDecodeProcessBaseMgr(int iKind);

    // Record-file resources, served by the other-vendor manager only (which
    // makes them public); as the stream ones.
    std::uint32_t ApplyThirdFileResource(CPlayLocalFileBase* pPlayFile, std::string strStreamPipeName, int iHandle,
                                         std::uint32_t* puGeneration = nullptr);
    bool FreeThirdFileResource(std::uint32_t idResource);
    bool FreeThirdFileResource(std::uint32_t idResource, const CPlayLocalFileBase* pOwner);
    void ForgetPlayFile(const CPlayLocalFileBase* pPlayFile);

    void StartUp(const std::string& path, version decode_version);
    void ShutDown();
    // The blocking status wait: returns once the decode process has ended or
    // one of the two message pipes has reported a break (the process is then
    // ended), at once when there is no sender/receiver or no process to watch.
    // Writes exitcode only when it waited. pbNotLaunched (other-vendor only) is
    // set when the first status check after construction finds no launched
    // process.
    void WaitStatus(DWORD& exitcode, bool* pbNotLaunched);
    // The same as Generation (the resource steps stamp their entries with it).
    std::uint32_t CurrentGeneration() const;

    // The resource steps shared by the managers, with the manager mutex held
    // and a sender present. Each table entry remembers the generation of the
    // decode process that granted it: resource ids start again with every
    // decode process, so an entry of an earlier one is removed without a
    // "free_resource" that would free another player's resource.
    std::uint32_t ApplyStreamLocked(CPlayStreamBase* pPlayBase, const std::string& strStreamPipeName,
                                    std::string& pipe_name, int iHandle);
    std::uint32_t ApplyFileLocked(CPlayLocalFileBase* pPlayFile, const std::string& strStreamPipeName, int iHandle);
    // pOwner null: any entry of the id; otherwise only the owner's own entry.
    bool FreeStreamLocked(std::uint32_t idResource, const CPlayStreamBase* pOwner);
    bool FreeFileLocked(std::uint32_t idResource, const CPlayLocalFileBase* pOwner);
    // Removes the player's entries without a request (the player is going away).
    void ForgetPlayBaseLocked(const CPlayStreamBase* pPlayBase);
    void ForgetPlayFileLocked(const CPlayLocalFileBase* pPlayFile);

    // Guarded by m_mutex, the manager mutex; replaced only with m_statusMutex
    // held as well (so a status wait may read them under that one alone), and
    // only by the lifecycle steps, whose start-up threads use them unlocked.
    ORX_Mutex m_mutex;
    std::unique_ptr<CSendMessageToDP> m_pSendMessageToDP;
    std::unique_ptr<CReceiveMessageFromDP> m_pReceiveMessageFromDP;

    // Guarded by m_statusMutex.
    ORX_Mutex m_statusMutex;
    bool m_bFirstStatusCheck = true;

    // Set by the constructor, read-only after.
    std::string m_strSendPipeName;
    std::string m_strReceivePipeName;

    // Used only by StartUp and ShutDown (serialised by the lifecycle lock).
    boost::thread m_threadConnectSend;
    boost::thread m_threadConnectReceive;
    boost::thread m_threadAsynInit;

    // Atomics, no lock.
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bInitFinished{false};

private:
    void MakeReceiver();
    // The bodies of the three start-up threads; each counts m_iStartUpThreads
    // down when it returns.
    void ConnectSendPipe();
    void ConnectReceivePipe();
    void AsynInit(std::string path, version decode_version);
    void JoinStartUpThreads();
    void EndLauncherAfterFailedConnect();
    void EndProcess();
    // Tells every player of the ending generation that its process is gone:
    // a stream player stops playing and hears STREAM_STATE_DECODE_PROCESS_LOST
    // once, a record-file player stops playing (its next control fails with
    // kNotPlaying). Manager mutex held.
    void NoticeProcessLostLocked();

    const int m_iKind;
    const DecodeProcessKindNames& m_names;
    // Guarded by m_mutex: the generation of each table entry's decode process.
    std::map<std::uint32_t, std::uint32_t> m_mapStreamGeneration;
    std::map<std::uint32_t, std::uint32_t> m_mapFileGeneration;
    // Set by ShutDown to cut short the start-up threads and the launcher's wait.
    HANDLE m_hStopEvent;
    std::atomic<bool> m_bStopping{false};
    std::atomic<bool> m_bPipesRefused{false};
    std::atomic<bool> m_bStartedUp{false};  // between StartUp and the end of ShutDown
    std::atomic<int> m_iRestarts{0};        // restarts between their UnInit and Init
    std::atomic<int> m_iStartUpThreads{0};  // start-up threads not yet ended
    // Written under m_mutex (ShutDown), read without it.
    std::atomic<std::uint32_t> m_uGeneration{1};
};

}  // namespace VIDRA
