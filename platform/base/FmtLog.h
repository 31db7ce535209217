// FmtLog.h — the base library's log formatter.
//
// fmtlog::MakeStringFormat (the log layer's olog::MakeStringFormat under the base
// library's name) formats like snprintf into a std::string of any
// length. The format must be a literal of the caller's (the attribute lets the
// compiler check it); text from outside is passed as a "%s" argument, never as
// the format. Thread-safe; no state.
#pragma once

#include <cstdarg>
#include <string>

namespace fmtlog {

std::string MakeStringFormat(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
std::string MakeStringFormatV(const char* szFormat, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace fmtlog
