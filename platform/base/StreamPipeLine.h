// StreamPipeLine.h — the stream pipe: typed binary messages over a CPipeLine,
// framed as a 16-byte little-endian header {u32 type, u32 0, u64 size} and the
// bytes (at most 64 MiB; a longer size breaks the pipe, nothing is allocated).
//
// TransStream writes one typed message whole (false when not connected, the
// size is over the limit or the write failed). A pipe built with a listener
// connects itself on its reader thread (bounded like Connect; a Close before
// that connection is made cancels it, a later Connect connects) and from then on
// hands every message, whole and in order, to the listener's ReceiveStream on
// that thread; the data is valid only during the call. A pipe without a
// listener is for writing only (messages that arrive stay unread).
//
// Threads: any thread may call any method. After Close or the destructor
// returns no listener call runs (see CPipeLine). The listener must outlive the
// pipe; a listener may call Close of its own pipe.
#pragma once

#include <cstdint>
#include <string>

#include "base/PipeLine.h"

namespace Base {

class CStreamPipeLine : public CPipeLine {
public:
    class CListener {
    public:
        virtual ~CListener() = default;
        // One whole message of the given type.
        virtual void ReceiveStream(std::uint32_t uType, const char* pData, std::uint64_t uSize) = 0;
        // The connection broke; by default nothing is done.
        virtual void OnPipeError() {}
    };

    CStreamPipeLine(const std::string& strPipeName, Mode mode, CListener* pListener = nullptr);
    CStreamPipeLine(const std::string& strPipeName, int iMode, CListener* pListener = nullptr);
    ~CStreamPipeLine() override;

    bool TransStream(int iType, const char* pData, std::uint64_t uSize);

protected:
    std::size_t FrameHeaderBytes() const override;
    bool FrameBodyBytes(const unsigned char* pHeader, std::uint64_t& uBodyBytes) const override;
    void DeliverFrame(const unsigned char* pHeader, const std::string& strBody) override;
    void DeliverBroken() override;

private:
    CListener* const m_pListener;
};

}  // namespace Base
