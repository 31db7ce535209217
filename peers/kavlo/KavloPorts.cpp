#include "KavloPorts.h"

#include <bitset>
#include <mutex>

#include "plugins/VornexFunctionList.h"

namespace kavlo {
namespace {

std::mutex g_mutexPorts;
std::bitset<kMaxPorts + 1> g_portsInUse;  // index = port; index 0 unused

}  // namespace

bool TakePort(std::int32_t* pnPort) {
    std::lock_guard<std::mutex> lock(g_mutexPorts);
    for (int iPort = 1; iPort <= kMaxPorts; ++iPort) {
        if (!g_portsInUse.test(iPort)) {
            g_portsInUse.set(iPort);
            *pnPort = iPort;
            return true;
        }
    }
    return false;
}

bool GivePortBack(std::int32_t nPort) {
    std::lock_guard<std::mutex> lock(g_mutexPorts);
    if (nPort < 1 || nPort > kMaxPorts || !g_portsInUse.test(nPort)) return false;
    g_portsInUse.reset(nPort);
    return true;
}

bool IsPortInUse(std::int32_t nPort) {
    std::lock_guard<std::mutex> lock(g_mutexPorts);
    return nPort >= 1 && nPort <= kMaxPorts && g_portsInUse.test(nPort);
}

}  // namespace kavlo

// Declared from the catalogue, so that a definition below whose signature
// drifts from it fails to compile.
#define KAVLO_DECLARE_EXPORT(pointer, name, result, params) extern "C" result name params;
VORNEX_FUNCTION_LIST(KAVLO_DECLARE_EXPORT)
#undef KAVLO_DECLARE_EXPORT

extern "C" BOOL Vornex_GetPort(LONG* pnPort) {
    if (pnPort == nullptr) return FALSE;
    return kavlo::TakePort(pnPort) ? TRUE : FALSE;
}

extern "C" BOOL Vornex_FreePort(LONG nPort) { return kavlo::GivePortBack(nPort) ? TRUE : FALSE; }

// Every call on a port that the simulation does not perform fails with
// kErrorNotPerformed; a call on a port that is not in use fails with
// kErrorBadPort.
extern "C" DWORD Vornex_GetLastError(LONG nPort) {
    if (kavlo::IsPortInUse(nPort)) return kavlo::kErrorNotPerformed;
    return kavlo::kErrorBadPort;
}
