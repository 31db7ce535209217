// PlayStates.h — the numbers a client's state callbacks receive: the stream
// states of CPlayStateCallBack::OnPlayState and the file states of
// CLocalFilePlayStateCallBack::OnFilePlayState / OnSmootchSwitch.
//
// Each list is one X-macro row per state: X(name, number) for streams,
// X(name, number, set) for files, where the set says which callback delivers
// it (FILE: OnFilePlayState, SWITCH: OnSmootchSwitch). The comment of a row
// says what its iErrCode and strPicPath carry when that is not 0 and empty.
// The numbers are the ones every producer (decode process, player library,
// in-process player) reports; the library never renumbers them.
//
// Constants only; any thread.
#pragma once

#include <cstdint>

namespace VIDRA {

// Stream states (OnPlayState).
#define VIDRA_STREAM_STATES(X)                                                                       \
    X(STREAM_STATE_PLAY_STARTED, 1)           /* end of a successful start */                      \
    X(STREAM_STATE_PLAY_START_FAILED, 2)      /* iErrCode: the failed start's last error code */   \
    X(STREAM_STATE_RESOLUTION_CHANGED, 10)                                                           \
    X(STREAM_STATE_NEED_KEY, 11)              /* kNoError; in-process: kRunTimeKeyError */         \
    X(STREAM_STATE_GPU_DECODE, 12)            /* the start asked for decoding on the GPU */         \
    X(STREAM_STATE_RUNTIME_EXCEPTION, 13)     /* iErrCode: the decode process's code */            \
    X(STREAM_STATE_SNAPSHOT_TAKEN, 14)        /* iErrCode: the result; strPicPath: the picture */  \
    X(STREAM_STATE_FIRST_DISPLAY, 15)         /* first picture displayed */                        \
    X(STREAM_STATE_DIGITAL_ZOOM_ENTERED, 17)                                                         \
    X(STREAM_STATE_DIGITAL_ZOOM_LEFT, 18)                                                            \
    X(STREAM_STATE_LINK_DECODE_INFO, 19)      /* strPicPath: the linked-decode information */      \
    X(STREAM_STATE_DECODE_TYPE_CHANGED, 20)                                                          \
    X(STREAM_STATE_SYNC_LONG_WAIT, 21)        /* synchronised play waits */                        \
    X(STREAM_STATE_FILE_DISPLAY_END, 22)      /* recorded stream fully decoded; iErrCode: code */  \
    X(STREAM_STATE_FIRST_FRAME_DECODED, 23)   /* iErrCode -1; strPicPath: decode information */    \
    X(STREAM_STATE_DECODE_TIME_INFO, 24)      /* strPicPath: the decode time information */        \
    X(STREAM_STATE_RENDER_OVER_INFO, 134)     /* strPicPath: the render-over information */        \
    X(STREAM_STATE_NEXT_DECODE_TIME_INFO, 135) /* strPicPath: the next decode time */              \
    X(STREAM_STATE_SYNC_LONG_RESUME, 136)     /* synchronised play resumes */                      \
    X(STREAM_STATE_DECODE_PROCESS_LOST, 502)  /* iErrCode kNoReply */

// File states (OnFilePlayState for set FILE, OnSmootchSwitch for set SWITCH).
#define VIDRA_FILE_STATES(X)                                                                          \
    X(FILE_STATE_PAUSED, 3, FILE)                                                                     \
    X(FILE_STATE_RESUMED, 4, FILE)                                                                    \
    X(FILE_STATE_FRAME_FORWARD, 5, FILE)      /* Frame */                                            \
    X(FILE_STATE_SPEED_UP, 6, FILE)           /* Fast */                                             \
    X(FILE_STATE_SPEED_DOWN, 7, FILE)         /* Slow */                                             \
    X(FILE_STATE_NORMAL_SPEED, 8, FILE)       /* Normal */                                           \
    X(FILE_STATE_FRAME_BACK, 12, FILE)        /* FrameBack */                                        \
    X(FILE_STATE_FILE_END, 13, SWITCH)        /* a file through a decode process: FILE */           \
    X(FILE_STATE_SNAPSHOT_TAKEN, 14, FILE)    /* iErrCode: the result; strPicPath: the picture */    \
    X(FILE_STATE_DIGITAL_ZOOM_ENTERED, 15, FILE)                                                      \
    X(FILE_STATE_DIGITAL_ZOOM_LEFT, 16, FILE)                                                         \
    X(FILE_STATE_NEED_KEY, 17, FILE)          /* an encrypted file and no key given */               \
    X(FILE_STATE_RUNTIME_ERROR, 18, FILE)     /* iErrCode kRunTimeKeyError */                        \
    X(FILE_STATE_FIRST_DISPLAY, 19, FILE)     /* once per start */                                   \
    X(FILE_STATE_FIRST_FRAME_DECODED, 20, FILE) /* iErrCode -1; strPicPath: decode information */    \
    X(FILE_STATE_SHARE_PASSED, 21, SWITCH)    /* iErrCode: seconds of the record, negated backward */ \
    X(FILE_STATE_DIRECTION_CHANGED, 22, SWITCH) /* SetPlayDirection */

#define VIDRA_STREAM_STATE_ENUMERATOR(name, number) name = number,
enum StreamState : std::int32_t { VIDRA_STREAM_STATES(VIDRA_STREAM_STATE_ENUMERATOR) };
#undef VIDRA_STREAM_STATE_ENUMERATOR

#define VIDRA_FILE_STATE_ENUMERATOR(name, number, set) name = number,
enum FileState : std::int32_t { VIDRA_FILE_STATES(VIDRA_FILE_STATE_ENUMERATOR) };
#undef VIDRA_FILE_STATE_ENUMERATOR

}  // namespace VIDRA
