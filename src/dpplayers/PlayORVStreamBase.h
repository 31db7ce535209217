// PlayORVStreamBase.h — CPlayORVStreamBase, the abstract own-device stream
// player: it plays a stream of one of the maker's devices in the own-device
// decode process (Mediahost.exe) through CDecodeProcessProxy and
// COrvDecodeProcessMgr. CPlayORVRealStream (live) and CPlayORVFileStream
// (recorded) implement Play, InputStreamData, Stop and the destructor.
//
// Implemented here: GetDecoderCompany (0), stGeneralInterface, and
// through CDecodeProcessStream the four data-callback registrations, the
// resource, the pipes, KeepDecodeResource and DelMessageFromMap. The stream
// controls (speed and direction, times, buffers, decoding settings, decode
// frame type, regions, overlays, display windows, private data) are in
// PlayORVStreamBaseControls.cpp: the regular ones from VIDRA_DP_STREAM_CONTROLS
// (StreamControlCatalog.h), the others below. The picture, snapshot, sound,
// play-window, pass-through and fisheye operations are those of
// StreamPictureCatalog.h (PlayORVStreamBasePictureOps.cpp).
//
// Threads, locks and destruction: see CDecodeProcessStream. m_mutex is held
// only by CPlayORVFileStream's Stop.
// Locks: m_mutex, under the front's call lock (see core/LockOrder.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/StreamPlayParams.h"
#include "dpplayers/DecodeProcessProxy.h"
#include "dpplayers/DecodeProcessStream.h"
#include "dpplayers/StreamControlCatalog.h"
#include "dpplayers/StreamPictureCatalog.h"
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
    // Slots 123-124: fire-detection rendering (no playing guard), reached
    // through OpenRenderPrivateData / CloseRenderPrivateData with type 16.
    virtual bool OpenFireDetcet();
    virtual bool CloseFireDetcet();

    VIDRA_DP_STREAM_CONTROLS(VIDRA_DP_OP_DECLARE)
    bool Pause(bool bPause) override;
    bool Fast(int iDecodeType, int iThrowFrame) override;
    bool Slow(int iDecodeType, int iThrowFrame) override;
    int SetSpeedTo(int iSpeed, int iDecodeType, int iThrowFrame, int* pErr) override;
    bool Frame() override;
    bool Normal(bool bFrame) override;
    bool ReversePlay(bool bReverse, HWND hWnd, int iMode) override;
    bool SetCustomHighSpeed(int iSpeed) override;
    int GetFasterSpeed() override;
    int GetSlowerSpeed() override;
    int GetCustomSpeedValue() override;
    bool IsTopSpeed() override;
    // A null pTimeZone is refused with kInvalidParam (also the status).
    int GetSupplementaryTimeZone(int* pTimeZone) override;
    void RefusedInput(bool bRefuse) override;
    bool SetDecodeEngineEx(int iEngine) override;
    int GetDecodeEngineEx() override;
    bool GetPictureSize(unsigned int& uWidth, unsigned int& uHeight) override;
    bool GetFrameRate(unsigned int& uRate) override;
    bool DefaultDecodeType() override;
    bool UserDefinedDecodeType(int iDecodeType, int iThrowFrame) override;
    bool ThrowBFrame(unsigned int uNum) override;
    bool SetRegion(unsigned int uRegionNum, const std::string& strRegion) override;
    std::string GetRegion(unsigned int uRegionNum) override;
    bool DrawGraph(unsigned int uRegionNum, int& iGraphId, const std::string& strXml) override;
    bool SetDisplayRegion(float fLeft, float fTop, float fRight, float fBottom, HWND hWnd) override;
    bool SetDisplayRegionEx(int iRegionNum, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd,
                            int iEnable) override;
    bool EnterDigitalZoom(HWND hDestWnd, bool bCall) override;
    bool LeaveDigitalZoom() override;
    bool DisplayOnAnotherWindow(unsigned int uRegionNum, HWND hDestWnd, bool bEnable) override;
    void GetDisplayParam(std::vector<DisplayParam>& vecParam) override;
    bool OpenTemperaryRenader() override;
    bool OpenRenderPrivateData(int iType) override;
    bool CloseRenderPrivateData(int iType) override;

    // "st_general_interface" for resource 0; needs no player. False also when
    // the own-device decode process is not connected.
    static bool stGeneralInterface(int iType, int iParm1, int iParm2);

    bool IsSmallEagleEye() const { return m_bSmallEagleEye.load(); }
    bool HasSmallEagleEye() const override { return m_bSmallEagleEye.load(); }

    // Picture, sound, play window, pass-through and fisheye (StreamPictureCatalog.h).
    VIDRA_DP_PICTURE_OPS(VIDRA_DP_OP_DECLARE)

    // The sub-port that the last FishEyeSetParam obtained.
    std::uint32_t GetFishEyeSubPort() const { return m_uSubPort; }

protected:
    // The start steps both own-device players share, after the decoding switch:
    // resource, stop of a running stream, the request before the start
    // (recorded: SetDecodeThreadNum), "start_play", states 1 (+12) or 2.
    bool StartInDecodeProcess(const ORVStreamPlayParam& param, std::int32_t iStreamType);

    ORX_Mutex m_mutex;
    std::atomic<bool> m_bSmallEagleEye{false};

private:
    // The calls of StreamPictureCatalog.h that do more than one request.
    bool SnapshotInDecodeProcess(const SnapshotParam& stParam);
    bool SetPlayHandleInDecodeProcess(HWND hWnd);
    int FishEyeSetParamInDecodeProcess(FishEyeCorrectType eCorrect, FishEyePlaceType ePlace, void* hWnd, int iMode);
    bool FishEyeGetParamFromDecodeProcess(unsigned int uSubPort, FishEyeFecParam& stParam);

    std::uint32_t m_uSubPort = 0;  // written only by FishEyeSetParam, on the client's thread
};

}  // namespace VIDRA
