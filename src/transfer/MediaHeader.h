// MediaHeader.h — the byte layouts of the stream headers that the library reads:
// the 40-byte media header ("WZTB", little-endian), the access-gateway header
// ("QZEL", big-endian codes) and the test for Brisal's header (04 04 04 04).
//
// The one codec of these headers: the record-file conversion reads the media
// header's system format from it, and the in-process plugin wrapper tests the
// magic and the vendor text and rebuilds a media header from an access-gateway
// one. The layouts are written once as records whose offsets are checked at
// compile time; every multi-byte value goes through the byte-order helpers
// below, so the host's own byte order never matters. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace VIDRA {
namespace MediaHeader {

constexpr std::size_t kHeaderSize = 40;
constexpr std::size_t kVendorTextSize = 16;

inline std::uint16_t GetBe16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint16_t GetLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline void PutLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The access-gateway header as far as the library reads it. Byte arrays only,
// so the record has no padding and its offsets are those of the wire.
struct GatewayLayout {
    std::uint8_t abyMagic[4];       // "QZEL"
    std::uint8_t abyUnread0[4];
    std::uint8_t abySystemFormat[2];  // big-endian
    std::uint8_t abyVideoFormat[2];   // big-endian
    std::uint8_t abyAudioFormat[2];   // big-endian
    std::uint8_t byCarried14;
    std::uint8_t byCarried15;
    std::uint8_t abyValue16[2];       // big-endian
    std::uint8_t abyUnread1[6];
    std::uint8_t abyVendor[kVendorTextSize];  // ASCII, ended by a NUL or by the header's end
};
static_assert(sizeof(GatewayLayout) == kHeaderSize, "access-gateway header is 40 bytes");
static_assert(offsetof(GatewayLayout, abySystemFormat) == 8, "system format at 8");
static_assert(offsetof(GatewayLayout, abyVideoFormat) == 10, "video format at 10");
static_assert(offsetof(GatewayLayout, abyAudioFormat) == 12, "audio format at 12");
static_assert(offsetof(GatewayLayout, byCarried14) == 14, "carried byte at 14");
static_assert(offsetof(GatewayLayout, abyValue16) == 16, "16-bit value at 16");
static_assert(offsetof(GatewayLayout, abyVendor) == 24, "vendor text at 24");

// The 40-byte media header.
struct MediaLayout {
    std::uint8_t abyMagic[4];  // "WZTB"
    std::uint8_t abyZero0[4];
    std::uint8_t abySystemFormat[2];  // little-endian
    std::uint8_t abyVideoFormat[2];   // little-endian
    std::uint8_t abyAudioFormat[2];   // little-endian
    std::uint8_t byCarried14;
    std::uint8_t byCarried15;
    std::uint8_t abyValue32[4];  // little-endian
    std::uint8_t abyZero1[20];
};
static_assert(sizeof(MediaLayout) == kHeaderSize, "media header is 40 bytes");
static_assert(offsetof(MediaLayout, abySystemFormat) == 8, "system format at 8");
static_assert(offsetof(MediaLayout, abyVideoFormat) == 10, "video format at 10");
static_assert(offsetof(MediaLayout, abyAudioFormat) == 12, "audio format at 12");
static_assert(offsetof(MediaLayout, byCarried14) == 14, "carried byte at 14");
static_assert(offsetof(MediaLayout, abyValue32) == 16, "32-bit value at 16");

// The fields of an access-gateway header, codes in host order.
struct GatewayFields {
    std::uint16_t uSystemFormat = 0;
    std::uint16_t uVideoFormat = 0;
    std::uint16_t uAudioFormat = 0;
    std::uint8_t byCarried14 = 0;
    std::uint8_t byCarried15 = 0;
    std::uint16_t uValue16 = 0;
};

// True when the first four of uLen bytes are the magic (a shorter header
// matches nothing).
inline bool HasMagic(const std::uint8_t* pHead, std::size_t uLen, const char (&szMagic)[5]) {
    return pHead != nullptr && uLen >= 4 && std::memcmp(pHead, szMagic, 4) == 0;
}
inline bool IsGatewayHeader(const std::uint8_t* pHead, std::size_t uLen) { return HasMagic(pHead, uLen, "QZEL"); }
inline bool IsBrisalHeader(const std::uint8_t* pHead, std::size_t uLen) {
    return pHead != nullptr && uLen >= 4 && pHead[0] == 4 && pHead[1] == 4 && pHead[2] == 4 && pHead[3] == 4;
}

// Reads a whole 40-byte work area (a shorter header zero-padded by the caller).
inline GatewayFields ReadGateway(const std::uint8_t (&abyWork)[kHeaderSize]) {
    GatewayLayout layout;
    std::memcpy(&layout, abyWork, sizeof(layout));
    GatewayFields fields;
    fields.uSystemFormat = GetBe16(layout.abySystemFormat);
    fields.uVideoFormat = GetBe16(layout.abyVideoFormat);
    fields.uAudioFormat = GetBe16(layout.abyAudioFormat);
    fields.byCarried14 = layout.byCarried14;
    fields.byCarried15 = layout.byCarried15;
    fields.uValue16 = GetBe16(layout.abyValue16);
    return fields;
}

// True when the vendor text of the work area begins with szPrefix; a NUL ends
// the text, as a length-bounded C-string comparison would.
inline bool VendorBeginsWith(const std::uint8_t (&abyWork)[kHeaderSize], const char* szPrefix) {
    const std::size_t uPrefix = std::strlen(szPrefix);
    return uPrefix <= kVendorTextSize &&
           std::strncmp(reinterpret_cast<const char*>(abyWork + offsetof(GatewayLayout, abyVendor)), szPrefix,
                        uPrefix) == 0;
}

// Writes a media header with the given codes (already mapped to media-header
// codes) into 40 bytes; every byte not named is 0.
inline void WriteMedia(const GatewayFields& fields, std::uint8_t (&abyOut)[kHeaderSize]) {
    MediaLayout layout;
    std::memset(&layout, 0, sizeof(layout));
    std::memcpy(layout.abyMagic, "WZTB", 4);
    PutLe16(layout.abySystemFormat, fields.uSystemFormat);
    PutLe16(layout.abyVideoFormat, fields.uVideoFormat);
    PutLe16(layout.abyAudioFormat, fields.uAudioFormat);
    layout.byCarried14 = fields.byCarried14;
    layout.byCarried15 = fields.byCarried15;
    PutLe32(layout.abyValue32, fields.uValue16);
    std::memcpy(abyOut, &layout, sizeof(layout));
}

// The system format of a 40-byte media header.
inline std::uint16_t MediaSystemFormat(const std::uint8_t (&abyHeader)[kHeaderSize]) {
    return GetLe16(abyHeader + offsetof(MediaLayout, abySystemFormat));
}

}  // namespace MediaHeader
}  // namespace VIDRA
