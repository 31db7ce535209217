// RecordingPlugin.h — test double of the play-plugin interface: every slot
// records its number and name and returns the value-initialised result (false,
// 0), so that a test of a plugin's caller reads which slots it called, in
// which order. Generated from the slot list. Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "plugins/PlayPluginBase.h"

namespace vidratest {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

class RecordingPlugin final : public CPlayPluginBase {
public:
#define RECORDING_PLUGIN_SLOT(slot, brisal, result, name, params) \
    result name params override {                                 \
        Record(slot, #name);                                      \
        return result();                                          \
    }
    PLAY_PLUGIN_SLOTS(RECORDING_PLUGIN_SLOT)
#undef RECORDING_PLUGIN_SLOT

    std::vector<std::pair<int, std::string>> Calls() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecCalls;
    }

private:
    void Record(int iSlot, const char* szName) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecCalls.emplace_back(iSlot, szName);
    }

    mutable std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_vecCalls;
};

#pragma GCC diagnostic pop

}  // namespace vidratest
