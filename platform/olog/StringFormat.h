// StringFormat.h — printf-style formatting into a std::string of any length.
//
// The one formatter under the log layer: the logging step formats its lines
// with it, and the base library's fmtlog calls it. The format must be a literal
// of the caller's (the attribute lets the compiler check it); text from outside
// is passed as a "%s" argument, never as the format. Thread-safe; no state.
#pragma once

#include <cstdarg>
#include <string>

namespace olog {

std::string MakeStringFormat(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
std::string MakeStringFormatV(const char* szFormat, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace olog
