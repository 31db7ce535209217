// FrameParser.h — cuts the synthetic media's byte stream into frames.
//
// Bytes arrive in chunks of any size (a frame may be split across chunks, a
// chunk may hold many frames). Feed appends them; Next hands out the next whole
// frame. Bytes that do not start a valid frame header are skipped one at a time
// until a frame magic is found again (resynchronisation after damaged data), and
// counted. The buffered bytes are bounded by the largest frame plus one chunk:
// nothing is allocated from a length field before the header is validated.
//
// Not thread-safe: one owner (the player port guards it with its lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SyntheticMedia.h"

namespace kmedia {

struct ParsedFrame {
    FrameHeader header;
    std::vector<std::uint8_t> payload;
};

class CFrameParser {
public:
    void Feed(const std::uint8_t* pData, std::size_t uSize);
    // True and the frame when a whole frame is buffered.
    bool Next(ParsedFrame* pFrame);
    // Bytes buffered and not yet handed out as frames.
    std::size_t Buffered() const { return m_vecBuffer.size() - m_uReadPos; }
    std::uint64_t SkippedBytes() const { return m_ullSkipped; }
    void Reset();

private:
    void Compact();

    std::vector<std::uint8_t> m_vecBuffer;
    std::size_t m_uReadPos = 0;
    std::uint64_t m_ullSkipped = 0;
};

}  // namespace kmedia
