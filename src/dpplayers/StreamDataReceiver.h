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
// Threads and locks: Receive runs on the incoming pipe's reader thread; the
// registrations, Reset and Shutdown on the client's threads. One lock (a
// recursive mutex, kept in a block shared with every running Receive) guards
// the callbacks, the user values and the buffers; Receive holds it while a
// callback runs, so once a registration or Shutdown has returned, the old
// callback neither runs nor is in flight — except when it is called from
// inside that callback on the pipe's thread, which the recursive lock lets
// through. A callback that destroys its own player (through its CPlayStream)
// is detected: Shutdown marks the shared block gone, Receive sees the mark
// when the callback returns and leaves without touching the destroyed player,
// and InDeliveryOnThisThread tells the player to defer deleting the pipe whose
// thread it is on. A callback must not wait for a thread that is destroying
// or re-registering its player (that thread waits for the callback). A
// callback that throws is logged at error (CallClient) and the next pieces
// are delivered as before.
//
// The records handed to a callback point into the buffers: the data is valid
// only during the call. The buffers keep their capacity between frames.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
    // Drops everything gathered (a new start must not deliver the last one's data).
    void Reset();
    // Clears every callback and marks the receiver gone; after it returns no
    // callback runs. Idempotent.
    void Shutdown();
    // True while this thread is inside a callback of this receiver.
    bool InDeliveryOnThisThread() const;

private:
    struct Shared {
        std::recursive_mutex mutex;
        bool bGone = false;
        std::thread::id deliveringThread;
    };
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

    // With the lock held. Each returns false when the receiver went away
    // during a callback (the caller then returns at once).
    bool OnDecHeader(const std::shared_ptr<Shared>& pShared, const char* pData, std::uint64_t uSize);
    bool OnAdditionHeader(const std::shared_ptr<Shared>& pShared, const char* pData, std::uint64_t uSize);
    bool OnYuvTrailer(const std::shared_ptr<Shared>& pShared, const char* pData, std::uint64_t uSize);
    bool OnAudioTrailer(const std::shared_ptr<Shared>& pShared, const char* pData, std::uint64_t uSize);
    void OnPayload(Piece& piece, bool bNeedsHeader, const char* pData, std::uint64_t uSize);
    // Runs fn (a callback call) marked as a delivery on this thread; false when
    // the receiver was shut down meanwhile.
    template <typename Fn>
    bool Deliver(const std::shared_ptr<Shared>& pShared, Fn&& fn);

    const Family m_family;
    CPlayStreamBase& m_owner;
    const std::shared_ptr<Shared> m_pShared;
    std::string m_strTrace;

    DecDataCallBackFunc m_pDecDataCallBack = nullptr;
    void* m_pDecDataUser = nullptr;
    DisplayYUVCallBackFunc m_pDisplayCallBackYUV = nullptr;
    void* m_pDisplayYUVUser = nullptr;
    AdditionDataCallBackFunc m_pAdditionDataCallBack = nullptr;
    void* m_pAdditionUser = nullptr;
    AudioDataVolumeCallBackFunc m_pAudioCallBack = nullptr;
    void* m_pAudioUser = nullptr;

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
