// Base64Encode.h — base64 of the stream header data sent with "start_play".
//
// Base64Encode writes the RFC 4648 encoding (standard alphabet, '=' padding,
// no line breaks) of `uLength` bytes of `pInput` to `pszOutput`, followed by a
// NUL, and returns the number of characters before the NUL
// (4 * ceil(uLength / 3)). The caller provides room for that many plus one.
// The encoding is the base library's one loop (Base::Base64EncodeInto), so the
// header and the stream key of a start request are encoded alike. Pure; any
// thread.
#pragma once

namespace VIDRA {

unsigned int Base64Encode(char* pszOutput, const unsigned char* pInput, unsigned int uLength);

}  // namespace VIDRA
