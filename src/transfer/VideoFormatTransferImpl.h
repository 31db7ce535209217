// VideoFormatTransferImpl.h — what a CVideoFormatTransfer keeps: the client's
// percent callback and its user value, and the process-wide timing of the
// progress poll.
//
// The two members are written by SetPercentCallBack and read by Translate and
// CopyProgressRoutine on the caller's thread; the object takes no lock (the
// client does not change the callback while a conversion runs). The timing is
// atomic and may be changed from any thread; a running poll reads it once, at
// its start.
#pragma once

#include <atomic>
#include <cstdint>

#include "vidra/VideoFormatTransfer.h"

namespace VIDRA {

class CVideoFormatTransferImpl {
public:
    PercentCallBack m_pfnPercentCallBack = nullptr;
    void* m_pUser = nullptr;

    static constexpr std::uint32_t kDefaultPollIntervalMs = 500;
    // A conversion whose percent has not risen for this long is given up.
    static constexpr std::uint32_t kDefaultStallTimeoutMs = 60000;

    // Sets the poll interval and the stall time (tests shorten both).
    static void SetProgressTiming(std::uint32_t uPollIntervalMs, std::uint32_t uStallTimeoutMs);
    static std::uint32_t PollIntervalMs();
    static std::uint32_t StallTimeoutMs();

private:
    static std::atomic<std::uint32_t> s_uPollIntervalMs;
    static std::atomic<std::uint32_t> s_uStallTimeoutMs;
};

}  // namespace VIDRA
