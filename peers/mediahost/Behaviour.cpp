/*
 * Stores replacement message values and queued faults, and refuses names that the catalogue does
 * not list. The setters check their input against the constant catalogue tables before they take
 * the mutex, so a refused call leaves the stored state as it was. Values stay until they are
 * overwritten or unset, while TakeFault uses up one-shot faults from the front of a queue kept per
 * event. Results are copied out under the lock, so callers hold no reference into the maps.
 */
#include "Behaviour.h"

#include <cstdint>
#include <cstring>

#include "Catalogue.h"
#include "TextUtil.h"

namespace mediahost {

namespace {

// The argument counts leave out the kind itself and a leading "after <n>".
struct FaultKind {
    const char* szKind;
    std::size_t uMinArgs;
    std::size_t uMaxArgs;
};

constexpr FaultKind kFaultKinds[] = {
    {"fail", 1, 2}, {"delay", 1, 1}, {"noreply", 0, 0}, {"twice", 0, 0},  {"late", 0, 0},
    {"malformed", 0, 1}, {"close", 1, 1}, {"exit", 1, 1}, {"crash", 0, 0}, {"hang", 0, 0},
};

// Compares names alone, so an element with a placeholder value, such as resource_id=$grant, is
// accepted too.
bool HasElement(const char* szPayload, const std::string& strElement) {
    for (const auto& item : ParsePayload(szPayload)) {
        if (item.first == strElement) return true;
    }
    return false;
}

// The caller must hold the mutex. On a miss strValue keeps what it held, and find, unlike
// operator[], adds no empty entry.
bool Lookup(const std::map<std::string, std::map<std::string, std::string>>& map, const std::string& strEvent,
            const std::string& strElement, std::string& strValue) {
    auto it = map.find(strEvent);
    if (it == map.end()) return false;
    auto jt = it->second.find(strElement);
    if (jt == it->second.end()) return false;
    strValue = jt->second;
    return true;
}

}  // namespace

std::string CBehaviour::SetReplyValue(const std::string& strEvent, const std::string& strElement,
                                      const std::string& strValue) {
    const ClientEventRow* pRow = FindClientEvent(strEvent.c_str());
    if (pRow == nullptr) return "unknown client event " + strEvent;
    if (!HasElement(pRow->szPayload, strElement)) return "reply of " + strEvent + " has no element " + strElement;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapReplyValues[strEvent][strElement] = strValue;
    return "";
}

// Kept apart from the reply values because some names, such as "exit", are in both catalogue
// tables.
std::string CBehaviour::SetRequestValue(const std::string& strEvent, const std::string& strElement,
                                        const std::string& strValue) {
    const PeerRequestRow* pRow = FindPeerRequest(strEvent.c_str());
    if (pRow == nullptr) return "unknown peer request " + strEvent;
    if (!HasElement(pRow->szPayload, strElement)) return "request " + strEvent + " has no element " + strElement;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapRequestValues[strEvent][strElement] = strValue;
    return "";
}

std::string CBehaviour::AddFault(const std::string& strEvent, const std::vector<std::string>& vecWords,
                                 bool bPersistent) {
    // "*" is no catalogue event, so it has to bypass the lookup.
    if (strEvent != "*" && FindClientEvent(strEvent.c_str()) == nullptr) return "unknown client event " + strEvent;
    std::size_t uKindAt = 0;
    std::int64_t iSkip = 0;
    if (!vecWords.empty() && vecWords[0] == "after") {
        // The upper bound also keeps the later cast to unsigned lossless.
        if (vecWords.size() < 2 || !ParseInt64(vecWords[1], iSkip) || iSkip < 0 || iSkip > 1000000)
            return "after takes a count";
        uKindAt = 2;
    }
    // Guards the index below: the words "after 3" alone leave uKindAt at 2 with only two words
    // present.
    if (vecWords.size() <= uKindAt) return "no fault kind";
    const FaultKind* pKind = nullptr;
    for (const FaultKind& kind : kFaultKinds) {
        if (vecWords[uKindAt] == kind.szKind) pKind = &kind;
    }
    if (pKind == nullptr) return "unknown fault " + vecWords[uKindAt];
    Fault fault;
    fault.strKind = vecWords[uKindAt];
    // For "after 1 fail 5" uKindAt is 2, so the kind is "fail" and the only argument is "5".
    fault.vecArgs.assign(vecWords.begin() + static_cast<std::ptrdiff_t>(uKindAt) + 1, vecWords.end());
    fault.uSkip = static_cast<unsigned>(iSkip);
    fault.bPersistent = bPersistent;
    // Must come before the "close" check below, which reads vecArgs[0] without testing the size.
    if (fault.vecArgs.size() < pKind->uMinArgs || fault.vecArgs.size() > pKind->uMaxArgs) {
        return "wrong arguments for fault " + fault.strKind;
    }
    std::int64_t iValue = 0;
    bool bNumeric = fault.strKind == "fail" || fault.strKind == "delay" || fault.strKind == "exit";
    for (const std::string& strArg : fault.vecArgs) {
        // Only the form is checked; the fault keeps its arguments as text and iValue is discarded.
        if (bNumeric && !ParseInt64(strArg, iValue)) return "not a number: " + strArg;
    }
    if (fault.strKind == "close" && fault.vecArgs[0] != "ctod" && fault.vecArgs[0] != "dtoc") {
        return "close takes ctod or dtoc";
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapFaults[strEvent].push_back(fault);
    return "";
}

// Faults queued for the event stay; only ClearFaults drops them.
void CBehaviour::UnsetValues(const std::string& strEvent) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (strEvent.empty()) {
        m_mapReplyValues.clear();
        m_mapRequestValues.clear();
    } else {
        m_mapReplyValues.erase(strEvent);
        m_mapRequestValues.erase(strEvent);
    }
}

void CBehaviour::ClearFaults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapFaults.clear();
}

bool CBehaviour::GetReplyValue(const std::string& strEvent, const std::string& strElement,
                               std::string& strValue) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Lookup(m_mapReplyValues, strEvent, strElement, strValue);
}

bool CBehaviour::GetRequestValue(const std::string& strEvent, const std::string& strElement,
                                 std::string& strValue) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Lookup(m_mapRequestValues, strEvent, strElement, strValue);
}

// Looks at the event's own queue first and at "*" only when that queue is missing or empty. Only
// the front fault counts down, so a second fault's skip count starts once the first is used up,
// and a persistent fault at the front holds back those behind it.
bool CBehaviour::TakeFault(const std::string& strEvent, Fault& fault) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& strKey : {strEvent, std::string("*")}) {
        auto it = m_mapFaults.find(strKey);
        // A queue whose last fault was popped stays in the map empty, and counts as no fault.
        if (it == m_mapFaults.end() || it->second.empty()) continue;
        // With uSkip 1 the first request lowers it to 0 and passes, and the second gets the fault.
        // A request let pass here does not fall through to "*".
        if (it->second.front().uSkip > 0) {
            // This request passes; the fault waits for a later one.
            --it->second.front().uSkip;
            return false;
        }
        // Copied before the pop, which destroys the queued element.
        fault = it->second.front();
        if (!fault.bPersistent) it->second.pop_front();
        return true;
    }
    return false;
}

}  // namespace mediahost
