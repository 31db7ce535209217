/*
 * Builds a log line in three formatting steps: the caller's body, then trace, body and optional
 * error code, then the function and line prefix. The result goes to olog::LogEntry. Each finished
 * piece is passed on as a "%s" argument, so a percent sign inside it is not interpreted again.
 */
#include "olog/WriteLogLine.h"

#include <cstdarg>

#include "olog/OLog.h"
#include "olog/StringFormat.h"

namespace VIDRA {

const char* LogTagOf(int iLevel) {
    switch (iLevel) {
        case kLogDebug: return "VidraDebug";
        case kLogWarn: return "VidraWarn";
        case kLogError: return "VidraError";
        // Covers kLogInfo as well as values outside the enum.
        default: return "VidraInfo";
    }
}

void WriteLogLine(int iLevel, const char* szTag, const char* szFunction, int iLine, const std::string& strTrace,
                  const std::uint32_t* pErrCode, const char* szFormat, ...) {
    // Formatting is most of a line's cost; skip it for lines that go nowhere.
    if (!olog::IsEnabled(iLevel)) return;
    va_list args;
    va_start(args, szFormat);
    std::string strBody = olog::MakeStringFormatV(szFormat, args);
    va_end(args);
    std::string strMessage;
    if (pErrCode != nullptr) {
        // With trace "[a] ", body "open failed" and code 5 this gives "[a] open failed
        // errcode=0x00000005".
        strMessage = olog::MakeStringFormat("%s%s errcode=0x%08x", strTrace.c_str(), strBody.c_str(), *pErrCode);
    } else {
        strMessage = olog::MakeStringFormat("%s%s", strTrace.c_str(), strBody.c_str());
    }
    std::string strLine = olog::MakeStringFormat("[%s line=%d] %s", szFunction != nullptr ? szFunction : "", iLine,
                                                   strMessage.c_str());
    // A null tag falls back to the level's own.
    olog::LogEntry(iLevel, szTag != nullptr ? szTag : LogTagOf(iLevel), strLine.c_str());
}

}  // namespace VIDRA
