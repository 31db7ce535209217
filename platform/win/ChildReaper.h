// ChildReaper.h — the one reaper of the children that CreateProcess starts.
//
// Watch hands it a new child; its thread polls the pidfds of all children it
// watches (and an eventfd that Watch signals) and reaps each child as soon as
// it exits (CProcessObject::Capture), then lets go of it. So no child stays a
// zombie, whether its handle is open (the handle still reports the exit code)
// or already closed (the reaper's reference keeps the object until then).
//
// A process-wide instance, created on first use and never destroyed (its
// thread serves until the process exits). m_mutex guards the watch list.
// Locks: m_mutex, a leaf (see src/core/LockOrder.h).
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace Win {

class CProcessObject;

class CChildReaper {
public:
    static CChildReaper& Instance();
    void Watch(std::shared_ptr<CProcessObject> pProcess);

private:
    CChildReaper();
    void ThreadMain();

    std::mutex m_mutex;
    std::vector<std::shared_ptr<CProcessObject>> m_children;
    int m_fdWake;
};

}  // namespace Win
