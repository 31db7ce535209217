// PlayORVStreamBase.h — CPlayORVStreamBase, the abstract own-device stream
// player: it plays a stream of one of the maker's devices in the own-device
// decode process (Mediahost.exe) through CDecodeProcessProxy and
// COrvDecodeProcessMgr. CPlayORVRealStream (live) and CPlayORVFileStream
// (recorded) implement Play, InputStreamData, Stop and the destructor.
//
// Implemented here: GetDecoderCompany (0), stGeneralInterface, and
// through CDecodeProcessStream the four data-callback registrations, the
// resource, the pipes, KeepDecodeResource and DelMessageFromMap. Every other
// slot of the catalogue (playback, display, overlay, snapshot, sound, fisheye,
// and OpenFireDetcet / CloseFireDetcet below) keeps its neutral body until its
// own change gives it the real one.
//
// Threads, locks and destruction: see CDecodeProcessStream. m_mutex is held
// only by CPlayORVFileStream's Stop.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/StreamPlayParams.h"
#include "dpplayers/DecodeProcessProxy.h"
#include "dpplayers/DecodeProcessStream.h"
#include "orx/Orx.h"

namespace VIDRA {

class CPlayORVStreamBase : public CDecodeProcessStream {
public:
    CPlayORVStreamBase(CPlayStateCallBack* pCallBack, bool bDecode);
    ~CPlayORVStreamBase() override;

    std::uint32_t GetDecoderCompany() override;

    // Slot 122: the start (see the concrete players). The caller may discard
    // the record when it returns.
    virtual bool Play(const ORVStreamPlayParam& param) = 0;
    // Slots 123-124: neutral until the fire-detection overlay is built.
    virtual bool OpenFireDetcet();
    virtual bool CloseFireDetcet();

    // "st_general_interface" for resource 0; needs no player. False also when
    // the own-device decode process is not connected.
    static bool stGeneralInterface(int iType, int iParm1, int iParm2);

    bool IsSmallEagleEye() const { return m_bSmallEagleEye.load(); }

protected:
    // The start steps both own-device players share, after the decoding switch:
    // resource, stop of a running stream, the request before the start
    // (recorded: SetDecodeThreadNum), "start_play", states 1 (+12) or 2.
    bool StartInDecodeProcess(const ORVStreamPlayParam& param, std::int32_t iStreamType);

    ORX_Mutex m_mutex;
    std::atomic<bool> m_bSmallEagleEye{false};
};

}  // namespace VIDRA
