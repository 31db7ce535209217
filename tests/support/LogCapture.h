// LogCapture.h — test helper: collects every log line while it lives.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "olog/OLog.h"

namespace vidratest {

struct LogLine {
    int level;
    std::string tag;
    std::string text;
};

class LogCapture {
public:
    LogCapture() {
        m_old = olog::SetSink([this](int level, const std::string& tag, const std::string& text) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back({level, tag, text});
        });
    }
    ~LogCapture() { olog::SetSink(std::move(m_old)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // True when some line's text contains `needle`.
    bool Contains(const std::string& needle) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const LogLine& l : m_lines)
            if (l.text.find(needle) != std::string::npos) return true;
        return false;
    }
    // The whole log as one text (for "never contains" checks).
    std::string All() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string out;
        for (const LogLine& l : m_lines) out += l.tag + " " + l.text + "\n";
        return out;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
    olog::Sink m_old;
};

}  // namespace vidratest
