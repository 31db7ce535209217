// PlayCallBacks.h — the two callback interfaces that the client implements to
// hear about its play objects.
//
// CPlayStateCallBack is given to a CPlayStream, CLocalFilePlayStateCallBack to
// a CPlayLocalFile. The library calls them only on its own two delivery
// threads (never on a thread of the client's own calls, of the pipes or of the
// player library), one message at a time per thread. The client keeps each
// callback object alive as long as a play object that was given it exists and
// until every call already started on it has returned. A callback may start,
// stop or delete play objects; it must not call VidraUninit.
//
// An exception that leaves a callback (these two interfaces, and the data
// functions of PlayRecords.h: decoded data, YUV, additional data, audio
// level) is caught where the library made the call: its text (what() of a
// std::exception) is logged at error and delivery goes on with the next
// message or frame. The exception does not reach the client, so a callback
// that must report a failure keeps it itself.
//
// Both are abstract classes with only these virtual operations, in this order.
// They have no virtual destructor: the library never deletes them (the
// destructor is protected so that nobody deletes one through this type).
#pragma once

#include <cstdint>
#include <string>

#include "vidra/VidraExport.h"

namespace VIDRA {

class VIDRA_API CPlayStateCallBack {
public:
    // A stream state (StreamState, vidra/PlayStates.h), an error code or
    // state-specific value, and a picture path or information text.
    virtual void OnPlayState(std::int32_t iState, std::int32_t iErrCode, std::string strPicPath) = 0;

protected:
    ~CPlayStateCallBack() = default;
};

class VIDRA_API CLocalFilePlayStateCallBack {
public:
    // A file state of the ordinary file messages (FileState rows of set FILE,
    // vidra/PlayStates.h).
    virtual void OnFilePlayState(std::int32_t iState, std::int32_t iErrCode, std::string strPicPath) = 0;
    // A file state of the smooth-switch messages (rows of set SWITCH: end of
    // file, share of the record passed, direction changed).
    virtual void OnSmootchSwitch(std::int32_t iState, std::int32_t iErrCode, std::string strPicPath) = 0;

protected:
    ~CLocalFilePlayStateCallBack() = default;
};

}  // namespace VIDRA
