// CodePage.h — the code-page conversion of the Windows kernel that the
// drawing code uses: UTF-8 to wide characters.
//
// Wide characters here are wchar_t, one Unicode code point each (the system
// this stands for uses UTF-16 units; no caller here depends on surrogates).
// Only CP_UTF8 is known; other code pages are read as UTF-8 too, since the
// library's texts are UTF-8 throughout. An invalid byte sequence becomes one
// U+FFFD per bad byte, as without MB_ERR_INVALID_CHARS. Pure; any thread.
#pragma once

#include "win/WinTypes.h"

#define CP_ACP 0
#define CP_UTF8 65001

// Converts `cbMultiByte` bytes (-1: up to and including the terminator) into
// `lpWideCharStr`, at most `cchWideChar` characters. With cchWideChar 0 it
// returns the number needed; otherwise the number written, or 0 when the
// buffer is too small or an argument is bad.
int MultiByteToWideChar(UINT uCodePage, DWORD dwFlags, const char* lpMultiByteStr, int cbMultiByte,
                        wchar_t* lpWideCharStr, int cchWideChar);
