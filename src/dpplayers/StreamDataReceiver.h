// StreamDataReceiver.h — CStreamDataReceiver, the incoming side of one
// decode-process stream player: the client's four data callbacks with their
// user values, and the reassembly of the typed messages that the decode
// process sends on the player's incoming stream pipe into the records that
// those callbacks receive.
//
// Messages (type, role, content):
//   0 decoded data, header: a FRAME_INFO      1 decoded data, payload piece
//   2 addition, header: an ADDITION_INFO      3 addition, payload piece
//   4 YUV, trailer: five u32 w0..w4           5 YUV, payload piece
//   6 audio, trailer: 44 bytes                7 audio, payload piece
// A header closes the piece gathered under the previous header of its kind
// and opens the next; a trailer closes the piece gathered before it. A piece
// is delivered with the header it was gathered under. A header shorter than
// its record and a trailer shorter than 20 (YUV) or 44 (audio) bytes is
// dropped with a debug line and changes nothing; payload without a header is
// dropped; a piece that would grow past kMaxGatheredBytes is dropped, and its
// kind gathers nothing until its next header or trailer. The other-vendor
// family takes types 2 to 5 and delivers nothing of them. Other types are
// ignored.
//
// Threads and locks: Receive runs on the incoming pipe's reader thread (the
// pipes of resources the player has forgotten may still deliver on threads
// of their own; a receive lock, taken only by Receive, keeps them one at a
// time, and a Receive waiting for it gives up once the receiver is shut
// down); the registrations, Reset and Shutdown on the client's threads, under
// the stream front's call lock. No lock is held while a client callback runs:
// the callbacks, their user values, the reset count and the trace are guarded
// by the fence's lock (CCallBackFence), held only to change them or to take a
// callback for one delivery. The buffers belong to Receive alone. So a
// callback may call any operation of its own stream, Stop included, while
// another thread stops or re-registers it.
//
// What each step guarantees:
//   - Reset (Stop, a start) waits for nothing: the next Receive drops what
//     was gathered; a callback in flight finishes on the data it holds.
//   - A registration takes effect for every delivery that begins after it; a
//     delivery that took the old callback before may still be running when it
//     returns. The stream front waits for it (CCallBackFence::WaitIdle) once
//     its call lock is released, so once the front's registration has
//     returned the old callback neither runs nor is in flight (a callback
//     registering on its own thread does not wait for itself).
//   - Shutdown clears every callback, lets no delivery begin after it and
//     waits for the one in flight, unless it runs inside that callback; after
//     it (and so after the player's destructor) has returned no callback runs.
// A callback that destroys its own player (through its CPlayStream) is
// detected: the fence is closed, Receive sees it when the callback returns
// and leaves without touching the destroyed player, and
// InDeliveryOnThisThread tells the player to defer deleting the pipe whose
// thread it is on. A callback that throws is logged at error (CallClient) and
// the next pieces are delivered as before.
//
// The records handed to a callback point into the buffers: the data is valid
// only during the call. The buffers keep their capacity between frames.
// Locks: the receive turn (turnMutex), then the fence's lock (see
// core/LockOrder.h).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/CallBackFence.h"
#include "vidra/PlayRecords.h"

namespace VIDRA {

class CPlayStreamBase;

class CStreamDataReceiver {
public:
    enum Family { kOwnDevice, kOtherVendor };
    // A gathered payload of one kind never grows past this.
    static constexpr std::uint64_t kMaxGatheredBytes = 16u << 20;
    static constexpr std::uint64_t kYuvTrailerBytes = 20;
    static constexpr std::uint64_t kAudioTrailerBytes = 44;

    // owner: the player whose iHandle, idResource and log prefix the
    // deliveries and log lines use; it must outlive this object.
    CStreamDataReceiver(Family family, CPlayStreamBase& owner);
    ~CStreamDataReceiver();
    CStreamDataReceiver(const CStreamDataReceiver&) = delete;
    CStreamDataReceiver& operator=(const CStreamDataReceiver&) = delete;

    // Registrations: a null callback clears the callback and its user value.
    void SetDecData(DecDataCallBackFunc pCallBack, void* pUser);
    void SetDisplayYUV(DisplayYUVCallBackFunc pCallBack, void* pUser);
    void SetAddition(AdditionDataCallBackFunc pCallBack, void* pUser);
    void SetAudio(AudioDataVolumeCallBackFunc pCallBack, void* pUser);

    // The trace text that begins the receiver's log lines (set at each start).
    void SetTrace(const std::string& strTrace);

    // One message of the incoming pipe.
    void Receive(std::uint32_t uType, const char* pData, std::uint64_t uSize);
    // Drops everything gathered (a new start must not deliver the last one's
    // data); waits for nothing.
    void Reset();
    // Clears every callback and ends the deliveries (see above). Idempotent.
    void Shutdown();
    // True while this thread is inside a callback of this receiver.
    bool InDeliveryOnThisThread() const;
    // The fence of the deliveries, for the front's wait after a registration.
    std::shared_ptr<CCallBackFence> Fence() const;

private:
    // Outlives the receiver while a Receive runs (a callback may delete the player).
    struct Shared {
        // The receive lock: bReceiving under turnMutex, turnCond for its end.
        std::mutex turnMutex;
        std::condition_variable turnCond;
        bool bReceiving = false;
        CCallBackFence fence;
    };
    // Holds the receive lock for one Receive.
    class CReceiveTurn;
    // One kind's gathered payload.
    struct Piece {
        std::string strData;
        bool bHeader = false;    // a header has opened the piece (header kinds)
        bool bOverflow = false;  // dropped past the cap; gathering stops until it closes
        void Clear() {
            strData.clear();
            bOverflow = false;
        }
        void Append(const char* pData, std::uint64_t uSize);
    };

    // With the receive lock held. Each returns false when the receiver went
    // away during a callback (the caller then returns at once).
    bool OnDecHeader(const std::shared_ptr<Shared>& pShared, const char* pData, std::uint64_t uSize);
    bool OnAdditionHeader(const std::shared_ptr<Shared>& pShared, const char* pData, std::uint64_t uSize);
    bool OnYuvTrailer(const std::shared_ptr<Shared>& pShared, const char* pData, std::uint64_t uSize);
    bool OnAudioTrailer(const std::shared_ptr<Shared>& pShared, const char* pData, std::uint64_t uSize);
    void OnPayload(Piece& piece, bool bNeedsHeader, const char* pData, std::uint64_t uSize);
    // Runs fn (the one client call of a delivery that Enter admitted) and
    // ends the delivery; false when the receiver was shut down meanwhile.
    template <typename Fn>
    bool Deliver(const std::shared_ptr<Shared>& pShared, Fn&& fn);
    // Drops the gathered pieces when a Reset came since the last message, and
    // takes a changed trace (receive lock held).
    void CatchUp(const std::shared_ptr<Shared>& pShared);
    void ClearPieces();

    const Family m_family;
    CPlayStreamBase& m_owner;
    const std::shared_ptr<Shared> m_pShared;

    // Guarded by the fence's lock.
    std::string m_strTrace;
    std::uint64_t m_uResets = 0;
    std::uint64_t m_uTraceChanges = 0;

    DecDataCallBackFunc m_pDecDataCallBack = nullptr;
    void* m_pDecDataUser = nullptr;
    DisplayYUVCallBackFunc m_pDisplayCallBackYUV = nullptr;
    void* m_pDisplayYUVUser = nullptr;
    AdditionDataCallBackFunc m_pAdditionDataCallBack = nullptr;
    void* m_pAdditionUser = nullptr;
    AudioDataVolumeCallBackFunc m_pAudioCallBack = nullptr;
    void* m_pAudioUser = nullptr;

    // Receive's own (receive lock).
    std::string m_strReceiveTrace;
    std::uint64_t m_uResetsSeen = 0;
    std::uint64_t m_uTraceChangesSeen = 0;
    FRAME_INFO m_stDecHeader;
    Piece m_decPiece;
    ADDITION_INFO m_stAdditionHeader;
    Piece m_additionPiece;
    DISPLAY_INFO_YUV m_stYuv;
    Piece m_yuvPiece;
    OUT_PUT_DB_INFO m_stAudio;
    Piece m_audioPiece;
};

}  // namespace VIDRA
