// PlayThirdStreamBase.h — CPlayThirdStreamBase, the abstract other-vendor
// stream player: it plays another vendor's stream in the other-vendor decode
// process (MediahostX.exe) through CThirdDecodeProcessProxy and
// CThirdDecodeProcessMgr. CPlayThirdRealStream (live) and
// CPlayThirdFileStream (recorded) implement Play, InputStreamData, Stop and
// the destructor.
//
// Implemented here: GetDecoderCompany / SetDecoderCompany, and through
// CDecodeProcessStream the four data-callback registrations, the resource,
// the pipes, KeepDecodeResource and DelMessageFromMap. The decode process's
// YUV frames and additional information are switched on when registered but
// not delivered. Every other
// slot keeps its neutral body until its own change gives it the real one.
//
// Threads, locks and destruction: see CDecodeProcessStream.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/StreamPlayParams.h"
#include "dpplayers/DecodeProcessStream.h"
#include "dpplayers/ThirdDecodeProcessProxy.h"

namespace VIDRA {

class CPlayThirdStreamBase : public CDecodeProcessStream {
public:
    CPlayThirdStreamBase(CPlayStateCallBack* pCallBack, bool bDecode);
    ~CPlayThirdStreamBase() override;

    std::uint32_t GetDecoderCompany() override;

    // Slot 122: stores what GetDecoderCompany returns.
    virtual void SetDecoderCompany(std::uint32_t uCompany);
    // Slot 123: the start (see the concrete players). The caller may discard
    // the record and its certificate when it returns.
    virtual bool Play(const ThirdStreamPlayParam& param, SVAC_X509CertInfo stCert) = 0;
    // Slots 124-125: neutral until the fire-detection overlay is built.
    virtual bool OpenFireDetcet();
    virtual bool CloseFireDetcet();

    std::int32_t GetHeadType() const { return m_head_type_.load(); }

protected:
    // The start steps both other-vendor players share, after the decoding
    // switch: resource, stop of a running stream, the verification parameters,
    // "start_play", states 1 (+15) or 2.
    bool StartInDecodeProcess(const ThirdStreamPlayParam& param, const SVAC_X509CertInfo& stCert,
                              std::int32_t iStreamType);

    std::atomic<std::uint32_t> m_uDecoderCompany{0};
    std::atomic<std::int32_t> m_head_type_{0};
};

}  // namespace VIDRA
