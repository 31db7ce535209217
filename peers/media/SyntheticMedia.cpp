/*
 * Makes the bytes of a synthetic stream and reads them back. MakeStream puts the header from
 * MakeHeader in front of the frames from MakeFrame, and WriteBytes puts the result in a file. The
 * reading functions mirror the writing ones: DetectHeader and HeaderKeyType take a media header
 * apart, ReadFrameHeader checks and decodes what WriteFrameHeader wrote, and PayloadIsClear tests
 * for the pattern MakeFrame fills in. No state is kept between calls; the spec alone decides the
 * bytes.
 */
#include "SyntheticMedia.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace kmedia {
namespace {

void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutLe64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutBe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
std::uint32_t GetLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint64_t GetLe64(const std::uint8_t* p) { return GetLe32(p) | std::uint64_t(GetLe32(p + 4)) << 32; }

// Format codes the generated headers carry (system, video, audio).
constexpr std::uint16_t kSystemCode = 2;
constexpr std::uint16_t kVideoCode = 1;
constexpr std::uint16_t kAudioCode = 0;

}  // namespace

std::uint32_t KeyTypeOf(std::size_t uKeyBytes) {
    if (uKeyBytes == 16) return 1;
    if (uKeyBytes == 32) return 2;
    return 0;
}

std::vector<std::uint8_t> MakeHeader(const MediaSpec& spec) {
    std::vector<std::uint8_t> header(kHeaderSize, 0);
    switch (spec.eHeader) {
        case HeaderKind::Wztb:
            std::memcpy(header.data(), "WZTB", 4);
            // The low byte of a little-endian code; the zero fill supplies the high one. Qzel
            // below is big-endian, so its video code lands in byte 11 where this one has byte 10.
            header[8] = kSystemCode;
            header[10] = kVideoCode;
            header[12] = kAudioCode;
            // Only this kind records the key type: 1 for a 16-byte key, 2 for 32 bytes, 0 for no
            // key or another length.
            PutLe32(&header[20], KeyTypeOf(spec.strKey.size()));
            break;
        case HeaderKind::Qzel:
            std::memcpy(header.data(), "QZEL", 4);
            PutBe16(&header[8], kSystemCode);
            PutBe16(&header[10], kVideoCode);
            PutBe16(&header[12], kAudioCode);
            std::memcpy(&header[24], "orv", 3);
            break;
        case HeaderKind::Brisal:
            std::memset(header.data(), 4, 4);
            break;
    }
    return header;
}

bool DetectHeader(const std::uint8_t* pData, std::size_t uSize, HeaderKind* pKind) {
    if (pData == nullptr || uSize < 4) return false;
    if (std::memcmp(pData, "WZTB", 4) == 0) {
        *pKind = HeaderKind::Wztb;
    } else if (std::memcmp(pData, "QZEL", 4) == 0) {
        *pKind = HeaderKind::Qzel;
    } else if (pData[0] == 4 && pData[1] == 4 && pData[2] == 4 && pData[3] == 4) {
        *pKind = HeaderKind::Brisal;
    } else {
        return false;
    }
    return true;
}

std::uint32_t HeaderKeyType(const std::uint8_t* pData, std::size_t uSize) {
    HeaderKind eKind;
    // The order matters: eKind has no value until DetectHeader has returned true.
    if (uSize < kHeaderSize || !DetectHeader(pData, uSize, &eKind) || eKind != HeaderKind::Wztb) return 0;
    return GetLe32(pData + 20);
}

void WriteFrameHeader(const FrameHeader& header, std::uint8_t* pOut) {
    PutLe32(pOut, kFrameMagic);
    PutLe32(pOut + 4, header.uNumber);
    PutLe64(pOut + 8, header.ullTimestampMs);
    PutLe32(pOut + 16, header.uWidth);
    PutLe32(pOut + 20, header.uHeight);
    PutLe32(pOut + 24, header.uFlags);
    PutLe32(pOut + 28, header.uPayloadSize);
}

bool ReadFrameHeader(const std::uint8_t* pData, std::size_t uSize, FrameHeader* pHeader) {
    if (pData == nullptr || uSize < kFrameHeaderSize || GetLe32(pData) != kFrameMagic) return false;
    FrameHeader header;
    header.uNumber = GetLe32(pData + 4);
    header.ullTimestampMs = GetLe64(pData + 8);
    header.uWidth = GetLe32(pData + 16);
    header.uHeight = GetLe32(pData + 20);
    header.uFlags = GetLe32(pData + 24);
    header.uPayloadSize = GetLe32(pData + 28);
    // The size limit keeps a damaged length from making CFrameParser::Next wait for a payload that
    // would not come. *pHeader is written only after these checks.
    if (header.uWidth == 0 || header.uHeight == 0 || header.uWidth > kMaxDimension ||
        header.uHeight > kMaxDimension || header.uPayloadSize > kMaxPayload)
        return false;
    *pHeader = header;
    return true;
}

// XORs each byte with a key byte and a value made from the frame number and the position, so the
// same call again restores the payload. An empty key returns first, as the modulo would otherwise
// divide by zero.
void ApplyKey(const std::string& strKey, std::uint32_t uFrameNumber, std::uint8_t* pPayload, std::size_t uSize) {
    if (strKey.empty()) return;
    for (std::size_t i = 0; i < uSize; ++i)
        pPayload[i] ^= static_cast<std::uint8_t>(strKey[i % strKey.size()]) ^
                       static_cast<std::uint8_t>(uFrameNumber * 31u + i * 131u + 0x5A);
}

// Expects byte i to be the low byte of number * 7 + i, as MakeFrame writes it: frame 3 starts 21,
// 22, 23. An empty payload counts as clear.
bool PayloadIsClear(std::uint32_t uFrameNumber, const std::uint8_t* pPayload, std::size_t uSize) {
    for (std::size_t i = 0; i < uSize; ++i)
        if (pPayload[i] != static_cast<std::uint8_t>(uFrameNumber * 7u + i)) return false;
    return true;
}

std::vector<std::uint8_t> MakeFrame(const MediaSpec& spec, std::uint32_t uIndex) {
    FrameHeader header;
    header.uNumber = spec.uFirstFrameNumber + uIndex;
    const std::uint32_t uRate = spec.uFrameRate == 0 ? 1 : spec.uFrameRate;
    // Worked out from the index and not by adding a rounded step, so the rounding error does not
    // grow: at rate 30 the offsets for indexes 1 to 3 are 33, 66 and 100 ms.
    header.ullTimestampMs = static_cast<std::uint64_t>(spec.llStartTimeMs) + std::uint64_t(uIndex) * 1000u / uRate;
    header.uWidth = spec.uWidth;
    header.uHeight = spec.uHeight;
    const std::uint32_t uInterval = spec.uKeyFrameInterval == 0 ? 1 : spec.uKeyFrameInterval;
    // Index 0 is a key frame for any interval; with 25 the next are 25 and 50.
    header.uFlags = (uIndex % uInterval == 0 ? kFlagKeyFrame : 0) | (spec.strKey.empty() ? 0 : kFlagEncrypted);
    header.uPayloadSize = spec.uPayloadSize;
    std::vector<std::uint8_t> frame(kFrameHeaderSize + spec.uPayloadSize);
    WriteFrameHeader(header, frame.data());
    std::uint8_t* pPayload = frame.data() + kFrameHeaderSize;
    for (std::uint32_t i = 0; i < spec.uPayloadSize; ++i) pPayload[i] = static_cast<std::uint8_t>(header.uNumber * 7u + i);
    ApplyKey(spec.strKey, header.uNumber, pPayload, spec.uPayloadSize);
    return frame;
}

std::vector<std::uint8_t> MakeStream(const MediaSpec& spec) {
    std::vector<std::uint8_t> data = MakeHeader(spec);
    for (std::uint32_t i = 0; i < spec.uFrameCount; ++i) {
        std::vector<std::uint8_t> frame = MakeFrame(spec, i);
        data.insert(data.end(), frame.begin(), frame.end());
    }
    return data;
}

bool WriteBytes(const std::vector<std::uint8_t>& data, const std::string& strPath) {
    std::FILE* pFile = std::fopen(strPath.c_str(), "wbe");
    if (pFile == nullptr) return false;
    const bool bWhole = std::fwrite(data.data(), 1, data.size(), pFile) == data.size();
    // fclose and remove may both change errno, so the code of the first failure is set aside and
    // put back for the caller to print. fclose is checked too, since buffered bytes may be written
    // only then.
    const int iSavedErrno = errno;
    const bool bClosed = std::fclose(pFile) == 0;
    if (!bWhole || !bClosed) {
        const int iErrno = bWhole ? errno : iSavedErrno;
        std::remove(strPath.c_str());  // no truncated file stays behind
        errno = iErrno;
        return false;
    }
    return true;
}

bool WriteRecordFile(const MediaSpec& spec, const std::string& strPath) {
    MediaSpec fileSpec = spec;
    fileSpec.eHeader = HeaderKind::Wztb;  // a record file always opens with the media header
    return WriteBytes(MakeStream(fileSpec), strPath);
}

// Packs UTC time into 32 bits: six for the year since 2000, four for the month, five each for day
// and hour, six each for minute and second. The year mask covers 2000 to 2063, and within that
// range later times give larger numbers.
std::uint32_t PackTime(std::int64_t llSeconds) {
    std::time_t t = static_cast<std::time_t>(llSeconds);
    std::tm tmUtc{};
    gmtime_r(&t, &tmUtc);
    const std::uint32_t uYear = static_cast<std::uint32_t>(tmUtc.tm_year + 1900 - 2000) & 0x3F;
    return uYear << 26 | std::uint32_t(tmUtc.tm_mon + 1) << 22 | std::uint32_t(tmUtc.tm_mday) << 17 |
           std::uint32_t(tmUtc.tm_hour) << 12 | std::uint32_t(tmUtc.tm_min) << 6 | std::uint32_t(tmUtc.tm_sec);
}

// timegm reads the fields as UTC, matching gmtime_r in PackTime, and brings odd ones into range: a
// packed 0 has month 0 and day 0 and comes out as the last day of November 1999.
std::int64_t UnpackTime(std::uint32_t uPacked) {
    std::tm tmUtc{};
    tmUtc.tm_year = static_cast<int>(uPacked >> 26) + 2000 - 1900;
    tmUtc.tm_mon = static_cast<int>((uPacked >> 22) & 0xF) - 1;
    tmUtc.tm_mday = static_cast<int>((uPacked >> 17) & 0x1F);
    tmUtc.tm_hour = static_cast<int>((uPacked >> 12) & 0x1F);
    tmUtc.tm_min = static_cast<int>((uPacked >> 6) & 0x3F);
    tmUtc.tm_sec = static_cast<int>(uPacked & 0x3F);
    return static_cast<std::int64_t>(timegm(&tmUtc));
}

}  // namespace kmedia
