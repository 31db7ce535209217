// ThreadJoin.h — ending a thread object: join it, unless it is the calling
// thread, which cannot wait for its own end.
//
// JoinUnlessCurrent joins a joinable thread; when that thread is the caller
// (an owner stopped from inside one of its own callbacks) it detaches it
// instead, and the thread ends by itself once the callback has returned; it
// then returns false, so that the caller can say so. A thread that is not
// joinable is left alone (true). Works for std::thread and boost::thread; the
// caller passes its thread library's current id. Stateless.
#pragma once

#include <thread>

namespace Base {

template <typename Thread, typename Id>
bool JoinUnlessCurrent(Thread& thread, const Id& current) {
    if (!thread.joinable()) return true;
    if (thread.get_id() == current) {
        thread.detach();
        return false;
    }
    thread.join();
    return true;
}

inline bool JoinUnlessCurrent(std::thread& thread) { return JoinUnlessCurrent(thread, std::this_thread::get_id()); }

}  // namespace Base
