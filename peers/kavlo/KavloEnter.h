// KavloEnter.h — the opening of every performed Vornex_ export of the
// simulated player library: the call gate (call log, test scripts), then the
// port, or the function's failure value for a port not in use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KavloPorts.h"
#include "TestControl.h"
#include "ThreadSlot.h"

namespace kavlo {
// Set by a function that the simulation does not perform, cleared by every
// gated call: Vornex_GetLastError then names it.
extern playport::CThreadSlot<bool> t_bNotPerformed;

}  // namespace kavlo

// Opens an export: the gate, then the port (pPort), or the failure value.
#define KAVLO_ENTER(type, fail, name, port, ...)                                  \
    kavlo::t_bNotPerformed = false;                                               \
    kavlo::CCallGate gate(#name, port, kavlo::Args(__VA_ARGS__));                 \
    if (gate.Scripted()) return gate.Result<type>();                              \
    std::shared_ptr<CKavloPort> pPort = kavlo::FindPort(port);                    \
    if (!pPort) return fail
