/*
 * Stores the code in a thread-local variable, so neither function needs a lock.
 */
#include "base/Error.h"

namespace Base {
namespace Error {
namespace {
thread_local ErrorCode t_lastError = 0;
}

void SetLastError(ErrorCode code) { t_lastError = code; }
ErrorCode GetLastError() { return t_lastError; }

}  // namespace Error
}  // namespace Base
