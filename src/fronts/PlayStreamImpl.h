// PlayStreamImpl.h — CPlayStreamImpl, the stream front behind the exported
// CPlayStream: it chooses, owns and drives one stream player.
//
// The first StartPlayStream creates a player of the kind its parameters select
// (CStreamPlayerFactory::KindOf) and starts it; a later start of the same kind
// starts the same player again; a start of another kind deletes the held player
// (which gives its decode resource back) and creates the new kind. Every other
// operation (core/PlayStreamCatalog.h) hands the client's call to the held player, or,
// with none, writes its line and returns its no-player value. DelPlayStreamBase
// deletes the player while the decode process keeps its decode resource. An
// audio-volume registration made before any player exists is remembered and
// applied by the next decode-process start.
//
// Threads: client threads call every operation; the object starts none. Four
// locks, always taken in this order (the first three re-entrant):
//   start/stop lock  StartPlayStream, Stop;
//   call lock        StartPlayStream, Stop, DelPlayStreamBase and every
//                    operation that reaches the player, for its whole run;
//   input lock       InputStreamData, DelPlayStreamBase, and a start that
//                    replaces the player;
//   player lock      RefusedInput for its whole run, and the deletion of the
//                    player while it takes the pointer away.
// InputStreamData takes only the input lock, so stream data flows while a start
// or another call waits for a decode-process reply; RefusedInput takes only
// the player lock (it must reach an input that blocks under the input lock,
// and the player it reaches is not deleted under it); IsEnable and
// IsInSyncGroup take none. The player pointer and the sync flag are atomic;
// the log prefix and iHandle are copied under a small lock of their own.
// The caller must not destroy the object while another of its operations runs.
//
// A player is deleted only with the front's locks released (DelPlayStreamBase
// and a replacing start take it out under them and delete it after): its
// destructor waits for a data callback in flight, which may be calling this
// front. For the same reason a data-callback registration waits for the
// replaced callback only after it has released the call lock. So a data
// callback may call any operation of its own stream, Stop included.
//
// Destruction deletes the held player without Stop and without
// KeepDecodeResource, so a decode-process player gives its resource back; the
// player's own destructor removes its pending play-state messages, so no
// callback comes for it afterwards.
// Locks: m_startStopLock, m_callLock, m_inputLock, m_playerLock; m_prefixLock a
// trace lock (see core/LockOrder.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/PlayStreamBase.h"
#include "core/PlayStreamCatalog.h"
#include "fronts/StreamPlayerFactory.h"
#include "orx/Orx.h"
#include "vidra/PlayCallBacks.h"
#include "vidra/PlayRecords.h"

namespace VIDRA {

// final: the five virtual operations make the class polymorphic, and it has no
// virtual destructor; nothing derives from it.
class CPlayStreamImpl final {
public:
    CPlayStreamImpl(CPlayStateCallBack* pCallBack, bool bDecode);
    // With a factory of the caller's (tests); pFactory must outlive the object.
    CPlayStreamImpl(CPlayStateCallBack* pCallBack, bool bDecode, CStreamPlayerFactory* pFactory);
    ~CPlayStreamImpl();

    CPlayStreamImpl(const CPlayStreamImpl&) = delete;
    CPlayStreamImpl& operator=(const CPlayStreamImpl&) = delete;

    // False only when no player could be made for param; true otherwise,
    // whatever the player's own start gave.
    bool StartPlayStream(const PlayStreamParam& param);

    VIDRA_PLAY_STREAM_CATALOG(VIDRA_PLAY_STREAM_FRONT_DECLARE)

    // The code in the last-error store, with a warning line; no lock, no player.
    int GetLastError();
    // The general-interface request to the own-device decode process; no
    // object, player or lock needed.
    static bool stGeneralInterface(int iType, int iParm1, int iParm2);

    // The kind of the held player (kNone while none is held).
    StreamPlayerKind PlayerKind() const { return m_eKind.load(); }

private:
    enum NoPlayerLine { kLineW, kLineWN, kLineE, kLineEP, kLineNONE };

    // Writes the no-player line of its kind (szFunction and iLine name the
    // operation) and stores the code where the kind says so.
    void NoPlayer(NoPlayerLine eLine, const char* szFunction, int iLine);
    void SetLogPrefix(const std::string& strPrefix, std::int32_t iNewHandle);
    std::string LogPrefix() const;
    std::int32_t Handle() const { return m_iHandle.load(); }
    // Both at once, for lines written beside a start or a stop on another thread.
    std::string LogPrefixAndHandle(std::int32_t& iHandleOut) const;
    // Takes the held player out (call and input locks held by the caller); the
    // caller deletes it once it has released the front's locks.
    CPlayStreamBase* TakePlayer();
    // Applies the remembered audio-volume registration after a decode-process start.
    void ApplyRememberedAudio(CPlayStreamBase& player, std::int32_t iTag);

    CStreamPlayerFactory& m_factory;
    mutable std::mutex m_prefixLock;  // guards m_strLogPrefix and the writes of m_iHandle
    std::string m_strLogPrefix;
    std::atomic<std::int32_t> m_iHandle{-1};
    ORX_Mutex m_startStopLock;
    CPlayStateCallBack* const m_pPlayStateCallBack;
    const bool m_bDecode;
    std::atomic<CPlayStreamBase*> m_pPlayStreamBase{nullptr};
    std::atomic<StreamPlayerKind> m_eKind{StreamPlayerKind::kNone};
    std::atomic<bool> m_bInSyncGroup{false};
    ORX_Mutex m_callLock;
    ORX_Mutex m_inputLock;
    std::mutex m_playerLock;  // keeps the player that RefusedInput reaches alive
    // The remembered audio-volume registration (call lock).
    AudioDataVolumeCallBackFunc m_AudioValueCallBack = nullptr;
    void* m_AudioUserData = nullptr;
    std::uint32_t m_nAudioMode = 0;
    void* m_nAudioReserved = nullptr;
};

}  // namespace VIDRA
