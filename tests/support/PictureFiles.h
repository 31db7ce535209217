// PictureFiles.h — test helpers: read picture files that a player library or
// the library wrote and tell whether they decode. A test that includes it
// links libturbojpeg.
#pragma once

#include <turbojpeg.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vidratest {

inline std::vector<unsigned char> ReadFile(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Width and height of a JPEG file that decodes whole, 0 x 0 otherwise.
inline std::pair<int, int> DecodeJpeg(const std::string& strPath) {
    const std::vector<unsigned char> vecFile = ReadFile(strPath);
    if (vecFile.empty()) return {0, 0};
    tjhandle hDecompress = tjInitDecompress();
    int iWidth = 0, iHeight = 0, iSubsamp = 0, iColorspace = 0;
    std::pair<int, int> result{0, 0};
    if (tjDecompressHeader3(hDecompress, vecFile.data(), static_cast<unsigned long>(vecFile.size()), &iWidth,
                            &iHeight, &iSubsamp, &iColorspace) == 0) {
        std::vector<unsigned char> vecPixels(static_cast<size_t>(iWidth) * iHeight * 3);
        if (tjDecompress2(hDecompress, vecFile.data(), static_cast<unsigned long>(vecFile.size()), vecPixels.data(),
                          iWidth, 0, iHeight, TJPF_RGB, 0) == 0)
            result = {iWidth, iHeight};
    }
    tjDestroy(hDecompress);
    return result;
}

// Width and height of a 24-bit BMP file whose size fits them, 0 x 0 otherwise.
inline std::pair<int, int> ReadBmp(const std::string& strPath) {
    const std::vector<unsigned char> vecFile = ReadFile(strPath);
    if (vecFile.size() < 54 || vecFile[0] != 'B' || vecFile[1] != 'M') return {0, 0};
    auto Le32 = [&](size_t uAt) {
        return static_cast<int>(vecFile[uAt] | vecFile[uAt + 1] << 8 | vecFile[uAt + 2] << 16 |
                                static_cast<unsigned>(vecFile[uAt + 3]) << 24);
    };
    const int iWidth = Le32(18), iHeight = std::abs(Le32(22));
    const size_t uRow = (static_cast<size_t>(iWidth) * 3 + 3) & ~static_cast<size_t>(3);
    if (vecFile.size() < 54 + uRow * static_cast<size_t>(iHeight)) return {0, 0};
    return {iWidth, iHeight};
}

// Width and height of a PNG file's header (its signature checked), 0 x 0
// otherwise.
inline std::pair<int, int> PngSize(const std::string& strPath) {
    const std::vector<unsigned char> vecFile = ReadFile(strPath);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (vecFile.size() < 33 || !std::equal(kSignature, kSignature + 8, vecFile.begin())) return {0, 0};
    auto Be32 = [&](size_t uAt) {
        return static_cast<int>(static_cast<unsigned>(vecFile[uAt]) << 24 | vecFile[uAt + 1] << 16 |
                                vecFile[uAt + 2] << 8 | vecFile[uAt + 3]);
    };
    return {Be32(16), Be32(20)};
}

}  // namespace vidratest
