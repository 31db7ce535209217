// DecodeProcessStream.h — CDecodeProcessStream, what the own-device and the
// other-vendor stream players share: the decode resource (idResource) that
// the player's decode process grants, the outgoing stream pipe that carries
// the client's stream to it, the incoming stream pipe on which decoded data
// comes back (CStreamDataReceiver), the four data-callback registrations, and
// the teardown that every concrete player's destructor runs first.
//
// Resource and pipes. ApplyDecodeResource asks the family's manager for a
// resource once (naming the outgoing pipe) and, once granted, opens the
// incoming pipe the reply names with this player as its listener, then makes
// sure the outgoing pipe is connected. CheckDecodeProcess repeats that until it
// succeeds or CDecodeProcessTimings::uResourceWaitMs has passed, pausing
// uResourceRetryMs between tries. FreeDecodeResource gives the resource back
// and closes both pipes (the objects stay until the destructor). The outgoing
// pipe is named "<family prefix><pid>.<n>": the client's process id and a
// process-wide counter, both in decimal, so no two players of any two client
// processes (whose pids may agree in their low bits), nor a player and a
// resource that a deleted player kept, share a name. A resource request that
// goes unanswered in time may still be granted later (the sender gives that
// grant back), so the player's next request names a new outgoing pipe: the
// late resource cannot connect to the pipe of the resource that follows.
//
// A replaced decode process: the manager clears the playing flag of its
// players (and pushes 502 to each); the next operation that would name the
// resource finds it stale (CheckResource) and sends nothing.
//
// Threads. The stream front calls the operations from the client's threads:
// start, stop and the other operations serialised under its own locks,
// InputStreamData under a separate input lock, so TransStreamToDP may run
// while another operation waits for a decode-process reply. A write to the
// outgoing pipe waits at most the pipe's write bound (2750 ms) for a decode
// process that reads nothing, and Stop ends such a wait at once. The incoming pipe
// calls ReceiveStream on its reader thread (CStreamDataReceiver says how the
// callbacks are guarded; no lock is held while one runs). The request receiver and the sender's failure notice
// reach the player only through the manager's play-object table, under its
// shared lock.
//
// Destruction. TearDown (first thing in every concrete destructor, after the
// file players' own Stop; again in this one) first clears the state callback
// and drops the pending play states, then leaves the data callbacks, gives the resource back unless
// KeepDecodeResource was called, removes every table entry that still names
// this player (also after a kept or a failed free), and closes and deletes
// both pipes — a pipe whose reader thread is the one running the destructor
// (a data callback deleting its own stream) is closed and deleted on a short
// thread of its own once that callback has returned. The destructor waits
// for a data callback in flight: the front runs it with its own locks
// released. Play states pushed meanwhile are dropped in the CPlayStreamBase
// destructor.
// Locks: m_traceMutex, a trace lock; the region lock of CPlayStreamBase (see
// core/LockOrder.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/NonThreadSafe.h"
#include "base/StreamPipeLine.h"
#include "core/PlayStreamBase.h"
#include "dpplayers/StreamDataReceiver.h"

namespace VIDRA {

class CDecodeProcessStream : public CPlayStreamBase,
                             public Base::CStreamPipeLine::CListener,
                             public Base::CNonThreadSafe {
public:
    enum Family { kOwnDevice = 0, kOtherVendor = 1 };

    // The outgoing pipe prefixes of the two families.
    static constexpr const char* kOwnPipePrefix = "\\\\.\\pipe\\7391.123.456.";
    static constexpr const char* kThirdPipePrefix = "\\\\.\\pipe\\Tripartite.123.456.";

    CDecodeProcessStream(Family family, CPlayStateCallBack* pCallBack, bool bDecode);
    ~CDecodeProcessStream() override;

    // Slots common to both families. The registrations act before a start
    // too (with the current idResource) and return the manager's result.
    bool SetDecDataCallBack(DecDataCallBackFunc pCallBack, void* pUser) override;
    bool SetDisplayCallBackYUV(DisplayYUVCallBackFunc pCallBack, bool bSplit, void* pUser) override;
    bool SetAdditionDataCallBack(int iType, AdditionDataCallBackFunc pCallBack, void* pUser) override;
    bool RegisterAudioDataVolumeCallBack(int iTag, AudioDataVolumeCallBackFunc pCallBack, void* pUser,
                                         unsigned long ulMode, void* pReserved) override;
    void KeepDecodeResource() override;
    void DelMessageFromMap() override;

    // Incoming-pipe listener: one message of the decode process.
    void ReceiveStream(std::uint32_t uType, const char* pData, std::uint64_t uSize) override;

    Family GetFamily() const { return m_family; }
    std::string GetStreamPipeName() const {
        std::lock_guard<std::mutex> lock(m_streamPipeMutex);
        return m_strStreamPipeName;
    }
    const std::string& GetDecDataPipeName() const { return str_dec_data_pipe_name_; }
    bool IsKeepDecodeResource() const { return m_bKeepDecodeResource.load(); }
    // Whether the running stream was started with the small-eagle-eye
    // ability (only own-device streams have it); the EagleEye guard asks.
    virtual bool HasSmallEagleEye() const { return false; }
    // True while this thread runs one of this player's data callbacks.
    bool InDataCallBack() const { return m_receiver.InDeliveryOnThisThread(); }

    // The next outgoing pipe name of a family (advances the counter).
    static std::string MakeStreamPipeName(Family family);

    // The stale-resource check that every request naming the resource makes
    // first. False when the player holds a resource of a decode process that
    // has been replaced since the grant: the player then forgets it (the id,
    // its table entries and both pipes), stops playing and stores
    // kNotPlaying, and nothing is sent for it; the next start applies anew.
    // True otherwise (also while the player holds no resource).
    bool CheckResource();

protected:
    bool ApplyDecodeResource(int iHandle);
    bool CheckDecodeProcess();
    bool FreeDecodeResource();
    bool TransStreamToDP(int iType, const char* pData, std::uint32_t uLen);
    // The outgoing pipe (a reference an input holds while it writes).
    std::shared_ptr<Base::CStreamPipeLine> StreamPipe() const;
    // A new outgoing pipe under a new name, for the next resource request.
    void RenewStreamPipe();
    // The teardown described above; idempotent.
    void TearDown();
    // Empties the reassembly (each Stop and start).
    void ResetReceivedData() { m_receiver.Reset(); }
    // Takes the start record's trace text and handle into the player.
    void TakeLogInfo(const LOGINFO& stLogInfo);
    // A copy of the trace text, for the lines of InputStreamData: the input
    // runs under the front's input lock, beside a start that may change it.
    std::string InputTrace() const;
    // The recorded-stream input of both families: refused once the player's
    // bool_stop_inputdata_ (bStopInput) is set or while nothing plays, else
    // the chunk goes whole to the outgoing pipe as one type-2 message.
    // szFailedEnd ends the family's send-failure line ("." or "..").
    InputStreamResult InputRecordedStream(unsigned char* pData, unsigned int uLen, const std::atomic<bool>& bStopInput,
                                          const char* szFailedEnd);
    // Pushes a stream play state for this player (enumPlay 0, its idResource);
    // with bEvenStopped it is delivered while the library is stopped too.
    void PushStreamState(std::int32_t iState, std::int32_t iErrCode, bool bEvenStopped = false);
    // The start's resource step: CheckDecodeProcess; when it gets none within
    // its time, last error kNoDecodeResource, the family's warning, and play state 2
    // with that code (so the client learns of the failure). A library that is
    // not started (kNotInitialised) or whose pipes cannot be served
    // (kPipeFolderRefused) fails at once, with play state 2 and that code. A
    // step that ends without a resource id fails, and with bLogNoId writes
    // "Play fail kInvalidHandle" (the own-device live player's line). Then a
    // running stream of the player is stopped and the reassembly emptied.
    bool PrepareStart(bool bLogNoId = false);
    // Stop, first half: playing flag off, a blocked input ended
    // (EndBlockedInput), "stop" to the decode process.
    void StopRequest();
    // An InputStreamData that waits in its write to the outgoing pipe (the
    // decode process reads nothing) returns the input-failed result at once;
    // a write cut short breaks the outgoing pipe. Any thread but the input's.
    void EndBlockedInput();
    // Stop, second half: window list, pause, frame, speed, window, thrown B
    // frames, the reassembly (m_regionMutex held exclusively for the list).
    void StopClearState();
    // Called by PrepareStart after its Stop (the recorded-stream players
    // accept input again).
    virtual void AfterStopForStart() {}

    // The manager steps, through the family's proxy.
    std::uint32_t ProxyApplyResource(std::string& strPipeName, int iHandle);
    bool ProxyFreeResource(std::uint32_t idResource);
    void ProxyForgetPlayBase();
    void ProxyStop(std::uint32_t idResource);
    bool ProxySetDecDataCallBack(bool bEnable);
    bool ProxySetDisplayCallBackYUV(bool bEnable, int iSplit);
    bool ProxySetAdditionDataCallBack(int iType, bool bEnable);
    bool ProxyRegisterAudioDataVolumeCallBack(bool bEnable, UINT uMode);

    // Forgets a resource of a replaced decode process (see CheckResource).
    void ForgetStaleResource();

    const Family m_family;
    // Before the pipes: it must outlive every delivery they make.
    CStreamDataReceiver m_receiver;
    // Guarded by m_streamPipeMutex (the input reads it beside a start):
    // replaced only on the start path, after a resource request that went
    // unanswered (RenewStreamPipe).
    std::string m_strStreamPipeName;
    std::shared_ptr<Base::CStreamPipeLine> m_pStreamPipe;  // outgoing: player to decode process
    std::string str_dec_data_pipe_name_;
    std::unique_ptr<Base::CStreamPipeLine> dec_data_pipe_;  // incoming: decode process to player
    std::atomic<bool> m_bKeepDecodeResource{false};
    // The decode-process generation of m_idResource's grant.
    std::atomic<std::uint32_t> m_uResourceGeneration{0};

private:
    // Incoming pipes of resources forgotten as stale (their process is gone,
    // so they deliver nothing new). They are not closed where they are
    // forgotten, under the front's call lock: a close waits for a data
    // callback in flight, which may be waiting for that lock. The teardown
    // closes and deletes them, so a player kept across many restarts keeps one
    // idle pipe object per restart until it is deleted.
    std::vector<std::unique_ptr<Base::CStreamPipeLine>> m_vecRetiredPipes;
    bool m_bTornDown = false;
    mutable std::mutex m_traceMutex;  // guards m_strLogPrefix against InputTrace
    mutable std::mutex m_streamPipeMutex;
};

}  // namespace VIDRA
