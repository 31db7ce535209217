// PlayORVRealStream.h — CPlayORVRealStream, the own-device live-stream player: a live stream of one of
// the maker's devices, played in the own-device decode process.
//
// Overrides the destructor, InputStreamData, Stop and Play of CPlayORVStreamBase (see there and
// CDecodeProcessStream for threads, locks and destruction). Built with bDecode false its Play returns
// true at once and starts nothing. InputStreamData and Stop may run at the same time on two threads.
#pragma once

#include "dpplayers/PlayORVStreamBase.h"

namespace VIDRA {

class CPlayORVRealStream : public CPlayORVStreamBase {
public:
    CPlayORVRealStream(CPlayStateCallBack* pCallBack, bool bDecode);
    ~CPlayORVRealStream() override;

    InputStreamResult InputStreamData(unsigned char* pData, unsigned int uLen) override;
    void Stop() override;
    bool Play(const ORVStreamPlayParam& param) override;
};

}  // namespace VIDRA
