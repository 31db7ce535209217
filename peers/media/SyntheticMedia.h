// SyntheticMedia.h — the stand-in players' own stream and record-file format.
//
// A stream is a stream header followed by frames; a record file is a 40-byte
// media header followed by frames. The stream header is one of three kinds:
// the 40-byte media header (magic "WZTB", little-endian), the 40-byte
// access-gateway header (magic "QZEL", big-endian codes, vendor text "orv"),
// or Brisal's header (four bytes 04 04 04 04, padded to 40 bytes).
//
// Frame (all little-endian):
//   offset  0  u32  magic "KVFR"
//   offset  4  u32  frame number (0, 1, 2 ... in a generated stream)
//   offset  8  u64  timestamp, milliseconds since 1970-01-01 UTC
//   offset 16  u32  width in pixels
//   offset 20  u32  height in pixels
//   offset 24  u32  flags: bit 0 key frame, bit 1 payload encrypted
//   offset 28  u32  payload length in bytes (at most kMaxPayload)
//   offset 32  payload
// The payload of frame n is the check pattern byte i = (n * 7 + i) & 0xFF, so
// that a decoder can tell a payload it decrypted with the right key from one it
// did not. An encrypted payload is that pattern XORed with a key stream made
// from the key and the frame number (not a cipher: the stand-ins only need to
// tell a right key from a wrong one).
//
// A record file marks its encryption in its media header: u32 at offset 20 is
// the key type (0 none, 1 a 128-bit key, 2 a 256-bit key).
//
// Pure functions and constants; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kmedia {

enum class HeaderKind { Wztb, Qzel, Brisal };

constexpr std::size_t kHeaderSize = 40;
constexpr std::size_t kFrameHeaderSize = 32;
constexpr std::uint32_t kFrameMagic = 0x5246564B;  // "KVFR" read little-endian
constexpr std::uint32_t kMaxPayload = 1u << 20;
constexpr std::uint32_t kMaxDimension = 8192;
constexpr std::uint32_t kFlagKeyFrame = 1;
constexpr std::uint32_t kFlagEncrypted = 2;

// What to generate. Times are milliseconds since the epoch (UTC).
struct MediaSpec {
    std::uint32_t uFrameCount = 25;
    std::uint32_t uFrameRate = 25;
    std::uint32_t uWidth = 352;
    std::uint32_t uHeight = 288;
    std::int64_t llStartTimeMs = 1700000000000LL;  // 2023-11-14 22:13:20 UTC
    HeaderKind eHeader = HeaderKind::Wztb;
    std::string strKey;                 // empty: not encrypted; 16 or 32 bytes otherwise
    std::uint32_t uKeyFrameInterval = 25;
    std::uint32_t uPayloadSize = 64;
    std::uint32_t uFirstFrameNumber = 0;
};

struct FrameHeader {
    std::uint32_t uNumber = 0;
    std::uint64_t ullTimestampMs = 0;
    std::uint32_t uWidth = 0;
    std::uint32_t uHeight = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uPayloadSize = 0;
    bool IsKeyFrame() const { return (uFlags & kFlagKeyFrame) != 0; }
    bool IsEncrypted() const { return (uFlags & kFlagEncrypted) != 0; }
};

// Key type of a key length in bytes: 1 for 16, 2 for 32, 0 otherwise.
std::uint32_t KeyTypeOf(std::size_t uKeyBytes);

// The stream header of the kind the description names (40 bytes). A Wztb
// header of an encrypted stream carries its key type at offset 20.
std::vector<std::uint8_t> MakeHeader(const MediaSpec& spec);
// The header kind of a buffer, false when it is none of the three (or short).
bool DetectHeader(const std::uint8_t* pData, std::size_t uSize, HeaderKind* pKind);
// Key type recorded in a media header; 0 when none (or not a Wztb header).
std::uint32_t HeaderKeyType(const std::uint8_t* pData, std::size_t uSize);

// Frame i of the described stream: header and payload.
std::vector<std::uint8_t> MakeFrame(const MediaSpec& spec, std::uint32_t uIndex);
// Header followed by every frame.
std::vector<std::uint8_t> MakeStream(const MediaSpec& spec);
// Writes bytes to a file; false (errno set, no file left) when they cannot be
// written whole. WriteRecordFile writes MakeStream with a media header.
bool WriteBytes(const std::vector<std::uint8_t>& data, const std::string& strPath);
bool WriteRecordFile(const MediaSpec& spec, const std::string& strPath);

// Serialises / reads a frame header (kFrameHeaderSize bytes). ReadFrameHeader
// is false when the magic is wrong or a field is out of range.
void WriteFrameHeader(const FrameHeader& header, std::uint8_t* pOut);
bool ReadFrameHeader(const std::uint8_t* pData, std::size_t uSize, FrameHeader* pHeader);

// Applies (or removes: the operation is its own inverse) the key stream.
void ApplyKey(const std::string& strKey, std::uint32_t uFrameNumber, std::uint8_t* pPayload, std::size_t uSize);
// True when the payload is frame n's check pattern.
bool PayloadIsClear(std::uint32_t uFrameNumber, const std::uint8_t* pPayload, std::size_t uSize);

// The packed date-time of a player library's special data and file times:
// bits 26-31 year - 2000, 22-25 month, 17-21 day, 12-16 hour, 6-11 minute,
// 0-5 second, all in UTC (years 2000 to 2063). Pack and unpack seconds since
// the epoch.
std::uint32_t PackTime(std::int64_t llSeconds);
std::int64_t UnpackTime(std::uint32_t uPacked);

}  // namespace kmedia
