// VidraState.h — the library's own view of its lifecycle, for the exported
// classes: whether VidraInit has started the library and VidraUninit has not
// stopped it since.
//
// Any thread may call it; the flag is atomic.
#pragma once

namespace VIDRA {

bool IsVidraInit();

}  // namespace VIDRA
