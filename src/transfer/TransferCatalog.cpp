#include "transfer/TransferCatalog.h"

#include "transfer/StreamShiftApi.h"

namespace VIDRA {
namespace {

// The last row is the catch-all for types that are not listed.
constexpr TransferType kTransferTypes[] = {
    {0, ".avi", SSHIFT_TARGET_AVI, false},
    {1, ".mp4", SSHIFT_TARGET_DEFAULT, false},
    {2, nullptr, SSHIFT_TARGET_ENCRYPTED, true},
    {-1, ".avi", SSHIFT_TARGET_DEFAULT, false},
};

// Indexed by system format; formats past the end are kNothing.
constexpr SourceFeed kSourceFeeds[] = {
    SourceFeed::kHandOver,      // 0
    SourceFeed::kHandOver,      // 1
    SourceFeed::kLibraryReads,  // 2
    SourceFeed::kHandOver,      // 3
    SourceFeed::kLibraryReads,  // 4
    SourceFeed::kLibraryAlone,  // 5
    SourceFeed::kNothing,       // 6
    SourceFeed::kLibraryAlone,  // 7
};

}  // namespace

const TransferType& TransferTypeOf(int iType) {
    constexpr std::size_t kCount = sizeof(kTransferTypes) / sizeof(kTransferTypes[0]);
    for (std::size_t i = 0; i + 1 < kCount; ++i) {
        if (kTransferTypes[i].iType == iType) return kTransferTypes[i];
    }
    return kTransferTypes[kCount - 1];
}

SourceFeed SourceFeedOf(std::uint16_t uSystemFormat) {
    constexpr std::size_t kCount = sizeof(kSourceFeeds) / sizeof(kSourceFeeds[0]);
    return uSystemFormat < kCount ? kSourceFeeds[uSystemFormat] : SourceFeed::kNothing;
}

std::string GetDstFilePath(const std::string& strSrcPath, const char* szExt) {
    // A '.' in a folder name is not an extension: look only after the last separator.
    std::string::size_type uNameStart = strSrcPath.find_last_of("\\/");
    uNameStart = uNameStart == std::string::npos ? 0 : uNameStart + 1;
    std::string::size_type uDot = strSrcPath.find_last_of('.');
    if (uDot == std::string::npos || uDot < uNameStart) return strSrcPath + szExt;
    return strSrcPath.substr(0, uDot) + szExt;
}

std::string DefaultDstFilePath(const std::string& strSrcPath, int iType) {
    const TransferType& type = TransferTypeOf(iType);
    return type.szDefaultExt != nullptr ? GetDstFilePath(strSrcPath, type.szDefaultExt) : strSrcPath;
}

}  // namespace VIDRA
