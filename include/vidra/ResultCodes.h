// ResultCodes.h — the library's result codes: the one table of every code
// the library stores in the last-error store, returns from an int-status
// operation, hands to a callback or prints in a log line ("0x%08x").
//
// A client compares what GetLastError and the int-status operations of
// CPlayStream / CPlayLocalFile give against these names, so the table is
// public; the library itself names its codes only through it (no code is
// written as a number anywhere else).
//
// Three families: 0x0E41xxxx the library's own failures; 0x0E42xxxx a failed
// file operation (kFileErrorBase plus the error number 1 to 17, else
// kFileErrorOther); 0x0E48xxxx what a player library reports (kPlayerErrorBase
// plus the maker's library's error, kRunTimeInfoBase plus a run-time
// information type, kBrisalErrorBase plus a Brisal error, and the fixed codes
// below). A "...Base" row is the first code of a range, not a code of its own.
//
// Each row: X(name, value, meaning). Constants only; any thread.
#pragma once

#include <cstdint>

// clang-format off
#define VIDRA_RESULT_CODES(X) \
    X(kNoError,                  0x0E410000u, "no particular failure: a reply's error_code by default, a need-key notice") \
    X(kInvalidParam,             0x0E410001u, "a bad argument, or a request too long for its buffer") \
    X(kNotPlaying,               0x0E410002u, "no player held, or the player does not play") \
    X(kNotSupported,             0x0E410003u, "an operation the player does not support") \
    X(kNoPlayerForStream,        0x0E410004u, "no player for the stream's type (logged only)") \
    X(kNoPlayPlugin,             0x0E410006u, "the in-process wrapper has no play plugin yet") \
    X(kSeekBeforeStart,          0x0E410009u, "a seek before the start of the instance window") \
    X(kNoSender,                 0x0E41000Au, "a manager operation without a sender (logged only); a record-file player without a player port") \
    X(kDirectionFunctionMissing, 0x0E41000Cu, "the player library lacks a function needed to switch direction") \
    X(kSnapshotTimeout,          0x0E41000Eu, "a snapshot request not served within 1000 ms") \
    X(kPicturePathTooLong,       0x0E41000Fu, "a picture path over 256 characters") \
    X(kSpeedOutOfRange,          0x0E410011u, "a speed level or custom speed out of its range") \
    X(kLaunchFailed,             0x0E41001Au, "the decode process could not be started (logged only)") \
    X(kWriteFailed,              0x0E41001Bu, "writing a request to the decode process failed") \
    X(kConnectFailed,            0x0E41001Cu, "a message pipe to the decode process did not connect; a request made before it had connected") \
    X(kNoReply,                  0x0E41001Du, "the decode process gave no reply in time: decode process lost") \
    X(kShapeNoPoint,             0x0E410020u, "an overlay shape text without a usable point") \
    X(kRegionTooSmall,           0x0E410021u, "a display region of 16 pixels or less") \
    X(kNoFilePlayer,             0x0E410027u, "the record-file front holds no player") \
    X(kFrameAtEnd,               0x0E410032u, "a frame step past the end of the file") \
    X(kNoDecodeResource,         0x0E410033u, "no decode resource granted within 20000 ms") \
    X(kTptmBadText,              0x0E410039u, "a pass-through text that does not parse or has a value of the wrong type") \
    X(kTranslateNoProgress,      0x0E410060u, "a record-file conversion that stopped making progress") \
    X(kPlayOperationFailed,      0x0E410061u, "a stream-front operation that failed without a code of its own") \
    X(kNotInitialised,           0x0E410070u, "a start before VidraInit or after VidraUninit") \
    X(kPlayerLibraryMissing,     0x0E410071u, "the player library a stream needs could not be loaded") \
    X(kPipeFolderRefused,        0x0E410072u, "the pipe folder cannot be used (owned by another user, or a path over the socket limit)") \
    X(kConversionLibraryMissing, 0x0E410073u, "the conversion library could not be loaded") \
    X(kFileErrorBase,            0x0E420000u, "plus the error number (1 to 17) of a failed file operation") \
    X(kFileErrorOther,           0x0E420063u, "a failed file operation with any other error number") \
    X(kPlayerErrorBase,          0x0E480000u, "plus the maker's player library's error (1 to 34, 100 to 120)") \
    X(kPlayerBadArgument,        0x0E480001u, "a missing pointer argument or player-library entry, a bad mode") \
    X(kNoPictureBuffer,          0x0E480006u, "no picture buffer could be obtained") \
    X(kPictureFileWriteFailed,   0x0E480007u, "a picture file not opened or not written whole") \
    X(kFunctionNotBound,         0x0E480063u, "a player-library function that is not bound; an unknown player error") \
    X(kRunTimeInfoBase,          0x0E4803E8u, "plus a run-time information type of the player library") \
    X(kRunTimeKeyError,          0x0E4803EDu, "a key error reported as run-time information (type 5)") \
    X(kPictureWriterNoData,      0x0E482711u, "no data or no path for the picture writer") \
    X(kInProcessPathTooLong,     0x0E482737u, "an in-process picture path over 256 characters") \
    X(kPlayerError101,           0x0E483001u, "the maker's player library's error 101") \
    X(kBrisalErrorBase,          0x0E487530u, "plus a Brisal player library's error") \
    X(kBrisalNotOffered,         0x0E487919u, "an operation the Brisal plugin does not offer or refuses") \
    X(kBrisalConvertFailed,      0x0E48791Au, "a displayed frame the Brisal plugin failed to convert to a picture") \
    X(kGraphKeyNotFound,         0x0E489C51u, "an in-process ModGraph of a key without graphs")
// clang-format on

namespace VIDRA {

// The codes are 32-bit values of the last-error store; all lie below
// 0x80000000, so they read the same as the int an int-status operation returns.
#define VIDRA_RESULT_CODE_CONSTANT(name, value, meaning) constexpr std::uint32_t name = value;
VIDRA_RESULT_CODES(VIDRA_RESULT_CODE_CONSTANT)
#undef VIDRA_RESULT_CODE_CONSTANT

struct ResultCodeRow {
    const char* szName;
    std::uint32_t uValue;
    const char* szMeaning;
};

#define VIDRA_RESULT_CODE_ROW(name, value, meaning) {#name, value, meaning},
inline constexpr ResultCodeRow kResultCodeRows[] = {VIDRA_RESULT_CODES(VIDRA_RESULT_CODE_ROW)};
#undef VIDRA_RESULT_CODE_ROW

}  // namespace VIDRA
