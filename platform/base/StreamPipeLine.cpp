/*
 * Fills in the framing and listener hooks that CPipeLine's reader and writer rely on. TransStream
 * sends through WriteFrame; an arriving header goes to FrameBodyBytes for its length, and the
 * finished message to DeliverFrame.
 */
#include "base/StreamPipeLine.h"

#include "base/PipeFraming.h"

namespace Base {

CStreamPipeLine::CStreamPipeLine(const std::string& strPipeName, Mode mode, CListener* pListener)
    : CPipeLine(strPipeName, mode), m_pListener(pListener) {
    // Starts only here, once m_pListener is set and the reader thread's virtual calls resolve to
    // this class.
    if (m_pListener != nullptr) EnableAutoRead(true);
}

CStreamPipeLine::CStreamPipeLine(const std::string& strPipeName, int iMode, CListener* pListener)
    : CStreamPipeLine(strPipeName, iMode == 0 ? PIPE_SERVER : PIPE_CLIENT, pListener) {}

CStreamPipeLine::~CStreamPipeLine() { Shutdown(); }

bool CStreamPipeLine::TransStream(int iType, const char* pData, std::uint64_t uSize) {
    // A null pointer with size 0 passes and sends a bare header.
    if (uSize > PipeFraming::kMaxStreamBytes || (pData == nullptr && uSize > 0)) return false;
    unsigned char header[PipeFraming::kStreamHeaderBytes];
    PipeFraming::EncodeStreamHeader(header, static_cast<std::uint32_t>(iType), uSize);
    return WriteFrame(header, sizeof header, pData, static_cast<std::size_t>(uSize));
}

std::size_t CStreamPipeLine::FrameHeaderBytes() const { return PipeFraming::kStreamHeaderBytes; }

bool CStreamPipeLine::FrameBodyBytes(const unsigned char* pHeader, std::uint64_t& uBodyBytes) const {
    // The size follows the 4-byte type and 4 zero bytes, hence offset 8.
    uBodyBytes = PipeFraming::GetU64(pHeader + 8);
    return uBodyBytes <= PipeFraming::kMaxStreamBytes;
}

void CStreamPipeLine::DeliverFrame(const unsigned char* pHeader, const std::string& strBody) {
    if (m_pListener != nullptr)
        m_pListener->ReceiveStream(PipeFraming::GetU32(pHeader), strBody.data(), strBody.size());
}

void CStreamPipeLine::DeliverBroken() {
    if (m_pListener != nullptr) m_pListener->OnPipeError();
}

}  // namespace Base
