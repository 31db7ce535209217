/*
 * Keeps the poll interval and the stall time as two separate atomics, so a reader that runs during
 * SetProgressTiming may see the new value of one and the old of the other.
 */
#include "transfer/VideoFormatTransferImpl.h"

namespace VIDRA {

std::atomic<std::uint32_t> CVideoFormatTransferImpl::s_uPollIntervalMs{kDefaultPollIntervalMs};
std::atomic<std::uint32_t> CVideoFormatTransferImpl::s_uStallTimeoutMs{kDefaultStallTimeoutMs};

void CVideoFormatTransferImpl::SetProgressTiming(std::uint32_t uPollIntervalMs, std::uint32_t uStallTimeoutMs) {
    s_uPollIntervalMs = uPollIntervalMs;
    s_uStallTimeoutMs = uStallTimeoutMs;
}

std::uint32_t CVideoFormatTransferImpl::PollIntervalMs() { return s_uPollIntervalMs; }

std::uint32_t CVideoFormatTransferImpl::StallTimeoutMs() { return s_uStallTimeoutMs; }

}  // namespace VIDRA
