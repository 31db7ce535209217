// PlayBrisalPlugin.h — CPlayBrisalPlugin, the play plugin over Brisal's player
// library (brisal_play_plugin\play.dll, reached only through the BRISAL_BRS_
// table of BrisalFunctionCatalog.h).
//
// One object holds one library port from its constructor to its destructor
// and turns each interface operation into one or a few BRS_ calls on it. The
// in-process stream player's wrapper creates it with new, drives it on the
// client's threads and deletes it through this type. A failed library call is
// stored as 0x0E487530 plus the library's last error (SetLastErr) and logged
// at level 4; a table function that is not bound counts as a failed call with
// 0x0E480063. The operations the library cannot do are refused with
// 0x0E487919 (the REFUSED rows of PlayPluginCatalog.h); they read no
// argument, write no output and call nothing.
//
// Threads: the library calls the static On* functions on its own threads with
// the plugin as user value; they read the kept client callbacks, each a pair
// published as one unit (CPluginCallbackPair). Snapshots: a timed series runs
// on m_thSnapTime, with its own copy of the request and result callback;
// m_mutexSnapTime guards the thread object; m_mutexSnapParam guards the last
// request m_stSnapParam and the series generation m_uSnapGeneration. A new
// series, Stop and the destructor raise the generation (the series checks it
// before each picture and waits for its span on m_cvSnapStop) and join the
// series, so none of them waits longer than the picture in progress; the
// picture counter is atomic. A frame snapshot is taken on the library's display
// thread; switching the plugin's own display registration off again is left
// to the worker m_thRemoveDisplayCB (started on first need, woken through
// m_cvRemove under m_mutexRemove), because the display thread must not wait
// for a registration change that waits for it. Every change of the library's
// display registration (SetDisplayCallBack, SnapShot mode 2, Stop, the
// worker) is made under m_mutexDisplay, and the worker re-checks under it that
// neither the client's display callback nor a new frame snapshot needs the
// registration before it removes it. A registration change made from inside
// the plugin's own display callback does not take m_mutexDisplay (the worker
// may hold it while the library waits for that callback); the worker checks
// once more after its call and restores the registration such a change
// needed. Lock order: m_mutexSnapTime, then
// m_mutexSnapParam; m_mutexDisplay, then m_mutexRemove; no callback pair's
// lock is held around a library call; the trace text's lock is the call
// core's own.
//
// Destruction ends the timed series, ends the worker, closes a stream that
// is still open and gives the port back; the library then runs no callback of
// the port any more, so none reaches the plugin after its destructor. While
// the object lives the library stays loaded (BRISAL_Dll_Loader).
// Locks: as above; m_mutexTrace a trace lock (see core/LockOrder.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "plugins/BrisalFunctionCatalog.h"
#include "plugins/PlayPluginBase.h"
#include "plugins/PlayerCallCore.h"
#include "plugins/PluginCallbackPair.h"

class CPlayBrisalPlugin final : public CPlayPluginBase {
public:
    CPlayBrisalPlugin();
    ~CPlayBrisalPlugin();

#define BRISAL_PLUGIN_DECLARE_SLOT(slot, brisal, result, name, params) result name params override;
    PLAY_PLUGIN_SLOTS(BRISAL_PLUGIN_DECLARE_SLOT)
#undef BRISAL_PLUGIN_DECLARE_SLOT

    // Reads the library's last error, stores 0x0E487530 plus it as the last
    // error and returns that code.
    std::uint32_t SetLastErr();

    // "<folder>\<key>_<n>.<ext>" with the plugin's next picture number n
    // (1 for the first); ".\" for an empty folder, which is created.
    std::string MakePicName(const std::string& strFolder, const std::string& strKeyName, const char* szExtension);

    // The functions the library calls, with the plugin as user value.
    static void OnBrisalDraw(LONG nPort, HDC hDc, void* pUser);
    static void OnBrisalZoomDraw(LONG nPort, LONG nRegion, HDC hDc, void* pUser);
    static void OnBrisalDisplay(LONG nPort, char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nStamp,
                                LONG nType, void* pUser);
    static void OnBrisalDecodeData(LONG nPort, char* pBuf, LONG nSize, BRS_FRAME_INFO* pFrameInfo, void* pUser);
    static void OnBrisalEncTypeChange(LONG nPort, void* pUser);
    static void OnBrisalFileEnd(LONG nPort, void* pUser);
    static void OnBrisalFileRefDone(LONG nPort, BOOL bIndexBuilt, void* pUser);

    // For tests: the millisecond tick that GetFileTime's poll bound reads;
    // null restores the portable runtime's tick.
    typedef std::uint64_t (*TickSource)();
    static void SetTickSourceForTest(TickSource pfnTick);

private:
    struct SnapRequest {
        PluginSnapshotParam stParam;
        PluginSnapshotCB pfnCallBack = nullptr;
        void* pUser = nullptr;
    };

    long Port() const { return static_cast<long>(m_lPlayPort); }
    // The fixed refusal: 0x0E487919 stored first, then the warning
    // "<szOp> is <szEnding>.".
    void Refuse(const char* szOp, const char* szEnding, bool bLog = true) const;

    bool SnapShotOnce(const SnapRequest& request);
    void SnapShotTime(SnapRequest request, unsigned uGeneration);
    // Ends a running series at once (at most its picture in progress is
    // finished) and joins it; the caller holds m_mutexSnapTime.
    void EndSnapSeriesLocked();
    void SnapByFrame(char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType);
    SnapRequest CurrentSnapRequest() const;
    // m_mutexDisplay, unless the caller runs inside this plugin's display
    // callback (then not locked).
    std::unique_lock<std::mutex> LockDisplayRegistration();
    void RequestDisplayRemoval();
    void RemovalLoop();

    int m_iHandle = 0;
    LONG m_lPlayPort = -1;
    // The trace text, the log lines, the failure step and the library calls
    // on m_lPlayPort (see PlayerCallCore.h).
    PlayerCallCore m_call;
    std::atomic<int> m_iOpenType{0};
    std::atomic<bool> m_bStreamOpen{false};  // an OpenStream succeeded and no close followed

    PluginSnapshotParam m_stSnapParam;  // guarded by m_mutexSnapParam
    std::atomic<std::uint32_t> m_uPicIndex{0};
    CPluginCallbackPair<PluginSnapshotCB> m_cbSnap;
    std::thread m_thSnapTime;  // guarded by m_mutexSnapTime
    unsigned m_uSnapGeneration = 0;  // raised to end a series; guarded by m_mutexSnapParam
    std::atomic<bool> m_bSnapByFrame{false};
    std::atomic<bool> m_bDisplayCallBack{false};
    std::thread m_thRemoveDisplayCB;  // guarded by m_mutexRemove (start) and the destructor (join)
    bool m_bRemoveRequested = false;  // guarded by m_mutexRemove
    bool m_bRemoveClosed = false;     // guarded by m_mutexRemove

    std::atomic<HWND> m_hPlayWnd{nullptr};
    CPluginCallbackPair<PluginDrawCB> m_cbZoomDraw;
    CPluginCallbackPair<PluginDrawCB> m_cbDraw;
    CPluginCallbackPair<PluginDisplayCB> m_cbDisplay;
    CPluginCallbackPair<PluginDecodeDataCB> m_cbDecodeData;
    CPluginCallbackPair<PluginEncTypeChangeCB> m_cbEncTypeChange;
    CPluginCallbackPair<PluginFileEndCB> m_cbFileEnd;
    std::atomic<bool> m_bOneByOneBack{false};

    mutable std::mutex m_mutexSnapParam;
    std::mutex m_mutexSnapTime;
    std::condition_variable m_cvSnapStop;  // with m_mutexSnapParam: the generation changed
    std::mutex m_mutexDisplay;
    std::mutex m_mutexRemove;
    std::condition_variable m_cvRemove;
};
