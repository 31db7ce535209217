// Base64.h — the base library's base64 encoder (RFC 4648, standard alphabet,
// '=' padding, one line).
//
// base64_encode encodes `uLength` bytes of `pData` into a new NUL-terminated
// text that the caller releases with free(). It returns the text's length
// (4 * ceil(uLength / 3); 0 bytes give an empty text and 0) and stores the
// buffer in *ppszText. On failure (null arguments with a non-zero length, a
// text too long for the result, no memory) it returns -1 and stores null.
// Pure; any thread.
#pragma once

namespace Base {

int base64_encode(const unsigned char* pData, unsigned int uLength, char** ppszText);

}  // namespace Base
