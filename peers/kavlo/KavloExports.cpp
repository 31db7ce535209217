// Every Vornex_ function of the catalogue, as a C export of the simulated
// player library. A function that the simulation does not perform reports
// failure (the zero of its result type), and Vornex_GetLastError then names
// it as not performed: the simulation never claims work it did not do.
// The functions that it does perform are defined in their own files and take
// the place of these weak defaults at link time.
#include "plugins/VornexFunctionList.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

#define KAVLO_DEFINE_DEFAULT(pointer, name, result, params) \
    extern "C" __attribute__((weak)) result name params { return result(); }
VORNEX_FUNCTION_LIST(KAVLO_DEFINE_DEFAULT)
