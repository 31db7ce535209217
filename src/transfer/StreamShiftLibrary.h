// StreamShiftLibrary.h — binds the conversion library StreamShift.dll when a
// conversion first needs it, so that libVidra.so links and runs without it
// and only record-file conversion depends on it.
//
// The file is looked for beside this library, then on the dynamic loader's
// path (LD_LIBRARY_PATH, the library's run path, the system folders). While
// it cannot be loaded every Bind tries again and logs the failure as an
// error, so a library installed later is picked up by the next conversion.
// Once bound it stays loaded for the life of the process: a table that Bind
// handed out never dangles.
//
// Threads: any thread. One mutex guards the bound table and the file name;
// it is a leaf lock (nothing else is taken while it is held, but the log).
#pragma once

#include "transfer/StreamShiftApi.h"

namespace VIDRA {

class CStreamShiftLibrary {
public:
    // One pointer per function that record-file conversion calls.
#define VIDRA_STREAMSHIFT_FUNCTIONS(X)           \
    X(SSHIFT_Create, pfnCreate)                  \
    X(SSHIFT_SetEncryptKey, pfnSetEncryptKey)    \
    X(SSHIFT_Start, pfnStart)                    \
    X(SSHIFT_InputData, pfnInputData)            \
    X(SSHIFT_GetTransPercent, pfnGetTransPercent) \
    X(SSHIFT_Stop, pfnStop)                      \
    X(SSHIFT_Release, pfnRelease)
    struct Functions {
#define VIDRA_STREAMSHIFT_MEMBER(name, member) decltype(&name) member;
        VIDRA_STREAMSHIFT_FUNCTIONS(VIDRA_STREAMSHIFT_MEMBER)
#undef VIDRA_STREAMSHIFT_MEMBER
    };

    // The bound functions, loading the library at the first call; null (and
    // an error line) when the library or one of its functions is missing.
    static const Functions* Bind();

    // For tests only: forgets the bound table (the library stays loaded) and
    // looks for szFileName instead of "StreamShift.dll" (null restores it).
    static void ResetForTest(const char* szFileName);
};

}  // namespace VIDRA
