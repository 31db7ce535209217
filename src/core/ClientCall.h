// ClientCall.h — CallClient, the one boundary through which the library runs
// code it was handed (a client's callback object or function, or a function
// registered with a player plugin) on a thread of its own.
//
// An exception that leaves such a call must not unwind into the library's
// delivery loop or a player library's thread (where it would end the client's
// process): CallClient catches it, logs its text at error under the name of
// the delivering function ("a callback threw: <what>"), and returns, so the
// caller goes on delivering. Any thread; no lock of its own, and it holds none
// while the call runs.
#pragma once

#include <exception>
#include <string>

#include "olog/WriteLogLine.h"

namespace VIDRA {

template <typename Fn>
void CallClient(const char* szWhere, Fn&& fnCall) noexcept {
    try {
        fnCall();
    } catch (const std::exception& e) {
        VIDRA_LOG_AS(szWhere, kLogError, std::string(), "a callback threw: %s", e.what());
    } catch (...) {
        VIDRA_LOG_AS(szWhere, kLogError, std::string(), "a callback threw an exception that is not a std::exception.");
    }
}

}  // namespace VIDRA
