// LogCapture.h — test helper: collects every log line while it lives.
#pragma once

#include <memory>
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
            std::lock_guard<std::mutex> lock(*m_pMutex);
            m_lines.push_back({level, tag, text});
        });
    }
    ~LogCapture() { olog::SetSink(std::move(m_old)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const {
        std::lock_guard<std::mutex> lock(*m_pMutex);
        return m_lines;
    }
    // True when some line's text contains `needle`.
    bool Contains(const std::string& needle) const {
        std::lock_guard<std::mutex> lock(*m_pMutex);
        for (const LogLine& l : m_lines)
            if (l.text.find(needle) != std::string::npos) return true;
        return false;
    }
    // The whole log as one text (for "never contains" checks).
    std::string All() const {
        std::lock_guard<std::mutex> lock(*m_pMutex);
        std::string out;
        for (const LogLine& l : m_lines) out += l.tag + " " + l.text + "\n";
        return out;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(*m_pMutex);
        m_lines.clear();
    }

private:
    // On the heap: ThreadSanitizer forgets a mutex whose memory is freed, but
    // not one of a stack frame that has gone, and would join this lock's order
    // with that of a lock that later lives at the same stack address.
    const std::unique_ptr<std::mutex> m_pMutex{new std::mutex()};
    std::vector<LogLine> m_lines;
    olog::Sink m_old;
};

}  // namespace vidratest
