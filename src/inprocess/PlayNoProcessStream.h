// PlayNoProcessStream.h — CPlayNoProcessStream, the stream player that decodes
// and shows a stream inside the client's process through its plugin wrapper.
//
// The stream front creates it for iProcessMode 3, starts it with the
// non-virtual Play and reaches it otherwise through CPlayStreamBase. States go
// to the client through the CCallBackManager (1 started, 11 key error, 13
// run-time exception, 14 snapshot picture with its result, 15 first frame,
// 17/18 digital zoom, 2 a failed start with its code: kNotInitialised before
// VidraInit, kPlayerLibraryMissing, or the player's own).
//
// Input: a chunk is accepted (0), refused (2: a live stream's chunk the player
// library does not take, or any after RefusedInput(true)), or failed (1: while
// nothing plays, a null or empty chunk, or play stopped while a recorded
// stream's chunk waited).
//
// Threads: the client's threads call the slots (the front serialises Play and
// Stop; InputStreamData runs beside them under the front's input lock and
// ends when RefusedInput(true) is called or play stops). The player library
// calls RunTimeInfoFun, DisplayCallBackFun, SnapCallBack and the draw callbacks
// on its own threads. The first frame is taken by one atomic compare-exchange.
// Locks: m_mtxGraph guards the overlay store and the id counter (draw
// callbacks copy under it and draw outside); m_mutexThreads guards the
// first-frame worker and the auto-refresh thread with its flag. Neither is
// held across a wrapper call that can wait for a callback, nor across a push
// to the CCallBackManager.
//
// Stop and destruction: Stop stops the plugin (after which none of its
// callbacks runs or is in flight) and joins the first-frame worker. The
// destructor leaves the digital zoom, stops, and joins both threads before any
// member goes; the wrapper, declared last, goes first and deletes the plugins.
// Locks: m_mutexThreads or m_mtxGraph; m_mutexTrace a trace lock (see
// core/LockOrder.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "base/Error.h"
#include "core/GraphParam.h"
#include "core/PlayStreamBase.h"
#include "inprocess/ZelKavloWrapper.h"
#include "overlay/SharpInfo.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

class CPlayNoProcessStream final : public CPlayStreamBase {
public:
    CPlayNoProcessStream(CPlayStateCallBack* pCallBack, bool bDecode);
    ~CPlayNoProcessStream() override;

    bool Play(const PlayStreamParam& param, SVAC_X509CertInfo cert);

    VIDRA_PLAY_STREAM_CATALOG(VIDRA_SLOT_OVERRIDE)

    // The private-data, image and decode-frame slots that the base answers
    // by default.
    bool OpenPOS() override;
    bool ClosePOS() override;
    bool SetShowPrivateDataOnCapture(int iType, bool bShow) override;
    bool OpenTemperaryRenader() override;
    bool CloseTemperaryRenader() override;
    bool OpenIVS() override;
    bool CloseIVS() override;
    bool OpenSmartAnalyze() override;
    bool CloseSmartAnalyze() override;
    bool OpenPictureRender() override;
    bool ClosePictureRender() override;
    bool OpenRenderPrivateData(int iType) override;
    bool RenderPrivateData(int iType, bool bOpen) override;
    bool RenderPrivateDataEx(int iType, int iSubType, bool bOpen) override;
    bool CloseRenderPrivateData(int iType) override;
    bool SetColorParam(COLOR_PARAM& stColor) override;
    bool SetVideoEnhance(int iType, bool bEnable) override;
    bool SetEnhanceParamConfig(VIE_MODULE_PARAM& stParam) override;
    bool SetEnhanceRegion(long lRectNum, RECT& rcRegion) override;
    bool SetDecodeFrameType(int iType) override;

    // Callbacks handed to the plugin; the user value is the player.
    static void RunTimeInfoFun(KP_RUNTIME_INFO* pInfo, void* pUser);
    static void DisplayCallBackFun(KP_DISPLAY_INFO* pInfo, void* pUser);
    static void SnapCallBack(const char* szPicPath, unsigned int uValue, PluginSnapshotParam* pParam, void* pUser);
    static void DrawCallBackFun0(HDC hDc, void* pUser);
    static void DrawCallBackFun1(HDC hDc, void* pUser);
    static void AudioPlayDBRelay(KP_AUDIO_DB_INFO* pInfo, void* pUser);

    static std::uint32_t TransRunTimeInfoError(std::uint32_t uType);

    // The shapes of one overlay key, in drawing order.
    void GetSharpList(std::vector<SharpInfo>& vecSharps, std::uint32_t uKey);

    // For tests.
    dp::CZelKavloWrapper& Wrapper() { return m_PlayWrapper; }
    std::uint32_t DisplayBufFrameNum() const { return m_uDisplayBufFrameNum.load(); }

private:
    void PushState(std::int32_t iState, std::int32_t iErrCode, const std::string& strPicPath = std::string());
    // The playing check: true (and 0x0E410002 stored) when not playing.
    bool NotPlaying() const {
        if (IsPlay()) return false;
        Base::Error::SetLastError(kNotPlaying);
        return true;
    }
    std::string Trace() const;
    void FirstFrame(bool bFromDisplay);
    void AutoRefreshRule(std::int32_t iFrameTimeStamp);
    void AutoRefreshPlay(CPlayNoProcessStream* pBaseStream);
    void AutoRefreshThread(bool bOpen);
    void JoinFirstFrameWorker();
    bool ComputeRegion(float fLeft, float fTop, float fRight, float fBottom, RECT& rc, const char* szFn);

    std::atomic<std::int32_t> m_iFirstFrameState{2};
    std::mutex m_mtxGraph;
    std::map<GraphParam, SharpInfo> m_mapGraph;  // a region shape (id -1) after every graph of its key
    std::mutex m_mutexThreads;  // guards the two threads and m_bOpenAutoRefresh
    bool m_bOpenAutoRefresh = false;
    std::atomic<std::int32_t> m_iRefreshThreshold{-1};
    std::thread m_thAutoRefresh;
    std::thread m_thFirstFrame;
    std::atomic<std::uint32_t> m_uDisplayBufFrameNum{6};
    std::atomic<std::uint64_t> m_ullStopCount{0};  // Stop calls so far; ends a waiting input
    std::atomic<bool> m_bInZoom{false};
    std::atomic<std::int32_t> m_iAudioTag{0};  // the tag of the client's audio-level registration
    mutable std::mutex m_mutexTrace;  // guards m_strTrace, read by lines of other threads
    std::string m_strTrace;
    dp::CZelKavloWrapper m_PlayWrapper;  // last: goes first, after the threads have ended
};

}  // namespace VIDRA
