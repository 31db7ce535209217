// OrvDllLoader.h — ORV_Dll_Loader binds the maker's player library (Kavlo.dll) into the
// process-wide table of Orv_Vornex_* function pointers (VornexFunctionCatalog.h,
// where the callers find the table, its pointer types and the failure read).
//
// The player library is not linked at build time: loadDll finds Kavlo.dll
// (beside an already loaded Kavlo.dll, else beside MediahostX.exe, else beside
// this library), loads it through the portable runtime and looks every name of
// the catalogue up into its pointer; a name the library lacks leaves its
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
// flag are guarded by it). After the unload the table is null until the next
// loadDll.
#pragma once

#include <string>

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
