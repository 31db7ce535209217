// CancelableTask.h — a task that can be told, before it runs, to do nothing.
//
// Cancel may be called from any thread; a task cancelled before Run does
// nothing when run (a Run already under way finishes).
#pragma once

#include "base/Task.h"

namespace Base {

class CCancelableTask : public CTask {
public:
    virtual void Cancel() = 0;
};

}  // namespace Base
