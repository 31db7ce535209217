/*
 * Calls Stop here, while the derived object still exists, before base destruction.
 */
#include "dpclient/MessageLoopForReceiveMessageFromDP.h"

namespace VIDRA {

CMessageLoopForReceiveMessageFromDP::~CMessageLoopForReceiveMessageFromDP() { Stop(); }

}  // namespace VIDRA
