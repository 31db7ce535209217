// PortPictures.h — the picture files of the stand-in player libraries: the
// picture a port shows, as a BMP or JPEG file image or written to a file, and
// a frame handed back by a display callback (I420) written as a file.
//
// Any thread; a port's picture is taken under the port's lock and encoded
// outside it. A failure
// sets the port's last error where a port is involved.
#pragma once

#include <cstdint>
#include <vector>

#include "plugins/VornexTypes.h"

namespace kavlo {

class CKavloPort;

// The shown picture as a file image, cropped to pCrop when given; false when
// nothing is shown or the crop leaves nothing.
bool PictureFile(CKavloPort& port, bool bJpeg, const RECT* pCrop, std::vector<std::uint8_t>* pFile);
// The shown picture written to a file ('\' taken as the separator).
bool WriteShownPicture(CKavloPort& port, bool bJpeg, const char* szFileName);
// An I420 frame of the display callback written as a file; false for a bad
// argument, a buffer too short for the size, or a file not written whole.
BOOL WriteFrameFile(char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType, const char* szFileName, bool bJpeg);

}  // namespace kavlo
