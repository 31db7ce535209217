/*
 * Plays a recorded stream through the decode process, with bool_stop_inputdata_ linking the calls:
 * Stop sets it so that InputStreamData is refused, and AfterStopForStart clears it for the next
 * start.
 */
#include "dpplayers/PlayORVFileStream.h"

#include "base/Error.h"
#include "vidra/ResultCodes.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

CPlayORVFileStream::CPlayORVFileStream(CPlayStateCallBack* pCallBack, bool bDecode)
    : CPlayORVStreamBase(pCallBack, bDecode) {}

CPlayORVFileStream::~CPlayORVFileStream() {
    // Must precede TearDown, which gives back the resource that the stop message names. On an idle
    // player it only logs and stores kNotPlaying.
    Stop();
    // Stop returns early on an idle player without clearing this.
    m_bSmallEagleEye = false;
    TearDown();
}

InputStreamResult CPlayORVFileStream::InputStreamData(unsigned char* pData, unsigned int uLen) {
    return InputRecordedStream(pData, uLen, bool_stop_inputdata_, "..");
}

void CPlayORVFileStream::Stop() {
    LOG_INFO(m_strLogPrefix, "[iHandle=%d] Stop is Called.", iHandle.load());
    if (!IsPlay()) {
        Base::Error::SetLastError(kNotPlaying);
        LOG_WARN_CODE(m_strLogPrefix, kNotPlaying, "[iHandle=%d] Stop failed, not play.", iHandle.load());
        return;
    }
    m_bSmallEagleEye = false;
    // Set before StopRequest, so new chunks are already refused when it ends a blocked input.
    bool_stop_inputdata_ = true;
    StopRequest();
    LOG_INFO(m_strLogPrefix, "[iHandle=%d] StopPlayStream end.", iHandle.load());
    ORX_Guard guard(m_mutex);
    StopClearState();
    LOG_INFO(m_strLogPrefix, "[iHandle=%d] Stop file stream end.", iHandle.load());
}

void CPlayORVFileStream::AfterStopForStart() { bool_stop_inputdata_ = false; }

bool CPlayORVFileStream::Play(const ORVStreamPlayParam& param) {
    TakeLogInfo(param.stLogInfo);
    return StartInDecodeProcess(param, 1);
}

}  // namespace VIDRA
