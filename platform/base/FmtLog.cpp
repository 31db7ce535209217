#include "base/FmtLog.h"

#include "olog/StringFormat.h"

namespace fmtlog {

// The base library's name for the log layer's formatter.
std::string MakeStringFormatV(const char* szFormat, va_list args) { return olog::MakeStringFormatV(szFormat, args); }

std::string MakeStringFormat(const char* szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    std::string out = olog::MakeStringFormatV(szFormat, args);
    va_end(args);
    return out;
}

}  // namespace fmtlog
