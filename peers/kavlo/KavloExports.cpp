// Every Vornex_ function of the catalogue, as a C export of the simulated
// player library. A function that the simulation does not perform writes its
// call to the call log and reports failure (the zero of its result type);
// Vornex_GetLastError, asked next on the same thread, then names it as not
// performed: the simulation never claims work it did not do.
// The functions that it does perform are defined in KavloPlayExports.cpp and
// take the place of these weak defaults at link time.
#include "TestControl.h"
#include "ThreadSlot.h"
#include "plugins/VornexFunctionCatalog.h"

namespace kavlo {
extern playport::CThreadSlot<bool> t_bNotPerformed;
}  // namespace kavlo

#pragma GCC diagnostic ignored "-Wunused-parameter"

#define KAVLO_DEFINE_DEFAULT(pointer, name, result, params)         \
    extern "C" __attribute__((weak)) result name params {           \
        kavlo::CCallGate gate(#name, 0, std::string());             \
        if (gate.Scripted()) return gate.Result<result>();          \
        kavlo::t_bNotPerformed = true;                              \
        return result();                                            \
    }
VORNEX_FUNCTION_LIST(KAVLO_DEFINE_DEFAULT)
