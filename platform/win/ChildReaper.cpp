/*
 * Runs a detached thread that collects exited child processes. Watch adds a child to the shared
 * list and wakes the thread through an eventfd; the thread copies the list, polls all descriptors
 * without holding the mutex, captures those that are ready and then drops finished children from
 * the list.
 */
#include "win/ChildReaper.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

#include "win/ProcessObject.h"

namespace Win {

CChildReaper& CChildReaper::Instance() {
    // Held by a pointer that is never deleted, so the detached thread does not lose its object to
    // static destruction at exit.
    static CChildReaper* s_pReaper = new CChildReaper;
    return *s_pReaper;
}

CChildReaper::CChildReaper() : m_fdWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    std::thread(&CChildReaper::ThreadMain, this).detach();
}

void CChildReaper::Watch(std::shared_ptr<CProcessObject> pProcess) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_children.push_back(std::move(pProcess));
    }
    // The wake-up comes after the child is in the list, so the pass it triggers is sure to find
    // it.
    std::uint64_t one = 1;
    ssize_t n = ::write(m_fdWake, &one, sizeof one);
    (void)n;
}

void CChildReaper::ThreadMain() {
    std::vector<std::shared_ptr<CProcessObject>> children;
    std::vector<pollfd> fds;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Polling a copy keeps Watch from blocking while the thread sleeps, and the shared
            // pointers keep the polled objects alive.
            children = m_children;
        }
        // Slot 0 is the wake descriptor, so child i sits at fds[i + 1].
        fds.assign(1, pollfd{m_fdWake, POLLIN, 0});
        for (const auto& child : children) fds.push_back(pollfd{child->WaitFd(), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) continue;
        if (fds[0].revents != 0) {
            std::uint64_t count;
            // Empties the counter; otherwise the next poll would return at once, over and over.
            ssize_t n = ::read(m_fdWake, &count, sizeof count);
            (void)n;
        }
        bool reaped = false;
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (fds[i + 1].revents != 0 && children[i]->Capture()) reaped = true;
        }
        children.clear();
        if (!reaped) continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::shared_ptr<CProcessObject>> running;
        for (auto& child : m_children) {
            // Goes through the live list, not the copy, because Watch may have added children
            // meanwhile. This relies on Capture returning true again for a child it has already
            // reaped.
            if (!child->Capture()) running.push_back(std::move(child));
        }
        m_children.swap(running);
    }
}

}  // namespace Win
