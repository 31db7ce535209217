// WriteLogLine.h — the library's one logging step, with the one table of
// level tags.
//
// It lives in the log layer so that every layer, the platform's own included,
// reaches it. Every log line of the library goes through WriteLogLine: the message is the
// object's trace text, then the caller's format with its values, then, when the
// line carries an error code, "errcode=0x%08x"; it reaches the log library as
// "[<function> line=<line>] <message>" with a level and its tag
// (2 "VidraDebug", 3 "VidraInfo", 4 "VidraWarn", 5 "VidraError").
//
// The format is always a literal of the library's own (the macros pass it to a
// printf-checked parameter); text from outside — paths, trace ids, peer
// messages — travels as a "%s" argument. Thread-safe.
#pragma once

#include <cstdint>
#include <string>

namespace VIDRA {

enum LogLevel { kLogDebug = 2, kLogInfo = 3, kLogWarn = 4, kLogError = 5 };

// The tag of a level ("VidraInfo" ...); unknown levels get "VidraInfo".
const char* LogTagOf(int iLevel);

// `pErrCode` null: the line carries no error code.
void WriteLogLine(int iLevel, const char* szTag, const char* szFunction, int iLine, const std::string& strTrace,
                  const std::uint32_t* pErrCode, const char* szFormat, ...) __attribute__((format(printf, 7, 8)));

}  // namespace VIDRA

// Lines with the level's own tag. TRACE is the object's trace text (a
// std::string); use std::string() where a line has none.
#define VIDRA_LOG(level, trace, ...) \
    ::VIDRA::WriteLogLine((level), ::VIDRA::LogTagOf(level), __FUNCTION__, __LINE__, (trace), nullptr, __VA_ARGS__)
#define VIDRA_LOG_CODE(level, trace, code, ...)                                                              \
    do {                                                                                                     \
        const std::uint32_t vidraLogCode_ = static_cast<std::uint32_t>(code);                                \
        ::VIDRA::WriteLogLine((level), ::VIDRA::LogTagOf(level), __FUNCTION__, __LINE__, (trace), &vidraLogCode_, \
                              __VA_ARGS__);                                                                  \
    } while (0)

#define LOG_DEBUG(trace, ...) VIDRA_LOG(::VIDRA::kLogDebug, trace, __VA_ARGS__)
#define LOG_INFO(trace, ...) VIDRA_LOG(::VIDRA::kLogInfo, trace, __VA_ARGS__)
#define LOG_WARN(trace, ...) VIDRA_LOG(::VIDRA::kLogWarn, trace, __VA_ARGS__)
#define LOG_ERROR(trace, ...) VIDRA_LOG(::VIDRA::kLogError, trace, __VA_ARGS__)
#define LOG_WARN_CODE(trace, code, ...) VIDRA_LOG_CODE(::VIDRA::kLogWarn, trace, code, __VA_ARGS__)
#define LOG_ERROR_CODE(trace, code, ...) VIDRA_LOG_CODE(::VIDRA::kLogError, trace, code, __VA_ARGS__)
#define LOG_INFO_CODE(trace, code, ...) VIDRA_LOG_CODE(::VIDRA::kLogInfo, trace, code, __VA_ARGS__)
#define LOG_DEBUG_CODE(trace, code, ...) VIDRA_LOG_CODE(::VIDRA::kLogDebug, trace, code, __VA_ARGS__)

// Lines that a helper writes on behalf of an operation carry the operation's
// name, which the helper takes from its caller (FUNCTION: a const char*).
#define VIDRA_LOG_AS(function, level, trace, ...) \
    ::VIDRA::WriteLogLine((level), ::VIDRA::LogTagOf(level), (function), __LINE__, (trace), nullptr, __VA_ARGS__)
#define VIDRA_LOG_CODE_AS(function, level, trace, code, ...)                                                    \
    do {                                                                                                        \
        const std::uint32_t vidraLogCode_ = static_cast<std::uint32_t>(code);                                   \
        ::VIDRA::WriteLogLine((level), ::VIDRA::LogTagOf(level), (function), __LINE__, (trace), &vidraLogCode_, \
                              __VA_ARGS__);                                                                     \
    } while (0)
