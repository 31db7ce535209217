// PlayStream.h — CPlayStream, the class with which the client plays one
// stream (live or recorded, of the maker's devices or another vendor's).
//
// Construct it with the callback that hears the stream's play states and
// whether the stream is to be decoded, start it with StartPlayStream, feed it
// chunk by chunk with InputStreamData, drive it with the playback controls,
// Stop it (it can be started again) and delete it. DelPlayStreamBase drops the
// player while its decode process keeps the decode resource.
//
// Results: bool operations give false on failure and leave the code in the
// last-error store of the calling thread (GetLastError reads it back). The
// int-status operations give 0 on success and otherwise the error code
// (ResultCodes.h); when a call failed without leaving a code they give
// kPlayOperationFailed, so a failure never reads as 0. Before the first start and after
// DelPlayStreamBase every operation that needs a player fails with kNotPlaying.
//
// Threads: any client thread may call any operation; calls on one object are
// serialised, except that InputStreamData runs beside the others (stream data
// keeps flowing while a start waits for its decode process) and RefusedInput
// reaches an InputStreamData that blocks. Play states arrive on the library's
// delivery threads, never on the caller's; a callback may stop or delete the
// object. Do not destroy an object while another of its operations runs; after
// the destructor has returned no callback is made for it.
//
// The object is not copied or assigned.
//
// Which player a start selects (PlayStreamParam, vidra/PlayRecords.h):
// - iProcessMode 3 plays inside the client's process, through a player
//   library chosen by the stream header: Brisal's header (its first four
//   bytes 04 04 04 04) selects Brisal's library (brisal_play_plugin/play.dll);
//   an access-gateway header ("QZEL") of the maker's devices is rebuilt into
//   a media header for the maker's library (Kavlo.dll), which also takes
//   every other header (the media header "WZTB") as it is. A Brisal stream is
//   fed its header as data too: pass the same 40 bytes to InputStreamData
//   before the first frame; the maker's library is fed the frames only.
// - any other iProcessMode plays through a decode process: strDeviceType 0 the
//   maker's own-device decode process, any other value the other-vendor one;
//   enumType 0 a live stream, 1 a recorded one (other values select no player).
// head_data is the 40-byte header the stream begins with, head_data_size 40;
// InputStreamData then takes the frames, in chunks of any size.
//
// Input in this process: a chunk the player library cannot take yet is
// refused at once (INPUT_STREAM_REFUSED) for a live stream (enumType 0), and
// waited for (the call blocks until it is taken or play stops) for a recorded
// one; RefusedInput(false) makes a live stream wait too, RefusedInput(true)
// ends the waiting of a recorded one.
//
// Windows: an HWND on this platform is an opaque, non-null value that names
// the window; the library hands it to the decode process or player library,
// which shows the frames for it (the stand-in player libraries keep a frame
// per window value). Use one value per window.
//
// Times: a stream's times are in milliseconds (GetPlayedTime: the time
// played; GetOSDTime: the shown frame's time since 1970).
// CPlayLocalFile's are in seconds (vidra/PlayLocalFile.h).
//
// Data callbacks: register them after StartPlayStream (in this process a
// registration before the start fails with kNotPlaying). Each comes on a
// thread of the library's or the player library's, never on a client thread
// and never on a play-state delivery thread:
// - SetDecDataCallBack: decoded frames; through a decode process on the
//   reader thread of the stream's incoming pipe, in this process on a thread
//   of the player library.
// - SetDisplayCallBackYUV: shown frames; DISPLAY_INFO_YUV::pUser carries the
//   registered value. In this process bSplit true switches the callback on
//   and false off (it is passed as the player library's enable flag); through
//   a decode process it is handed on as the split flag. Brisal's library has
//   none (the registration fails with kBrisalNotOffered).
// - SetAdditionDataCallBack, RegisterAudioDataVolumeCallBack: through a decode
//   process on the same reader thread, in this process on the player
//   library's threads.
// A callback should return quickly: a stop or a new registration waits for a
// callback in flight (unless made from inside it).
//
// Overlay shapes (SetRegion, DrawGraph, ModGraph): the text is one
// <sharp>...</sharp> element; its children, each optional and read in this
// order: type, solid, color, colorex, point, row, column, display, text,
// textsize, hiderect, textweight, textalign, linewidth, ovalsolid,
// inclinationangle, transparent (and, in this process, isdifferlastcolor after
// the sharp element). type: 0 line, 1 rectangle (a grid when row and column
// are set), 2 closed polygon, 3 ellipse, 4/5/6 rule line with the arrow on
// side B / side A / both (row and column give the frame size the points
// refer to), 7 text at a point, 8 text in a box, 9 rotated or tiled text;
// only 7, 8 and 9 draw text. color and colorex are GDI colour references
// 0x00BBGGRR in decimal (255 red, 65280 green, 16711680 blue); color is the
// line and fill colour, colorex the text colour of the text shapes. point is
// a list "x,y;x,y;..." in the frame's pixels; solid 1 fills the shape;
// linewidth 1 to 99 pixels; textsize the text height (12); text is UTF-8 with XML
// references for <, > and &. Example: <sharp><type>2</type><color>65535</color>
// <point>10,10;340,10;340,278;10,278</point></sharp> frames the picture in
// yellow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vidra/PlayCallBacks.h"
#include "vidra/PlayRecords.h"
#include "vidra/ResultCodes.h"
#include "vidra/VidraExport.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

class CPlayStreamImpl;

class VIDRA_API CPlayStream {
public:
    typedef ::VIDRA::InputStreamResult InputStreamResult;

    // The callback and the flag go to every player the object creates; the
    // callback object must outlive this one.
    CPlayStream(CPlayStateCallBack* pCallBack, bool bDecode);
    ~CPlayStream();
    CPlayStream(const CPlayStream&) = delete;
    CPlayStream& operator=(const CPlayStream&) = delete;

    // The code in the last-error store of the calling thread.
    int GetLastError();

    // Start, input, stop.
    // False only when the parameters select no player; the outcome of the
    // start itself arrives as play state 1 (started) or 2 (failed).
    bool StartPlayStream(const PlayStreamParam& param);
    InputStreamResult InputStreamData(unsigned char* pData, unsigned int uLen);
    void RefusedInput(bool bRefuse);
    // Does nothing while the library is not initialised.
    void Stop();
    void DelPlayStreamBase();
    bool IsEnable();
    bool AddToSyncGroup(int iGroup);
    bool QuitSyncGroup();
    bool IsInSyncGroup();

    // Data callbacks (each keeps its own user value), stream facts, image enhancement.
    bool SetDecDataCallBack(DecDataCallBackFunc pCallBack, void* pUser);
    bool SetDisplayCallBackYUV(DisplayYUVCallBackFunc pCallBack, bool bSplit, void* pUser);
    bool SetAdditionDataCallBack(int iType, AdditionDataCallBackFunc pCallBack, void* pUser);
    // Made before the first start, it is kept and registered by that start.
    bool RegisterAudioDataVolumeCallBack(int iTag, AudioDataVolumeCallBackFunc pCallBack, void* pUser,
                                         unsigned long ulMode, void* pReserved);
    bool SetSmallEagleEyeMode(int iMode);
    int SetSmallEagleEyeRotate(SRTRANSFERPARAM& stParam);
    bool GetPictureSize(unsigned int& uWidth, unsigned int& uHeight);
    bool GetFrameRate(unsigned int& uRate);
    bool IsPlay() const;
    bool SetVideoEnhance(int iType, bool bEnable);
    bool SetEnhanceParamConfig(VIE_MODULE_PARAM& stParam);
    bool SetEnhanceRegion(long lRectNum, RECT& rcRegion);

    // Playback control, time and buffers.
    int SetSupplementaryTimeZone(int iTimeZone);
    int GetSupplementaryTimeZone(int* pTimeZone);
    bool Pause(bool bPause);
    bool IsPause() const;
    int SetStreamStartTime(int iType, std::int64_t llTime, std::string strParam, bool bFlag);
    int SetSpeedTo(int iSpeed, int iDecodeType, int iThrowFrame, int* pErr);
    int GetPlaySpeed() const;
    bool Frame();
    bool IsFrame() const;
    bool Normal(bool bFrame);
    bool ReversePlay(bool bReverse, HWND hWnd, int iMode);
    std::int64_t GetOSDTime() const;
    std::uint32_t GetPlayedTime() const;
    bool SetPlayedTime(unsigned int uTime);
    bool IsPlayStreamCompleted() const;
    void ClearBuf(int iType);
    std::uint64_t GetRemainBuffer();
    bool GetBufferValue(int iType, std::uint64_t& ullValue);
    bool ThrowBFrame(unsigned int uNum);
    bool SetDisplayBuf(unsigned int uSize);
    bool RefreshPlay() const;
    bool SetDecodeFrameType(int iType);
    // SetDecodeFrameType(1).
    bool DecodeFrameI();
    bool SetDisplayLostFrames(int iModeType, int iDisFrameRate, int iFlag);
    bool SetDecodeThreadNum(unsigned int uThreads);
    void SetThrowErrStreamFlag(int iFlag);
    bool SetPlayHandle(HWND hWnd, bool bFlag);
    std::int64_t GetCurPlayTime() const;
    bool StartPlayHandle(HWND hWnd) const;
    bool WndResolutionChange(int iWidth, int iHeight);
    void SetStatusInfo(bool bPause, bool bFrame, bool bReversePlay, int iPlaySpeed);
    void SetPause(bool bPause);
    void SetFrame(bool bFrame);
    void SetReversePlay(bool bReversePlay);
    void SetPlaySpeed(int iPlaySpeed);

    // Snapshots, display, overlays, private data, sound.
    bool Snapshot(const SnapshotParam& stParam);
    std::string GetLastSnapshotPath() const;
    PictureFileInfo GetLastSnapshotFileInfo() const;
    bool RegisterDrawFun(bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd);
    bool SetDisplayRegion(float fLeft, float fTop, float fRight, float fBottom, HWND hWnd);
    bool SetDisplayRegionEx(int iRegionNum, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd,
                            int iEnable);
    bool EnterDigitalZoom(HWND hDestWnd, bool bCall);
    bool LeaveDigtalZoom();
    bool DisplayOnAnotherWindow(unsigned int uRegionNum, HWND hDestWnd, bool bEnable);
    void GetDisplayParam(std::vector<DisplayParam>& vecParam);
    bool OpenPOS();
    bool ClosePOS();
    bool OpenIVS();
    bool CloseIVS();
    bool OpenSmartAnalyze();
    bool CloseSmartAnalyze();
    bool OpenPictureRender();
    bool ClosePictureRender();
    bool OpenTemperaryRenader();
    bool CloseTemperaryRenader();
    int SetShowPrivateDataOnCapture(int iType, bool bShow);
    bool OpenRenderPrivateData(int iType);
    bool CloseRenderPrivateData(int iType);
    bool RenderPrivateData(int iType, bool bOpen);
    bool RenderPrivateDataEx(int iType, int iSubType, bool bOpen);
    int SetColorParam(COLOR_PARAM& stColor);
    bool OpenSound(bool bShare);
    void CloseSound(bool bShare);
    bool SetVolume(unsigned short usVolume);
    unsigned short GetVolume() const;
    bool SetRegion(unsigned int uRegionNum, const std::string& strRegion);
    bool DrawGraph(unsigned int uRegionNum, int& iGraphId, const std::string& strXml);
    bool ModGraph(unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph);
    int GetGraphNum(unsigned int uRegionNum);
    int SetRotate(int iRegionNum, int iAngle);
    int SetIVSDataCallBack(const char* szDllPath, bool bOpen);
    int SetStretchPlay(int iInterface, int iMillisecond, int& iResult);

    // Fisheye.
    bool FishEyeEnable();
    bool FishEyeDisable();
    bool FishEyeDelPort(unsigned int uSubPort);
    bool FishEyeSetWnd(unsigned int uSubPort, void* hWnd);
    bool FishEyeSetDecodeType(bool bGpu);
    int FishEyeSetParam(FishEyeCorrectType eCorrect, FishEyePlaceType ePlace, void* hWnd, int iParam);
    bool FishEyeSetParamOnly(unsigned int uSubPort, FishEyeFecParam stParam);
    bool FishEyeDrag(int iType, const FISHEYEPTZPoint& ptFrom, const FISHEYEPTZPoint& ptTo, unsigned int uSubPort);
    bool FishEyeCaptureBySubPort(unsigned int uSubPort, unsigned int uType, const char* szFileName);
    bool FishEyeSetCurrentPTZPort(unsigned int uSubPort);
    bool FishEyeGetCurrentPTZPort(FISHEYEPTZPoint& ptPosition, unsigned int& uSubPort);
    bool FishEyeSetPTZOutLineShowMode(FishEyeTagFECShowMode eMode);
    bool FishEyeGetViewParam(unsigned int uSubPort, FishEyeHRViewParamType eType, float* pValue);
    bool FishEyeSetViewParam(unsigned int uSubPort, FishEyeHRViewParamType eType, float fValue);
    bool FishEyeGetSpecialViewParam(unsigned int uSubPort, FishEyeSpecialViewType eView,
                                    FishEyeHRViewParamType eType, float* pValue);
    bool FishEyeSet3DModelParam(unsigned int uSubPort, FishEys3DModelParam eType, float fValue);
    bool FishEyeSetCorrectEffect(unsigned int uSubPort, FishEyeCorrectEffect eEffect, float fValue);
    bool FishEyeSetDisplayRegion(unsigned int uSubPort, unsigned int uType, unsigned long ulRegionNum, RECT* pRect,
                                 HWND hDestWnd, int iEnable);
    bool FishEyePTZ2WindowEx(unsigned int uSubPort, unsigned int uSubPort2, FishEyetagPTZParam stPoint1,
                             FishEyetagPTZParam stPoint2, FishEyetagPTZParam stPoint3, float& fWinX, float& fWinY);
    bool FishEyeScan(unsigned int uSubPort, float fAngle, float& fX, float& fY, FishEyePlaceType ePlace);
    bool FishEyeGetParam(unsigned int uSubPort, FishEyeFecParam& stParam);

    // Signature checks, pass-through, housekeeping.
    bool SetInitVerifySignatureParams(SVAC_X509CertInfo stCert, std::string stGBID);
    bool GetSvacStreamInfo(SVAC_STREAM_INFO* pInfo);
    int Tptm_Interface(const char* szIn, int iInLen, std::string& strOut, int& iOutLen);
    void DelMessageFromMap();

    // The own-device decode process's general interface; needs no object.
    // 0 when the request succeeded, -1 otherwise.
    static int stGeneralInterface(int iType, int iParm1, int iParm2);

private:
    CPlayStreamImpl* m_pImpl;
};

}  // namespace VIDRA
