/*
 * Lets a test steer and observe the library's calls. Constructing a CCallGate logs the call and
 * then applies the first matching script, which either parks the call on a latch or gives it a
 * fixed result. ScriptedValue separately serves named number pairs set by the test. Scripts,
 * latches, values and log live in one Control behind one mutex, and its condition variable wakes
 * both parked calls and tests waiting for calls to park.
 */
#include "TestControl.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "KavloPorts.h"
#include "kavlo/KavloTest.h"

namespace kavlo {
namespace {

struct Script {
    std::string strFunction;
    LONG nPort = 0;  // 0: any port
    int iRemaining = 0;
    bool bBlock = false;
    long long llResult = 0;
    DWORD dwError = 0;
    int iLatch = 0;
};

struct Latch {
    bool bReleased = false;
    int iWaiting = 0;
};

struct LogEntry {
    std::string strFunction;
    std::string strArgs;
    long long llThread;
};

struct Control {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<Script> vecScripts;
    std::map<int, Latch> mapLatches;
    int iNextLatch = 1;
    std::map<std::pair<LONG, std::string>, std::pair<long long, long long>> mapValues;
    std::vector<LogEntry> vecLog;
};

// Destroyed when the library is unloaded; by then no port plays (the
// library's callers end play before they unload it).
Control& TheControl() {
    static Control control;
    return control;
}

// A used-up script stays in the list with iRemaining at 0 and is skipped here.
bool Matches(const Script& script, const char* szFunction, LONG nPort) {
    return script.iRemaining > 0 && script.strFunction == szFunction && (script.nPort == 0 || script.nPort == nPort);
}

}  // namespace

long long CurrentThreadId() { return static_cast<long long>(syscall(SYS_gettid)); }

std::string Args(const char* szFormat, ...) {
    char szBuf[2048];
    va_list args;
    va_start(args, szFormat);
    // vsnprintf cuts longer text to 2047 characters plus the terminator.
    std::vsnprintf(szBuf, sizeof(szBuf), szFormat, args);
    va_end(args);
    return szBuf;
}

CCallGate::CCallGate(const char* szFunction, LONG nPort, std::string strArgs) {
    Control& control = TheControl();
    std::unique_lock<std::mutex> lock(control.mutex);
    control.vecLog.push_back({szFunction, std::move(strArgs), CurrentThreadId()});
    // Scripts apply in the order they were added: with A for 2 calls, then B for 1, calls one and
    // two take A, the third B, and the fourth runs normally.
    for (Script& script : control.vecScripts) {
        if (!Matches(script, szFunction, nPort)) continue;
        --script.iRemaining;
        if (script.bBlock) {
            // The number is copied because the wait gives up the mutex: a script added or cleared
            // meanwhile can invalidate the script reference.
            const int iLatch = script.iLatch;
            Latch& latch = control.mapLatches[iLatch];
            ++latch.iWaiting;
            // Wakes KavloTest_WaitBlocked, whose condition is the iWaiting count just raised.
            control.cv.notify_all();
            // The wait is bounded, so a latch that is never released delays the call by
            // kLatchBoundMs and then lets it go on.
            control.cv.wait_for(lock, std::chrono::milliseconds(kLatchBoundMs),
                                [&] { return control.mapLatches[iLatch].bReleased; });
            --control.mapLatches[iLatch].iWaiting;
            return;  // after the latch the call runs normally
        }
        m_bScripted = true;
        m_llResult = script.llResult;
        const DWORD dwError = script.dwError;
        // An error goes only with a result of 0; with any other result the scripted error is
        // dropped.
        m_dwError = m_llResult == 0 ? dwError : 0;
        // SetPortError takes the port table's lock, so the control mutex is given up first and the
        // two are not nested.
        lock.unlock();
        if (m_llResult == 0 && dwError != 0) SetPortError(nPort, dwError);
        return;
    }
}

bool ScriptedValue(LONG nPort, const char* szName, long long* pA, long long* pB) {
    Control& control = TheControl();
    std::lock_guard<std::mutex> lock(control.mutex);
    // The port's own value wins over the one set for port 0, which serves as the default for all
    // ports.
    for (LONG nKey : {nPort, LONG(0)}) {
        auto it = control.mapValues.find({nKey, szName});
        if (it == control.mapValues.end()) continue;
        if (pA != nullptr) *pA = it->second.first;
        if (pB != nullptr) *pB = it->second.second;
        return true;
    }
    return false;
}

}  // namespace kavlo

using kavlo::TheControl;

extern "C" void KavloTest_Reset(void) {
    auto& control = TheControl();
    std::lock_guard<std::mutex> lock(control.mutex);
    control.vecScripts.clear();
    // Latches are marked released, not erased, because parked calls still look theirs up by
    // number. iNextLatch is not reset either, so an old number is not handed out again.
    for (auto& entry : control.mapLatches) entry.second.bReleased = true;
    control.mapValues.clear();
    control.vecLog.clear();
    control.cv.notify_all();
}

namespace {

// Adds a script; the latch of a blocking one (0 for a result script).
int AddScript(const char* szFunction, LONG nPort, int iCount, bool bBlock, long long llResult, DWORD dwError) {
    if (szFunction == nullptr || iCount <= 0) return 0;
    auto& control = TheControl();
    std::lock_guard<std::mutex> lock(control.mutex);
    kavlo::Script script;
    script.strFunction = szFunction;
    script.nPort = nPort;
    script.iRemaining = iCount;
    script.bBlock = bBlock;
    script.llResult = llResult;
    script.dwError = dwError;
    if (bBlock) {
        // Numbers start at 1, which leaves 0 to mean that there is no latch.
        script.iLatch = control.iNextLatch++;
        control.mapLatches[script.iLatch];
    }
    control.vecScripts.push_back(script);
    return script.iLatch;
}

}  // namespace

extern "C" void KavloTest_ScriptResult(const char* szFunction, LONG nPort, int iCount, long long llResult,
                                       DWORD dwError) {
    AddScript(szFunction, nPort, iCount, false, llResult, dwError);
}

// All iCount calls share the one returned latch, which the test passes to KavloTest_WaitBlocked
// and KavloTest_Release.
extern "C" int KavloTest_BlockNext(const char* szFunction, LONG nPort, int iCount) {
    return AddScript(szFunction, nPort, iCount, true, 0, 0);
}

extern "C" BOOL KavloTest_WaitBlocked(int iLatch, int iCount, DWORD dwTimeoutMs) {
    auto& control = TheControl();
    std::unique_lock<std::mutex> lock(control.mutex);
    // Counts the calls parked at this moment, not those that have already gone on.
    return control.cv.wait_for(lock, std::chrono::milliseconds(dwTimeoutMs),
                               [&] { return control.mapLatches[iLatch].iWaiting >= iCount; })
               ? TRUE
               : FALSE;
}

extern "C" void KavloTest_Release(int iLatch) {
    auto& control = TheControl();
    std::lock_guard<std::mutex> lock(control.mutex);
    // The release is lasting: calls that match the script later still use up its count but pass
    // without waiting.
    control.mapLatches[iLatch].bReleased = true;
    control.cv.notify_all();
}

extern "C" void KavloTest_SetValue(LONG nPort, const char* szName, long long llA, long long llB) {
    if (szName == nullptr) return;
    auto& control = TheControl();
    std::lock_guard<std::mutex> lock(control.mutex);
    control.mapValues[{nPort, szName}] = {llA, llB};
}

extern "C" void KavloTest_ClearValue(LONG nPort, const char* szName) {
    if (szName == nullptr) return;
    auto& control = TheControl();
    std::lock_guard<std::mutex> lock(control.mutex);
    // Removing a port's own value brings the port 0 value, if set, back into effect for it.
    control.mapValues.erase({nPort, szName});
}

extern "C" int KavloTest_CallCount(const char* szFunction) {
    auto& control = TheControl();
    std::lock_guard<std::mutex> lock(control.mutex);
    int iCount = 0;
    for (const auto& entry : control.vecLog)
        if (szFunction == nullptr || entry.strFunction == szFunction) ++iCount;
    return iCount;
}

// Returns the length of the whole log even if the buffer took less, and adds no terminator. Each
// call is one line of function, arguments and thread id, separated by '|'.
extern "C" std::size_t KavloTest_CallLog(char* pBuf, std::size_t uSize) {
    std::string strText;
    {
        auto& control = TheControl();
        std::lock_guard<std::mutex> lock(control.mutex);
        for (const auto& entry : control.vecLog)
            strText += entry.strFunction + "|" + entry.strArgs + "|" + std::to_string(entry.llThread) + "\n";
    }
    if (pBuf != nullptr && uSize > 0) std::memcpy(pBuf, strText.data(), strText.size() < uSize ? strText.size() : uSize);
    return strText.size();
}

extern "C" void KavloTest_ClearLog(void) {
    auto& control = TheControl();
    std::lock_guard<std::mutex> lock(control.mutex);
    control.vecLog.clear();
}
