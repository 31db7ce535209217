// Base64.h — the base library's base64 encoder (RFC 4648, standard alphabet,
// '=' padding, one line), and the one encoding loop under every base64 text
// of the library.
//
// Base64EncodeInto writes the encoding of `uLength` bytes of `pInput` to
// `pszOutput`, followed by a NUL, and returns the number of characters before
// the NUL (4 * ceil(uLength / 3)); the caller provides room for that many plus
// one. Table-driven: no branches inside a group of three bytes.
//
// base64_encode encodes into a new NUL-terminated text that the caller
// releases with free(). It returns the text's length (0 bytes give an empty
// text and 0) and stores the buffer in *ppszText. On failure (null arguments
// with a non-zero length, a text too long for the result, no memory) it
// returns -1 and stores null.
//
// Pure; any thread.
#pragma once

namespace Base {

unsigned int Base64EncodeInto(char* pszOutput, const unsigned char* pInput, unsigned int uLength);

int base64_encode(const unsigned char* pData, unsigned int uLength, char** ppszText);

}  // namespace Base
