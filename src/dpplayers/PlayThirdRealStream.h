// PlayThirdRealStream.h — CPlayThirdRealStream, the other-vendor live-stream player: a live stream of
// another vendor's device, played in the other-vendor decode process; its start sends no stream key.
//
// Overrides the destructor, InputStreamData, Stop and Play of CPlayThirdStreamBase (see there and
// CDecodeProcessStream for threads, locks and destruction). InputStreamData and Stop may run at the
// same time on two threads.
#pragma once

#include "dpplayers/PlayThirdStreamBase.h"

namespace VIDRA {

class CPlayThirdRealStream : public CPlayThirdStreamBase {
public:
    CPlayThirdRealStream(CPlayStateCallBack* pCallBack, bool bDecode);
    ~CPlayThirdRealStream() override;

    InputStreamResult InputStreamData(unsigned char* pData, unsigned int uLen) override;
    void Stop() override;
    bool Play(const ThirdStreamPlayParam& param, SVAC_X509CertInfo stCert) override;
};

}  // namespace VIDRA
