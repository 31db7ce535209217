// MessageLoopForReceiveMessageFromDP.h — the request receiver's message-loop
// thread: a Base::CMessageLoopWorkThread whose destructor stops the loop and
// joins the thread, so that no task of the receiver runs once the loop is gone.
//
// Threads: as Base::CMessageLoopWorkThread (Start/Stop/PostTask from any thread).
#pragma once

#include "base/MessageLoopWorkThread.h"

namespace VIDRA {

class CMessageLoopForReceiveMessageFromDP : public Base::CMessageLoopWorkThread {
public:
    CMessageLoopForReceiveMessageFromDP() = default;
    ~CMessageLoopForReceiveMessageFromDP() override;
};

}  // namespace VIDRA
