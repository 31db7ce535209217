/*
 * Gathers the numbered pieces of stream data that Receive is given and hands complete units to the
 * client's callbacks for decoded data, additional data, YUV pictures and audio levels. Decoded and
 * additional data follow their header, so a unit goes out when the next header arrives; YUV and
 * audio data precede their trailer and go out with it. One Receive works at a time, first taking
 * over resets and trace changes requested by other threads. Callbacks are registered, read and
 * withdrawn through a shared fence, which Shutdown closes before it waits for running deliveries.
 */
#include "dpplayers/StreamDataReceiver.h"

#include <chrono>
#include <cstring>

#include "base/PipeFraming.h"
#include "core/ClientCall.h"
#include "core/PlayStreamBase.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

namespace {

// How long a Receive waits for another one at a time before it looks whether
// the receiver was shut down meanwhile.
constexpr std::chrono::milliseconds kReceiveLockStep{20};

// Reads the 32-bit word at a word index, not a byte offset: index 3 covers bytes 12 to 15. There
// is no length check here, so callers compare the size with the trailer length first.
std::uint32_t WordAt(const char* pData, std::size_t uIndex) {
    return Base::PipeFraming::GetU32(reinterpret_cast<const unsigned char*>(pData) + 4 * uIndex);
}

}  // namespace

// Holds the right to be the one running Receive for the lifetime of the object. A flag with a
// condition variable is used instead of a plain lock so that a waiter can give up when the fence
// closes; Taken() tells which way the wait ended.
class CStreamDataReceiver::CReceiveTurn {
public:
    explicit CReceiveTurn(Shared& shared) : m_shared(shared) {
        std::unique_lock<std::mutex> lock(m_shared.turnMutex);
        while (m_shared.bReceiving) {
            m_shared.turnCond.wait_for(lock, kReceiveLockStep);
            // Gives up only while the turn is still held by another call. If it was freed
            // meanwhile, the loop ends and the turn is taken even with a closed fence, which is
            // why Receive tests the fence again.
            if (m_shared.bReceiving && m_shared.fence.IsClosed()) return;
        }
        m_shared.bReceiving = true;
        m_bTaken = true;
    }
    ~CReceiveTurn() {
        // A waiter that gave up must not clear the flag, since it belongs to the call still
        // running.
        if (!m_bTaken) return;
        {
            std::lock_guard<std::mutex> lock(m_shared.turnMutex);
            m_shared.bReceiving = false;
        }
        // One wake-up is enough because a single waiter can take the turn; the others look again
        // at their next 20 ms step.
        m_shared.turnCond.notify_one();
    }
    CReceiveTurn(const CReceiveTurn&) = delete;
    CReceiveTurn& operator=(const CReceiveTurn&) = delete;
    bool Taken() const { return m_bTaken; }

private:
    Shared& m_shared;
    bool m_bTaken = false;
};

// Adds bytes up to and including kMaxGatheredBytes. One byte more discards the whole piece and
// sets bOverflow, which makes later appends do nothing, so a truncated unit never reaches a
// client: the delivery conditions require non-empty data.
void CStreamDataReceiver::Piece::Append(const char* pData, std::uint64_t uSize) {
    if (bOverflow || uSize == 0) return;
    if (strData.size() + uSize > kMaxGatheredBytes) {
        strData.clear();
        bOverflow = true;
        return;
    }
    strData.append(pData, static_cast<std::size_t>(uSize));
}

CStreamDataReceiver::CStreamDataReceiver(Family family, CPlayStreamBase& owner)
    : m_family(family), m_owner(owner), m_pShared(std::make_shared<Shared>()) {}

CStreamDataReceiver::~CStreamDataReceiver() { Shutdown(); }

// The function and its user pointer change in one fence update, and the delivery copies both
// inside Enter on the same fence. Passing null unregisters and drops the user pointer too. The
// owner's fields are kept as copies of the pair.
void CStreamDataReceiver::SetDecData(DecDataCallBackFunc pCallBack, void* pUser) {
    m_pShared->fence.Update([&] {
        m_pDecDataCallBack = pCallBack;
        m_pDecDataUser = pCallBack != nullptr ? pUser : nullptr;
        m_owner.m_pDecDataCallBack = m_pDecDataCallBack;
        m_owner.m_pDecDataUser = m_pDecDataUser;
    });
}

void CStreamDataReceiver::SetDisplayYUV(DisplayYUVCallBackFunc pCallBack, void* pUser) {
    m_pShared->fence.Update([&] {
        m_pDisplayCallBackYUV = pCallBack;
        m_pDisplayYUVUser = pCallBack != nullptr ? pUser : nullptr;
        m_owner.m_pDisplayCallBackYUV = m_pDisplayCallBackYUV;
        m_owner.m_pDisplayYUVUser = m_pDisplayYUVUser;
    });
}

void CStreamDataReceiver::SetAddition(AdditionDataCallBackFunc pCallBack, void* pUser) {
    m_pShared->fence.Update([&] {
        m_pAdditionDataCallBack = pCallBack;
        m_pAdditionUser = pCallBack != nullptr ? pUser : nullptr;
        m_owner.m_pAdditionDataCallBack = m_pAdditionDataCallBack;
    });
}

void CStreamDataReceiver::SetAudio(AudioDataVolumeCallBackFunc pCallBack, void* pUser) {
    m_pShared->fence.Update([&] {
        m_pAudioCallBack = pCallBack;
        m_pAudioUser = pCallBack != nullptr ? pUser : nullptr;
        m_owner.m_pAudioDataVolumeCallBack = m_pAudioCallBack;
        m_owner.m_pAudioUser = m_pAudioUser;
    });
}

void CStreamDataReceiver::SetTrace(const std::string& strTrace) {
    m_pShared->fence.Update([&] {
        m_strTrace = strTrace;
        ++m_uTraceChanges;
    });
}

// Only counts the request. The pieces belong to the call holding the receive turn and may be in a
// client's hands at this moment, so they are cleared by CatchUp at the start of the next Receive.
void CStreamDataReceiver::Reset() {
    m_pShared->fence.Update([&] { ++m_uResets; });
}

void CStreamDataReceiver::ClearPieces() {
    for (Piece* pPiece : {&m_decPiece, &m_additionPiece, &m_yuvPiece, &m_audioPiece}) {
        pPiece->Clear();
        // Without its header flag, decoded and additional data is dropped until a new header
        // arrives, so the tail of a unit from before the reset is not taken for a new one.
        pPiece->bHeader = false;
    }
}

// Must run with the receive turn held. Comparing counters merges repeated requests: with 5 resets
// made and 3 seen, the pieces are cleared once and 5 is remembered. The trace is copied so that
// log lines can use it outside the fence.
void CStreamDataReceiver::CatchUp(const std::shared_ptr<Shared>& pShared) {
    bool bReset = false;
    bool bTrace = false;
    pShared->fence.Update([&] {
        bReset = m_uResets != m_uResetsSeen;
        m_uResetsSeen = m_uResets;
        bTrace = m_uTraceChanges != m_uTraceChangesSeen;
        m_uTraceChangesSeen = m_uTraceChanges;
        if (bTrace) m_strReceiveTrace = m_strTrace;
    });
    if (bReset) ClearPieces();
}

// The order matters: callbacks are removed first so no new delivery finds one, closing then turns
// away waiting Receive calls, and only then are running deliveries waited for. The destructor
// calls this as well, so it may run twice.
void CStreamDataReceiver::Shutdown() {
    CCallBackFence& fence = m_pShared->fence;
    fence.Update([&] {
        m_pDecDataCallBack = nullptr;
        m_pDisplayCallBackYUV = nullptr;
        m_pAdditionDataCallBack = nullptr;
        m_pAudioCallBack = nullptr;
        m_pDecDataUser = m_pDisplayYUVUser = m_pAdditionUser = m_pAudioUser = nullptr;
        m_owner.m_pDecDataCallBack = nullptr;
        m_owner.m_pDisplayCallBackYUV = nullptr;
        m_owner.m_pAdditionDataCallBack = nullptr;
        m_owner.m_pAudioDataVolumeCallBack = nullptr;
    });
    fence.Close();
    fence.WaitIdle();
}

bool CStreamDataReceiver::InDeliveryOnThisThread() const { return m_pShared->fence.InDeliveryOnThisThread(); }

std::shared_ptr<CCallBackFence> CStreamDataReceiver::Fence() const {
    // The pointer refers to the fence but shares ownership of the whole shared block, so a holder
    // can keep using the fence after this receiver is gone.
    return std::shared_ptr<CCallBackFence>(m_pShared, &m_pShared->fence);
}

// Call only after a successful Enter, whose matching Leave is done here. False means the fence was
// closed meanwhile and the receiver may already be destroyed: the caller must then return without
// touching any member.
template <typename Fn>
bool CStreamDataReceiver::Deliver(const std::shared_ptr<Shared>& pShared, Fn&& fn) {
    // A client function that throws is logged and the stream goes on.
    CallClient(__FUNCTION__, fn);
    // From here on a Shutdown waiting on another thread can finish, so the closed state is read
    // through pShared and not through a member.
    pShared->fence.Leave();
    return !pShared->fence.IsClosed();
}

void CStreamDataReceiver::Receive(std::uint32_t uType, const char* pData, std::uint64_t uSize) {
    // The shared block (and its lock) outlives this receiver while the call runs.
    const std::shared_ptr<Shared> pShared = m_pShared;
    // Another pipe's delivery may hold the lock inside a client callback that
    // is tearing this player down (it then closes this pipe and waits for
    // this call): give up once the fence is closed.
    CReceiveTurn turn(*pShared);
    // The fence is tested again because a free turn is taken without looking at it.
    if (!turn.Taken() || pShared->fence.IsClosed()) return;
    CatchUp(pShared);
    // Types 2 to 5, additional data and YUV, are handled for the own-device family only; for the
    // other family they are ignored, as unknown types are.
    const bool bOwn = m_family == kOwnDevice;
    switch (uType) {
        // The handlers' results can be ignored here: after the switch only the turn's destructor
        // runs, and it uses the shared block, not the receiver.
        case 0: OnDecHeader(pShared, pData, uSize); break;
        case 1: OnPayload(m_decPiece, true, pData, uSize); break;
        case 2:
            if (bOwn) OnAdditionHeader(pShared, pData, uSize);
            break;
        case 3:
            if (bOwn) OnPayload(m_additionPiece, true, pData, uSize);
            break;
        case 4:
            if (bOwn) OnYuvTrailer(pShared, pData, uSize);
            break;
        case 5:
            if (bOwn) OnPayload(m_yuvPiece, false, pData, uSize);
            break;
        case 6: OnAudioTrailer(pShared, pData, uSize); break;
        case 7:
            // The dwDataLen shown is from the previous audio trailer, since the trailer for this
            // data has not arrived yet.
            LOG_DEBUG(m_strReceiveTrace, "audio_value_call_back_.m_iPlayPort=%d, pData=%p, uDataSize=%llu, dwDataLen=%u",
                      m_owner.m_idResource.load(), static_cast<const void*>(pData),
                      static_cast<unsigned long long>(uSize), m_stAudio.dwDataLen);
            OnPayload(m_audioPiece, false, pData, uSize);
            break;
        default: break;
    }
}

void CStreamDataReceiver::OnPayload(Piece& piece, bool bNeedsHeader, const char* pData, std::uint64_t uSize) {
    if (bNeedsHeader && !piece.bHeader) {
        LOG_DEBUG(m_strReceiveTrace, "[iHandle=%d,size=%llu] stream data before its header, dropped.", m_owner.iHandle.load(),
                  static_cast<unsigned long long>(uSize));
        return;
    }
    // Remembering the earlier state limits the log to one line per overflowing piece, however many
    // payloads follow.
    const bool bWasOverflow = piece.bOverflow;
    piece.Append(pData, uSize);
    if (piece.bOverflow && !bWasOverflow) {
        LOG_DEBUG(m_strReceiveTrace, "[iHandle=%d,limit=%llu] gathered stream data over the limit, dropped.",
                  m_owner.iHandle.load(), static_cast<unsigned long long>(kMaxGatheredBytes));
    }
}

bool CStreamDataReceiver::OnDecHeader(const std::shared_ptr<Shared>& pShared, const char* pData,
                                      std::uint64_t uSize) {
    if (uSize < sizeof(FRAME_INFO)) {
        LOG_DEBUG(m_strReceiveTrace, "[iHandle=%d,size=%llu] decoded-data header too short, dropped.",
                  m_owner.iHandle.load(), static_cast<unsigned long long>(uSize));
        return true;
    }
    Piece& piece = m_decPiece;
    DecDataCallBackFunc pCallBack = nullptr;
    void* pUser = nullptr;
    // The cheap tests come first, so Enter is not called when there is nothing to deliver. With no
    // callback registered the condition fails and the gathered data is discarded below.
    if (piece.bHeader && !piece.strData.empty() && pShared->fence.Enter([&] {
            pCallBack = m_pDecDataCallBack;
            pUser = m_pDecDataUser;
            return pCallBack != nullptr;
        })) {
        if (!Deliver(pShared, [&] {
                pCallBack(piece.strData.data(), static_cast<int>(piece.strData.size()), &m_stDecHeader, pUser);
            }))
            return false;
    }
    // The new header may overwrite the old one only after the delivery, because the gathered data
    // belongs to the header that came before it.
    std::memcpy(&m_stDecHeader, pData, sizeof(FRAME_INFO));
    piece.Clear();
    piece.bHeader = true;
    return true;
}

bool CStreamDataReceiver::OnAdditionHeader(const std::shared_ptr<Shared>& pShared, const char* pData,
                                           std::uint64_t uSize) {
    if (uSize < sizeof(ADDITION_INFO)) {
        LOG_DEBUG(m_strReceiveTrace, "[iHandle=%d,size=%llu] addition header too short, dropped.", m_owner.iHandle.load(),
                  static_cast<unsigned long long>(uSize));
        return true;
    }
    Piece& piece = m_additionPiece;
    AdditionDataCallBackFunc pCallBack = nullptr;
    void* pUser = nullptr;
    if (piece.bHeader && !piece.strData.empty() && pShared->fence.Enter([&] {
            pCallBack = m_pAdditionDataCallBack;
            pUser = m_pAdditionUser;
            return pCallBack != nullptr;
        })) {
        // Length and pointer are set from the gathered data, replacing what the header bytes held.
        // The pointer leads into the piece, which is cleared after the callback, so a client must
        // copy what it wants to keep.
        m_stAdditionHeader.nDataLen = static_cast<std::uint32_t>(piece.strData.size());
        m_stAdditionHeader.pData = reinterpret_cast<unsigned char*>(&piece.strData[0]);
        if (!Deliver(pShared, [&] { pCallBack(&m_stAdditionHeader, pUser); })) return false;
    }
    std::memcpy(&m_stAdditionHeader, pData, sizeof(ADDITION_INFO));
    // A pointer value copied out of received bytes means nothing in this process, so it is removed
    // until a delivery sets a real one.
    m_stAdditionHeader.pData = nullptr;
    piece.Clear();
    piece.bHeader = true;
    return true;
}

bool CStreamDataReceiver::OnYuvTrailer(const std::shared_ptr<Shared>& pShared, const char* pData,
                                       std::uint64_t uSize) {
    if (uSize < kYuvTrailerBytes) {
        // An empty trailer is skipped silently, a non-empty short one is logged; in both cases the
        // gathered picture data stays.
        if (uSize > 0) {
            LOG_DEBUG(m_strReceiveTrace, "[iHandle=%d,size=%llu] YUV trailer too short, dropped.", m_owner.iHandle.load(),
                      static_cast<unsigned long long>(uSize));
        }
        return true;
    }
    Piece& piece = m_yuvPiece;
    m_stYuv = DISPLAY_INFO_YUV();
    m_stYuv.nWidth = WordAt(pData, 0);
    m_stYuv.nHeight = WordAt(pData, 1);
    m_stYuv.nStride = WordAt(pData, 2);
    m_stYuv.nType = WordAt(pData, 3);
    m_stYuv.nPort = WordAt(pData, 4);
    bool bAlive = true;
    DisplayYUVCallBackFunc pCallBack = nullptr;
    if (!piece.strData.empty() && pShared->fence.Enter([&] {
            pCallBack = m_pDisplayCallBackYUV;
            m_stYuv.pUser = m_pDisplayYUVUser;
            return pCallBack != nullptr;
        })) {
        m_stYuv.nBufLen = static_cast<std::uint32_t>(piece.strData.size());
        m_stYuv.pBuf = reinterpret_cast<unsigned char*>(&piece.strData[0]);
        bAlive = Deliver(pShared, [&] { pCallBack(&m_stYuv); });
    }
    // The piece is a member, so it is cleared only if the receiver is still alive. This also
    // happens when no callback was registered, which keeps undelivered pictures from piling up.
    if (bAlive) piece.Clear();
    return bAlive;
}

bool CStreamDataReceiver::OnAudioTrailer(const std::shared_ptr<Shared>& pShared, const char* pData,
                                         std::uint64_t uSize) {
    if (uSize < kAudioTrailerBytes) {
        if (uSize > 0) {
            LOG_DEBUG(m_strReceiveTrace, "[iHandle=%d,size=%llu] audio trailer too short, dropped.", m_owner.iHandle.load(),
                      static_cast<unsigned long long>(uSize));
        }
        return true;
    }
    Piece& piece = m_audioPiece;
    m_stAudio = OUT_PUT_DB_INFO();
    m_stAudio.dwDataLen = WordAt(pData, 0);
    m_stAudio.nAvgAudioDBValue = WordAt(pData, 1);
    // The reserved bytes start at offset 8, directly after the two 32-bit words read above.
    std::memcpy(m_stAudio.byReserved, pData + 8, sizeof(m_stAudio.byReserved));
    bool bAlive = true;
    AudioDataVolumeCallBackFunc pCallBack = nullptr;
    void* pUser = nullptr;
    if (!piece.strData.empty() && pShared->fence.Enter([&] {
            pCallBack = m_pAudioCallBack;
            pUser = m_pAudioUser;
            return pCallBack != nullptr;
        })) {
        m_stAudio.pstrOutPutDbInfo = reinterpret_cast<unsigned char*>(&piece.strData[0]);
        LOG_DEBUG(m_strReceiveTrace,
                  "audio_value_call_back_.m_iPlayPort=%d, strOutPutDbInfo.pstrOutPutDbInfo=%p, "
                  "strOutPutDbInfo.dwDataLen=%u, strOutPutDbInfo.nAvgAudioDBValue=%u",
                  m_owner.m_idResource.load(), static_cast<void*>(m_stAudio.pstrOutPutDbInfo), m_stAudio.dwDataLen,
                  m_stAudio.nAvgAudioDBValue);
        bAlive = Deliver(pShared, [&] { pCallBack(m_owner.iHandle.load(), &m_stAudio, pUser); });
    }
    if (bAlive) piece.Clear();
    return bAlive;
}

}  // namespace VIDRA
