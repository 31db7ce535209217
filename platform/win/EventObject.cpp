/*
 * Keeps an event's state in an eventfd counter: nonzero means signalled. Set adds to the counter
 * and a read empties it, so the descriptor can be polled along with others. It is non-blocking, so
 * no call here waits.
 */
#include "win/EventObject.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace Win {

CEventObject::CEventObject(bool bManualReset, bool bInitialState)
    : m_bManualReset(bManualReset), m_fd(::eventfd(bInitialState ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CEventObject::~CEventObject() {
    if (m_fd >= 0) ::close(m_fd);
}

bool CEventObject::Set() {
    std::uint64_t one = 1;
    return ::write(m_fd, &one, sizeof one) == static_cast<ssize_t>(sizeof one);
}

bool CEventObject::Reset() {
    std::uint64_t count;
    // Reading empties the counter; EAGAIN means it was not signalled.
    return ::read(m_fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count) || errno == EAGAIN;
}

bool CEventObject::TryAcquire() {
    if (!m_bManualReset) {
        std::uint64_t count;
        // One read takes the whole counter, so three Sets satisfy one acquire. Of several
        // competing threads one gets the signal; the others fail with EAGAIN.
        return ::read(m_fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
    }
    // A manual event must stay signalled, so it is polled with zero timeout and not read.
    pollfd pfd = {m_fd, POLLIN, 0};
    return ::poll(&pfd, 1, 0) == 1 && (pfd.revents & POLLIN) != 0;
}

}  // namespace Win
