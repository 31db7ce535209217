/*
 * Holds the start that the live and recorded other-vendor players share. The concrete player
 * passes the stream type (1 for a file), and the start then prepares the resource, sends any
 * certificate, requests play, and only after success records the window, head type and playing
 * flag. The outcome reaches the client twice, as the return value and as a pushed stream state.
 */
#include "dpplayers/PlayThirdStreamBase.h"

#include <cstring>

#include "base/Error.h"
#include "core/CallBackMessage.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

namespace {

const CThirdDecodeProcessProxy g_proxy;

// 1 when the stream header, read as text up to its first zero byte, is
// exactly "db33" or "orv"; otherwise -1 (keep the current value).
std::int32_t HeadTypeOf(const unsigned char* pHead, std::uint32_t uSize) {
    if (pHead == nullptr) return -1;
    // The search stops at uSize, so a header without a zero byte is taken whole and not read past
    // its end. The bytes "db33" followed by zero give length 4 and match; "db33x" gives 5 and does
    // not.
    const void* pZero = std::memchr(pHead, 0, uSize);
    const std::size_t uLen = pZero != nullptr ? static_cast<const unsigned char*>(pZero) - pHead : uSize;
    const std::string strHead(reinterpret_cast<const char*>(pHead), uLen);
    return strHead == "db33" || strHead == "orv" ? 1 : -1;
}

}  // namespace

CPlayThirdStreamBase::CPlayThirdStreamBase(CPlayStateCallBack* pCallBack, bool bDecode)
    : CDecodeProcessStream(kOtherVendor, pCallBack, bDecode) {}

CPlayThirdStreamBase::~CPlayThirdStreamBase() { TearDown(); }

std::uint32_t CPlayThirdStreamBase::GetDecoderCompany() { return m_uDecoderCompany.load(); }

void CPlayThirdStreamBase::SetDecoderCompany(std::uint32_t uCompany) { m_uDecoderCompany = uCompany; }

bool CPlayThirdStreamBase::OpenFireDetcet() { return false; }

bool CPlayThirdStreamBase::CloseFireDetcet() { return false; }

bool CPlayThirdStreamBase::StartInDecodeProcess(const ThirdStreamPlayParam& param, const SVAC_X509CertInfo& stCert,
                                                std::int32_t iStreamType) {
    const bool bFile = iStreamType == 1;
    if (!PrepareStart()) return false;
    const UINT idResource = static_cast<UINT>(m_idResource.load());
    if (!stCert.CertificateData.empty() && stCert.CertificateSize != 0) {
        if (bFile) LOG_INFO(m_strLogPrefix, "[iHandle=%d] set verify signature params.", iHandle.load());
        g_proxy.SetInitVerifySignatureParams(idResource, stCert, std::string());
    }
    if (!g_proxy.StartPlay(idResource, param, iStreamType)) {
        // The code is taken before the state is pushed and the line logged, so both report the
        // error of this request.
        const std::uint32_t uCode = Base::Error::GetLastError();
        PushStreamState(STREAM_STATE_PLAY_START_FAILED, static_cast<std::int32_t>(uCode));
        if (bFile)
            LOG_WARN_CODE(m_strLogPrefix, uCode, "[iHandle=%d] Start play file stream failed.", iHandle.load());
        else
            LOG_WARN_CODE(m_strLogPrefix, uCode, "[iHandle=%d] Start play real stream failed.", iHandle.load());
        return false;
    }
    m_hPlayWnd = param.hwnd;
    m_bRefusedInput = !bFile;
    const std::int32_t iHeadType = HeadTypeOf(param.head_data, param.head_data_size);
    if (iHeadType >= 0) m_head_type_ = iHeadType;
    // Set after the window and head type and before the started state is pushed, so a client
    // reacting to that state finds the player already playing.
    m_bPlay = true;
    PushStreamState(STREAM_STATE_PLAY_STARTED, 0);
    // With a strgbid the first display is reported right at the start, without waiting for a
    // decoded frame.
    if (!param.stCommonParam.strgbid.empty()) PushStreamState(STREAM_STATE_FIRST_DISPLAY, 0);
    return true;
}

}  // namespace VIDRA
