#include "dpplayers/ThirdDecodeProcessProxy.h"

#include "dpplayers/StartPlayFields.h"

namespace VIDRA {

PlayStreamParam CThirdDecodeProcessProxy::StartParamOf(const ThirdStreamPlayParam& record,
                                                       std::int32_t iStreamType) {
    return StartPlayParamOf(record, iStreamType);
}

bool CThirdDecodeProcessProxy::StartPlay(UINT idResource, const ThirdStreamPlayParam& record,
                                         std::int32_t iStreamType) const {
    return CThirdDecodeProcessMgr::Instance().StartPlay(idResource, StartParamOf(record, iStreamType));
}

}  // namespace VIDRA
