#include "dpplayers/PlayThirdFileStream.h"

#include "base/Error.h"
#include "vidra/ResultCodes.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

CPlayThirdFileStream::CPlayThirdFileStream(CPlayStateCallBack* pCallBack, bool bDecode)
    : CPlayThirdStreamBase(pCallBack, bDecode) {}

CPlayThirdFileStream::~CPlayThirdFileStream() {
    Stop();
    TearDown();
}

InputStreamResult CPlayThirdFileStream::InputStreamData(unsigned char* pData, unsigned int uLen) {
    if (bool_stop_inputdata_.load()) {
        LOG_INFO(InputTrace(),
                 "[iHandle=%d,size=%u,bool_stop_inputdata_=%d] InputData failed.The state is stop to input.",
                 iHandle.load(), uLen, bool_stop_inputdata_.load());
        return INPUT_STREAM_FAILED;
    }
    if (!IsPlay()) {
        Base::Error::SetLastError(kNotPlaying);
        LOG_WARN_CODE(InputTrace(), kNotPlaying, "[iHandle=%d] Current is not play.", iHandle.load());
        return INPUT_STREAM_FAILED;
    }
    if (!TransStreamToDP(2, reinterpret_cast<const char*>(pData), uLen)) {
        LOG_INFO(InputTrace(), "[iHandle=%d,size=%u] InputData failed.", iHandle.load(), uLen);
        return INPUT_STREAM_FAILED;
    }
    return INPUT_STREAM_ACCEPTED;
}

void CPlayThirdFileStream::Stop() {
    if (!IsPlay()) return;
    bool_stop_inputdata_ = true;
    StopRequest();
    StopClearState();
    m_head_type_ = 0;
}

void CPlayThirdFileStream::AfterStopForStart() { bool_stop_inputdata_ = false; }

bool CPlayThirdFileStream::Play(const ThirdStreamPlayParam& param, SVAC_X509CertInfo stCert) {
    TakeLogInfo(param.stLogInfo);
    if (!m_bDecode) return true;
    return StartInDecodeProcess(param, stCert, 1);
}

}  // namespace VIDRA
