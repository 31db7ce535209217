// NotAFile.h — test helper: paths that exist but are not regular files (a
// fifo, a link to that fifo, a folder), and a call made against one of them
// with a deadline. A call that blocks in an open of the fifo (or in a read or
// write of it) is released by the other side of the fifo, so the test
// reports the hang instead of hanging itself.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/WaitFor.h"

namespace vidratest {

class NotAFileFolder {
public:
    struct Entry {
        const char* szName;
        std::string strPath;
    };

    NotAFileFolder() {
        char szTemplate[] = "/tmp/vidra-notafile-XXXXXX";
        if (::mkdtemp(szTemplate) != nullptr) m_strDir = szTemplate;
        m_bReady = !m_strDir.empty() && ::mkfifo(Fifo().c_str(), 0600) == 0 &&
                   ::symlink(Fifo().c_str(), Link().c_str()) == 0 && ::mkdir(Folder().c_str(), 0700) == 0;
    }
    ~NotAFileFolder() {
        ::unlink(Link().c_str());
        ::unlink(Fifo().c_str());
        ::rmdir(Folder().c_str());
        ::rmdir(m_strDir.c_str());
    }
    NotAFileFolder(const NotAFileFolder&) = delete;
    NotAFileFolder& operator=(const NotAFileFolder&) = delete;

    bool Ready() const { return m_bReady; }
    std::string Fifo() const { return m_strDir + "/record.fifo"; }
    std::string Link() const { return m_strDir + "/record-link.rec"; }
    std::string Folder() const { return m_strDir + "/record.dir"; }
    std::vector<Entry> Paths() const { return {{"fifo", Fifo()}, {"link to a fifo", Link()}, {"folder", Folder()}}; }

private:
    std::string m_strDir;
    bool m_bReady = false;
};

// Runs fnCall on a thread of its own; true when it returned within timeout.
// Otherwise the fifo is opened from both sides (a writer that closes at once
// for a blocked reader, a reader that drains for a blocked writer) until the
// call returns, and the result is false.
inline bool ReturnsPromptly(const std::string& strFifo, const std::function<void()>& fnCall,
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) {
    std::atomic<bool> bDone{false};
    std::thread caller([&] {
        fnCall();
        bDone = true;
    });
    const bool bPrompt = WaitFor([&] { return bDone.load(); }, timeout);
    const int iReader = bPrompt ? -1 : ::open(strFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (!bDone.load()) {
        const int iWriter = ::open(strFifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (iWriter >= 0) ::close(iWriter);
        char buf[4096];
        while (iReader >= 0 && ::read(iReader, buf, sizeof(buf)) > 0) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    caller.join();
    if (iReader >= 0) ::close(iReader);
    return bPrompt;
}

}  // namespace vidratest
