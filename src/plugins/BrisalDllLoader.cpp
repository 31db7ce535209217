/*
 * Defines the table of function pointers and supplies the steps that DllLoaderCore needs to fill,
 * null and log it. The public static methods only forward to the one core held by Core(), which
 * takes its lock and calls back into BindTable, ClearTable and LogEvent. Callers of the library
 * read the atomic pointers directly and do not pass through the core.
 */
#include "plugins/BrisalDllLoader.h"

#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "plugins/BrisalFunctionCatalog.h"
#include "plugins/DllLoaderCore.h"

// The pointers start out null, so a call tried before the first bind looks the same as one after
// an unload.
#define BRISAL_DEFINE_POINTER(pointer, name, result, params) std::atomic<PFN_##name> pointer{nullptr};
BRISAL_FUNCTION_LIST(BRISAL_DEFINE_POINTER)
#undef BRISAL_DEFINE_POINTER

namespace {

#define BRISAL_LOADER_LOG(level, function, ...)                                                    \
    ::VIDRA::WriteLogLine(level, ::VIDRA::LogTagOf(level), function, __LINE__, std::string(), nullptr, \
                          __VA_ARGS__)

// The stringised catalogue name is the symbol looked up, so a name there must match the library's
// export exactly. The pointers are stored one by one; a reader on another thread may see some
// bound and others still null.
void BindTable(void* hModule) {
#define BRISAL_BIND_POINTER(pointer, name, result, params) \
    pointer.store(reinterpret_cast<PFN_##name>(ORX_GetDsoSym(hModule, #name)));
    BRISAL_FUNCTION_LIST(BRISAL_BIND_POINTER)
#undef BRISAL_BIND_POINTER
}

void ClearTable() {
#define BRISAL_CLEAR_POINTER(pointer, name, result, params) pointer.store(nullptr);
    BRISAL_FUNCTION_LIST(BRISAL_CLEAR_POINTER)
#undef BRISAL_CLEAR_POINTER
}

// Runs with the core's mutex held, so it must not call back into the loader: the mutex is not
// recursive. A plain load request writes no line here; szPath is null except for the failed and
// the finished load.
void LogEvent(DllLoaderCore::Event eEvent, const char* szPath, int iObjects) {
    switch (eEvent) {
        case DllLoaderCore::Event::kLoadCalled:
            break;
        case DllLoaderCore::Event::kNoFolder:
            BRISAL_LOADER_LOG(::VIDRA::kLogWarn, "BRISAL_Dll_Loader::loadDll", "no folder for brisal_play_plugin.");
            break;
        case DllLoaderCore::Event::kLoadFailed:
            BRISAL_LOADER_LOG(::VIDRA::kLogWarn, "BRISAL_Dll_Loader::loadDll", "load play.dll is failed, path=%s",
                              szPath);
            break;
        case DllLoaderCore::Event::kLoaded:
            BRISAL_LOADER_LOG(::VIDRA::kLogInfo, "BRISAL_Dll_Loader::loadDll", "loadDll is end, path=%s", szPath);
            break;
        case DllLoaderCore::Event::kUnloadDeferred:
            BRISAL_LOADER_LOG(::VIDRA::kLogInfo, "BRISAL_Dll_Loader::unloadDll",
                              "unloadDll is deferred, iPlayerObjects:%d.", iObjects);
            break;
    }
}

// The library lies in "brisal_play_plugin" under the found folder; the first
// plugin object binds it.
DllLoaderCore& Core() {
    // Built on the first call, which C++ makes thread-safe. The file part is appended as it
    // stands, so it begins with a backslash: folder "C:\app" gives
    // "C:\app\brisal_play_plugin\play.dll".
    static DllLoaderCore core({"\\brisal_play_plugin\\play.dll", true, &BindTable, &ClearTable, &LogEvent});
    return core;
}

}  // namespace

bool BRISAL_Dll_Loader::loadDll() { return Core().Load(); }
void BRISAL_Dll_Loader::unloadDll() { Core().Unload(); }
// Returns nothing: when the bind fails the object is counted all the same, and the caller notices
// only by the null pointers or IsLoaded.
void BRISAL_Dll_Loader::AddPlayerObject() { Core().AddPlayerObject(); }
void BRISAL_Dll_Loader::ReleasePlayerObject() { Core().ReleasePlayerObject(); }
int BRISAL_Dll_Loader::BindCountForTest() { return Core().BindCount(); }
bool BRISAL_Dll_Loader::IsLoaded() { return Core().IsLoaded(); }
void BRISAL_Dll_Loader::SetFolderLookupForTest(FolderLookup pfnLookup) { Core().SetFolderLookup(pfnLookup); }
