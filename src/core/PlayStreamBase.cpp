/*
 * Gives stream players their shared base behaviour: catalogue-generated default operations,
 * teardown, and setters that record play-control state. The setters drive no decoder; they log,
 * and all but SetReversePlay store into atomics that IsPause, IsFrame and GetPlaySpeed read.
 */
#include "core/PlayStreamBase.h"

#include "core/CallBackManager.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

VIDRA_CHECK_SLOT_CATALOGUE(VIDRA_PLAY_STREAM_CATALOG, 121)

CPlayStreamBase::CPlayStreamBase(CPlayStateCallBack* pCallBack, bool bDecode)
    : m_bDecode(bDecode), m_pPlayStateCallBack(pCallBack) {}

CPlayStreamBase::~CPlayStreamBase() {
    // Must come first: the callback pointer is a plain member the delivery thread reads, so
    // clearing it earlier could race with a running delivery.
    CCallBackManager::Instance().RemoveStreamCallBackMessage(this);
    m_hPlayWnd = nullptr;
    m_pPlayStateCallBack = nullptr;
}

// Only DEFAULT rows produce a body here: OpenPOS returns false, GetFasterSpeed returns -1.
VIDRA_PLAY_STREAM_CATALOG(VIDRA_PLAY_STREAM_DEFAULT_DEFINE)

void CPlayStreamBase::SetStatusInfo(bool bPause, bool bFrame, bool bReversePlay, int iPlaySpeed) {
    LOG_INFO(m_strLogPrefix, "[Handle:%d, bPause:%d, bFrame:%d, ReversePlay:%d, iPlaySpeed:%d] SetStatusInfo is Called.",
             iHandle.load(), bPause, bFrame, bReversePlay, iPlaySpeed);
    // The reverse flag is only reported: the players set m_bReversePlay in ReversePlay.
    m_bPause = bPause;
    m_bFrame = bFrame;
    m_iPlaySpeed = iPlaySpeed;
}

void CPlayStreamBase::SetPause(bool bPause) {
    // Logged before the store, so the line shows both old and new values.
    LOG_INFO(m_strLogPrefix, "[Handle:%d, m_bPause:%d, bPause:%d] SetPause is Called.", iHandle.load(),
             m_bPause.load(), bPause);
    m_bPause = bPause;
}

void CPlayStreamBase::SetFrame(bool bFrame) {
    LOG_INFO(m_strLogPrefix, "[Handle:%d, bFrame:%d, m_bFrame:%d] SetFrame is Called.", iHandle.load(), bFrame,
             m_bFrame.load());
    m_bFrame = bFrame;
}

void CPlayStreamBase::SetReversePlay(bool bReversePlay) {
    LOG_INFO(m_strLogPrefix, "[Handle:%d, ReversePlay:%d, m_bReversePlay:%d] SetReversePlay is Called.",
             iHandle.load(), bReversePlay, m_bReversePlay.load());
}

// Stores the value as given, without a range check.
void CPlayStreamBase::SetPlaySpeed(int iPlaySpeed) {
    LOG_INFO(m_strLogPrefix, "[Handle:%d, iPlaySpeed:%d, m_iPlaySpeed:%d] SetPlaySpeed is Called.", iHandle.load(),
             iPlaySpeed, m_iPlaySpeed.load());
    m_iPlaySpeed = iPlaySpeed;
}

}  // namespace VIDRA
