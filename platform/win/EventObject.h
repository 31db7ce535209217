// EventObject.h — a Windows event over an eventfd.
//
// Manual reset: Set makes it signalled until Reset; every wait is satisfied
// meanwhile. Automatic reset: one satisfied wait (TryAcquire) takes the signal
// and resets it; Sets before that count as one. Thread-safe: the eventfd is
// the only state.
#pragma once

#include "win/KernelObject.h"

namespace Win {

class CEventObject : public CKernelObject {
public:
    CEventObject(bool bManualReset, bool bInitialState);
    ~CEventObject() override;
    bool IsValid() const { return m_fd >= 0; }

    bool Set();
    bool Reset();
    bool TryAcquire() override;
    int WaitFd() const override { return m_fd; }

private:
    const bool m_bManualReset;
    int m_fd;
};

}  // namespace Win
