// TransferCatalog.h — the catalogues of record-file conversion: what each
// conversion type means, how each system format of the media header is fed to
// the conversion library, and the default destination name.
//
// Constant tables and pure functions; callable from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace VIDRA {

struct TransferType {
    int iType;                    // -1: every type not listed
    const char* szDefaultExt;     // extension of the default destination; null: the source path itself
    std::uint32_t uTargetFormat;  // target code in TransCreateParam
    bool bUsesKey;                // the key is handed to the library
};

// The row of a conversion type (the catch-all row for unknown types).
const TransferType& TransferTypeOf(int iType);

// How the source reaches the conversion library, by the media header's system format.
enum class SourceFeed {
    kHandOver,      // Translate reads the file and hands the data over
    kLibraryReads,  // the library is given the source path and reads it itself
    kLibraryAlone,  // the library is started without a source and polled
    kNothing,       // nothing is done after the start
};

SourceFeed SourceFeedOf(std::uint16_t uSystemFormat);

// The source path with its extension (from the last '.' of the file name on)
// replaced by szExt, or szExt appended when the file name has no '.'.
std::string GetDstFilePath(const std::string& strSrcPath, const char* szExt);

// The destination an empty destination path becomes for a conversion type.
std::string DefaultDstFilePath(const std::string& strSrcPath, int iType);

}  // namespace VIDRA
