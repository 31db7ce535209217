#include "plugins/BrisalDllLoader.h"

#include <mutex>

#include "base/LibraryPath.h"
#include "olog/WriteLogLine.h"
#include "orx/Orx.h"

#define BRISAL_DEFINE_POINTER(pointer, name, result, params) std::atomic<PFN_##name> pointer{nullptr};
BRISAL_FUNCTION_LIST(BRISAL_DEFINE_POINTER)
#undef BRISAL_DEFINE_POINTER

namespace {

// Guards g_hBrisalModule and the fields below it, and the writes to the table.
std::mutex g_mutexLoader;
void* g_hBrisalModule = nullptr;
int g_iPlayerObjects = 0;
bool g_bUnloadDue = false;
int g_iBindCount = 0;
std::atomic<BRISAL_Dll_Loader::FolderLookup> g_pfnFolderLookup{nullptr};

#define BRISAL_LOADER_LOG(level, function, ...)                                                    \
    ::VIDRA::WriteLogLine(level, ::VIDRA::LogTagOf(level), function, __LINE__, std::string(), nullptr, \
                          __VA_ARGS__)

std::string FolderOf(const char* szModuleName) {
    BRISAL_Dll_Loader::FolderLookup pfnLookup = g_pfnFolderLookup.load();
    return pfnLookup != nullptr ? pfnLookup(szModuleName, 0) : Base::GetLibraryPath(szModuleName, 0);
}

// The folder that holds "brisal_play_plugin": the one the maker's player
// library is found in.
std::string FindPluginFolder() {
    static const char* const kModules[] = {"Kavlo.dll", "MediahostX.exe", "Vidra.dll"};
    for (const char* szModule : kModules) {
        std::string strFolder = FolderOf(szModule);
        if (!strFolder.empty()) return strFolder;
    }
    return std::string();
}

void ClearTable() {
#define BRISAL_CLEAR_POINTER(pointer, name, result, params) pointer.store(nullptr);
    BRISAL_FUNCTION_LIST(BRISAL_CLEAR_POINTER)
#undef BRISAL_CLEAR_POINTER
}

// With g_mutexLoader held.
bool LoadLocked() {
    g_bUnloadDue = false;
    if (g_hBrisalModule != nullptr) return true;
    const std::string strFolder = FindPluginFolder();
    if (strFolder.empty()) {
        BRISAL_LOADER_LOG(::VIDRA::kLogWarn, "BRISAL_Dll_Loader::loadDll", "no folder for brisal_play_plugin.");
        return false;
    }
    const std::string strPath = strFolder + "\\brisal_play_plugin\\play.dll";
    void* hModule = ORX_LoadDSo(strPath.c_str());
    if (hModule == nullptr) {
        BRISAL_LOADER_LOG(::VIDRA::kLogWarn, "BRISAL_Dll_Loader::loadDll", "load play.dll is failed, path=%s",
                          strPath.c_str());
        return false;
    }
    g_hBrisalModule = hModule;
    ++g_iBindCount;
#define BRISAL_BIND_POINTER(pointer, name, result, params) \
    pointer.store(reinterpret_cast<PFN_##name>(ORX_GetDsoSym(hModule, #name)));
    BRISAL_FUNCTION_LIST(BRISAL_BIND_POINTER)
#undef BRISAL_BIND_POINTER
    BRISAL_LOADER_LOG(::VIDRA::kLogInfo, "BRISAL_Dll_Loader::loadDll", "loadDll is end, path=%s", strPath.c_str());
    return true;
}

// With g_mutexLoader held. The table goes first, so that no reader picks up
// a pointer into a library that is already gone.
void UnloadLocked() {
    g_bUnloadDue = false;
    if (g_hBrisalModule == nullptr) return;
    ClearTable();
    ORX_UnloadDSo(g_hBrisalModule);
    g_hBrisalModule = nullptr;
}

}  // namespace

bool BRISAL_Dll_Loader::loadDll() {
    std::lock_guard<std::mutex> lock(g_mutexLoader);
    return LoadLocked();
}

void BRISAL_Dll_Loader::unloadDll() {
    std::lock_guard<std::mutex> lock(g_mutexLoader);
    if (g_hBrisalModule == nullptr) return;
    if (g_iPlayerObjects > 0) {
        g_bUnloadDue = true;
        BRISAL_LOADER_LOG(::VIDRA::kLogInfo, "BRISAL_Dll_Loader::unloadDll",
                          "unloadDll is deferred, iPlayerObjects:%d.", g_iPlayerObjects);
        return;
    }
    UnloadLocked();
}

void BRISAL_Dll_Loader::AddPlayerObject() {
    std::lock_guard<std::mutex> lock(g_mutexLoader);
    ++g_iPlayerObjects;
    LoadLocked();
}

void BRISAL_Dll_Loader::ReleasePlayerObject() {
    std::lock_guard<std::mutex> lock(g_mutexLoader);
    if (g_iPlayerObjects > 0) --g_iPlayerObjects;
    if (g_iPlayerObjects == 0 && g_bUnloadDue) UnloadLocked();
}

int BRISAL_Dll_Loader::BindCountForTest() {
    std::lock_guard<std::mutex> lock(g_mutexLoader);
    return g_iBindCount;
}

bool BRISAL_Dll_Loader::IsLoadedForTest() {
    std::lock_guard<std::mutex> lock(g_mutexLoader);
    return g_hBrisalModule != nullptr;
}

void BRISAL_Dll_Loader::SetFolderLookupForTest(FolderLookup pfnLookup) { g_pfnFolderLookup.store(pfnLookup); }
