#include "KavloPorts.h"

#include <array>
#include <mutex>

#include "KavloPort.h"

namespace kavlo {
namespace {

std::mutex g_mutexPorts;
PortFlavour g_eFlavour = PortFlavour::Kavlo;  // guarded by g_mutexPorts
// Index = port. Destroyed when the library is unloaded: a port still held
// then is dropped (its threads, if any, keep their own reference).
std::array<std::shared_ptr<CKavloPort>, kMaxPorts + 1>& Table() {
    static std::array<std::shared_ptr<CKavloPort>, kMaxPorts + 1> table;
    return table;
}

}  // namespace

bool TakePort(std::int32_t* pnPort) {
    std::lock_guard<std::mutex> lock(g_mutexPorts);
    for (int iPort = 1; iPort <= kMaxPorts; ++iPort) {
        if (!Table()[iPort]) {
            Table()[iPort] = std::make_shared<CKavloPort>(iPort, g_eFlavour);
            *pnPort = iPort;
            return true;
        }
    }
    return false;
}

std::shared_ptr<CKavloPort> FindPort(std::int32_t nPort) {
    if (nPort < 1 || nPort > kMaxPorts) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutexPorts);
    return Table()[nPort];
}

bool ReleasePort(std::int32_t nPort) {
    std::shared_ptr<CKavloPort> pPort;
    {
        if (nPort < 1 || nPort > kMaxPorts) return false;
        std::lock_guard<std::mutex> lock(g_mutexPorts);
        pPort.swap(Table()[nPort]);
    }
    if (!pPort) return false;
    pPort->Release();  // outside the table lock: it may wait for callbacks
    return true;
}

void SetPortFlavour(PortFlavour eFlavour) {
    std::lock_guard<std::mutex> lock(g_mutexPorts);
    g_eFlavour = eFlavour;
}

void SetPortError(std::int32_t nPort, DWORD dwError) {
    if (std::shared_ptr<CKavloPort> pPort = FindPort(nPort)) pPort->SetError(dwError);
}

}  // namespace kavlo
