/*
 * Draws a fixed 64 by 48 test pattern and stores it as a BMP or a JPEG. Both branches of
 * WriteSnapshotPicture take their colours pixel by pixel from SnapshotPatternAt, so the two
 * formats show the same picture and differ in row order, channel order and compression. The
 * encoded bytes are built fully in memory and then written in one go.
 */
#include "SnapshotPicture.h"

#include <cstdio>
#include <vector>

#include <turbojpeg.h>

namespace mediahost {

namespace {

// Appends the low iBytes bytes of the value, lowest first: 9270 (0x2436) in 4 bytes becomes 36 24
// 00 00.
void PutLe(std::vector<unsigned char>& vec, std::uint32_t uValue, int iBytes) {
    for (int i = 0; i < iBytes; ++i) vec.push_back(static_cast<unsigned char>(uValue >> (8 * i)));
}

bool WriteAll(const std::string& strPath, const unsigned char* pData, std::size_t uLen) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (pFile == nullptr) return false;
    const bool bOk = std::fwrite(pData, 1, uLen, pFile) == uLen;
    // fclose comes first in the test so that the stream is closed even after a short write; its
    // result counts because buffered data may fail to reach the disk only then.
    return std::fclose(pFile) == 0 && bOk;
}

}  // namespace

std::uint32_t SnapshotPatternAt(int iX, int iY) {
    if (iX == iY) return 0xFFFFFF;
    static const std::uint32_t kBars[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
    // Each bar is 12 rows high: row 11 gives 44 / 48 = 0, row 12 gives 1 and row 47 gives 3. A row
    // outside 0 to 47 would index past the table.
    return kBars[(iY * 4) / kSnapshotHeight];
}

long WriteSnapshotPicture(const std::string& strPath, bool bBmp) {
    if (bBmp) {
        // BMP rows are padded to a multiple of 4 bytes. At width 64 a row is 192 bytes and needs
        // no padding, so the file has 54 + 192 * 48 = 9270 bytes.
        const std::uint32_t uRow = (kSnapshotWidth * 3 + 3) & ~3u;
        const std::uint32_t uPixels = uRow * kSnapshotHeight;
        std::vector<unsigned char> vec;
        vec.push_back('B');
        vec.push_back('M');
        PutLe(vec, 54 + uPixels, 4);
        PutLe(vec, 0, 4);
        PutLe(vec, 54, 4);
        PutLe(vec, 40, 4);
        PutLe(vec, kSnapshotWidth, 4);
        PutLe(vec, kSnapshotHeight, 4);  // bottom-up
        PutLe(vec, 1, 2);
        PutLe(vec, 24, 2);
        for (int i = 0; i < 6; ++i) PutLe(vec, 0, 4);
        // A positive height in the header means the bottom row is stored first, and pixels are
        // stored blue, green, red.
        for (int y = kSnapshotHeight - 1; y >= 0; --y) {
            for (int x = 0; x < kSnapshotWidth; ++x) {
                const std::uint32_t uRgb = SnapshotPatternAt(x, y);
                vec.push_back(static_cast<unsigned char>(uRgb));
                vec.push_back(static_cast<unsigned char>(uRgb >> 8));
                vec.push_back(static_cast<unsigned char>(uRgb >> 16));
            }
            for (std::uint32_t u = kSnapshotWidth * 3; u < uRow; ++u) vec.push_back(0);
        }
        return WriteAll(strPath, vec.data(), vec.size()) ? static_cast<long>(vec.size()) : -1;
    }
    std::vector<unsigned char> vecRgb;
    for (int y = 0; y < kSnapshotHeight; ++y) {
        for (int x = 0; x < kSnapshotWidth; ++x) {
            const std::uint32_t uRgb = SnapshotPatternAt(x, y);
            vecRgb.push_back(static_cast<unsigned char>(uRgb >> 16));
            vecRgb.push_back(static_cast<unsigned char>(uRgb >> 8));
            vecRgb.push_back(static_cast<unsigned char>(uRgb));
        }
    }
    tjhandle hJpeg = tjInitCompress();
    if (hJpeg == nullptr) return -1;
    unsigned char* pJpeg = nullptr;
    unsigned long ulSize = 0;
    // The null pJpeg makes the library allocate the output, which is why tjFree releases it below.
    // The pitch of 0 means rows are packed without padding.
    const int iRet = tjCompress2(hJpeg, vecRgb.data(), kSnapshotWidth, 0, kSnapshotHeight, TJPF_RGB, &pJpeg, &ulSize,
                                 TJSAMP_444, 90, 0);
    long lResult = -1;
    if (iRet == 0 && WriteAll(strPath, pJpeg, ulSize)) lResult = static_cast<long>(ulSize);
    tjFree(pJpeg);
    tjDestroy(hJpeg);
    return lResult;
}

}  // namespace mediahost
