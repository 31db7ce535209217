/*
 * Starts a stream by converting its play record and stream type into the manager's start
 * parameters, returning the manager's result.
 */
#include "dpplayers/ThirdDecodeProcessProxy.h"

#include "dpplayers/StartPlayFields.h"

namespace VIDRA {

bool CThirdDecodeProcessProxy::StartPlay(UINT idResource, const ThirdStreamPlayParam& record,
                                         std::int32_t iStreamType) const {
    return CThirdDecodeProcessMgr::Instance().StartPlay(idResource, StartPlayParamOf(record, iStreamType));
}

}  // namespace VIDRA
