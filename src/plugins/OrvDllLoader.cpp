#include "plugins/OrvDllLoader.h"

#include <mutex>

#include "base/LibraryPath.h"
#include "olog/WriteLogLine.h"
#include "orx/Orx.h"

#define VORNEX_DEFINE_POINTER(pointer, name, result, params) std::atomic<PFN_##name> pointer{nullptr};
VORNEX_FUNCTION_LIST(VORNEX_DEFINE_POINTER)
#undef VORNEX_DEFINE_POINTER

namespace {

// Guards g_hOrvModule, the two fields below it and the writes to the table.
std::mutex g_mutexLoader;
// The loaded player library; null while none is loaded.
void* g_hOrvModule = nullptr;
// Player objects alive, and whether an unload waits for the last of them.
int g_iPlayerObjects = 0;
bool g_bUnloadDue = false;
std::atomic<ORV_Dll_Loader::FolderLookup> g_pfnFolderLookup{nullptr};

// The lines of the loader name their function with its class, as every line
// of the library does.
#define LOADER_LOG_INFO(function, ...)                                                                \
    ::VIDRA::WriteLogLine(::VIDRA::kLogInfo, ::VIDRA::LogTagOf(::VIDRA::kLogInfo), function, __LINE__, \
                          std::string(), nullptr, __VA_ARGS__)

std::string FolderOf(const char* szModuleName) {
    ORV_Dll_Loader::FolderLookup pfnLookup = g_pfnFolderLookup.load();
    return pfnLookup != nullptr ? pfnLookup(szModuleName, 0) : Base::GetLibraryPath(szModuleName, 0);
}

// The folder to load Kavlo.dll from: beside a Kavlo.dll already in the
// process, else beside the other-vendor decode process, else beside this
// library. Empty when none of them gives one.
std::string FindPlayerFolder() {
    static const char* const kModules[] = {"Kavlo.dll", "MediahostX.exe", "Vidra.dll"};
    for (const char* szModule : kModules) {
        std::string strFolder = FolderOf(szModule);
        if (!strFolder.empty()) return strFolder;
    }
    return std::string();
}

void ClearTable() {
#define VORNEX_CLEAR_POINTER(pointer, name, result, params) pointer.store(nullptr);
    VORNEX_FUNCTION_LIST(VORNEX_CLEAR_POINTER)
#undef VORNEX_CLEAR_POINTER
}

// Called with g_mutexLoader held. The table goes first, so that no reader
// picks up a pointer into a library that is already gone.
void UnloadLocked() {
    g_bUnloadDue = false;
    if (g_hOrvModule == nullptr) return;
    ClearTable();
    ORX_UnloadDSo(g_hOrvModule);
    g_hOrvModule = nullptr;
}

}  // namespace

bool ORV_Dll_Loader::loadDll() {
    std::lock_guard<std::mutex> lock(g_mutexLoader);
    LOADER_LOG_INFO("ORV_Dll_Loader::loadDll", "loadDll is called.");
    g_bUnloadDue = false;
    if (g_hOrvModule != nullptr) return true;

    const std::string strFolder = FindPlayerFolder();
    if (strFolder.empty()) return false;

    const std::string strPath = strFolder + "\\Kavlo.dll";
    void* hModule = ORX_LoadDSo(strPath.c_str());
    if (hModule == nullptr) {
        LOADER_LOG_INFO("ORV_Dll_Loader::loadDll", "LoadKavlo is failed, path=%s", strPath.c_str());
        return false;
    }
    g_hOrvModule = hModule;

#define VORNEX_BIND_POINTER(pointer, name, result, params) \
    pointer.store(reinterpret_cast<PFN_##name>(ORX_GetDsoSym(hModule, #name)));
    VORNEX_FUNCTION_LIST(VORNEX_BIND_POINTER)
#undef VORNEX_BIND_POINTER

    LOADER_LOG_INFO("ORV_Dll_Loader::loadDll", "loadDll is end.");
    return true;
}

void ORV_Dll_Loader::unloadDll() {
    std::lock_guard<std::mutex> lock(g_mutexLoader);
    if (g_hOrvModule == nullptr) return;
    if (g_iPlayerObjects > 0) {
        g_bUnloadDue = true;
        LOADER_LOG_INFO("ORV_Dll_Loader::unloadDll", "unloadDll is deferred, iPlayerObjects:%d.", g_iPlayerObjects);
        return;
    }
    UnloadLocked();
}

void ORV_Dll_Loader::AddPlayerObject() {
    std::lock_guard<std::mutex> lock(g_mutexLoader);
    ++g_iPlayerObjects;
}

void ORV_Dll_Loader::ReleasePlayerObject() {
    std::lock_guard<std::mutex> lock(g_mutexLoader);
    if (g_iPlayerObjects > 0) --g_iPlayerObjects;
    if (g_iPlayerObjects == 0 && g_bUnloadDue) UnloadLocked();
}

void ORV_Dll_Loader::SetFolderLookupForTest(FolderLookup pfnLookup) { g_pfnFolderLookup.store(pfnLookup); }
