/*
 * Plays a recorded other-vendor stream through the base class, adding a stop flag that
 * InputStreamData hands on, Stop sets and AfterStopForStart clears.
 */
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
    return InputRecordedStream(pData, uLen, bool_stop_inputdata_, ".");
}

void CPlayThirdFileStream::Stop() {
    if (!IsPlay()) return;
    // Set before the stop request, so data arriving on another thread while the stop is under way
    // already meets the flag.
    bool_stop_inputdata_ = true;
    StopRequest();
    StopClearState();
    m_head_type_ = 0;
}

void CPlayThirdFileStream::AfterStopForStart() { bool_stop_inputdata_ = false; }

bool CPlayThirdFileStream::Play(const ThirdStreamPlayParam& param, SVAC_X509CertInfo stCert) {
    TakeLogInfo(param.stLogInfo);
    if (!m_bDecode) return true;
    // Passes stream type 1, the recorded type.
    return StartInDecodeProcess(param, stCert, 1);
}

}  // namespace VIDRA
