// PlayORVLocalFileLog.h — the line macros and the small failure and report
// steps shared by the source files of CPlayORVLocalFile: the refusal of a
// control while nothing plays, the failure step of a player call, the
// file-state and smooth-switch reports, the wait for the first shown frame
// and the play's trace copy for lines written on other threads.
//
// The steps are members of the class, declared inline there and defined once
// here, beside the macros every source file of the player already includes,
// so a reader of an operation finds them in the files he has open. The
// macros are for the player's member functions only (they read its log
// prefix).
//
// Threads: as the class (PlayORVLocalFile.h). The steps read atomics only,
// except the trace copy, which takes m_mtxTrace (a trace lock, see
// core/LockOrder.h) around the copy alone; the reports hand their message to
// the CCallBackManager and return; the first-frame wait is bounded (about
// 1050 ms).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "base/Error.h"
#include "core/CallBackManager.h"
#include "core/CallBackMessage.h"
#include "localfile/PlayORVLocalFile.h"
#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "plugins/VornexFunctionCatalog.h"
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

namespace VIDRA {

// False while playing; otherwise kNotPlaying stored and the caller's warning
// (its function and line) written, and true.
inline bool CPlayORVLocalFile::NotPlaying(const char* szFunction, int iLine, const char* szText) {
    if (IsPlay()) return false;
    Base::Error::SetLastError(kNotPlaying);
    const std::uint32_t uCode = kNotPlaying;
    WriteLogLine(kLogWarn, LogTagOf(kLogWarn), szFunction, iLine, m_strLogPrefix, &uCode, "[iHandle=%d,iPlayHandle=%d] %s",
                 Handle(), PlayHandle(), szText);
    return true;
}

inline VornexFailure CPlayORVLocalFile::StoreFailure() {
    const VornexFailure failure = ReadVornexFailure(Port());
    if (failure.bBound) Base::Error::SetLastError(failure.uCode);
    return failure;
}

// The message of a record-file state; the port is its resource.
inline CallBackMessage LocalFileStateMessage(std::int32_t iState, std::int32_t iErrCode, LONG nPort) {
    CallBackMessage msg;
    msg.enumPlay = PLAY_KIND_LOCAL_FILE;
    msg.enumFileState = iState;
    msg.errCode = iErrCode;
    msg.idResource = static_cast<std::uint32_t>(nPort);
    return msg;
}

// A file state on the file set, for the client's callback (none without one).
inline void CPlayORVLocalFile::PushFileState(std::int32_t iState, std::int32_t iErrCode) {
    if (m_pLocalFilePlayStateCallBack == nullptr) return;
    CCallBackManager::Instance().PushCallBackMessage(LocalFileStateMessage(iState, iErrCode, Port()), this);
}

// A file state on the smooth-switch set.
inline void CPlayORVLocalFile::PushSwitchState(std::int32_t iState, std::int32_t iErrCode) {
    CCallBackManager::Instance().PushCallBackMessageSmootchSwitch(LocalFileStateMessage(iState, iErrCode, Port()),
                                                                  this);
}

inline bool CPlayORVLocalFile::WaitPlayReady() const {
    constexpr std::uint32_t kReadyWaitMs = 1000;
    constexpr std::uint32_t kReadyPollMs = 50;
    const std::uint32_t uStart = ORX_GetTimeTick();
    std::uint32_t uNow = uStart;
    for (;;) {
        if (is_play_ready_.load()) return true;
        if (uNow - uStart >= kReadyWaitMs) return false;
        uNow = ORX_GetTimeTick();
        ORX_Sleep(kReadyPollMs);
    }
}

inline std::string CPlayORVLocalFile::CallbackTrace() const {
    std::lock_guard<std::mutex> lock(m_mtxTrace);
    return m_strCallbackTrace;
}

inline void CPlayORVLocalFile::TakeCallbackTrace() {
    std::lock_guard<std::mutex> lock(m_mtxTrace);
    m_strCallbackTrace = m_strLogPrefix;
}

}  // namespace VIDRA
