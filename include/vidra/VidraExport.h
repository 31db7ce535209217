// VidraExport.h — VIDRA_API marks what libVidra.so exports.
//
// The library is built with hidden visibility: only functions and classes
// declared with VIDRA_API are seen by a client (and by the dynamic linker), so
// the library's own helpers cannot clash with a client's names. Every exported
// declaration of include/vidra carries it; records and enums need none.
#pragma once

#define VIDRA_API __attribute__((visibility("default")))
