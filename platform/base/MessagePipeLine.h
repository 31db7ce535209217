// MessagePipeLine.h — the message pipe: whole text messages over a CPipeLine,
// framed as a 4-byte little-endian length and the bytes (at most 16 MiB;
// a longer length breaks the pipe and nothing is allocated for it).
//
// TransMessage writes one message whole (false when not connected or the write
// failed). Read asks for the next message: it is handed, whole, to the
// listener's ReceiveMessage, on the calling thread when it arrives within a
// short wait, else later on the pipe's reader thread (CPipeLine); a caller
// never relies on the listener having run when Read returns. Each Read asks
// for exactly one message (a listener may call Read to ask for the next one);
// a Read on a pipe that is not connected does nothing. A Read handed to the
// reader thread may deliver until Close: an owner closes the pipe before it
// tears down what its listener uses. The listener's OnPipeError runs once
// when the connection breaks (end of file, over-long message, failed write;
// with WatchForBreak also a close while no read is asked for).
//
// Threads: any thread may call any method; listener calls for one pipe run one
// at a time and in message order. After Close or the destructor returns no
// listener call runs (see CPipeLine). The listener must outlive the pipe.
#pragma once

#include <string>

#include "base/PipeLine.h"

namespace Base {

class CMessagePipeLine : public CPipeLine {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        // One whole message.
        virtual void ReceiveMessage(const std::string& strMessage) = 0;
        // The connection broke; by default nothing is done.
        virtual void OnPipeError() {}
    };

    CMessagePipeLine(const std::string& strPipeName, Mode mode, CListener* pListener);
    CMessagePipeLine(const std::string& strPipeName, int iMode, CListener* pListener);
    ~CMessagePipeLine() override;

    bool TransMessage(const std::string& strMessage);
    void Read();
    // Hands every message that has already arrived to the listener now, on
    // this thread, without waiting for more (see CPipeLine::DeliverReadable).
    void ReadArrived() { DeliverReadable(); }
    // Between reads, a close by the peer is noticed at once (see CPipeLine).
    void WatchForBreak() { EnableBreakWatch(); }

protected:
    std::size_t FrameHeaderBytes() const override;
    bool FrameBodyBytes(const unsigned char* pHeader, std::uint64_t& uBodyBytes) const override;
    void DeliverFrame(const unsigned char* pHeader, const std::string& strBody) override;
    void DeliverBroken() override;

private:
    CListener* const m_pListener;
};

}  // namespace Base
