// PlayORVFileStream.h — CPlayORVFileStream, the own-device recorded-stream player: a recorded stream
// of one of the maker's devices, played in the own-device decode process; it starts even when built
// with bDecode false.
//
// Overrides the destructor, InputStreamData, Stop and Play of CPlayORVStreamBase (see there and
// CDecodeProcessStream for threads, locks and destruction). After Stop it refuses input
// (bool_stop_inputdata_) until the next start; InputStreamData and Stop may run at the same time on
// two threads.
#pragma once

#include <atomic>

#include "dpplayers/PlayORVStreamBase.h"

namespace VIDRA {

class CPlayORVFileStream : public CPlayORVStreamBase {
public:
    CPlayORVFileStream(CPlayStateCallBack* pCallBack, bool bDecode);
    ~CPlayORVFileStream() override;

    InputStreamResult InputStreamData(unsigned char* pData, unsigned int uLen) override;
    void Stop() override;
    bool Play(const ORVStreamPlayParam& param) override;

private:
    void AfterStopForStart() override;

    std::atomic<bool> bool_stop_inputdata_{false};
};

}  // namespace VIDRA
