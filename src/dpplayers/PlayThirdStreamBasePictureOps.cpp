// The other-vendor players' picture, sound, play-window and pass-through
// operations and their fisheye refusals: the rows of StreamPictureCatalog.h, and
// the calls they name that are written out.
#include "dpplayers/PlayThirdStreamBase.h"

namespace VIDRA {

namespace {

const CThirdDecodeProcessProxy g_proxy;

}  // namespace

VIDRA_DP_PICTURE_OPS(VIDRA_DP_OP_DEFINE_THIRD)

bool CPlayThirdStreamBase::SnapshotInDecodeProcess(const SnapshotParam& stParam) {
    // The other-vendor decode process takes the region as fractions.
    return SnapshotThrough(g_proxy, *this, static_cast<UINT>(m_idResource.load()), stParam);
}

bool CPlayThirdStreamBase::SvacStreamInfoFromDecodeProcess(SVAC_STREAM_INFO* pInfo) {
    static_cast<void>(pInfo);
    g_proxy.GetSvacStreamInfo(static_cast<UINT>(m_idResource.load()));
    // The reply carries no stream information and nothing else brings any:
    // the caller's record is not written, and the call reports that.
    return false;
}

}  // namespace VIDRA
