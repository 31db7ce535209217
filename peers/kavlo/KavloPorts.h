// KavloPorts.h — the player ports of the simulated player library.
//
// A port names one player instance: Vornex_GetPort hands out the lowest free
// one (1 to kMaxPorts; 0 is never a port, so a caller's 0 means "none"), and
// Vornex_FreePort gives it back. Any thread may call; one mutex guards the set
// of ports in use. The table lives as long as the loaded library.
#pragma once

#include <cstdint>

namespace kavlo {

// Error numbers that Vornex_GetLastError reports.
enum KavloError : std::uint32_t {
    kErrorNone = 0,
    kErrorBadPort = 1,        // the port is not one that Vornex_GetPort handed out
    kErrorNotPerformed = 34,  // the simulation does not perform this function yet
};

constexpr int kMaxPorts = 512;

// True and the port when one was free.
bool TakePort(std::int32_t* pnPort);
// False when the port was not in use.
bool GivePortBack(std::int32_t nPort);
bool IsPortInUse(std::int32_t nPort);

}  // namespace kavlo
