// KavloMissing.h — the Vornex_ functions that the simulated player library
// lacks on purpose (withheld from its exports by Kavlo.map). Tests use this
// list to check that the loader leaves exactly these pointers null. One is the
// first name the loader looks up, the other one of the last, so a missing name
// at either end must not stop the binding. Neither is called by the library.
#pragma once

#define KAVLO_MISSING_FUNCTIONS(X) \
    X(Vornex_GetAbsFrameNum)       \
    X(Vornex_SYNC_GetLastError)
