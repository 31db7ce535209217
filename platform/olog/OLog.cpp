/*
 * Writes each log line to one process-wide destination and passes it on to an optional sink.
 * LogEntry, SetSink and ReopenLogFile work on one shared state under its mutex, and whichever runs
 * first opens the file. IsEnabled reads only an atomic summary of that state, so callers can test
 * a level cheaply before formatting.
 */
#include "olog/OLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <sys/time.h>
#include <unistd.h>
#include <sys/syscall.h>

namespace olog {
namespace {

struct LogState {
    std::mutex mutex;
    Sink sink;
    FILE* file = nullptr;
    bool opened = false;
    // Read without the mutex by IsEnabled: whether lines below error level
    // have anywhere to go.
    std::atomic<bool> quietLevelsWanted{false};
};

LogState& State() {
    static LogState* state = new LogState;  // never destroyed: threads may log during exit
    return *state;
}

void OpenIfNeeded(LogState& st) {
    if (st.opened) return;
    // Set before the attempt, so a failed fopen is not retried on every line; errors then go to
    // stderr.
    st.opened = true;
    const char* path = std::getenv("VIDRA_LOG_FILE");
    if (path != nullptr && *path != '\0') {
        st.file = std::fopen(path, "ae");
    }
    st.quietLevelsWanted = st.file != nullptr || static_cast<bool>(st.sink);
}

std::once_flag g_firstOpen;

}  // namespace

void LogEntry(int iLevel, const char* szTag, const char* szText) {
    // The sink takes std::string, which must not be built from a null pointer.
    if (szTag == nullptr) szTag = "";
    if (szText == nullptr) szText = "";
    LogState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    OpenIfNeeded(st);
    FILE* out = st.file;
    if (out == nullptr && iLevel >= kError) out = stderr;
    if (out != nullptr) {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        struct tm tmNow;
        localtime_r(&tv.tv_sec, &tmNow);
        std::fprintf(out, "%04d-%02d-%02d %02d:%02d:%02d.%03d [%ld] %d %s %s\n", tmNow.tm_year + 1900,
                     tmNow.tm_mon + 1, tmNow.tm_mday, tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec,
                     static_cast<int>(tv.tv_usec / 1000), static_cast<long>(syscall(SYS_gettid)), iLevel, szTag,
                     szText);
        std::fflush(out);
    }
    if (st.sink) st.sink(iLevel, szTag, szText);
}

Sink SetSink(Sink sink) {
    LogState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    Sink old = std::move(st.sink);
    st.sink = std::move(sink);
    OpenIfNeeded(st);
    // Recomputed here because OpenIfNeeded returns early, leaving the flag untouched, once the
    // file has been opened.
    st.quietLevelsWanted = st.file != nullptr || static_cast<bool>(st.sink);
    return old;
}

void ReopenLogFile() {
    LogState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    if (st.file != nullptr) std::fclose(st.file);
    st.file = nullptr;
    st.opened = false;
    // Opens at once, since IsEnabled's call_once will not run again to refresh the flag.
    OpenIfNeeded(st);
}

bool IsEnabled(int iLevel) {
    if (iLevel >= kError) return true;
    LogState& st = State();
    std::call_once(g_firstOpen, [&st] {
        std::lock_guard<std::mutex> lock(st.mutex);
        OpenIfNeeded(st);
    });
    // Relaxed suffices: the flag publishes no other data.
    return st.quietLevelsWanted.load(std::memory_order_relaxed);
}

}  // namespace olog
