// KavloPorts.h — the player ports of the simulated player library.
//
// A port names one player instance (CKavloPort): Vornex_GetPort hands out the
// lowest free one (1 to kMaxPorts; 0 is never a port, so a caller's 0 means
// "none"), and Vornex_FreePort gives it back. Any thread may call; one mutex
// guards the table, held only while it is read or changed. A caller gets a
// shared reference to the port, so a port released by another thread stays
// alive until that caller's call has ended.
#pragma once

#include <cstdint>
#include <memory>

#include "plugins/VornexTypes.h"

namespace kavlo {

class CKavloPort;

// Error numbers that Vornex_GetLastError reports.
enum KavloError : std::uint32_t {
    kErrorNone = 0,
    kErrorBadPort = 1,         // the port is not one that Vornex_GetPort handed out
    kErrorParameter = 2,       // a null or out-of-range argument
    kErrorOrder = 3,           // the call does not fit the port's state (play before open ...)
    kErrorNoData = 4,          // nothing decoded or shown yet
    kErrorOpenFile = 5,        // the file cannot be opened or read
    kErrorFormat = 6,          // not the synthetic media's format
    kErrorBufferFull = 7,      // the source buffer cannot take the data now
    kErrorKey = 8,             // a key of a type or length the library does not know
    kErrorLimit = 9,           // at the end of the range (speed, frames)
    kErrorBufferSmall = 10,    // the caller's buffer is too small for the picture
    kErrorEncode = 11,         // a picture could not be encoded or written
    kErrorNotPerformed = 34,   // the simulation does not perform this function
};

constexpr int kMaxPorts = 512;

// Which player library the ports of this process image stand in for: the
// engine is shared by the maker's stand-in (Kavlo.dll) and Brisal's
// (brisal_play_plugin/play.dll), each linking its own copy of it, so each has
// its own port table. Set once, before the first port is taken.
enum class PortFlavour { Kavlo, Brisal };
void SetPortFlavour(PortFlavour eFlavour);

// True and the port when one was free.
bool TakePort(std::int32_t* pnPort);
// The port's object, null when the port is not in use. After release the
// table no longer hands it out; its threads are ended by the release.
std::shared_ptr<CKavloPort> FindPort(std::int32_t nPort);
// Removes the port from the table and ends its play; false when it was not in use.
bool ReleasePort(std::int32_t nPort);
// Sets the port's last error when the port is in use.
void SetPortError(std::int32_t nPort, DWORD dwError);

}  // namespace kavlo
