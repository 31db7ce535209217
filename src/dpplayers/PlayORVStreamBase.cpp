/*
 * Holds the start sequence that the own-device live and recorded players share, beside a general
 * request that needs no player. StartInDecodeProcess prepares the resource, sends the start
 * request and reports the outcome as stream states. The window, the input flag and m_bPlay are set
 * only after the request succeeded, so a failed start leaves them as PrepareStart left them.
 */
#include "dpplayers/PlayORVStreamBase.h"

#include "base/Error.h"
#include "core/CallBackMessage.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

namespace {

const CDecodeProcessProxy g_proxy;

}  // namespace

CPlayORVStreamBase::CPlayORVStreamBase(CPlayStateCallBack* pCallBack, bool bDecode)
    : CDecodeProcessStream(kOwnDevice, pCallBack, bDecode) {}

CPlayORVStreamBase::~CPlayORVStreamBase() {
    m_bSmallEagleEye = false;
    TearDown();
}

std::uint32_t CPlayORVStreamBase::GetDecoderCompany() { return 0; }

bool CPlayORVStreamBase::stGeneralInterface(int iType, int iParm1, int iParm2) {
    return g_proxy.stGeneralInterface(iType, iParm1, iParm2);
}

bool CPlayORVStreamBase::StartInDecodeProcess(const ORVStreamPlayParam& param, std::int32_t iStreamType) {
    const bool bFile = iStreamType == 1;
    if (!PrepareStart(!bFile)) return false;
    m_bSmallEagleEye = param.stCommonParam.smalleagleeye_ability;
    const UINT idResource = static_cast<UINT>(m_idResource.load());
    if (bFile)
        g_proxy.SetDecodeThreadNum(idResource, param.uDecodeThreadNum);
    else
        LOG_INFO(m_strLogPrefix, "[iHandle=%d] Start play real stream Start.", iHandle.load());

    if (!g_proxy.StartPlay(idResource, param, iStreamType)) {
        m_bSmallEagleEye = false;
        // Read before PushStreamState and the log call, since either could replace the last error.
        const std::uint32_t uCode = Base::Error::GetLastError();
        PushStreamState(STREAM_STATE_PLAY_START_FAILED, static_cast<std::int32_t>(uCode));
        if (bFile)
            LOG_WARN_CODE(m_strLogPrefix, uCode, "[iHandle=%d] Start play file stream failed.", iHandle.load());
        else
            LOG_WARN_CODE(m_strLogPrefix, uCode, "[iHandle=%d] Start play real stream failed.", iHandle.load());
        return false;
    }
    // Normal sends this window again later, together with the stored direction.
    m_hPlayWnd = param.hwnd;
    m_bRefusedInput = !bFile;
    if (bFile) m_bReversePlay = param.reverse_play;
    // Set before the state is pushed, so a receiver of STREAM_STATE_PLAY_STARTED finds the player
    // already playing.
    m_bPlay = true;
    PushStreamState(STREAM_STATE_PLAY_STARTED, 0);
    if (param.is_GPU_decode) PushStreamState(STREAM_STATE_GPU_DECODE, 0);
    if (bFile)
        LOG_INFO(m_strLogPrefix, "[iHandle=%d] Start play file stream success.", iHandle.load());
    else
        LOG_INFO(m_strLogPrefix, "[iHandle=%d] Start play real stream success.", iHandle.load());
    return true;
}

}  // namespace VIDRA
