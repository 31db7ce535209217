// StringUtil.h — the base library's text conversions for paths handed to the
// player libraries.
//
// UTF82Local turns a UTF-8 text into the local code page. The local code page
// of this platform is UTF-8, so the text comes back unchanged; callers still
// convert, so that a path always passes through the one conversion the
// player library expects. Pure; any thread.
#pragma once

#include <string>

namespace Base {
namespace StringUtil {

std::string UTF82Local(const std::string& strUtf8);

}  // namespace StringUtil
}  // namespace Base
