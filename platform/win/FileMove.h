// FileMove.h — stand-in for the kernel's "move a file, with progress" call.
//
// MoveFileWithProgress moves one file. Within one file system it is a rename:
// every byte moves at once, so the progress routine hears of it twice, before
// (nothing transferred, CALLBACK_STREAM_SWITCH) and after (everything,
// CALLBACK_CHUNK_FINISHED). Across file systems, with MOVEFILE_COPY_ALLOWED,
// the file is copied in chunks, the routine hears after each chunk, and the
// source is removed once the copy is whole. Without MOVEFILE_REPLACE_EXISTING
// an existing destination makes the move fail. A routine that answers
// PROGRESS_CANCEL or PROGRESS_STOP ends the move: a rename is not done, a
// partial copy is removed, the source stays. PROGRESS_QUIET silences it.
//
// The routine runs on the caller's thread, inside the call. Paths may use '\'
// as the separator. Failure returns FALSE with errno set (ECANCELED when the
// routine stopped the move). Stateless; callable from any thread.
#pragma once

#include "win/WinTypes.h"

#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

#define CALLBACK_CHUNK_FINISHED 0x00000000u
#define CALLBACK_STREAM_SWITCH 0x00000001u

#define PROGRESS_CONTINUE 0u
#define PROGRESS_CANCEL 1u
#define PROGRESS_STOP 2u
#define PROGRESS_QUIET 3u

typedef DWORD (*LPPROGRESS_ROUTINE)(LARGE_INTEGER TotalFileSize, LARGE_INTEGER TotalBytesTransferred,
                                    LARGE_INTEGER StreamSize, LARGE_INTEGER StreamBytesTransferred,
                                    DWORD dwStreamNumber, DWORD dwCallbackReason, HANDLE hSourceFile,
                                    HANDLE hDestinationFile, LPVOID lpData);

BOOL MoveFileWithProgress(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, LPPROGRESS_ROUTINE lpProgressRoutine,
                          LPVOID lpData, DWORD dwFlags);
