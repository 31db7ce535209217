// OLog.h — stand-in for the log library's single entry.
//
// One entry point takes a level, a tag and a finished text; nothing here ever
// formats. Lines go to the file named by the environment variable
// VIDRA_LOG_FILE when it is set (read once, at the first line), every level;
// otherwise only errors go to stderr, so a run in which nothing fails prints
// nothing. A test can install a sink that receives every line in addition.
//
// Threads: any thread may log; lines are written whole under one internal
// mutex, and the sink is called under that mutex too, so a sink must not log.
// SetSink may be called at any time; after it returns the previous sink is no
// longer called.
// Locks: the writer's, the last of the library's (see src/core/LockOrder.h).
#pragma once

#include <functional>
#include <string>

namespace olog {

enum Level { kDebug = 2, kInfo = 3, kWarn = 4, kError = 5 };

// The single logging entry. `text` is written verbatim.
void LogEntry(int iLevel, const char* szTag, const char* szText);

using Sink = std::function<void(int iLevel, const std::string& strTag, const std::string& strText)>;

// Installs (or, with an empty function, removes) the sink. Returns the old one.
Sink SetSink(Sink sink);

// Whether a line of this level would go anywhere (a log file, a sink, or
// stderr for errors), so callers can skip formatting it.
bool IsEnabled(int iLevel);

// Re-reads VIDRA_LOG_FILE at the next line (tests that change it).
void ReopenLogFile();

}  // namespace olog
