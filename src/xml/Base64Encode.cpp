/*
 * Passes its arguments and the result straight through to the base library's encoder.
 */
#include "xml/Base64Encode.h"

#include "base/Base64.h"

namespace VIDRA {

unsigned int Base64Encode(char* pszOutput, const unsigned char* pInput, unsigned int uLength) {
    return Base::Base64EncodeInto(pszOutput, pInput, uLength);
}

}  // namespace VIDRA
