/*
 * Puts whole messages on CPipeLine's byte stream: sending adds a length header here, while the
 * base's read loop calls the overrides to size and deliver each incoming frame.
 */
#include "base/MessagePipeLine.h"

#include "base/PipeFraming.h"

namespace Base {

CMessagePipeLine::CMessagePipeLine(const std::string& strPipeName, Mode mode, CListener* pListener)
    : CPipeLine(strPipeName, mode), m_pListener(pListener) {}

CMessagePipeLine::CMessagePipeLine(const std::string& strPipeName, int iMode, CListener* pListener)
    : CMessagePipeLine(strPipeName, iMode == 0 ? PIPE_SERVER : PIPE_CLIENT, pListener) {}

// Needed although the base destructor also shuts down: by then the overrides the reader thread
// calls would be gone.
CMessagePipeLine::~CMessagePipeLine() { Shutdown(); }

bool CMessagePipeLine::TransMessage(const std::string& strMessage) {
    // Refused before any byte is written, so the connection stays usable.
    if (strMessage.size() > PipeFraming::kMaxMessageBytes) return false;
    unsigned char header[PipeFraming::kMessageHeaderBytes];
    PipeFraming::EncodeMessageHeader(header, static_cast<std::uint32_t>(strMessage.size()));
    return WriteFrame(header, sizeof header, strMessage.data(), strMessage.size());
}

void CMessagePipeLine::Read() { RequestRead(); }

std::size_t CMessagePipeLine::FrameHeaderBytes() const { return PipeFraming::kMessageHeaderBytes; }

bool CMessagePipeLine::FrameBodyBytes(const unsigned char* pHeader, std::uint64_t& uBodyBytes) const {
    uBodyBytes = PipeFraming::GetU32(pHeader);
    // Exactly 16 MiB passes; on false the base breaks the pipe before sizing its buffer.
    return uBodyBytes <= PipeFraming::kMaxMessageBytes;
}

void CMessagePipeLine::DeliverFrame(const unsigned char*, const std::string& strBody) {
    if (m_pListener != nullptr) m_pListener->ReceiveMessage(strBody);
}

void CMessagePipeLine::DeliverBroken() {
    if (m_pListener != nullptr) m_pListener->OnPipeError();
}

}  // namespace Base
