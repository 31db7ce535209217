#include "dpplayers/StreamDataReceiver.h"

#include <cstring>

#include "base/PipeFraming.h"
#include "core/ClientCall.h"
#include "core/PlayStreamBase.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

namespace {

using Lock = std::unique_lock<std::recursive_mutex>;

std::uint32_t WordAt(const char* pData, std::size_t uIndex) {
    return Base::PipeFraming::GetU32(reinterpret_cast<const unsigned char*>(pData) + 4 * uIndex);
}

}  // namespace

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

void CStreamDataReceiver::SetDecData(DecDataCallBackFunc pCallBack, void* pUser) {
    Lock lock(m_pShared->mutex);
    m_pDecDataCallBack = pCallBack;
    m_pDecDataUser = pCallBack != nullptr ? pUser : nullptr;
    m_owner.m_pDecDataCallBack = m_pDecDataCallBack;
    m_owner.m_pDecDataUser = m_pDecDataUser;
}

void CStreamDataReceiver::SetDisplayYUV(DisplayYUVCallBackFunc pCallBack, void* pUser) {
    Lock lock(m_pShared->mutex);
    m_pDisplayCallBackYUV = pCallBack;
    m_pDisplayYUVUser = pCallBack != nullptr ? pUser : nullptr;
    m_owner.m_pDisplayCallBackYUV = m_pDisplayCallBackYUV;
    m_owner.m_pDisplayYUVUser = m_pDisplayYUVUser;
}

void CStreamDataReceiver::SetAddition(AdditionDataCallBackFunc pCallBack, void* pUser) {
    Lock lock(m_pShared->mutex);
    m_pAdditionDataCallBack = pCallBack;
    m_pAdditionUser = pCallBack != nullptr ? pUser : nullptr;
    m_owner.m_pAdditionDataCallBack = m_pAdditionDataCallBack;
}

void CStreamDataReceiver::SetAudio(AudioDataVolumeCallBackFunc pCallBack, void* pUser) {
    Lock lock(m_pShared->mutex);
    m_pAudioCallBack = pCallBack;
    m_pAudioUser = pCallBack != nullptr ? pUser : nullptr;
    m_owner.m_pAudioDataVolumeCallBack = m_pAudioCallBack;
    m_owner.m_pAudioUser = m_pAudioUser;
}

void CStreamDataReceiver::SetTrace(const std::string& strTrace) {
    Lock lock(m_pShared->mutex);
    m_strTrace = strTrace;
}

void CStreamDataReceiver::Reset() {
    Lock lock(m_pShared->mutex);
    for (Piece* pPiece : {&m_decPiece, &m_additionPiece, &m_yuvPiece, &m_audioPiece}) {
        pPiece->Clear();
        pPiece->bHeader = false;
    }
}

void CStreamDataReceiver::Shutdown() {
    Lock lock(m_pShared->mutex);
    if (m_pShared->bGone) return;
    m_pShared->bGone = true;
    m_pDecDataCallBack = nullptr;
    m_pDisplayCallBackYUV = nullptr;
    m_pAdditionDataCallBack = nullptr;
    m_pAudioCallBack = nullptr;
    m_pDecDataUser = m_pDisplayYUVUser = m_pAdditionUser = m_pAudioUser = nullptr;
    m_owner.m_pDecDataCallBack = nullptr;
    m_owner.m_pDisplayCallBackYUV = nullptr;
    m_owner.m_pAdditionDataCallBack = nullptr;
    m_owner.m_pAudioDataVolumeCallBack = nullptr;
}

bool CStreamDataReceiver::InDeliveryOnThisThread() const {
    Lock lock(m_pShared->mutex);
    return m_pShared->deliveringThread == std::this_thread::get_id();
}

template <typename Fn>
bool CStreamDataReceiver::Deliver(const std::shared_ptr<Shared>& pShared, Fn&& fn) {
    const std::thread::id previous = pShared->deliveringThread;
    pShared->deliveringThread = std::this_thread::get_id();
    // A client function that throws is logged and the stream goes on.
    CallClient(__FUNCTION__, fn);
    pShared->deliveringThread = previous;
    return !pShared->bGone;
}

void CStreamDataReceiver::Receive(std::uint32_t uType, const char* pData, std::uint64_t uSize) {
    // The shared block (and its lock) outlives this receiver while the call runs.
    const std::shared_ptr<Shared> pShared = m_pShared;
    Lock lock(pShared->mutex);
    if (pShared->bGone) return;
    const bool bOwn = m_family == kOwnDevice;
    switch (uType) {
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
            LOG_DEBUG(m_strTrace, "audio_value_call_back_.m_iPlayPort=%d, pData=%p, uDataSize=%llu, dwDataLen=%u",
                      m_owner.m_idResource.load(), static_cast<const void*>(pData),
                      static_cast<unsigned long long>(uSize), m_stAudio.dwDataLen);
            OnPayload(m_audioPiece, false, pData, uSize);
            break;
        default: break;
    }
}

void CStreamDataReceiver::OnPayload(Piece& piece, bool bNeedsHeader, const char* pData, std::uint64_t uSize) {
    if (bNeedsHeader && !piece.bHeader) {
        LOG_DEBUG(m_strTrace, "[iHandle=%d,size=%llu] stream data before its header, dropped.", m_owner.iHandle.load(),
                  static_cast<unsigned long long>(uSize));
        return;
    }
    const bool bWasOverflow = piece.bOverflow;
    piece.Append(pData, uSize);
    if (piece.bOverflow && !bWasOverflow) {
        LOG_DEBUG(m_strTrace, "[iHandle=%d,limit=%llu] gathered stream data over the limit, dropped.",
                  m_owner.iHandle.load(), static_cast<unsigned long long>(kMaxGatheredBytes));
    }
}

bool CStreamDataReceiver::OnDecHeader(const std::shared_ptr<Shared>& pShared, const char* pData,
                                      std::uint64_t uSize) {
    if (uSize < sizeof(FRAME_INFO)) {
        LOG_DEBUG(m_strTrace, "[iHandle=%d,size=%llu] decoded-data header too short, dropped.",
                  m_owner.iHandle.load(), static_cast<unsigned long long>(uSize));
        return true;
    }
    Piece& piece = m_decPiece;
    if (piece.bHeader && !piece.strData.empty() && m_pDecDataCallBack != nullptr) {
        DecDataCallBackFunc pCallBack = m_pDecDataCallBack;
        if (!Deliver(pShared, [&] {
                pCallBack(piece.strData.data(), static_cast<int>(piece.strData.size()), &m_stDecHeader,
                          m_pDecDataUser);
            }))
            return false;
    }
    std::memcpy(&m_stDecHeader, pData, sizeof(FRAME_INFO));
    piece.Clear();
    piece.bHeader = true;
    return true;
}

bool CStreamDataReceiver::OnAdditionHeader(const std::shared_ptr<Shared>& pShared, const char* pData,
                                           std::uint64_t uSize) {
    if (uSize < sizeof(ADDITION_INFO)) {
        LOG_DEBUG(m_strTrace, "[iHandle=%d,size=%llu] addition header too short, dropped.", m_owner.iHandle.load(),
                  static_cast<unsigned long long>(uSize));
        return true;
    }
    Piece& piece = m_additionPiece;
    if (piece.bHeader && !piece.strData.empty() && m_pAdditionDataCallBack != nullptr) {
        AdditionDataCallBackFunc pCallBack = m_pAdditionDataCallBack;
        m_stAdditionHeader.nDataLen = static_cast<std::uint32_t>(piece.strData.size());
        m_stAdditionHeader.pData = reinterpret_cast<unsigned char*>(&piece.strData[0]);
        if (!Deliver(pShared, [&] { pCallBack(&m_stAdditionHeader, m_pAdditionUser); })) return false;
    }
    std::memcpy(&m_stAdditionHeader, pData, sizeof(ADDITION_INFO));
    m_stAdditionHeader.pData = nullptr;
    piece.Clear();
    piece.bHeader = true;
    return true;
}

bool CStreamDataReceiver::OnYuvTrailer(const std::shared_ptr<Shared>& pShared, const char* pData,
                                       std::uint64_t uSize) {
    if (uSize < kYuvTrailerBytes) {
        if (uSize > 0) {
            LOG_DEBUG(m_strTrace, "[iHandle=%d,size=%llu] YUV trailer too short, dropped.", m_owner.iHandle.load(),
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
    if (!piece.strData.empty() && m_pDisplayCallBackYUV != nullptr) {
        DisplayYUVCallBackFunc pCallBack = m_pDisplayCallBackYUV;
        m_stYuv.pUser = m_pDisplayYUVUser;
        m_stYuv.nBufLen = static_cast<std::uint32_t>(piece.strData.size());
        m_stYuv.pBuf = reinterpret_cast<unsigned char*>(&piece.strData[0]);
        bAlive = Deliver(pShared, [&] { pCallBack(&m_stYuv); });
    }
    if (bAlive) piece.Clear();
    return bAlive;
}

bool CStreamDataReceiver::OnAudioTrailer(const std::shared_ptr<Shared>& pShared, const char* pData,
                                         std::uint64_t uSize) {
    if (uSize < kAudioTrailerBytes) {
        if (uSize > 0) {
            LOG_DEBUG(m_strTrace, "[iHandle=%d,size=%llu] audio trailer too short, dropped.", m_owner.iHandle.load(),
                      static_cast<unsigned long long>(uSize));
        }
        return true;
    }
    Piece& piece = m_audioPiece;
    m_stAudio = OUT_PUT_DB_INFO();
    m_stAudio.dwDataLen = WordAt(pData, 0);
    m_stAudio.nAvgAudioDBValue = WordAt(pData, 1);
    std::memcpy(m_stAudio.byReserved, pData + 8, sizeof(m_stAudio.byReserved));
    bool bAlive = true;
    if (!piece.strData.empty() && m_pAudioCallBack != nullptr) {
        AudioDataVolumeCallBackFunc pCallBack = m_pAudioCallBack;
        m_stAudio.pstrOutPutDbInfo = reinterpret_cast<unsigned char*>(&piece.strData[0]);
        LOG_DEBUG(m_strTrace,
                  "audio_value_call_back_.m_iPlayPort=%d, strOutPutDbInfo.pstrOutPutDbInfo=%p, "
                  "strOutPutDbInfo.dwDataLen=%u, strOutPutDbInfo.nAvgAudioDBValue=%u",
                  m_owner.m_idResource.load(), static_cast<void*>(m_stAudio.pstrOutPutDbInfo), m_stAudio.dwDataLen,
                  m_stAudio.nAvgAudioDBValue);
        bAlive = Deliver(pShared, [&] { pCallBack(m_owner.iHandle.load(), &m_stAudio, m_pAudioUser); });
    }
    if (bAlive) piece.Clear();
    return bAlive;
}

}  // namespace VIDRA
