/*
 * Appends journal lines to one file descriptor, which Open can swap while other threads call
 * Write, because both take m_mutex.
 */
#include "Journal.h"

#include <fcntl.h>
#include <unistd.h>

#include "TextUtil.h"

namespace mediahost {

CJournal::~CJournal() {
    if (m_iFd >= 0) ::close(m_iFd);
}

bool CJournal::Open(const std::string& strPath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_iFd >= 0) ::close(m_iFd);
    m_iFd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    return m_iFd >= 0;
}

void CJournal::Write(const char* szDir, const char* szChannel, const std::string& strText) {
    // The line is built before the lock is taken, so threads wait for each other only during the
    // write itself.
    std::string strLine = std::to_string(::getpid()) + " " + szDir + " " + szChannel + " " +
                          EscapeForJournal(strText) + "\n";
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_iFd < 0) return;
    // O_APPEND with one write keeps the line whole even beside another process.
    ssize_t n = ::write(m_iFd, strLine.data(), strLine.size());
    (void)n;
}

}  // namespace mediahost
