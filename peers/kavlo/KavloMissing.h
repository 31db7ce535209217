// KavloMissing.h — the Vornex_ functions that the simulated player library
// lacks on purpose (withheld from its exports by Kavlo.map). Tests use this
// list to check that the loader leaves exactly these pointers null. One is the
// first name the loader looks up, the other one of the last, so a missing name
// at either end must not stop the binding. Neither is called by the library.
#pragma once

#define KAVLO_MISSING_FUNCTIONS(X) \
    X(Vornex_GetAbsFrameNum)       \
    X(Vornex_SYNC_GetLastError)

// The second build (bin/kavlo_lean/Kavlo.dll, KavloLean.map) lacks these as
// well: functions whose absence its callers handle each in their own way (the
// error look-up, steps of a stop, optional steps of a start, the engine query).
#define KAVLO_LEAN_MISSING_FUNCTIONS(X)  \
    KAVLO_MISSING_FUNCTIONS(X)           \
    X(Vornex_GetLastError)               \
    X(Vornex_CloseStream)                \
    X(Vornex_SetDisplayCallBackEx)       \
    X(Vornex_SetRunTimeInfoCallBackEx)   \
    X(Vornex_FEC_Disable)                \
    X(Vornex_SetDecodeERCEx)             \
    X(Vornex_GetDecodeOrDisplayMode)     \
    X(Vornex_IgnoreHeaderAudioDefine)    \
    X(Vornex_GetCurrentFrameRate)        \
    X(Vornex_RegisterDrawFun)
