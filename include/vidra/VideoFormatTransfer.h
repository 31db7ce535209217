// VideoFormatTransfer.h — conversion of one record file into another container.
//
// CVideoFormatTransfer converts a record file that begins with the 40-byte
// media header into an AVI file (type 0), an MP4 file (type 1) or, with type 2,
// a file for which the caller's key is handed to the conversion library
// (StreamShift.dll). The conversion library is loaded when a conversion first
// needs it, from the folder of libVidra.so, else from the dynamic loader's
// path; a client that never converts runs without it. It keeps only the client's percent callback and its user
// value; each Translate is a whole conversion, from opening the source to
// releasing the library's handle, on the caller's thread.
//
// Threads: Translate blocks its caller until the conversion has ended and
// calls the percent callback on that thread. The object takes no lock: change
// the callback only while no Translate runs on the same object. Different
// objects may convert at the same time on different threads. Nothing of a
// conversion outlives Translate; no callback comes after it has returned.
#pragma once

#include <string>

#include "vidra/ResultCodes.h"
#include "vidra/VidraExport.h"
#include "vidra/WinTypes.h"

namespace VIDRA {

// Receives the percent done and the user value; false asks Translate to stop.
typedef bool (*PercentCallBack)(int iPercent, void* pUser);

// Translate gives kTranslateNoProgress (ResultCodes.h) when the conversion
// library stops making progress (its percent does not rise for the stall time)
// before it reports 100.

class CVideoFormatTransferImpl;

class VIDRA_API CVideoFormatTransfer {
public:
    CVideoFormatTransfer();
    ~CVideoFormatTransfer();
    CVideoFormatTransfer(const CVideoFormatTransfer&) = delete;
    CVideoFormatTransfer& operator=(const CVideoFormatTransfer&) = delete;

    // Converts strSrcPath. An empty strDstPath gets the default destination of
    // the type (".avi" for 0 and unknown types, ".mp4" for 1, the source itself
    // for 2 — then the source is replaced once the conversion is whole).
    // Returns 0 when the conversion ran to its end, -1 (source not readable,
    // a source or destination that is there but is not a regular file, such
    // as a fifo or a folder, key too long, stopped by the callback, output not
    // moved into place), kTranslateNoProgress, kConversionLibraryMissing
    // (StreamShift.dll could not be loaded; an error line names where it was
    // looked for; nothing is written), or the conversion library's error code.
    int Translate(std::string& strDstPath, std::string strSrcPath, int iType, std::string strKey);

    // A null callback switches the reports off. Progress: 0 to 50 while the
    // library converts a file that it reads itself, 50 to 100 while the result
    // is moved into place (CopyProgressRoutine).
    void SetPercentCallBack(PercentCallBack pfnPercentCallBack, void* pUser);

    // A file-move progress routine (the context is the CVideoFormatTransfer):
    // reports 50 + half the share of the stream moved; returns 0 (go on).
    static DWORD CopyProgressRoutine(LARGE_INTEGER TotalFileSize, LARGE_INTEGER TotalBytesTransferred,
                                     LARGE_INTEGER StreamSize, LARGE_INTEGER StreamBytesTransferred,
                                     DWORD dwStreamNumber, DWORD dwCallbackReason, HANDLE hSourceFile,
                                     HANDLE hDestinationFile, LPVOID lpData);

private:
    CVideoFormatTransferImpl* m_pImpl;
};

}  // namespace VIDRA
