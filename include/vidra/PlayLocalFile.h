// PlayLocalFile.h — CPlayLocalFile, the class with which the client plays one
// record file from disk.
//
// Construct it with the callback that hears the file's play states, start a
// file with StartPlayFile (or FramePrepareSetPosPlay and then
// FrameStartSetPosPlay), steer it (pause, single frames, speed, direction,
// seek by position, time or frame, sound), read times and state back, StopPlay
// it (it can be started again) and delete it. The last argument of
// StartPlayFile chooses the player: 0 the maker's record files, played in the
// client's process; any other value another vendor's files, played by a
// decode process. FramePrepareSetPosPlay chooses by the file itself.
//
// Results: bool operations give false on failure and leave the code in the
// last-error store of the calling thread (GetLastError reads it back; it is
// not cleared by a success). SetShowPrivateDataOnCapture and SetColorParam
// give 0 on success and otherwise the error code (kPlayOperationFailed when
// the call failed without leaving one); SetRotate, SetStretchPlay,
// SetFirstFrameTime and WndResolutionChange give the player's status, 0 on
// success. Before the first start every operation fails with
// kNoFilePlayer (0x0E410027) and its neutral value. StopPlay does nothing
// while the library is not initialised. A path that is there but is not a
// regular file once links are followed (a fifo, a folder, a device) is
// refused by StartPlayFile, FramePrepareSetPosPlay and FrameStartSetPosPlay
// before anything opens it: false with kFileErrorBase + 13 (the code of a
// denied open), the held player as it was.
//
// Threads: any client thread may call, one call at a time per object. Play
// states arrive on the library's delivery threads, never on the caller's.
// After the destructor has returned no callback is made for the object; do
// not destroy it from inside one of its own callbacks.
//
// The object is not copied or assigned.
//
// Times: a record file's times are in seconds (GetPlayedTime: seconds
// played; GetFileBeginTime, GetFileEndTime, SetPlayedTimeEx: seconds since
// 1970; GetFileTime: the length), where a stream's are in milliseconds. The
// window (HWND) is an opaque non-null value, as for CPlayStream; the overlay
// shape text is the one described in vidra/PlayStream.h.
#pragma once

#include <cstdint>
#include <string>

#include "vidra/PlayCallBacks.h"
#include "vidra/PlayRecords.h"
#include "vidra/VidraExport.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

class CPlayLocalFileImpl;

class VIDRA_API CPlayLocalFile {
public:
    // The callback object must outlive this one.
    explicit CPlayLocalFile(CLocalFilePlayStateCallBack* pCallBack);
    ~CPlayLocalFile();
    CPlayLocalFile(const CPlayLocalFile&) = delete;
    CPlayLocalFile& operator=(const CPlayLocalFile&) = delete;

    // The code in the last-error store of the calling thread.
    int GetLastError();

    // Starts strPath in hWnd. llStartTime (ms since 1970, 0: the file start)
    // is where play begins; a time outside the file lands 500 ms before its
    // end, or at its start when only bStartWhenOutside is set. strKey and
    // strKeyType ("128" or "256") decrypt an encrypted file. iFixTime >= 1
    // plays only the last iFixTime seconds. iKind: 0 the maker's player, else
    // the other vendor's.
    bool StartPlayFile(const std::string& strPath, HWND hWnd, bool bEndWhenOutside, std::int64_t llStartTime,
                       std::string strKey, LOGINFO stLogInfo, std::string strKeyType, int iFixTime,
                       bool bStartWhenOutside, int iUnused, int iDisplayEngine, int iReserved1, int iReserved2,
                       int iKind);
    // Opens strPath without playing it (mode 3 keeps the player held) and
    // reads its times; FrameStartSetPosPlay then plays it from ullTimeMs (ms
    // since 1970).
    bool FramePrepareSetPosPlay(const std::string& strPath, LOGINFO stLogInfo, int iMode);
    bool FrameStartSetPosPlay(const std::string& strPath, std::uint64_t ullTimeMs, HWND hWnd);
    void StopPlay();
    DecoderCompany::Type GetDecoderCompany() const;

    // State.
    bool IsPlay() const;
    bool IsPause() const;
    bool IsFrame() const;
    int GetPlaySpeed() const;
    std::string GetLastSnapshotPath() const;
    std::int64_t GetBegTime() const;
    std::int64_t GetEndTime() const;
    unsigned int GetRecordTime() const;

    // Playback control.
    bool RefreshPlay();
    bool Pause(bool bPause);
    bool Frame();
    bool FrameBack();
    bool Fast();
    bool Slow();
    bool Normal();
    bool SetPlayDirection(bool bForward);
    bool ThrowBFrame(unsigned int uNum);
    bool GetFrameRate(unsigned int& uRate);

    // Position and time.
    bool SetPlayPos(int iPos);
    int GetPlayPos() const;
    bool SetPlayedTime(unsigned int uSeconds);
    // Seconds since 1970.
    bool SetPlayedTimeEx(unsigned int uSeconds);
    bool SetCurrentFrame(unsigned int uFrame);
    unsigned int GetPlayedTime() const;
    unsigned int GetFileBeginTime();
    unsigned int GetFileEndTime();
    std::int64_t GetFileTime() const;
    std::int64_t GetOSDTime() const;
    std::int64_t GetCurPlaySysTime() const;
    int SetFirstFrameTime(std::int64_t llTimeMs);

    // Sound.
    bool OpenSound(bool bShare);
    void CloseSound(bool bShare);
    bool SetVolume(unsigned short usVolume);
    int GetVolume();

    // Private data.
    int SetShowPrivateDataOnCapture(int iType, bool bShow);
    bool OpenRenderPrivateData(int iType, bool bOpen);
    bool RenderPrivateData(int iType, bool bOpen);
    bool RenderPrivateDataEx(int iType, int iSubType, bool bOpen);

    // Snapshots, overlays, display.
    bool Snapshot(const SnapshotParam& stParam);
    bool SnapshotByCBFunc(const std::string& strPath, SnapshotType eType);
    bool SetRegion(unsigned int uRegionNum, const std::string& strRegion);
    bool DrawGraph(unsigned int uRegionNum, int& iGraphId, const std::string& strXml);
    bool ModGraph(unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph, bool bFlag);
    bool RegisterDrawFun(bool bRegister, unsigned int uRegionNum, bool bDraw, HWND hWnd);
    int GetGraphNum(unsigned int uRegionNum);
    bool SetDisplayRegion(float fLeft, float fTop, float fRight, float fBottom);
    bool SetDisplayRegionEx(int iRegionNum, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd,
                            int iEnable);
    bool EnterDigitalZoom(HWND hWnd, bool bCall);
    bool LeaveDigtalZoom();
    int SetColorParam(COLOR_PARAM& stColor);
    bool SetVideoEnhance(int iType, bool bEnable);
    bool SetEnhanceParamConfig(VIE_MODULE_PARAM& stParam);
    bool SetEnhanceRegion(long lRectNum, RECT& rcRegion);
    bool GetPictureSize(unsigned int& uWidth, unsigned int& uHeight);
    int SetRotate(int iRegionNum, int iAngle);
    int SetStretchPlay(int iInterface, int iMillisecond);
    int WndResolutionChange(int iWidth, int iHeight);
    int Tptm_Interface(const char* szIn, int iInLen, std::string& strOut, int& iOutLen);

private:
    CPlayLocalFileImpl* m_pImpl;
};

}  // namespace VIDRA
