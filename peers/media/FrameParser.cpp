/*
 * Buffers incoming bytes and hands them out as whole frames, with a read position that moves
 * through one buffer until the next Feed drops what was consumed.
 */
#include "FrameParser.h"

#include <cstring>

namespace kmedia {

void CFrameParser::Feed(const std::uint8_t* pData, std::size_t uSize) {
    if (pData == nullptr || uSize == 0) return;
    Compact();
    m_vecBuffer.insert(m_vecBuffer.end(), pData, pData + uSize);
}

bool CFrameParser::Next(ParsedFrame* pFrame) {
    for (;;) {
        const std::size_t uAvailable = m_vecBuffer.size() - m_uReadPos;
        if (uAvailable < kFrameHeaderSize) return false;
        const std::uint8_t* p = m_vecBuffer.data() + m_uReadPos;
        FrameHeader header;
        if (!ReadFrameHeader(p, uAvailable, &header)) {
            ++m_uReadPos;
            ++m_ullSkipped;
            continue;
        }
        // The read position stays at this header, so a later Next reads it again once Feed has
        // brought the rest of the payload.
        if (uAvailable < kFrameHeaderSize + header.uPayloadSize) return false;
        pFrame->header = header;
        pFrame->payload.assign(p + kFrameHeaderSize, p + kFrameHeaderSize + header.uPayloadSize);
        m_uReadPos += kFrameHeaderSize + header.uPayloadSize;
        return true;
    }
}

void CFrameParser::Reset() {
    m_vecBuffer.clear();
    m_uReadPos = 0;
    m_ullSkipped = 0;
}

void CFrameParser::Compact() {
    if (m_uReadPos == 0) return;
    // Erasing moves the unread tail to the front, so it is done once per Feed and not for each
    // frame.
    m_vecBuffer.erase(m_vecBuffer.begin(), m_vecBuffer.begin() + static_cast<std::ptrdiff_t>(m_uReadPos));
    m_uReadPos = 0;
}

}  // namespace kmedia
