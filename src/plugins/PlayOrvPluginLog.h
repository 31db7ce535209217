// PlayOrvPluginLog.h — the line macros of CPlayOrvPlugin's sources: an info
// line, a warning with its code, and a table pointer with the name its lines
// print ("Orv_Vornex_Play"). For use inside member functions only (they call
// the plugin's Log with the enclosing function's name).
#pragma once

#include <cstdint>

#include "olog/WriteLogLine.h"

#define ORV_INFO(...) Log(::VIDRA::kLogInfo, __func__, __LINE__, nullptr, __VA_ARGS__)
#define ORV_WARN_CODE(code, ...)                                             \
    do {                                                                     \
        const std::uint32_t uOrvCode_ = (code);                              \
        Log(::VIDRA::kLogWarn, __func__, __LINE__, &uOrvCode_, __VA_ARGS__); \
    } while (0)
// The same under a given operation name, for lambdas (where __func__ names
// the lambda).
#define ORV_INFO_OF(op, ...) Log(::VIDRA::kLogInfo, op, __LINE__, nullptr, __VA_ARGS__)
#define ORV_WARN_OF(op, code, ...)                                    \
    do {                                                              \
        const std::uint32_t uOrvCode_ = (code);                       \
        Log(::VIDRA::kLogWarn, op, __LINE__, &uOrvCode_, __VA_ARGS__); \
    } while (0)
#define ORV_FN(name) Orv_##name, "Orv_" #name
