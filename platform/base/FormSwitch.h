// FormSwitch.h — the base library's maps from the access-gateway header's
// format codes to the media header's.
//
// Each takes one code in host order and returns the media-header code as an
// int; callers keep its low 16 bits. The stand-in devices and player libraries
// of this platform use one code set for both headers, so each map hands a code
// on unchanged; the three stay separate functions because callers map each
// kind of code on its own. Pure; any thread.
#pragma once

namespace Base {

int SystemFormSwitch(int iCode);
int VideoFormSwitch(int iCode);
int AudioFormSwitch(int iCode);

}  // namespace Base
