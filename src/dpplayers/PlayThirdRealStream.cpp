/*
 * Feeds another vendor's live stream to the decode process while a start is in force; the start
 * itself is the base's shared one, and a stop also resets the head type.
 */
#include "dpplayers/PlayThirdRealStream.h"

#include "olog/WriteLogLine.h"

namespace VIDRA {

CPlayThirdRealStream::CPlayThirdRealStream(CPlayStateCallBack* pCallBack, bool bDecode)
    : CPlayThirdStreamBase(pCallBack, bDecode) {}

CPlayThirdRealStream::~CPlayThirdRealStream() { TearDown(); }

InputStreamResult CPlayThirdRealStream::InputStreamData(unsigned char* pData, unsigned int uLen) {
    if (!IsPlay()) {
        LOG_INFO(InputTrace(), "[iHandle=%d,size=%u] InputData failed.not play", iHandle.load(), uLen);
        return INPUT_STREAM_FAILED;
    }
    if (!TransStreamToDP(2, reinterpret_cast<const char*>(pData), uLen)) return INPUT_STREAM_FAILED;
    LOG_DEBUG(InputTrace(), "[iHandle=%d,size=%u] InputData succ.", iHandle.load(), uLen);
    return INPUT_STREAM_ACCEPTED;
}

void CPlayThirdRealStream::Stop() {
    if (!IsPlay()) return;
    StopRequest();
    StopClearState();
    // A start keeps the old head type when its header is not recognised, so a 1 left here would
    // carry over to the next stream.
    m_head_type_ = 0;
}

bool CPlayThirdRealStream::Play(const ThirdStreamPlayParam& param, SVAC_X509CertInfo stCert) {
    TakeLogInfo(param.stLogInfo);
    // Type 0 selects the live branch of the shared start.
    return StartInDecodeProcess(param, stCert, 0);
}

}  // namespace VIDRA
