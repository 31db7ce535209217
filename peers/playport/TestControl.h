// TestControl.h — the test-control side of the simulated player library.
//
// Every exported Vornex_ function opens with a CCallGate: it writes the call
// into the call log (function, arguments as text, calling thread) and then
// applies what a test scripted for that function: the next n calls return a
// given result with a given error (a failure when the result is 0), or block
// on a latch until the test releases it. Tests also set named values that
// override what a getter would answer from the port's state.
//
// Threads: any thread. One mutex guards scripts, latches, values and the log;
// a blocked call waits on the condition variable outside any port lock, with
// a bound (kLatchBoundMs) so that a test that forgets to release cannot hang
// the process for ever. Lives as long as the loaded library.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/VornexTypes.h"

namespace kavlo {

constexpr DWORD kLatchBoundMs = 30000;

class CCallGate {
public:
    // szArgs: the call's arguments as text (already formatted).
    CCallGate(const char* szFunction, LONG nPort, std::string strArgs);
    // True when a script decides this call: the function must return Result()
    // at once (the port's last error has been set when the result is 0).
    bool Scripted() const { return m_bScripted; }
    template <typename T>
    T Result() const {
        return static_cast<T>(m_llResult);
    }
    // The error a scripted failure set (0 when none).
    DWORD Error() const { return m_dwError; }

private:
    bool m_bScripted = false;
    long long m_llResult = 0;
    DWORD m_dwError = 0;
};

// printf-style text of arguments for the call log.
std::string Args(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// Values set by KavloTest_SetValue: true and the two numbers when set for this
// port (or for port 0, meaning every port).
bool ScriptedValue(LONG nPort, const char* szName, long long* pA, long long* pB);

// The id of the calling thread as the call log writes it.
long long CurrentThreadId();

}  // namespace kavlo
