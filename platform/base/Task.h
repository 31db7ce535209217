// Task.h — a unit of work posted to a message loop (CMessageLoopBase).
//
// The loop that accepts a task owns it: it runs it once on the loop's thread
// and deletes it, or deletes it unrun when the loop stops first.
#pragma once

namespace Base {

class CTask {
public:
    virtual ~CTask() = default;
    virtual void Run() = 0;
};

}  // namespace Base
