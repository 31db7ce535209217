// KavloTest.h — the control interface that the simulated player libraries
// (Kavlo.dll, and brisal_play_plugin/play.dll on the same port engine, each
// over its own ports and call log) export for tests, and a small binder that
// looks it up in a loaded library (tests reach the libraries the way the
// library does: loaded at run time, not linked).
//
// Functions (C linkage, any thread):
//   KavloTest_Reset()                      drop scripts, values and the call log; release latches
//   KavloTest_ScriptResult(fn, port, n, result, error)
//                                          the next n calls of fn (port 0: any port) return
//                                          result; with result 0 the port's last error is error
//   KavloTest_BlockNext(fn, port, n)       the next n calls of fn block on a new latch; its id
//   KavloTest_WaitBlocked(latch, count, ms) true once count calls wait on the latch
//   KavloTest_Release(latch)               lets the blocked calls go on (they then run normally)
//   KavloTest_SetValue(port, name, a, b)   a getter answers a (and b) instead of the port's state:
//                                          "PictureSize" (w, h), "FrameRate", "PlayedTimeEx",
//                                          "FileTime", "SpecialData", "SourceBufferRemain";
//                                          "PictureBytesOverstated" (n): a picture call reports
//                                          n bytes more than it wrote (at most the buffer's size)
//   KavloTest_ClearValue(port, name)
//   KavloTest_HoldFrames(port, hold)       with hold, the port shows frames only when delivered
//   KavloTest_DeliverFrames(port, n, ms)   lets n more frames be shown and waits until they have
//                                          been (every callback of them returned); frames shown
//   KavloTest_FramesShown(port)            frames shown since the port's stream or file opened
//   KavloTest_CallCount(fn)                calls of fn in the log (null: all calls)
//   KavloTest_CallLog(buf, size)           the log as lines "function|arguments|thread\n";
//                                          returns the bytes needed (buf may be null)
//   KavloTest_ClearLog()
//   KavloTest_CallbackThreads(port, out, n) ids of the port's display and decode threads
//   KavloTest_WritePresentedPng(port, path, ms) the next frame as its window shows it (with
//                                          what the draw callbacks drew) written as a PNG
//   KavloTest_WriteWindowPng(hwnd, path, ms) the same for the playing port shown in that window
//   KavloTest_Setting(port, fn, buf, size)  the arguments (after the port) of the last call of a
//                                          setting function that the port accepted (a setting the
//                                          simulation keeps but does not act on); the bytes of
//                                          the text, -1 when none was accepted
//   KavloTest_LastWatermark(rec, buf, size) the last record Vornex_SetWatermarkFont took (its
//                                          pointer fields null) and its strings, each ended by
//                                          "\n"; the bytes of the strings, -1 when none was taken
// Values answered in thousandths: "FecViewParam", "FecSpecialViewParam", "PanoramaSphereViewParam".
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <string>

#include "plugins/VornexTypes.h"
#include "vidra/WinTypes.h"

#define KAVLO_TEST_FUNCTION_LIST(X)                                                             \
    X(KavloTest_Reset, void, (void))                                                            \
    X(KavloTest_ScriptResult, void, (const char* szFunction, LONG nPort, int iCount, long long llResult, DWORD dwError)) \
    X(KavloTest_BlockNext, int, (const char* szFunction, LONG nPort, int iCount))               \
    X(KavloTest_WaitBlocked, BOOL, (int iLatch, int iCount, DWORD dwTimeoutMs))                 \
    X(KavloTest_Release, void, (int iLatch))                                                    \
    X(KavloTest_SetValue, void, (LONG nPort, const char* szName, long long llA, long long llB)) \
    X(KavloTest_ClearValue, void, (LONG nPort, const char* szName))                             \
    X(KavloTest_HoldFrames, BOOL, (LONG nPort, BOOL bHold))                                     \
    X(KavloTest_DeliverFrames, int, (LONG nPort, int iCount, DWORD dwTimeoutMs))                \
    X(KavloTest_FramesShown, int, (LONG nPort))                                                 \
    X(KavloTest_CallCount, int, (const char* szFunction))                                       \
    X(KavloTest_CallLog, std::size_t, (char* pBuf, std::size_t uSize))                          \
    X(KavloTest_ClearLog, void, (void))                                                         \
    X(KavloTest_CallbackThreads, int, (LONG nPort, long long* pIds, int iCount))                \
    X(KavloTest_WritePresentedPng, BOOL, (LONG nPort, const char* szPath, DWORD dwTimeoutMs))   \
    X(KavloTest_WriteWindowPng, BOOL, (HWND hWnd, const char* szPath, DWORD dwTimeoutMs))       \
    X(KavloTest_Setting, long long, (LONG nPort, const char* szFunction, char* pBuf, std::size_t uSize))        \
    X(KavloTest_LastWatermark, long long, (KP_WATERMARK_FONT* pstFont, char* pNames, std::size_t uSize))

extern "C" {
#define KAVLO_TEST_DECLARE(name, result, params) result name params;
KAVLO_TEST_FUNCTION_LIST(KAVLO_TEST_DECLARE)
#undef KAVLO_TEST_DECLARE
}

namespace kavlotest {

// The control functions of a loaded Kavlo.dll, looked up by name.
struct KavloTestApi {
#define KAVLO_TEST_POINTER(name, result, params) result(*name) params = nullptr;
    KAVLO_TEST_FUNCTION_LIST(KAVLO_TEST_POINTER)
#undef KAVLO_TEST_POINTER

    // Looks every function up in the library at szPath, which is loaded (or, when
    // already loaded, referenced once more; the reference is kept for the life of
    // the process so that the pointers stay valid). False when one is missing.
    bool Bind(const std::string& strPath) {
        void* hModule = dlopen(strPath.c_str(), RTLD_NOW);
        if (hModule == nullptr) return false;
        bool bAll = true;
#define KAVLO_TEST_BIND(name, result, params)                                  \
    name = reinterpret_cast<result(*) params>(dlsym(hModule, #name));         \
    bAll = bAll && name != nullptr;
        KAVLO_TEST_FUNCTION_LIST(KAVLO_TEST_BIND)
#undef KAVLO_TEST_BIND
        return bAll;
    }

    // The accepted arguments of a setting function, "(none)" when none were.
    std::string Setting(LONG nPort, const char* szFunction) const {
        const long long llSize = KavloTest_Setting(nPort, szFunction, nullptr, 0);
        if (llSize < 0) return "(none)";
        std::string strText(static_cast<std::size_t>(llSize), '\0');
        KavloTest_Setting(nPort, szFunction, &strText[0], strText.size());
        return strText;
    }

    std::string CallLogText() const {
        std::string strLog(KavloTest_CallLog(nullptr, 0), '\0');
        const std::size_t uSize = KavloTest_CallLog(&strLog[0], strLog.size());
        strLog.resize(uSize < strLog.size() ? uSize : strLog.size());
        return strLog;
    }
};

}  // namespace kavlotest
