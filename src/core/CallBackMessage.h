// CallBackMessage.h — one play-state message, the numbering of play states
// that every producer shares, and the order in which pending messages wait.
//
// A producer fills a local CallBackMessage and hands a copy to the
// CCallBackManager, which calls the client's callback with (state, errCode,
// picPath) on one of its delivery threads. Plain value type; no locks.
//
// Key order: pending messages are kept sorted and duplicate-free by
// (enumPlay, enumStreamState, enumFileState, idResource, play object), the
// first three compared as signed numbers, idResource as unsigned, the play
// object by address. So one object's pending messages go out smallest state
// first, and a second message equal in key to a pending one of the same object
// is refused. The play object belongs to the key because producers number
// their resources independently (each decode process, the in-process player's
// caller handles): two objects with the same idResource must not lose each
// other's states.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "vidra/ResultCodes.h"

namespace VIDRA {

// Kind of play object a message is for (enumPlay).
enum PlayObjectKind : std::int32_t {
    PLAY_KIND_STREAM = 0,      // a CPlayStreamBase; delivered through OnPlayState
    PLAY_KIND_LOCAL_FILE = 1,  // a CPlayLocalFileBase; OnFilePlayState or OnSmootchSwitch
};

// Stream states (enumPlay 0): name, number. The errCode and picPath each state
// carries are described at its producer.
#define VIDRA_STREAM_STATES(X)                                                      \
    X(STREAM_STATE_PLAY_STARTED, 1)           /* end of a successful start */     \
    X(STREAM_STATE_PLAY_START_FAILED, 2)      /* errCode: the start's error */    \
    X(STREAM_STATE_RESOLUTION_CHANGED, 10)                                          \
    X(STREAM_STATE_NEED_KEY, 11)              /* needs a decryption key */        \
    X(STREAM_STATE_GPU_DECODE, 12)            /* start asked for GPU decoding */  \
    X(STREAM_STATE_RUNTIME_EXCEPTION, 13)                                           \
    X(STREAM_STATE_SNAPSHOT_TAKEN, 14)        /* picPath: the picture */          \
    X(STREAM_STATE_FIRST_DISPLAY, 15)                                               \
    X(STREAM_STATE_DIGITAL_ZOOM_ENTERED, 17)                                        \
    X(STREAM_STATE_DIGITAL_ZOOM_LEFT, 18)                                           \
    X(STREAM_STATE_LINK_DECODE_INFO, 19)      /* picPath: the information text */ \
    X(STREAM_STATE_DECODE_TYPE_CHANGED, 20)                                         \
    X(STREAM_STATE_SYNC_LONG_WAIT, 21)                                              \
    X(STREAM_STATE_FILE_DISPLAY_END, 22)      /* recorded stream fully decoded */ \
    X(STREAM_STATE_FIRST_FRAME_DECODED, 23)   /* errCode -1; picPath: info */     \
    X(STREAM_STATE_DECODE_TIME_INFO, 24)                                            \
    X(STREAM_STATE_RENDER_OVER_INFO, 134)                                           \
    X(STREAM_STATE_NEXT_DECODE_TIME_INFO, 135)                                      \
    X(STREAM_STATE_SYNC_LONG_RESUME, 136)                                           \
    X(STREAM_STATE_DECODE_PROCESS_LOST, 502)  /* errCode kNoReply */

// File states (enumPlay 1): name, number, and the set the own-format player
// pushes it into (file set, or smooth-switch set delivered by OnSmootchSwitch).
#define VIDRA_FILE_STATES(X)                                                           \
    X(FILE_STATE_PAUSED, 3, FILE)                                                      \
    X(FILE_STATE_RESUMED, 4, FILE)                                                     \
    X(FILE_STATE_FRAME_FORWARD, 5, FILE)                                               \
    X(FILE_STATE_SPEED_UP, 6, FILE)                                                    \
    X(FILE_STATE_SPEED_DOWN, 7, FILE)                                                  \
    X(FILE_STATE_NORMAL_SPEED, 8, FILE)                                                \
    X(FILE_STATE_FRAME_BACK, 12, FILE)                                                 \
    X(FILE_STATE_FILE_END, 13, SWITCH)       /* the other-vendor player: file set */  \
    X(FILE_STATE_SNAPSHOT_TAKEN, 14, FILE)   /* errCode: result; picPath: picture */  \
    X(FILE_STATE_DIGITAL_ZOOM_ENTERED, 15, FILE)                                       \
    X(FILE_STATE_DIGITAL_ZOOM_LEFT, 16, FILE)                                          \
    X(FILE_STATE_NEED_KEY, 17, FILE)                                                   \
    X(FILE_STATE_RUNTIME_ERROR, 18, FILE)    /* errCode kRunTimeKeyError */          \
    X(FILE_STATE_FIRST_DISPLAY, 19, FILE)                                              \
    X(FILE_STATE_FIRST_FRAME_DECODED, 20, FILE)                                        \
    X(FILE_STATE_SHARE_PASSED, 21, SWITCH)   /* errCode: seconds, negated backward */ \
    X(FILE_STATE_DIRECTION_CHANGED, 22, SWITCH)

#define VIDRA_STREAM_STATE_ENUMERATOR(name, number) name = number,
enum StreamState : std::int32_t { VIDRA_STREAM_STATES(VIDRA_STREAM_STATE_ENUMERATOR) };
#undef VIDRA_STREAM_STATE_ENUMERATOR

#define VIDRA_FILE_STATE_ENUMERATOR(name, number, set) name = number,
enum FileState : std::int32_t { VIDRA_FILE_STATES(VIDRA_FILE_STATE_ENUMERATOR) };
#undef VIDRA_FILE_STATE_ENUMERATOR

// Error codes that travel with particular states (values: ResultCodes.h).
constexpr std::int32_t kErrDecodeProcessLost = kNoReply;
constexpr std::int32_t kErrNeedKey = kNoError;
constexpr std::int32_t kErrRunTimeType5 = kRunTimeKeyError;

struct CallBackMessage {
    std::int32_t enumPlay = PLAY_KIND_STREAM;
    std::int32_t enumStreamState = 0;
    std::int32_t enumFileState = 0;
    std::int32_t errCode = 0;
    std::string picPath;
    std::uint32_t idResource = 0xFFFFFFFFu;
};

// True when a comes before b in the message key (without the play object).
inline bool CallBackKeyLess(const CallBackMessage& a, const CallBackMessage& b) {
    if (a.enumPlay != b.enumPlay) return a.enumPlay < b.enumPlay;
    if (a.enumStreamState != b.enumStreamState) return a.enumStreamState < b.enumStreamState;
    if (a.enumFileState != b.enumFileState) return a.enumFileState < b.enumFileState;
    return a.idResource < b.idResource;
}

// A pending message with the play object it is for.
template <typename TObject>
struct PendingCallBack {
    CallBackMessage msg;
    TObject* pObject = nullptr;
};

// The order of the pending sets: the message key, then the play object.
struct PendingCallBackLess {
    template <typename TObject>
    bool operator()(const PendingCallBack<TObject>& a, const PendingCallBack<TObject>& b) const {
        if (CallBackKeyLess(a.msg, b.msg)) return true;
        if (CallBackKeyLess(b.msg, a.msg)) return false;
        return std::less<const TObject*>()(a.pObject, b.pObject);
    }
};

}  // namespace VIDRA
