// Journal.h — the peer's record of every message it sends and receives, for
// tests to read: <control folder>/<kind>.journal, one line per message:
//
//   <pid> <dir> <channel> <text>
//
// dir is "recv" (the peer received it), "send" (the peer sent it) or "note"
// (something the peer did: connected, granted, closed, exiting ...);
// channel is "ctod", "dtoc", "stream" or "ctl"; text is the message escaped
// by EscapeForJournal, so one message is always one line. Lines from several
// peer processes of one kind (a restart) may share the file; the pid tells
// them apart. A "send" line is written just before the write, so that it
// precedes whatever the other side does in answer; a write that fails adds
// the note "send failed".
//
// Thread-safe: each line is one append write under a mutex. Without a control
// folder the journal writes nothing.
#pragma once

#include <mutex>
#include <string>

namespace mediahost {

class CJournal {
public:
    CJournal() = default;
    ~CJournal();
    CJournal(const CJournal&) = delete;
    CJournal& operator=(const CJournal&) = delete;

    // Opens (appends to) strPath; false when it cannot be opened.
    bool Open(const std::string& strPath);
    void Write(const char* szDir, const char* szChannel, const std::string& strText);
    void Note(const char* szChannel, const std::string& strText) { Write("note", szChannel, strText); }

private:
    std::mutex m_mutex;  // guards m_iFd and keeps lines whole
    int m_iFd = -1;
};

}  // namespace mediahost
