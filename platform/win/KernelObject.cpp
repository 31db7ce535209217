#include "win/KernelObject.h"

#include <mutex>
#include <unordered_map>

namespace Win {

namespace {

// A handle is the address of one of these entries.
struct HandleEntry {
    std::shared_ptr<CKernelObject> pObject;
};

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<HANDLE, std::unique_ptr<HandleEntry>> entries;
};

// Never destroyed: handles may be closed while the process exits.
HandleTable& Table() {
    static HandleTable* s_pTable = new HandleTable;
    return *s_pTable;
}

}  // namespace

HANDLE CKernelObject::NewHandle(std::shared_ptr<CKernelObject> pObject) {
    auto entry = std::make_unique<HandleEntry>();
    entry->pObject = std::move(pObject);
    HANDLE h = entry.get();
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.entries.emplace(h, std::move(entry));
    return h;
}

std::shared_ptr<CKernelObject> CKernelObject::Lookup(HANDLE hHandle) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.entries.find(hHandle);
    return it == table.entries.end() ? nullptr : it->second->pObject;
}

bool CKernelObject::CloseHandle(HANDLE hHandle) {
    std::unique_ptr<HandleEntry> entry;
    {
        HandleTable& table = Table();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto it = table.entries.find(hHandle);
        if (it == table.entries.end()) return false;
        entry = std::move(it->second);
        table.entries.erase(it);
    }
    return true;  // the object goes with its last reference, outside the lock
}

}  // namespace Win
