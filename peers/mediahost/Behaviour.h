// Behaviour.h — what tests have told the peer to do: payload values that
// replace the catalogue's for a client event's reply or for one of the
// peer's own requests, and faults queued for the next request of an event.
//
// Fault kinds (arguments after the kind):
//   fail <code> [module]  reply with result_value 0, that error_code (and module)
//   delay <ms>            reply after ms milliseconds
//   noreply               do what the request asks but never reply
//   twice                 reply twice
//   late                  hold the reply back and send it just before the reply
//                         to the next request
//   malformed [text]      send text (default: a truncated reply) instead
//   close <ctod|dtoc>     close that pipe instead of replying
//   exit <code>           exit with code instead of replying
//   crash                 abort the process instead of replying
//   hang                  answer nothing from now on, "exit" included
// A fault is used once, unless added as persistent; the event "*" matches any
// request that has no fault of its own. Words "after <n>" before the kind let
// the next n such requests pass first, so the fault hits the (n+1)-th
// ("fault fast after 1 fail 5" refuses the second "fast").
//
// Thread-safe: one mutex guards every table; no other lock is taken under it.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace mediahost {

struct Fault {
    std::string strKind;
    std::vector<std::string> vecArgs;
    bool bPersistent = false;
    unsigned uSkip = 0;  // requests still to let pass before the fault applies
};

class CBehaviour {
public:
    // Each returns an empty text on success, otherwise what was wrong.
    std::string SetReplyValue(const std::string& strEvent, const std::string& strElement, const std::string& strValue);
    std::string SetRequestValue(const std::string& strEvent, const std::string& strElement,
                                const std::string& strValue);
    std::string AddFault(const std::string& strEvent, const std::vector<std::string>& vecWords, bool bPersistent);

    // Clears the values set for an event ("" = every event); both tables.
    void UnsetValues(const std::string& strEvent);
    void ClearFaults();

    bool GetReplyValue(const std::string& strEvent, const std::string& strElement, std::string& strValue) const;
    bool GetRequestValue(const std::string& strEvent, const std::string& strElement, std::string& strValue) const;
    // The fault for this request of strEvent, if any (a one-shot fault is used up).
    bool TakeFault(const std::string& strEvent, Fault& fault);

private:
    using ValueMap = std::map<std::string, std::map<std::string, std::string>>;
    mutable std::mutex m_mutex;
    ValueMap m_mapReplyValues;
    ValueMap m_mapRequestValues;
    std::map<std::string, std::deque<Fault>> m_mapFaults;
};

}  // namespace mediahost
