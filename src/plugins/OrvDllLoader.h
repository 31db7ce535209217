// OrvDllLoader.h — ORV_Dll_Loader binds the maker's player library (Kavlo.dll) into the
// process-wide table of Orv_Vornex_* function pointers.
//
// The player library is not linked at build time: loadDll finds Kavlo.dll
// (beside an already loaded Kavlo.dll, else beside MediahostX.exe, else beside
// this library), loads it through the portable runtime and looks every name of
// VornexFunctionList.h up into its pointer; a name the library lacks leaves its
// pointer null. unloadDll unloads the library and nulls the handle and every
// pointer. The table is the only way the maker's play plugin and record-file
// player reach the player library; each caller tests a pointer before calling
// it and treats a null one as a failed call.
//
// Player objects (plugins, record-file players) count themselves with
// AddPlayerObject / ReleasePlayerObject: while one lives, unloadDll only marks
// the unload as due (an info line says so) and keeps the table bound and the
// library loaded, since the object's port and the library's threads still run
// its code and its destructor calls through the table; the release of the last
// one performs the unload. A loadDll in between cancels the due unload and
// reuses the loaded library.
//
// The binding and counting are DllLoaderCore's, shared with BRISAL_Dll_Loader.
//
// Threads: every operation may be called from any thread; one mutex of the
// loader serialises them (the module handle, the object count and the due
// flag are guarded by it). The pointers are atomic, so callers read them on
// any thread without a lock. After the unload the table is null until the
// next loadDll.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "plugins/VornexConvert.h"
#include "plugins/VornexFunctionList.h"
#include "vidra/ResultCodes.h"

// One pointer type per function: PFN_Vornex_GetPort for Vornex_GetPort.
#define VORNEX_DECLARE_PFN_TYPE(pointer, name, result, params) typedef result(*PFN_##name) params;
VORNEX_FUNCTION_LIST(VORNEX_DECLARE_PFN_TYPE)
#undef VORNEX_DECLARE_PFN_TYPE

// The table: Orv_Vornex_GetPort for Vornex_GetPort, null while unbound.
#define VORNEX_DECLARE_POINTER(pointer, name, result, params) extern std::atomic<PFN_##name> pointer;
VORNEX_FUNCTION_LIST(VORNEX_DECLARE_POINTER)
#undef VORNEX_DECLARE_POINTER
// A port's last player error read through the table: the player's own error
// and the library code it maps to (TransVornexError). bBound false when the
// table has no Vornex_GetLastError: the error is then 0 and the code
// 0x0E480063. Reads only; the caller decides what to store.
struct VornexFailure {
    bool bBound;
    std::int32_t iRealError;
    std::uint32_t uCode;
};
inline VornexFailure ReadVornexFailure(LONG lPort) {
    PFN_Vornex_GetLastError pfn = Orv_Vornex_GetLastError.load();
    if (pfn == nullptr) return VornexFailure{false, 0, VIDRA::kFunctionNotBound};
    const std::uint32_t uPlayerError = pfn(lPort);
    return VornexFailure{true, static_cast<std::int32_t>(uPlayerError), TransVornexError(uPlayerError)};
}

// A table pointer and the name its lines print ("Orv_Vornex_Play").
#define ORV_FN(name) Orv_##name, "Orv_" #name

class ORV_Dll_Loader {
public:
    // True when the player library is loaded (now or already before); false
    // when it is not found or does not load (the table then stays null).
    static bool loadDll();
    // Unloads the player library and nulls the handle and every pointer; does
    // nothing when none is loaded.
    static void unloadDll();
    // True while the player library is loaded (its table is then bound).
    static bool IsLoaded();

    // Counts a player object in and out (constructor and destructor).
    static void AddPlayerObject();
    static void ReleasePlayerObject();

    // For tests only: replaces Base::GetLibraryPath in the folder look-up of
    // loadDll, so that a test can choose where Kavlo.dll is searched for.
    // Null restores the real look-up.
    typedef std::string (*FolderLookup)(const char* szModuleName, int iReserved);
    static void SetFolderLookupForTest(FolderLookup pfnLookup);
};
