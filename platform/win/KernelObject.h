// KernelObject.h — what a HANDLE stands for, and the table of open handles.
//
// A kernel object can be waited on: TryAcquire says, without blocking,
// whether a wait on it is satisfied now (and takes what a satisfied wait
// takes: the signal of an automatic-reset event); WaitFd gives a descriptor
// that becomes readable when that may have changed (-1: never signals).
//
// The handle table maps each open HANDLE to a shared reference of its object;
// several handles may refer to one object (a process and its main thread).
// Lookups hand out a reference, so an object outlives a concurrent
// CloseHandle for as long as a wait uses it. The table is guarded by one
// mutex, never held while an object does its work.
// Locks: the handle table's, a leaf (see src/core/LockOrder.h).
#pragma once

#include <memory>

#include "win/WinTypes.h"

namespace Win {

class CKernelObject {
public:
    virtual ~CKernelObject() = default;
    virtual bool TryAcquire() = 0;
    virtual int WaitFd() const = 0;

    // A new handle for the object.
    static HANDLE NewHandle(std::shared_ptr<CKernelObject> pObject);
    // The object of an open handle, or null.
    static std::shared_ptr<CKernelObject> Lookup(HANDLE hHandle);
    // Forgets the handle; false when it was not open.
    static bool CloseHandle(HANDLE hHandle);
};

}  // namespace Win
