// PlayORVLocalFile.h — CPlayORVLocalFile, the player of the maker's own
// record files inside the client's process, on the maker's player library
// (Kavlo.dll, reached only through the Orv_Vornex_ table).
//
// One object holds one player port from its constructor to its destructor
// (none when the library gives none: every start then fails with
// 0x0E41000A). The record-file front creates it and calls
// it only through CPlayLocalFileBase (slot rows of core/PlayLocalFileCatalog.h).
// Every player-library entry is tested before it is called; a missing
// optional one is skipped. A failed player call stores the port's mapped
// player error (StoreFailure) and logs a warning that carries it.
//
// Play-state messages (file states 3-8, 12, 17-19 on the file set; 13, 21 and
// 22 on the smooth-switch set) go through the CCallBackManager with the port
// as idResource; no client code runs on a player-library thread.
//
// Threads:
//  - client threads call the slots; the object serialises nothing but
//    StopPlay (under m_stopLock, which the first-frame seek also takes around
//    its one player call, so a seek never races a stop or a new open);
//  - the player library calls the static callbacks (file end, file index,
//    encryption type, run-time information, display, draw) on its own
//    threads. Their log lines carry the trace text of the play they belong
//    to, a copy taken at its start under a small lock of its own. The display callback, which gets the port alone, finds its
//    player in the process-wide port map; the map's mutex is held only while
//    the map is read or changed, and guards each player's count of display
//    callbacks in flight. The callbacks and the client threads share atomic
//    flags and times only;
//  - the first-frame seek thread (SetInstanceType with type 1) waits, polling
//    every 10 ms, for the first shown frame of the next start and then seeks
//    once. It works on a play generation that SetInstanceType and every start
//    raise: a thread whose start has been replaced, or that was asked to stop,
//    ends within one polling interval without seeking. SetInstanceType and the
//    destructor ask a waiting thread to stop and join it.
//
// Stop and destruction: StopPlay unregisters every callback this player
// registered (file end, file index, encryption, run-time, display, draw)
// before it stops and closes the port's file, so none of them runs for this
// player afterwards; it stops only the sound this player opened (the
// library's StopSound takes no port). The destructor joins the seek thread,
// stops, unregisters again (a prepared file registers the file index before
// any play), erases the port from the map, waits until no display callback of
// the port is inside the player, and only then frees the port. Destroying a
// player from inside one of its own state callbacks is not supported.
//
// Snapshots: a timed series runs on m_snapThread; StopPlay (under m_stopLock,
// then m_mtxSnapThread) and the destructor end it at once, waking its
// interval wait, and join it. The frame steps run on the display thread under
// m_mtxSnapFrame and m_mtxSnapByCB (never both). The overlay draw callback
// reads its DrawFunUserData record as one unit and copies the stores under
// their locks before it parses and draws.
//
// Snapshots (slots 18, 19, the timed series and the frame steps of the
// display callback) are in PlayORVLocalFileSnapshots.cpp; display regions,
// zoom, colour, enhancement, picture size, rotation, stretch and the
// pass-through (34-37, 52-58, 62) in PlayORVLocalFileDisplay.cpp; the overlay
// store and its draw callback (27-33) in PlayORVLocalFileOverlay.cpp; the
// start and stop of a play with the prepared start and the first-frame seek
// in PlayORVLocalFileStart.cpp; time, position and frame steps in
// PlayORVLocalFilePosition.cpp; pause, speed and direction in
// PlayORVLocalFileSpeed.cpp; sound in PlayORVLocalFileSound.cpp; the
// private-data switches in PlayORVLocalFilePrivateData.cpp. The small steps
// these share (the not-playing refusal, StoreFailure, the state reports, the
// first-frame wait, the trace copy) are inline members defined with the line
// macros in PlayORVLocalFileLog.h. What stays in PlayORVLocalFile.cpp is the
// life of the port (the port map, construction, destruction) and the player
// library's callbacks.
// Locks: m_stopLock then m_mtxSnapThread; m_mtxSnapFrame; leaves g_mtxPortMap,
// m_mtxSnapByCB, m_mtxSnapWait, DrawFunUserData's; m_mtxTrace a trace lock (see
// core/LockOrder.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "core/PlayLocalFileBase.h"
#include "orx/Orx.h"
#include "plugins/VornexConvert.h"
#include "plugins/VornexFunctionCatalog.h"
#include "plugins/VornexTypes.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

class CPlayORVLocalFile;

// The user record of the overlay draw callback of one display region:
// the player and its overlay key (0 the play window, 1 the zoom window).
// Client threads publish and clear it while the library's display thread
// reads it, so the pair is written and read as one unit under its own small
// lock: a reader sees {player, key} or the cleared {null, 0xFFFFFFFF}, never
// a mix.
class DrawFunUserData {
public:
    void Publish(CPlayORVLocalFile* pPlayer, std::uint32_t uKey) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pPlayer = pPlayer;
        m_uKey = uKey;
    }
    void Clear() { Publish(nullptr, 0xFFFFFFFFu); }
    // False (nothing to draw) for a cleared record.
    bool Read(CPlayORVLocalFile** ppPlayer, std::uint32_t* puKey) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        *ppPlayer = m_pPlayer;
        *puKey = m_uKey;
        return m_pPlayer != nullptr;
    }

private:
    mutable std::mutex m_mutex;
    CPlayORVLocalFile* m_pPlayer = nullptr;
    std::uint32_t m_uKey = 0xFFFFFFFFu;
};

class CPlayORVLocalFile final : public CPlayLocalFileBase {
public:
    explicit CPlayORVLocalFile(CLocalFilePlayStateCallBack* pCallBack);
    ~CPlayORVLocalFile() override;

    VIDRA_PLAY_LOCAL_FILE_CATALOG(VIDRA_SLOT_OVERRIDE)

    // Static callbacks registered with the player library.
    static void PlayEndCallBack(LONG nPort, void* pUser);
    static void FileRefCallBack(LONG nPort, void* pUser);
    static void SetEncryptType(LONG nPort, KP_ENCRYPT_TYPE_INFO* pInfo, void* pUser, LONG nReserved);
    static void RunTimeInfoFun(LONG nPort, KP_RUNTIME_INFO* pInfo, void* pUser);
    static void DisplayCBFun(LONG nPort, char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nStamp, LONG nType,
                             LONG nReserved);
    // The overlay draw callback of a display region (user: a DrawFunUserData):
    // the region text and then the graphs of the record's key, parsed anew
    // and drawn on the frame's device context; nothing for a cleared record.
    static void DrawFunCallBack(LONG nPort, HDC hDc, void* pUser);

    // Picture path of a Snapshot request: folder, name parts (separators
    // replaced), a millisecond time and the extension of the picture type;
    // a name that is taken gets a suffix.
    bool GetSnapshotFilePathAndName(std::string& strPath, std::string& strName, const SnapshotParam& stParam);
    // One picture now, written to strPath (a free name beside it when that
    // file exists; strPath then names the file written).
    bool SnapOnce(bool bSmallEagle, bool bFishEye, std::int32_t iFishSubPort, SnapshotRegion stRegion,
                  SnapshotType eType, std::string& strPath);
    // One displayed frame converted by the player library into a picture.
    bool ConverToFiles(std::int32_t iType, const std::string& strPath, char* pBuf, LONG nSize, LONG nWidth,
                       LONG nHeight, LONG nType);

    // Registers RunTimeInfoFun for modules 0-4 and switches on type 8 of
    // module 3, where the library offers both functions.
    void SetRunTimeInfoCallBack(LONG nPort, VORNEX_RUNTIME_INFO_CB pfnCallBack, void* pUser);
    // File state 13 on the smooth-switch set, once per start while smooth
    // switching.
    static void StateFilePlayEnd(LONG nPort, CPlayORVLocalFile* pPlayer);
    // The failure step of a player call: the port's player error read and
    // its mapped code stored (nothing stored without Vornex_GetLastError);
    // the caller's warning prints the error and carries the code.
    inline VornexFailure StoreFailure();
    // The C runtime's error number of a failed file operation as a code.
    static std::int32_t TransErrnoError(std::int32_t iErrno) {
        if (iErrno >= 1 && iErrno <= 17) return static_cast<std::int32_t>(kFileErrorBase + static_cast<std::uint32_t>(iErrno));
        return static_cast<std::int32_t>(kFileErrorOther);
    }
    // A date-time record as local time, in milliseconds since the epoch.
    static std::int64_t ConvertTimeToMs(const KP_SYSTEM_TIME& stTime) { return VornexTimeToMs(stTime); }

    void SetPlayReady(bool bReady) { is_play_ready_ = bReady; }
    bool IsPlayReady() const { return is_play_ready_.load(); }

    // For tests: display callbacks of this player in flight.
    int DisplayCallbacksInFlight() const;
    // For tests: the absolute file start and end in milliseconds.
    std::int64_t BeginTimeMs() const { return m_tmBegTimeMis.load(); }
    std::int64_t EndTimeMs() const { return m_tmEndTimeMis.load(); }
    std::uint32_t StartPosTime() const { return m_iStartPosTime.load(); }

private:
    static void* fnPlayBackCheckEnd(void* pArg);
    void SeekFilePos(std::uint64_t uGeneration);
    void EndSeekThread();
    // Every callback of the port off; with bReportDraw (the stop) a refused
    // draw unregistration stores the player's code and writes its warning.
    void UnregisterCallbacks(bool bReportDraw = false);
    void RegisterDrawAndClearStores(LONG nPort, const char* szFunction);
    // Waits for the first shown frame of the current play, at most about
    // 1050 ms; true once shown.
    inline bool WaitPlayReady() const;
    inline bool NotPlaying(const char* szFunction, int iLine, const char* szText);
    inline void PushFileState(std::int32_t iState, std::int32_t iErrCode = 0);
    inline void PushSwitchState(std::int32_t iState, std::int32_t iErrCode = 0);
    LONG Port() const { return static_cast<LONG>(iPlayHandle.load()); }
    int PlayHandle() const { return static_cast<int>(iPlayHandle.load()); }
    int Handle() const { return iHandle.load(); }
    bool InInstanceWindow() const { return m_iInstanceType.load() == 1 && m_iStartPosTime.load() != 0; }
    void DoSnapshotByFrame(char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType);
    void DoSnapshotByCBFunc(char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType);
    // The timed series on m_snapThread, on its own copy of the request and path.
    void SnapShotEIT(SnapshotParam stParam, std::string strPath);
    // Ends a running series at once: clears its flag, wakes its wait, joins.
    void EndSnapSeries();
    void PushPictureState(std::int32_t iErrCode, const std::string& strPath);
    // Both display-region slots: region, fractions, window, enable flag; the
    // plain form logs a region that is too small.
    bool DisplayRegion(DWORD uRegion, float fLeft, float fTop, float fRight, float fBottom, HWND hWnd, BOOL bEnable,
                       bool bLogSmall);

    std::atomic<std::uint32_t> m_iStartPosTime{0};
    std::atomic<bool> m_bFrameBackStep{false};
    std::atomic<bool> is_play_ready_{false};
    std::thread m_snapThread;
    std::atomic<bool> current_play_start_{false};
    std::atomic<bool> enable_snap_{false};
    std::atomic<bool> m_bSnapByFrame{false};
    std::atomic<std::uint32_t> m_uSnapFrameTotal{0};
    std::atomic<std::uint32_t> m_uSnapFrameCount{0};
    std::mutex m_mtxSnapFrame;
    DrawFunUserData m_stDrawUser;
    DrawFunUserData m_stZoomDrawUser;
    std::atomic<std::int64_t> m_tmBegTimeMis{0};
    std::atomic<std::int64_t> m_tmEndTimeMis{0};
    std::atomic<std::uint32_t> m_uFileAllTime{0};
    std::atomic<std::int64_t> m_FirstFrametime{0};
    std::atomic<bool> m_bSmootchSwitch{false};
    std::atomic<bool> m_bReportFileEnd{true};
    std::atomic<std::int32_t> m_iZoomRegionNum{1};

    // The first-frame seek thread; the handle is touched by client threads
    // only (SetInstanceType, destructor).
    ORX_THREAD m_hSeekThread = nullptr;
    std::atomic<bool> m_bSeekStop{false};
    std::atomic<std::uint64_t> m_uPlayGeneration{0};
    std::uint64_t m_uSeekGeneration = 0;  // the generation the thread waits for; set before it starts
    // Sound opened by this player with Vornex_PlaySound (not shared).
    std::atomic<bool> m_bSoundOpen{false};
    // Display callbacks inside this player; guarded by the port map's mutex.
    int m_iDisplayInFlight = 0;

    // Snapshots. m_mtxSnapThread guards the m_snapThread handle (a new series
    // and a stop); m_mtxSnapWait with m_cvSnapWait is the series' interval
    // wait, woken by EndSnapSeries. m_mtxSnapFrame guards the armed frame
    // request (its own path and type). m_mtxSnapByCB guards the by-callback
    // request: its id, path, type, semaphore and result, so a conversion that
    // ends after its requester gave up completes nothing.
    std::mutex m_mtxSnapThread;
    std::mutex m_mtxSnapWait;
    std::condition_variable m_cvSnapWait;
    std::string m_strSnapFramePath;
    std::int32_t m_iSnapFrameType = 0;
    std::mutex m_mtxSnapByCB;
    std::uint64_t m_uSnapByCBId = 0;
    bool m_bSnapByCBPending = false;
    ORX_SEM m_semSnapByCB = nullptr;
    std::string m_strSnapByCBPath;
    std::int32_t m_iSnapByCBType = 0;

    // The trace text of the current play for the lines of the library's
    // threads and the seek thread (the front rewrites the log prefix before
    // a start, while such a thread may still write); guarded by m_mtxTrace.
    std::string m_strCallbackTrace;
    mutable std::mutex m_mtxTrace;
    inline std::string CallbackTrace() const;
    inline void TakeCallbackTrace();
};

}  // namespace VIDRA
