// PlayThirdStreamBase.h — CPlayThirdStreamBase, the abstract other-vendor
// stream player: it plays another vendor's stream in the other-vendor decode
// process (MediahostX.exe) through CThirdDecodeProcessProxy and
// CThirdDecodeProcessMgr. CPlayThirdRealStream (live) and
// CPlayThirdFileStream (recorded) implement Play, InputStreamData, Stop and
// the destructor.
//
// Implemented here: GetDecoderCompany / SetDecoderCompany, the picture,
// snapshot, sound, play-window and pass-through operations of
// StreamPictureCatalog.h and its fisheye refusals (PlayThirdStreamBasePictureOps.cpp),
// and through
// CDecodeProcessStream the four data-callback registrations, the resource,
// the pipes, KeepDecodeResource and DelMessageFromMap. The decode process's
// YUV frames and additional information are switched on when registered but
// not delivered. The stream controls are in PlayThirdStreamBaseControls.cpp: the
// regular ones and the fixed refusals from VIDRA_DP_STREAM_CONTROLS
// (StreamControlCatalog.h), the others below.
//
// Threads, locks and destruction: see CDecodeProcessStream.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/StreamPlayParams.h"
#include "dpplayers/DecodeProcessStream.h"
#include "dpplayers/StreamControlCatalog.h"
#include "dpplayers/StreamPictureCatalog.h"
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
    // Slots 124-125: fire-detection rendering; nothing in the library calls
    // them (type 16 of OpenRenderPrivateData leads to the temperature rendering).
    virtual bool OpenFireDetcet();
    virtual bool CloseFireDetcet();

    VIDRA_DP_STREAM_CONTROLS(VIDRA_DP_OP_DECLARE)
    // Refused: kNotSupported and the not-supported warning.
    int GetSupplementaryTimeZone(int* pTimeZone) override;
    // Refused without a code or a line: false, or -1 for the speed levels.
    bool SetCustomHighSpeed(int iSpeed) override;
    int GetFasterSpeed() override;
    int GetSlowerSpeed() override;
    int GetCustomSpeedValue() override;
    bool IsTopSpeed() override;
    bool Pause(bool bPause) override;
    bool Fast(int iDecodeType, int iThrowFrame) override;
    bool Slow(int iDecodeType, int iThrowFrame) override;
    int SetSpeedTo(int iSpeed, int iDecodeType, int iThrowFrame, int* pErr) override;
    bool Frame() override;
    bool Normal(bool bFrame) override;
    bool ReversePlay(bool bReverse, HWND hWnd, int iMode) override;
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

    std::int32_t GetHeadType() const { return m_head_type_.load(); }

    // Picture, sound, play window, pass-through; fisheye refused (StreamPictureCatalog.h).
    VIDRA_DP_PICTURE_OPS(VIDRA_DP_OP_DECLARE)

protected:
    // The start steps both other-vendor players share, after the decoding
    // switch: resource, stop of a running stream, the verification parameters,
    // "start_play", states 1 (+15) or 2.
    bool StartInDecodeProcess(const ThirdStreamPlayParam& param, const SVAC_X509CertInfo& stCert,
                              std::int32_t iStreamType);

    std::atomic<std::uint32_t> m_uDecoderCompany{0};
    std::atomic<std::int32_t> m_head_type_{0};

private:
    // The calls of StreamPictureCatalog.h written out by hand.
    bool SnapshotInDecodeProcess(const SnapshotParam& stParam);
    bool SvacStreamInfoFromDecodeProcess(SVAC_STREAM_INFO* pInfo);
};

}  // namespace VIDRA
