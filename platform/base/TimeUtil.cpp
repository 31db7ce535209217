#include "base/TimeUtil.h"

namespace Base {
namespace TimeUtil {

std::int64_t VornexTotTime(std::uint32_t uSpecialData) { return static_cast<std::int64_t>(uSpecialData); }

}  // namespace TimeUtil
}  // namespace Base
