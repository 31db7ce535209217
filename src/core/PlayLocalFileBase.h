// PlayLocalFileBase.h — CPlayLocalFileBase, the abstract base and shared state
// of the two record-file players (the maker's in-process player and the
// other-vendor decode-process player).
//
// The record-file front sees a player only through this interface. The virtual
// operations are the slot rows of PlayLocalFileCatalog.h, in that order, all
// pure.
//
// Threads: the front calls the players from the client's threads; the player
// library's callback threads, the request receiver's loop thread and the
// delivery threads of the CCallBackManager read the members at the same time.
// Flags and numbers are atomic; m_mapRegion is used only under m_regionLock,
// m_mapGraph and m_uGraphCount only under m_graphLock (when both are needed,
// region lock first; see core/LockOrder.h).
// m_stopLock is held by the maker's player's StopPlay.
// m_pLocalFilePlayStateCallBack is set by the constructor and cleared only by
// the destructor.
//
// Destruction: the destructor first removes every pending message of the
// object from the file set and the smooth-switch set (and waits, for a bounded
// time, until a delivery to it that is already running has returned, unless
// it runs on that delivery thread itself), so no callback is made for a player
// that is gone; then it clears the window and the callback. It does not stop
// the player: the derived destructors do that.
// Locks: m_stopLock outer; m_regionLock then m_graphLock (see
// core/LockOrder.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "core/PlayLocalFileCatalog.h"
#include "orx/Orx.h"
#include "vidra/PlayCallBacks.h"
#include "vidra/PlayRecords.h"

namespace VIDRA {

class CPlayLocalFileBase {
public:
    explicit CPlayLocalFileBase(CLocalFilePlayStateCallBack* pCallBack);
    virtual ~CPlayLocalFileBase();

    CPlayLocalFileBase(const CPlayLocalFileBase&) = delete;
    CPlayLocalFileBase& operator=(const CPlayLocalFileBase&) = delete;

    VIDRA_PLAY_LOCAL_FILE_CATALOG(VIDRA_SLOT_DECLARE)

    // Log prefix (the LOGINFO's trace text) and the caller's handle.
    void SetLogInfo(const std::string& strTrace, std::int32_t iCallerHandle);

    bool IsPlay() const { return m_bPlay.load(); }
    bool IsPause() const { return m_bPause.load(); }
    bool IsFrame() const { return m_bFrame.load(); }
    int GetPlaySpeed() const { return m_iPlaySpeed.load(); }
    std::string GetLastSnapshotPath() const { return m_strLastSnapshotPath; }
    std::int64_t GetBegTime() const { return m_tmBegTime.load(); }
    std::int64_t GetEndTime() const { return m_tmEndTime.load(); }
    std::uint32_t GetRecordTime() const { return m_uRecordTime.load(); }

    // Play port (maker's player) or decode resource (other vendor); -1 none.
    // Also the idResource of the player's play-state messages.
    std::atomic<std::int32_t> iPlayHandle{-1};
    std::string m_strFilePath;
    HWND m_hPlayWnd = nullptr;
    std::atomic<bool> m_bPlay{false};
    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bFrame{false};
    std::atomic<std::int32_t> m_iPlaySpeed{0};
    std::atomic<std::int64_t> m_tmBegTime{-1};
    std::atomic<std::int64_t> m_tmEndTime{-1};
    std::atomic<std::uint32_t> m_uRecordTime{0};
    std::atomic<bool> m_bSnapByCallBack{false};
    std::atomic<bool> m_bSnapByCallBackDone{false};
    std::atomic<std::uint32_t> m_uSnapByCallBackType{0};
    std::string m_strLastSnapshotPath;
    std::atomic<std::uint32_t> m_uDecodeSkipLevel{0};  // 0, 1 or 2
    std::atomic<bool> m_bDisplayModeSet{false};
    std::atomic<bool> m_bCallBackEnptyError{false};
    std::atomic<bool> m_bOnDisplaySecceed{false};
    std::atomic<bool> m_bPlayForward{true};
    std::atomic<bool> m_bSwitchNoticeArmed{false};
    std::atomic<bool> m_bSwitchNoticeSent{false};
    CLocalFilePlayStateCallBack* m_pLocalFilePlayStateCallBack;
    // Serialises the maker's player's StopPlay; guards no member.
    ORX_Mutex m_stopLock;
    // Guarded by m_regionLock.
    ORX_Mutex m_regionLock;
    std::map<std::uint32_t, std::string> m_mapRegion;
    // Guarded by m_graphLock.
    ORX_Mutex m_graphLock;
    GraphMap m_mapGraph;
    std::uint32_t m_uGraphCount = 0;
    std::atomic<bool> m_regDrawFunc{false};
    std::atomic<bool> m_regRoomFunc{false};
    std::string m_strLogPrefix;
    std::atomic<std::int32_t> iHandle{-1};
    std::atomic<std::int32_t> m_iInstanceType{0};  // 1: play only the last m_iInstanceTime seconds of the file
    std::atomic<std::int32_t> m_iInstanceTime{0};  // that window's length in seconds (the front's fixtime)
};

}  // namespace VIDRA
