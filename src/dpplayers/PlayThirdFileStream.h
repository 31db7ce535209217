// PlayThirdFileStream.h — CPlayThirdFileStream, the other-vendor recorded-stream player: a recorded
// stream of another vendor's device, played in the other-vendor decode process; built with bDecode
// false its Play returns true at once.
//
// Overrides the destructor, InputStreamData, Stop and Play of CPlayThirdStreamBase (see there and
// CDecodeProcessStream for threads, locks and destruction). After Stop it refuses input
// (bool_stop_inputdata_) until the next start; InputStreamData and Stop may run at the same time on
// two threads.
#pragma once

#include <atomic>

#include "dpplayers/PlayThirdStreamBase.h"

namespace VIDRA {

class CPlayThirdFileStream : public CPlayThirdStreamBase {
public:
    CPlayThirdFileStream(CPlayStateCallBack* pCallBack, bool bDecode);
    ~CPlayThirdFileStream() override;

    InputStreamResult InputStreamData(unsigned char* pData, unsigned int uLen) override;
    void Stop() override;
    bool Play(const ThirdStreamPlayParam& param, SVAC_X509CertInfo stCert) override;

private:
    void AfterStopForStart() override;

    std::atomic<bool> bool_stop_inputdata_{false};
};

}  // namespace VIDRA
