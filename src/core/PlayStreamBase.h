// PlayStreamBase.h — CPlayStreamBase, the abstract base and shared state of
// every stream player (own-device, other-vendor and in-process).
//
// The stream front sees a player only through this interface. The virtual
// operations are the slot rows of PlayStreamCatalog.h, in that order; most are pure, a
// few have default bodies here (return false / -1, change nothing), and the
// five play-control setters (slots 114-118) are real bodies here.
//
// Threads: the front calls the virtual operations from the client's threads
// under its own locks. At the same time the delivery thread of the
// CCallBackManager reads m_pPlayStateCallBack (under a pending-set lock), the
// request receiver's loop thread calls GetRegion, and pipe and player-library
// threads call the data callbacks. Hence the playing flag, the control flags,
// the speed, the resource number, the handle and the data-callback pointers
// and user values are atomic, and m_mapRegion is read under m_regionMutex held
// shared and written under it held exclusively. Other members belong to the
// thread that drives the player.
//
// Destruction: the destructor first removes every pending play-state message of
// the object (and waits, for a bounded time, until a delivery to it that is
// already running has returned, unless it runs on that delivery thread
// itself), so no callback is made for a player that is gone; then it clears
// the window and the callback.
// It neither stops the player nor talks to a decode process: the derived
// destructors do that, before this one runs.
// Locks: m_regionMutex, a short lock (see core/LockOrder.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/thread/shared_mutex.hpp>

#include "core/CallBackFence.h"
#include "core/PlayStreamCatalog.h"
#include "vidra/PlayCallBacks.h"
#include "vidra/PlayRecords.h"

namespace VIDRA {

class CPlayStreamBase {
public:
    CPlayStreamBase(CPlayStateCallBack* pCallBack, bool bDecode);
    virtual ~CPlayStreamBase();

    CPlayStreamBase(const CPlayStreamBase&) = delete;
    CPlayStreamBase& operator=(const CPlayStreamBase&) = delete;

    VIDRA_PLAY_STREAM_CATALOG(VIDRA_SLOT_DECLARE)

    bool IsPlay() const { return m_bPlay.load(); }
    bool IsPause() const { return m_bPause.load(); }
    bool IsFrame() const { return m_bFrame.load(); }
    int GetPlaySpeed() const { return m_iPlaySpeed.load(); }
    std::string GetLastSnapshotPath() const { return m_strLastSnapshotPath; }
    PictureFileInfo& GetLastSnapshotFileInfo() { return m_stPictureFileInfo; }
    const PictureFileInfo& GetLastSnapshotFileInfo() const { return m_stPictureFileInfo; }

    // The player's resource number (decode resource; -1 while there is none).
    std::atomic<std::int32_t> m_idResource{-1};
    std::atomic<bool> m_bPlay{false};
    // Set once the player has heard "decode process lost" for its resource
    // (a failed request's notice or the replacement of its process), so the
    // client hears it once per resource; cleared when a new resource is granted.
    std::atomic<bool> m_bLostHeard{false};
    HWND m_hPlayWnd = nullptr;
    std::atomic<bool> m_bRefusedInput{false};
    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bFrame{false};
    std::atomic<bool> m_bReversePlay{false};
    std::atomic<std::int32_t> m_iPlaySpeed{0};  // 0 normal; negative slower, positive faster
    std::uint32_t m_uThrowBFrameNum = 0;
    bool m_bDecode;
    boost::shared_mutex m_regionMutex;  // guards m_mapRegion
    std::vector<DisplayParam> m_vecDisplayParam;
    std::string m_strLastSnapshotPath;
    PictureFileInfo m_stPictureFileInfo;
    CPlayStateCallBack* m_pPlayStateCallBack;
    // State of the custom-speed and decode-engine operations (slots 75-79, 32-33).
    std::int32_t m_iCustomSpeed = 0;
    std::int32_t m_iCustomSpeedLevel = 0;
    std::int32_t m_iCustomFasterSpeed = 0;
    std::int32_t m_iCustomSlowerSpeed = 0;
    std::int32_t m_iDecodeEngine = 0;
    std::map<std::uint32_t, std::string> m_mapRegion;
    std::uint32_t m_uGraphId = 0;  // the in-process player numbers its graphs from it
    bool m_bGetRegion = false;
    std::atomic<DecDataCallBackFunc> m_pDecDataCallBack{nullptr};
    std::atomic<DisplayYUVCallBackFunc> m_pDisplayCallBackYUV{nullptr};
    std::atomic<AdditionDataCallBackFunc> m_pAdditionDataCallBack{nullptr};
    std::atomic<AudioDataVolumeCallBackFunc> m_pAudioDataVolumeCallBack{nullptr};
    std::atomic<void*> m_pDecDataUser{nullptr};  // also the additional-information callback's
    std::atomic<void*> m_pDisplayYUVUser{nullptr};
    std::atomic<void*> m_pAudioUser{nullptr};
    // The deliveries of the data callbacks above, for a front that waits after
    // a registration with its own locks released (null: the player delivers
    // no data callbacks of its own). Set by the player's constructor.
    std::shared_ptr<CCallBackFence> m_pDataCallBackFence;
    std::string m_strLogPrefix;  // the trace text of the play object's LOGINFO
    std::atomic<std::int32_t> iHandle{-1};
};

}  // namespace VIDRA
