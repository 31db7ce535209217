// WideString.h — the base library's conversion of a text to a wide string.
// Texts are UTF-8 throughout, so this is the UTF-8 decoding of
// MultiByteToWideChar (win/CodePage.h). Pure; any thread.
#pragma once

#include <string>

namespace Base {

std::wstring StringToWString(const std::string& str);

}  // namespace Base
