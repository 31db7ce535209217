/*
 * Defines the player library's table of function pointers and hands DllLoaderCore the steps to
 * fill, null and log it. The static methods forward to the single core in Core(), whose lock is
 * held while it calls those steps. Loading is explicit here: loadDll binds the table, while the
 * object count only decides when an unload may happen.
 */
#include "plugins/OrvDllLoader.h"

#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "plugins/DllLoaderCore.h"
#include "plugins/VornexFunctionCatalog.h"

#define VORNEX_DEFINE_POINTER(pointer, name, result, params) std::atomic<PFN_##name> pointer{nullptr};
VORNEX_FUNCTION_LIST(VORNEX_DEFINE_POINTER)
#undef VORNEX_DEFINE_POINTER

namespace {

// The lines of the loader name their function with its class, as every line
// of the library does.
#define LOADER_LOG_INFO(function, ...)                                                                \
    ::VIDRA::WriteLogLine(::VIDRA::kLogInfo, ::VIDRA::LogTagOf(::VIDRA::kLogInfo), function, __LINE__, \
                          std::string(), nullptr, __VA_ARGS__)

// Every catalogue name is looked up by its own spelling and cast to its pointer type. A signature
// in the catalogue that differs from the export is not noticed here, as the cast accepts it.
void BindTable(void* hModule) {
#define VORNEX_BIND_POINTER(pointer, name, result, params) \
    pointer.store(reinterpret_cast<PFN_##name>(ORX_GetDsoSym(hModule, #name)));
    VORNEX_FUNCTION_LIST(VORNEX_BIND_POINTER)
#undef VORNEX_BIND_POINTER
}

// The core runs this before it unloads the file, so that the table does not offer addresses in a
// library that is gone.
void ClearTable() {
#define VORNEX_CLEAR_POINTER(pointer, name, result, params) pointer.store(nullptr);
    VORNEX_FUNCTION_LIST(VORNEX_CLEAR_POINTER)
#undef VORNEX_CLEAR_POINTER
}

// Called under the core's mutex, so no loader method may be used from here. The load request is
// logged even when the library is already loaded; a missing folder writes no line and shows only
// as false from loadDll.
void LogEvent(DllLoaderCore::Event eEvent, const char* szPath, int iObjects) {
    switch (eEvent) {
        case DllLoaderCore::Event::kLoadCalled:
            LOADER_LOG_INFO("ORV_Dll_Loader::loadDll", "loadDll is called.");
            break;
        case DllLoaderCore::Event::kNoFolder:
            break;
        case DllLoaderCore::Event::kLoadFailed:
            LOADER_LOG_INFO("ORV_Dll_Loader::loadDll", "LoadKavlo is failed, path=%s", szPath);
            break;
        case DllLoaderCore::Event::kLoaded:
            LOADER_LOG_INFO("ORV_Dll_Loader::loadDll", "loadDll is end.");
            break;
        case DllLoaderCore::Event::kUnloadDeferred:
            LOADER_LOG_INFO("ORV_Dll_Loader::unloadDll", "unloadDll is deferred, iPlayerObjects:%d.", iObjects);
            break;
    }
}

// Kavlo.dll lies in the found folder itself; objects do not bind on their own.
DllLoaderCore& Core() {
    // The false switches off binding in AddPlayerObject, so objects made before loadDll are
    // counted but find a null table.
    static DllLoaderCore core({"\\Kavlo.dll", false, &BindTable, &ClearTable, &LogEvent});
    return core;
}

}  // namespace

bool ORV_Dll_Loader::loadDll() { return Core().Load(); }
// With one object counted and the library loaded, this only marks the unload; the release that
// takes the count from 1 to 0 then carries it out.
void ORV_Dll_Loader::unloadDll() { Core().Unload(); }
bool ORV_Dll_Loader::IsLoaded() { return Core().IsLoaded(); }
void ORV_Dll_Loader::AddPlayerObject() { Core().AddPlayerObject(); }
void ORV_Dll_Loader::ReleasePlayerObject() { Core().ReleasePlayerObject(); }
void ORV_Dll_Loader::SetFolderLookupForTest(FolderLookup pfnLookup) { Core().SetFolderLookup(pfnLookup); }
