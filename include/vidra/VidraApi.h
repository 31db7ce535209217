// VidraApi.h — the library's global entry points.
//
// VidraInit starts the library (play-state delivery, the maker's player
// library, GDI+ and, for decode versions 0, 1 and 4, the two decode
// processes); VidraUninit stops it. VidraRestart is the watchdog: it blocks
// until the chosen decode process ends or loses its message pipes and then
// starts it again; the client runs it on a thread of its own and calls it again
// after each return to go on watching.
//
// Threads: VidraInit and VidraUninit are called from one client thread, never
// at the same time; VidraRestart (one thread per decode-process type) may run
// at the same time as everything else. A VidraRestart that is waiting returns
// true once VidraUninit has stopped the library, and no decode process is
// started after VidraUninit has begun.
#pragma once

#include "vidra/PlayRecords.h"
#include "vidra/VidraExport.h"

namespace VIDRA {

// Starts the library; true on every path. A second call while started only
// logs ("VidraInit Already Init.").
VIDRA_API bool VidraInit(version decode_version);

// Stops the library: play-state delivery, both decode processes (each is asked
// to exit and waited for, and ended when it does not), the player library.
VIDRA_API void VidraUninit();

// type 0 watches the own-device decode process, 1 the other-vendor one. The
// decode_version argument is not read: a restart uses the version of the
// VidraInit that started the library. bNotLaunched is set when the other-vendor
// process had not been launched at its first check. False when the library has
// not finished its start or for any other type.
VIDRA_API bool VidraRestart(int type, version decode_version, bool& bNotLaunched);

// The library's version, "1.0.0.0"; a static text that the caller must not free or change.
VIDRA_API const char* GetLibVersion();

// Always true.
VIDRA_API bool IsExeRunIn32();

// The process ids of the own-device and the other-vendor decode process; 0 for
// a process that is not running under the library.
VIDRA_API void VidraGetDecodeProgressPid(int& iOrvPid, int& iThirdPid);

}  // namespace VIDRA
