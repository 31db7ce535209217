/*
 * Starts a child with posix_spawn and follows it through a pidfd until its exit status has been
 * collected. Spawn gives each new object to the reaper, and from then on Capture does the reaping,
 * whether the reaper, a wait, GetExitCode or Terminate calls it. The first Capture to see the exit
 * stores the code under m_mutex, and later calls just read it.
 */
#include "win/ProcessObject.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
// This glibc's header lacks the C linkage block.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/wait.h>
#include <unistd.h>

#include "win/ChildReaper.h"

extern char** environ;

namespace Win {

std::shared_ptr<CProcessObject> CProcessObject::Spawn(const std::string& strPath,
                                                      const std::vector<std::string>& vecArgs,
                                                      const std::vector<std::string>* pEnvironment,
                                                      const std::string& strDirectory, int& iError) {
    // The argument and environment arrays only borrow the caller's strings, which must stay
    // unchanged until posix_spawn returns. Both arrays need the closing null pointer.
    std::vector<char*> argv;
    for (const std::string& a : vecArgs) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // A null pEnvironment makes the child inherit this process's environment, while an empty
    // vector gives it an empty one.
    if (pEnvironment != nullptr) {
        for (const std::string& e : *pEnvironment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    // Blocked and ignored signals survive an exec, so without this reset a child could start deaf
    // to SIGTERM because the calling thread had it blocked.
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!strDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, strDirectory.c_str());

    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, strPath.c_str(), &actions, &attr, argv.data(),
                           pEnvironment != nullptr ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        // posix_spawn returns its error number instead of setting errno.
        iError = rc;
        return nullptr;
    }
    // The child cannot be reaped by anyone but us, so its pid stays its own
    // until we reap it: opening the pidfd now is safe.
    int pidfd = ::pidfd_open(pid, 0);
    if (pidfd < 0) {
        // The errno value is saved first because kill and waitpid may overwrite it. The child
        // already runs but can't be tracked, so it is ended and reaped here.
        iError = errno;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return nullptr;
    }
    auto process = std::make_shared<CProcessObject>(pid, pidfd);
    CChildReaper::Instance().Watch(process);
    return process;
}

CProcessObject::~CProcessObject() {
    // The reaper holds a reference until the child is reaped, so by now it is.
    if (m_pidfd >= 0) ::close(m_pidfd);
}

bool CProcessObject::Capture() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bExited) return true;
    siginfo_t info;
    // With WNOHANG, waitid also returns 0 when the child is still running, and only an si_pid left
    // at zero tells the two cases apart.
    info.si_pid = 0;
    if (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(m_pidfd), &info, WEXITED | WNOHANG) != 0) {
        if (errno != ECHILD) return false;
        // Reaped behind our back (a caller's own waitpid): the code is lost.
        m_bExited = true;
        m_dwExitCode = 0;
        return true;
    }
    if (info.si_pid == 0) return false;  // still running
    m_bExited = true;
    // An exit with status 3 gives 3, a SIGKILL after Terminate(7) gives 7, and a SIGSEGV, signal
    // 11, gives 128 + 11 = 139.
    if (info.si_code == CLD_EXITED)
        m_dwExitCode = static_cast<DWORD>(info.si_status);
    else if (m_bTerminated && info.si_status == SIGKILL)
        m_dwExitCode = m_uTerminateCode;
    else
        m_dwExitCode = 128u + static_cast<DWORD>(info.si_status);
    return true;
}

DWORD CProcessObject::GetExitCode() {
    // Capture takes and releases m_mutex itself, so it must run before the lock below: the mutex
    // is not recursive.
    Capture();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dwExitCode;
}

bool CProcessObject::Terminate(UINT uExitCode) {
    if (Capture()) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The reaper may have captured the exit between the call above and this lock, hence the second
    // look.
    if (m_bExited) return false;
    // The first caller's code stays: a later Terminate sends the signal again but doesn't change
    // the code.
    if (!m_bTerminated) {
        m_bTerminated = true;
        m_uTerminateCode = uExitCode;
    }
    return ::pidfd_send_signal(m_pidfd, SIGKILL, nullptr, 0) == 0 || errno == ESRCH;
}

}  // namespace Win
