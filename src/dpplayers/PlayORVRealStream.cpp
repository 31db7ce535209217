/*
 * Plays a live own-device stream by handing the start, the incoming data and the stop to the base
 * classes. Input is accepted only while IsPlay holds, and without a running stream Stop does
 * nothing.
 */
#include "dpplayers/PlayORVRealStream.h"

#include "olog/WriteLogLine.h"

namespace VIDRA {

CPlayORVRealStream::CPlayORVRealStream(CPlayStateCallBack* pCallBack, bool bDecode)
    : CPlayORVStreamBase(pCallBack, bDecode) {}

// TearDown is called here because virtual calls made from the base destructor no longer reach this
// class. That destructor runs TearDown a second time, so it must bear repetition.
CPlayORVRealStream::~CPlayORVRealStream() {
    m_bSmallEagleEye = false;
    TearDown();
}

InputStreamResult CPlayORVRealStream::InputStreamData(unsigned char* pData, unsigned int uLen) {
    if (!IsPlay()) {
        LOG_INFO(InputTrace(), "[iHandle=%d,size=%u] InputData failed.not play", iHandle.load(), uLen);
        return INPUT_STREAM_FAILED;
    }
    if (!TransStreamToDP(2, reinterpret_cast<const char*>(pData), uLen)) {
        LOG_INFO(InputTrace(), "[iHandle=%d,size=%u] InputData failed.", iHandle.load(), uLen);
        return INPUT_STREAM_FAILED;
    }
    return INPUT_STREAM_ACCEPTED;
}

void CPlayORVRealStream::Stop() {
    if (!IsPlay()) return;
    m_bSmallEagleEye = false;
    StopRequest();
    StopClearState();
}

bool CPlayORVRealStream::Play(const ORVStreamPlayParam& param) {
    TakeLogInfo(param.stLogInfo);
    LOG_INFO(m_strLogPrefix, "[iHandle=%d] Play is Called.", iHandle.load());
    if (!m_bDecode) {
        LOG_INFO(m_strLogPrefix, "[iHandle=%d,m_bDecode=%d] No decoding required!", iHandle.load(), m_bDecode);
        return true;
    }
    // Stream type 0 takes the live branches of StartInDecodeProcess; 1 would select the recorded
    // ones.
    return StartInDecodeProcess(param, 0);
}

}  // namespace VIDRA
