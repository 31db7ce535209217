/*
 * Keeps a mutex-guarded trace text, writes log lines that join the player's class name, an
 * operation name and that text, and turns a failed call into an error code that is both stored and
 * returned.
 */
#include "plugins/PlayerCallCore.h"

#include <cstdarg>

#include "base/Error.h"
#include "base/FmtLog.h"

std::string PlayerCallCore::Trace() const {
    std::lock_guard<std::mutex> lock(m_mutexTrace);
    // The returned copy is made before the lock is released, so a concurrent SetTrace cannot
    // change it.
    return m_strTrace;
}

void PlayerCallCore::SetTrace(const std::string& strTrace) {
    std::lock_guard<std::mutex> lock(m_mutexTrace);
    m_strTrace = strTrace;
}

void PlayerCallCore::Log(int iLevel, const char* szOp, int iLine, const std::uint32_t* puCode, const char* szFormat,
                         ...) const {
    va_list args;
    va_start(args, szFormat);
    // The text is formatted once here and later passed as the argument of "%s", so a percent sign
    // in it is not read as a format again.
    const std::string strBody = fmtlog::MakeStringFormatV(szFormat, args);
    va_end(args);
    const std::string strFunction = std::string(m_player.szClass) + szOp;
    ::VIDRA::WriteLogLine(iLevel, ::VIDRA::LogTagOf(iLevel), strFunction.c_str(), iLine, Trace(), puCode, "%s",
                          strBody.c_str());
}

std::uint32_t PlayerCallCore::StoreFailure(bool bUnbound) const {
    if (!bUnbound) return m_player.pfnStoreError(*this);
    Base::Error::SetLastError(::VIDRA::kFunctionNotBound);
    return ::VIDRA::kFunctionNotBound;
}
