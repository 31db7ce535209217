// VidraState.h — the library's own view of its lifecycle, for the exported
// classes: whether VidraInit has started the library and VidraUninit has not
// stopped it since.
//
// Any thread may call IsVidraInit; the flag is atomic.
#pragma once

namespace VIDRA {

bool IsVidraInit();

// For tests that run in one process one after another: forgets that GDI+ was
// started (GDI+ starts once per process), so that the next VidraInit starts it
// as in a fresh process. Only while the library is stopped.
void ForgetGdiplusStart();

}  // namespace VIDRA
