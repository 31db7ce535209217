// BrisalDllLoader.h — BRISAL_Dll_Loader binds Brisal's player library
// ("brisal_play_plugin\play.dll") into the process-wide table of BRISAL_BRS_*
// function pointers (BrisalFunctionCatalog.h, where the callers find the
// table and its pointer types).
//
// The library is not linked at build time. It is bound once, lazily, when the
// first Brisal play plugin is made (AddPlayerObject): the folder
// "brisal_play_plugin" is looked for where the maker's player library is
// looked for (beside an already loaded Kavlo.dll, else beside MediahostX.exe,
// else beside this library), the file is loaded through the portable runtime
// and every name of the catalogue is looked up into its pointer; a name
// the library lacks leaves its pointer null, and a library that is missing
// leaves the whole table null (the next plugin tries again). Callers test a
// pointer before the call and answer a null one as a failed call.
//
// unloadDll (VidraUninit) follows the maker's library's rule: while a plugin
// object lives it only marks the unload as due and keeps the table bound,
// since the object's port and the library's threads still run its code and
// its destructor calls through the table; the release of the last object then
// unloads. A bind in between cancels the due unload.
//
// The binding and counting are DllLoaderCore's, shared with ORV_Dll_Loader.
//
// Threads: any thread. One mutex of the loader serialises binding, counting
// and unloading (the module handle, the object count and the due flag are
// guarded by it).
#pragma once

#include <string>

class BRISAL_Dll_Loader {
public:
    // Binds the table unless it is bound; true when it is bound afterwards.
    static bool loadDll();
    // Unloads the library and nulls the table, or marks the unload as due
    // while a plugin object lives.
    static void unloadDll();

    // A plugin object comes (binding the table first when it is not bound)
    // and goes; the going of the last one performs a due unload.
    static void AddPlayerObject();
    static void ReleasePlayerObject();

    // True while a library is loaded (its table is then bound).
    static bool IsLoaded();

    // For tests: how many times a library was loaded and bound since the
    // process started.
    static int BindCountForTest();
    // For tests only: replaces Base::GetLibraryPath in the folder look-up;
    // null restores the real look-up.
    typedef std::string (*FolderLookup)(const char* szModuleName, int iReserved);
    static void SetFolderLookupForTest(FolderLookup pfnLookup);
};
