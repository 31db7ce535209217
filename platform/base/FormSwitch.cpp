/*
 * Returns each code unchanged, with no range check or 16-bit masking.
 */
#include "base/FormSwitch.h"

namespace Base {

int SystemFormSwitch(int iCode) { return iCode; }
int VideoFormSwitch(int iCode) { return iCode; }
int AudioFormSwitch(int iCode) { return iCode; }

}  // namespace Base
