// PlayerCallCore.h — the call-and-report steps that every play plugin shares:
// the trace text of its lines, the log line under the plugin's class name, the
// failure step that stores the player library's reason, and one call on the
// port with its outcome lines.
//
// A plugin (CPlayOrvPlugin, CPlayBrisalPlugin) keeps one core as a member,
// m_call, and gives it a Player: the class name its lines carry and the
// library's own step that reads the port's last error and stores the
// library code for it. The core reads the plugin's handle and port through
// the references it was given, so it lives no longer than the plugin. The
// line macros below are for the plugin's member functions. Header only: the
// whole core reads in this one file.
//
// Threads: any thread. m_mutexTrace guards the trace text only and is never
// held around a library call or a log line. After the owning plugin is
// destroyed the core is gone with it.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/Error.h"
#include "base/FmtLog.h"
#include "olog/WriteLogLine.h"
#include "vidra/WinTypes.h"
#include "vidra/ResultCodes.h"

// The two endings the success lines of the player libraries' calls carry.
constexpr const char* kSuccee = "succee";
constexpr const char* kSucceed = "succeed";

class PlayerCallCore {
public:
    struct Player {
        // Put before the operation's name in every line, e.g. "CPlayOrvPlugin::".
        const char* szClass;
        // Reads the port's last error from the library, stores the library
        // code for it as the last error and returns that code.
        std::uint32_t (*pfnStoreError)(const PlayerCallCore& core);
    };

    PlayerCallCore(const Player& player, const int& iHandle, const LONG& lPort)
        : m_player(player), m_iHandle(iHandle), m_lPort(lPort) {}
    PlayerCallCore(const PlayerCallCore&) = delete;
    PlayerCallCore& operator=(const PlayerCallCore&) = delete;

    int Handle() const { return m_iHandle; }
    LONG PortValue() const { return m_lPort; }
    long Port() const { return static_cast<long>(m_lPort); }
    std::string Trace() const {
        std::lock_guard<std::mutex> lock(m_mutexTrace);
        return m_strTrace;
    }
    void SetTrace(const std::string& strTrace) {
        std::lock_guard<std::mutex> lock(m_mutexTrace);
        m_strTrace = strTrace;
    }

    // One line under "<class>::<szOp>", with the trace text and, when puCode
    // is given, the code.
    void Log(int iLevel, const char* szOp, int iLine, const std::uint32_t* puCode, const char* szFormat, ...) const
        __attribute__((format(printf, 6, 7))) {
        va_list args;
        va_start(args, szFormat);
        const std::string strBody = fmtlog::MakeStringFormatV(szFormat, args);
        va_end(args);
        const std::string strFunction = std::string(m_player.szClass) + szOp;
        ::VIDRA::WriteLogLine(iLevel, ::VIDRA::LogTagOf(iLevel), strFunction.c_str(), iLine, Trace(), puCode, "%s",
                              strBody.c_str());
    }
    // The failure step of a call: the library's reason stored, or 0x0E480063
    // for a function that is not bound; returns the stored code.
    std::uint32_t StoreFailure(bool bUnbound) const {
        if (!bUnbound) return m_player.pfnStoreError(*this);
        Base::Error::SetLastError(::VIDRA::kFunctionNotBound);
        return ::VIDRA::kFunctionNotBound;
    }

    // One library call on the port with the outcome lines "<szName> is
    // <szEnding>." (none when szEnding is null) and "<szName> is failed.".
    template <typename Pfn, typename... Args>
    bool Call(const char* szOp, const std::atomic<Pfn>& pointer, const char* szName, const char* szEnding,
              Args... args) const {
        Pfn pfn = pointer.load();
        if (pfn != nullptr && pfn(m_lPort, args...) != 0) {
            if (szEnding != nullptr)
                Log(::VIDRA::kLogInfo, szOp, __LINE__, nullptr, "[Handle:%d, m_lPlayPort:%ld] %s is %s.", m_iHandle,
                    Port(), szName, szEnding);
            return true;
        }
        const std::uint32_t uCode = StoreFailure(pfn == nullptr);
        Log(::VIDRA::kLogWarn, szOp, __LINE__, &uCode, "[Handle:%d, m_lPlayPort:%ld] %s is failed.", m_iHandle, Port(),
            szName);
        return false;
    }
    // A call of a bound function on the port, nothing logged or stored; false
    // for an unbound one.
    template <typename Pfn, typename... Args>
    bool RawCall(const std::atomic<Pfn>& pointer, Args... args) const {
        Pfn pfn = pointer.load();
        return pfn != nullptr && pfn(m_lPort, args...) != 0;
    }

private:
    const Player m_player;
    const int& m_iHandle;
    const LONG& m_lPort;
    std::string m_strTrace;  // guarded by m_mutexTrace
    mutable std::mutex m_mutexTrace;
};

// An info line and a warning with its code, under the enclosing function's
// name; the _OF forms under a given name, for lambdas (where __func__ names
// the lambda).
#define PLAYER_INFO(...) m_call.Log(::VIDRA::kLogInfo, __func__, __LINE__, nullptr, __VA_ARGS__)
#define PLAYER_WARN_CODE(code, ...)                                                \
    do {                                                                           \
        const std::uint32_t uPlayerCode_ = (code);                                 \
        m_call.Log(::VIDRA::kLogWarn, __func__, __LINE__, &uPlayerCode_, __VA_ARGS__); \
    } while (0)
#define PLAYER_INFO_OF(op, ...) m_call.Log(::VIDRA::kLogInfo, op, __LINE__, nullptr, __VA_ARGS__)
#define PLAYER_WARN_OF(op, code, ...)                                        \
    do {                                                                     \
        const std::uint32_t uPlayerCode_ = (code);                           \
        m_call.Log(::VIDRA::kLogWarn, op, __LINE__, &uPlayerCode_, __VA_ARGS__); \
    } while (0)
