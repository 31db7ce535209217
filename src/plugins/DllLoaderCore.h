// DllLoaderCore.h — the binding and counting that every player-library loader
// shares: find the folder, load the file, fill the table through the loader's
// bind step, count the player objects and defer an unload while one lives.
//
// A loader (ORV_Dll_Loader, BRISAL_Dll_Loader) keeps one core as a static and
// gives it a Library: the file beside the found folder, the steps that fill
// and null its function table, and a log step that writes the loader's own
// lines. The folder is the one the maker's player library is found in: beside
// an already loaded Kavlo.dll, else beside MediahostX.exe, else beside this
// library.
//
// unloadDll rule: while a player object lives an unload is only marked as
// due and the table stays bound, since the object's port and the library's
// threads still run its code and its destructor calls through the table; the
// release of the last object performs it. A load in between cancels it.
//
// Threads: any thread. One mutex serialises every operation (the module
// handle, the object count, the due flag and the bind count are guarded by
// it); the log and table steps run with it held. The table itself is atomic
// and read without the lock.
// Locks: m_mutex, a leaf but for the log writer's (see core/LockOrder.h).
#pragma once

#include <mutex>
#include <string>

class DllLoaderCore {
public:
    // What the log step of a loader is told about.
    enum class Event { kLoadCalled, kNoFolder, kLoadFailed, kLoaded, kUnloadDeferred };
    typedef std::string (*FolderLookup)(const char* szModuleName, int iReserved);

    struct Library {
        // Appended to the found folder, e.g. "\\Kavlo.dll".
        const char* szFileInFolder;
        // Whether AddPlayerObject binds the table when it is not bound.
        bool bBindOnAdd;
        void (*pfnBind)(void* hModule);
        void (*pfnClear)();
        // szPath for kLoadFailed and kLoaded, iObjects for kUnloadDeferred.
        void (*pfnLog)(Event eEvent, const char* szPath, int iObjects);
    };

    explicit DllLoaderCore(const Library& library) : m_library(library) {}
    DllLoaderCore(const DllLoaderCore&) = delete;
    DllLoaderCore& operator=(const DllLoaderCore&) = delete;

    bool Load();
    void Unload();
    void AddPlayerObject();
    void ReleasePlayerObject();

    int BindCount();
    bool IsLoaded();
    void SetFolderLookup(FolderLookup pfnLookup);

private:
    std::string FolderOf(const char* szModuleName) const;
    bool LoadLocked();
    void UnloadLocked();

    const Library m_library;
    std::mutex m_mutex;
    void* m_hModule = nullptr;
    int m_iPlayerObjects = 0;
    bool m_bUnloadDue = false;
    int m_iBindCount = 0;
    FolderLookup m_pfnFolderLookup = nullptr;
};
