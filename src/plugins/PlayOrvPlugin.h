// PlayOrvPlugin.h — CPlayOrvPlugin, the play plugin over the maker's player
// library (Kavlo.dll, reached only through the Orv_Vornex_ table).
//
// One object holds one player port from its constructor to its destructor and
// makes every player call on it. The in-process stream player's wrapper
// creates it with new, drives it through CPlayPluginBase on the client's
// threads and deletes it through this type. Every operation logs its call and
// outcome ("[Handle:%d, m_lPlayPort:%ld] ... is Called." / "Orv_Vornex_...
// is succee(d)." / "... is failed.") and stores the mapped player error as the
// library's last error on failure; a table function that the loaded library
// lacks counts as a failed call with kFunctionNotBound.
//
// Threads: the player library calls the relays (draw, zoom draw) on threads of
// its own with the plugin as user value; the relays read the kept callback
// pairs, each published as one unit (CPluginCallbackPair). GetConfigValue
// starts the configuration refresh on m_thConfigRefresh; m_mutexRefresh
// guards that thread object (join, copy, start) and is taken by the joins in
// Stop and the destructor, so two GetConfigValue calls on two threads run one
// after the other. m_mutexConfigValue guards strDecodeConfigValue and is taken
// after m_mutexRefresh, never around a player call. Once the destructor has
// begun, GetConfigValue copies but starts no refresh. The call core m_call
// guards the trace text under its own lock. Destruction joins every worker thread and then gives the port
// back; the player library runs no relay of a freed port, so no relay runs
// after the destructor has returned. While the object lives the player library
// stays loaded (ORV_Dll_Loader::AddPlayerObject).
//
// Slots 67 to 108 (callback registration, snapshots, 3D view and enhancement,
// fisheye, pass-through, watermark font) live in PlayOrvPluginCallbacks.cpp,
// PlayOrvPluginSnapshots.cpp and PlayOrvPluginViews.cpp. Their hand-through
// steps fail a null pointer argument or an unbound table function with
// kPlayerBadArgument before the call line. TptmInterface reads the room of
// its result buffer from *pResultLen and writes a reply only whole and only
// when it fits (then *pResultLen is the reply's length).
//
// Snapshots: m_mutexSnap guards the latest request (m_stSnapParam with the
// result pair m_cbSnap), the frame request and the series stop flag; each
// picture works on its own copy taken under it, in the kept picture buffer
// (m_pictureBuffer: taken without a lock; a picture that finds it in use, as a
// series beside a single shot does, gets fresh pages). m_mutexSnapThread guards the
// series thread object (join, start) and is taken before m_mutexSnap. Stop and
// the destructor raise the series generation (a series checks it before each
// picture and waits on m_cvSnapStop between pictures) and join the series. The removal of the YUV
// relay after a frame snapshot is a pending flag, completed by the next
// SnapShot, SetDisplayCallBackYUV or Stop call or by the destructor, never on
// the player's display thread; m_mutexYuv serialises every YUV registration
// with it, and is never taken by the YUV relay (a registration waits for a
// running relay to return).
// Locks: m_mutexRefresh then m_mutexConfigValue; m_mutexSnapThread or
// m_mutexYuv, then m_mutexSnap; m_mutexTrace a trace lock (see
// core/LockOrder.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "base/VpConfig.h"
#include "plugins/PictureBuffer.h"
#include "plugins/PlayPluginBase.h"
#include "plugins/PlayerCallCore.h"
#include "plugins/PluginCallbackPair.h"

class CPlayOrvPlugin final : public CPlayPluginBase {
public:
    CPlayOrvPlugin();
    ~CPlayOrvPlugin();

#define ORV_PLUGIN_DECLARE_SLOT(slot, brisal, result, name, params) result name params override;
    PLAY_PLUGIN_SLOTS(ORV_PLUGIN_DECLARE_SLOT)
#undef ORV_PLUGIN_DECLARE_SLOT

    // Reads the port's last player error into uPlayerError, maps it into
    // uLibraryError and stores that as the library's last error.
    void SetLastErr(LONG lPort, std::uint32_t* puPlayerError, std::uint32_t* puLibraryError);

    // The player library's file-index callback of OpenFile: does nothing.
    static void FileRefCallBack(LONG nPort, void* pUser);

private:
    static void DrawRelay(LONG nPort, HDC hDc, void* pUser);
    static void ZoomDrawRelay(LONG nPort, HDC hDc, void* pUser);

    // Relays registered with the player library, the plugin as user value.
    static void DisplayCallBackYUV(KP_DISPLAY_INFO_YUV* pstDisplayInfo);
    static void EncTypeChangeCallBack(LONG nPort, void* pUser);
    static void DecodeDataCallBack(LONG nPort, char* pBuf, LONG nSize, KP_FRAME_INFO* pFrameInfo, void* pUser,
                                   LONG nReserved1, LONG nReserved2);
    static void RunTimeInfoCallBack(LONG nPort, KP_RUNTIME_INFO* pRunTimeInfo, void* pUser);
    static void AdditionDataCallBack(LONG nPort, KP_ADDITION_DATA_INFO* pAdditionInfo, void* pUser);
    static void DisplayCallBackEx(KP_DISPLAY_INFO* pstDisplayInfo);
    static void AudioPlayDBCallBack(LONG nPort, KP_AUDIO_DB_INFO* pAudioDbInfo, void* pUser);

    // One registration: the pair stored before the call (bStoreBefore) or
    // after its success when bStoreAfter; an unbound function fails with
    // kPlayerBadArgument and no call.
    template <typename Function, typename Pfn, typename... Args>
    bool Register(const char* szOp, CPluginCallbackPair<Function>& pair, Function pfn, void* pUser, bool bStoreBefore,
                  bool bStoreAfter, const std::atomic<Pfn>& pointer, const char* szPointer, Args... args);
    // The common hand-through steps: a missing argument (bArgsGiven false)
    // or an unbound function fails with kPlayerBadArgument before logCalled runs;
    // then one call and its outcome line, which carries the text that
    // outcome() gives after the port.
    template <typename Pfn, typename CalledLine, typename Outcome, typename... Args>
    bool HandThroughShowing(const char* szOp, bool bArgsGiven, const std::atomic<Pfn>& pointer, const char* szPointer,
                     CalledLine logCalled, Outcome outcome, Args... args);
    template <typename Pfn, typename CalledLine, typename... Args>
    bool HandThrough(const char* szOp, bool bArgsGiven, const std::atomic<Pfn>& pointer, const char* szPointer,
                     CalledLine logCalled, Args... args);

    // Snapshots. A request is copied whole before it is used.
    struct SnapRequest {
        PluginSnapshotParam stParam;
        PluginSnapshotCB pfn = nullptr;
        void* pUser = nullptr;
    };
    bool SnapShotOnce(const SnapRequest& request);
    void SnapShotTime(SnapRequest request, unsigned uGeneration);
    void SnapByFrame(KP_DISPLAY_INFO_YUV* pstDisplayInfo);
    std::string MakePicName(const char* szFolder, const char* szKey, const char* szExtension);
    std::uint32_t WritePicFile(const BYTE* pBuf, int iSize, const char* szPath);
    void EndSnapSeries();
    // Completes a pending removal of the YUV relay (see the contract).
    void CompleteYuvRemoval();
    bool RegisterYuv(PluginDisplayYUVCB pfn, bool bEnable, void* pUser, bool bStorePair);

    long Port() const { return static_cast<long>(m_lPlayPort); }
    // "<name> is Called." under the operation's function name; the line names
    // the operation itself unless szShownName is given.
    void LogCalled(const char* szOp, const char* szShownName = nullptr) const;
    // A null pointer argument: the warning "<op> is failed." with kPlayerBadArgument.
    bool FailNullArgument(const char* szOp);
    void JoinConfigRefresh();

    int m_iHandle = 0;
    LONG m_lPlayPort = 0;
    // The trace text, the log lines, the failure step and the player calls
    // on m_lPlayPort (see PlayerCallCore.h).
    PlayerCallCore m_call;
    std::atomic<int> m_iOpenType{0};
    std::atomic<int> m_eStreamMode{0};
    std::atomic<UINT> m_iBufferNum{6};
    std::atomic<int> m_iInputLogCount{10};
    std::atomic<bool> m_bPlayReady{false};
    std::thread m_thConfigRefresh;  // guarded by m_mutexRefresh
    bool m_bRefreshClosed = false;  // the destructor has begun; guarded by m_mutexRefresh
    PluginSnapshotParam m_stSnapParam;   // guarded by m_mutexSnap
    SnapRequest m_stFrameRequest;        // the armed frame snapshot; guarded by m_mutexSnap
    unsigned m_uSnapGeneration = 0;      // raised to end a series; guarded by m_mutexSnap
    std::atomic<int> m_iPicIndex{0};
    CPictureBuffer m_pictureBuffer;  // one shot's at a time, taken without a lock
    std::thread m_thSnapTime;            // guarded by m_mutexSnapThread
    std::atomic<bool> m_bSnapByFrame{false};
    std::atomic<bool> m_bDisplayCallBack{false};
    std::atomic<bool> m_bRemoveYuvPending{false};
    // The eleven kept callback pairs (function and user value each).
    CPluginCallbackPair<PluginSnapshotCB> m_cbSnap;
    CPluginCallbackPair<PluginDisplayYUVCB> m_cbDisplayYUV;
    CPluginCallbackPair<PluginDrawCB> m_cbDraw;
    CPluginCallbackPair<PluginEncTypeChangeCB> m_cbEncTypeChange;
    CPluginCallbackPair<PluginDecodeDataCB> m_cbDecodeData;
    CPluginCallbackPair<PluginAdditionDataCB> m_cbAdditionData;
    CPluginCallbackPair<PluginAudioPlayDBCB> m_cbAudioPlayDB;
    CPluginCallbackPair<PluginRunTimeInfoCB> m_cbRunTimeInfo;
    CPluginCallbackPair<PluginFishEyeCB> m_cbFishEye;
    CPluginCallbackPair<PluginDrawCB> m_cbZoomDraw;
    CPluginCallbackPair<PluginDisplayCB> m_cbDisplay;
    CVpConfig m_vpConfig;
    std::atomic<bool> m_bMp4NameSet{false};
    BYTE m_szStreamHead[1024] = {};
    UINT m_uStreamHeadLen = 0;
    DecodeConfigValue strDecodeConfigValue;  // guarded by m_mutexConfigValue

    std::mutex m_mutexRefresh;
    std::mutex m_mutexConfigValue;
    std::mutex m_mutexSnapThread;
    std::mutex m_mutexSnap;
    std::condition_variable m_cvSnapStop;
    std::mutex m_mutexYuv;
};
