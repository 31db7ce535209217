/*
 * Keeps one player library loaded for as long as it is wanted and its objects live. The public
 * methods take m_mutex and leave the work to LoadLocked and UnloadLocked, which tell the loader
 * through the function pointers of its Library. A non-null m_hModule means loaded; m_bUnloadDue
 * carries an unload request from Unload to the last ReleasePlayerObject.
 */
#include "plugins/DllLoaderCore.h"

#include "base/LibraryPath.h"
#include "orx/Orx.h"

std::string DllLoaderCore::FolderOf(const char* szModuleName) const {
    return m_pfnFolderLookup != nullptr ? m_pfnFolderLookup(szModuleName, 0) : Base::GetLibraryPath(szModuleName, 0);
}

// With m_mutex held.
bool DllLoaderCore::LoadLocked() {
    // Cleared before the early return, so that a load request on a library still loaded cancels
    // the waiting unload.
    m_bUnloadDue = false;
    if (m_hModule != nullptr) return true;
    std::string strFolder;
    static const char* const kModules[] = {"Kavlo.dll", "MediahostX.exe", "Vidra.dll"};
    for (const char* szModule : kModules) {
        strFolder = FolderOf(szModule);
        // The first folder found decides. If the file is not in it, the load fails without trying
        // the remaining modules.
        if (!strFolder.empty()) break;
    }
    if (strFolder.empty()) {
        m_library.pfnLog(Event::kNoFolder, nullptr, 0);
        return false;
    }
    const std::string strPath = strFolder + m_library.szFileInFolder;
    void* hModule = ORX_LoadDSo(strPath.c_str());
    if (hModule == nullptr) {
        m_library.pfnLog(Event::kLoadFailed, strPath.c_str(), 0);
        return false;
    }
    m_hModule = hModule;
    ++m_iBindCount;
    m_library.pfnBind(hModule);
    m_library.pfnLog(Event::kLoaded, strPath.c_str(), 0);
    return true;
}

// With m_mutex held. The table goes first, so that no reader picks up a
// pointer into a library that is already gone.
void DllLoaderCore::UnloadLocked() {
    m_bUnloadDue = false;
    if (m_hModule == nullptr) return;
    m_library.pfnClear();
    ORX_UnloadDSo(m_hModule);
    m_hModule = nullptr;
}

bool DllLoaderCore::Load() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_library.pfnLog(Event::kLoadCalled, nullptr, 0);
    return LoadLocked();
}

void DllLoaderCore::Unload() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // With nothing loaded no unload is marked as due, so a later load is not undone by an old
    // request.
    if (m_hModule == nullptr) return;
    if (m_iPlayerObjects > 0) {
        m_bUnloadDue = true;
        m_library.pfnLog(Event::kUnloadDeferred, nullptr, m_iPlayerObjects);
        return;
    }
    UnloadLocked();
}

void DllLoaderCore::AddPlayerObject() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counted before the bind and kept even if that fails, so each add needs its release.
    ++m_iPlayerObjects;
    if (m_library.bBindOnAdd) LoadLocked();
}

void DllLoaderCore::ReleasePlayerObject() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The floor at zero keeps a surplus release from making the count negative, which would let a
    // later live object go uncounted.
    if (m_iPlayerObjects > 0) --m_iPlayerObjects;
    if (m_iPlayerObjects == 0 && m_bUnloadDue) UnloadLocked();
}

int DllLoaderCore::BindCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_iBindCount;
}

bool DllLoaderCore::IsLoaded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hModule != nullptr;
}

// Takes effect at the next load that has to search; a library already loaded stays.
void DllLoaderCore::SetFolderLookup(FolderLookup pfnLookup) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pfnFolderLookup = pfnLookup;
}
