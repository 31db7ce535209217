#include "base/StringUtil.h"

namespace Base {
namespace StringUtil {

std::string UTF82Local(const std::string& strUtf8) { return strUtf8; }

}  // namespace StringUtil
}  // namespace Base
