// PlayORVLocalFileLog.h — the log and failure-report steps shared by the
// source files of CPlayORVLocalFile (used inside its member functions only:
// they read the player's log prefix).
#pragma once

#include <cstdint>

#include "base/Error.h"
#include "olog/WriteLogLine.h"
#include "vidra/ResultCodes.h"

// Every line begins with the caller's trace text. A source file whose lines
// are also written on the library's threads or the snapshot series defines
// LF_TRACE as CallbackTrace() (the play's own copy) before it includes this.
#ifndef LF_TRACE
#define LF_TRACE m_strLogPrefix
#endif
#define LF_INFO(...) LOG_INFO(LF_TRACE, __VA_ARGS__)
#define LF_DEBUG(...) LOG_DEBUG(LF_TRACE, __VA_ARGS__)
#define LF_WARN_CODE(code, ...) LOG_WARN_CODE(LF_TRACE, code, __VA_ARGS__)
// Stores a code and logs a warning that carries it.
#define LF_FAIL_CODE(code, ...)                       \
    do {                                              \
        Base::Error::SetLastError(code);              \
        LF_WARN_CODE(code, __VA_ARGS__);              \
    } while (0)
