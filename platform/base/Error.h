// Error.h — the base library's last-error store.
//
// One 32-bit code per thread, like the Windows last error: an operation that
// fails stores its code here and the client reads it back on the same thread
// (CPlayStream::GetLastError). Starts at 0 on every thread.
#pragma once

#include <cstdint>

namespace Base {
namespace Error {

typedef std::uint32_t ErrorCode;

void SetLastError(ErrorCode code);
ErrorCode GetLastError();

}  // namespace Error
}  // namespace Base
