// CallBackMessage.h — one play-state message and the order in which pending
// messages wait (the play-state numbers are public, vidra/PlayStates.h).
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

#include "vidra/PlayStates.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

// Kind of play object a message is for (enumPlay).
enum PlayObjectKind : std::int32_t {
    PLAY_KIND_STREAM = 0,      // a CPlayStreamBase; delivered through OnPlayState
    PLAY_KIND_LOCAL_FILE = 1,  // a CPlayLocalFileBase; OnFilePlayState or OnSmootchSwitch
};

// The stream and file state numbers (StreamState, FileState) are public:
// vidra/PlayStates.h.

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
