#include "PortPictures.h"

#include <algorithm>
#include <memory>
#include <string>

#include "KavloPort.h"
#include "KavloPorts.h"
#include "PictureCodec.h"
#include "SyntheticMedia.h"

namespace kavlo {

// The shown picture as a BMP or JPEG file image, optionally cropped. It is
// encoded from the pixels the port keeps (a frame shown meanwhile gets pixels
// of its own), not from a copy: copying the 8 MB of a 1920x1080 frame first
// misses the cache as often as the whole JPEG encoding does. Only a crop is
// copied.
bool PictureFile(CKavloPort& port, bool bJpeg, const RECT* pCrop, std::vector<std::uint8_t>* pFile) {
    std::shared_ptr<const std::vector<std::uint8_t>> pShown;
    int iWidth = 0, iHeight = 0;
    if (!port.CurrentPicture(&pShown, &iWidth, &iHeight)) return false;
    const std::uint8_t* pPixels = pShown->data();
    std::vector<std::uint8_t> cropped;
    if (pCrop != nullptr) {
        if (!kavlo::CropBgra(*pShown, iWidth, iHeight, *pCrop, &cropped, &iWidth, &iHeight)) {
            port.SetError(kavlo::kErrorParameter);
            return false;
        }
        pPixels = cropped.data();
    }
    if (bJpeg) {
        if (!kavlo::EncodeJpeg(pPixels, iWidth, iHeight, 90, pFile)) {
            port.SetError(kavlo::kErrorEncode);
            return false;
        }
    } else {
        kavlo::EncodeBmp(pPixels, iWidth, iHeight, pFile);
    }
    return true;
}

BOOL WriteFrameFile(char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType, const char* szFileName, bool bJpeg) {
    if (pBuf == nullptr || szFileName == nullptr || nWidth <= 0 || nHeight <= 0 || nType != kavlo::kFrameTypeI420 ||
        nWidth > static_cast<LONG>(kmedia::kMaxDimension) || nHeight > static_cast<LONG>(kmedia::kMaxDimension))
        return FALSE;
    const long long llNeeded = static_cast<long long>(nWidth) * nHeight + 2LL * ((nWidth + 1) / 2) * ((nHeight + 1) / 2);
    if (nSize < llNeeded) return FALSE;
    std::vector<std::uint8_t> pixels, file;
    kavlo::I420ToBgra(reinterpret_cast<const std::uint8_t*>(pBuf), nWidth, nHeight, &pixels);
    if (bJpeg) {
        if (!kavlo::EncodeJpeg(pixels.data(), nWidth, nHeight, 90, &file)) return FALSE;
    } else {
        kavlo::EncodeBmp(pixels.data(), nWidth, nHeight, &file);
    }
    std::string strPath = szFileName;
    for (char& c : strPath)
        if (c == '\\') c = '/';
    return kmedia::WriteBytes(file, strPath) ? TRUE : FALSE;
}

bool WriteShownPicture(CKavloPort& port, bool bJpeg, const char* szFileName) {
    if (szFileName == nullptr || *szFileName == '\0') {
        port.SetError(kErrorParameter);
        return false;
    }
    std::vector<std::uint8_t> file;
    if (!PictureFile(port, bJpeg, nullptr, &file)) return false;
    std::string strPath = szFileName;
    std::replace(strPath.begin(), strPath.end(), '\\', '/');
    if (!kmedia::WriteBytes(file, strPath)) {
        port.SetError(kErrorEncode);
        return false;
    }
    return true;
}

}  // namespace kavlo
