// The Windows kernel stand-ins: command-line splitting, process start from a
// Windows command line, exit codes, termination, events, wait-any over events
// and processes with time-outs, and no zombie left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/WaitFor.h"
#include "win/CommandLine.h"
#include "win/WinKernel.h"

using namespace std::chrono_literals;

namespace {

// The child program is built next to this test program.
std::string ChildProgram() {
    // The link text comes back without a terminating zero, so the string is built from the
    // returned length. If the call fails, the path is empty and the result is just
    // "/vidra_test_child".
    char self[4096] = {};
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.substr(0, path.rfind('/')) + "/vidra_test_child";
}

// Works on its own copy, so the caller keeps the slash form: "/tmp/a dir" gives "\tmp\a dir".
std::string WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Owns one child process for the length of a test. The constructor starts it and leaves the
// outcome in ok, which a test checks before it uses pi. The destructor ends the process and gives
// both handles back, also when a failed ASSERT leaves the test early.
struct Child {
    PROCESS_INFORMATION pi{};
    BOOL ok = FALSE;
    explicit Child(const std::string& strArgs, const char* szDir = nullptr, LPVOID pEnv = nullptr) {
        STARTUPINFO si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_HIDE;
        // The program path is quoted so that a blank in it cannot split it. strArgs goes in as it
        // is, so its blanks separate arguments: "exit 3" reaches the child as two.
        std::string cmd = "\"" + WindowsPath(ChildProgram()) + "\" " + strArgs;
        // With no application name given, the program is taken from the first argument of the
        // command line. That parameter is a writable buffer, hence the local string and &cmd[0].
        ok = CreateProcess(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, pEnv, szDir, &si, &pi);
    }
    ~Child() {
        if (ok) {
            // Without this a "sleep 20000" child would outlive its test. For a child that has
            // already ended the call returns FALSE, which does not matter here.
            TerminateProcess(pi.hProcess, 0);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
};

// Signal 0 delivers nothing and only asks whether the process exists. A zombie still counts as
// existing, so ESRCH shows that the child has been reaped as well as ended.
bool ProcessGone(DWORD pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

TEST(WinCommandLine, SplitsLikeTheWindowsRuntime) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    // Backslashes are special only before a quote. In a\\"b c" d the two become one and the quote
    // opens a quoted part, giving a\b c and d. In a\"b the single one makes the quote literal. The
    // pipe names keep all of theirs, and an empty pair of quotes still yields an argument.
    const Case cases[] = {
        {"\"C:\\Program Files\\app\\Mediahost.exe\" \\\\.\\pipe\\orv.CTOD.7 \\\\.\\pipe\\orv.DTOC.7 7",
         {"C:\\Program Files\\app\\Mediahost.exe", "\\\\.\\pipe\\orv.CTOD.7", "\\\\.\\pipe\\orv.DTOC.7", "7"}},
        {"  a   b\tc  ", {"a", "b", "c"}},
        {"\"\" x", {"", "x"}},
        {"a\\\\\"b c\" d", {"a\\b c", "d"}},
        {"a\\\"b", {"a\"b"}},
        {"x\"y z\"w", {"xy zw"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Win::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(WinProcess, StartsFromAWindowsCommandLineWithQuotedPathAndBlanks) {
    // The program lies in a folder with blanks, under a name with a blank.
    std::string dir = "/tmp/vidra-proc-" + std::to_string(::getpid());
    std::string blanks = dir + "/a dir";
    std::string program = blanks + "/Media host.exe";
    std::string out = dir + "/args.txt";
    // Runs on every way out of the test, a failed ASSERT included. Files go before folders and the
    // inner folder before the outer one, because rmdir removes only empty folders.
    struct Cleanup {
        std::vector<std::string> files, dirs;
        ~Cleanup() {
            for (const auto& f : files) ::unlink(f.c_str());
            for (const auto& d : dirs) ::rmdir(d.c_str());
        }
    } cleanup{{out, program}, {blanks, dir}};
    ::mkdir(dir.c_str(), 0700);
    ::mkdir(blanks.c_str(), 0700);
    ::unlink(program.c_str());
    // A link puts the child under a name with a blank without copying it. symlink fails if the
    // name exists, so a leftover is unlinked first.
    ASSERT_EQ(::symlink(ChildProgram().c_str(), program.c_str()), 0);

    STARTUPINFO si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi{};
    std::string cmd = "\"" + WindowsPath(program) + "\" args " + out + " \\\\.\\pipe\\orv.CTOD.7 \"two words\" 7";
    // An environment block is a row of zero-terminated strings closed by one more zero. The
    // literal's own terminator supplies that last zero after "OTHER=1\0".
    char env[] = "VIDRA_CHILD_VAR=from-block\0OTHER=1\0";
    ASSERT_TRUE(CreateProcess(nullptr, &cmd[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, env,
                              WindowsPath(blanks).c_str(), &si, &pi));
    EXPECT_NE(pi.dwProcessId, 0u);
    EXPECT_EQ(GetProcessId(pi.hProcess), pi.dwProcessId);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 5000), WAIT_OBJECT_0);
    // Starts at a value the child does not return, so a call that leaves it unwritten cannot pass
    // for exit code 0.
    DWORD code = 99;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);  // the main thread ended with it
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));

    // The file is read only after the wait above, when the child has exited and its output is
    // complete.
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The child writes its arguments from argv[0] on, then its folder, then the variable. The
    // program and folder were passed with backslashes but must arrive with slashes, while the pipe
    // name must stay untouched.
    const std::vector<std::string> expected = {program, "args", out, "\\\\.\\pipe\\orv.CTOD.7", "two words", "7",
                                               blanks, "from-block"};
    EXPECT_EQ(lines, expected);
}

TEST(WinProcess, FailedStartsReportTheSystemError) {
    STARTUPINFO si{};
    PROCESS_INFORMATION pi{};
    char missing[] = "\"\\nonexistent\\Mediahost.exe\" a b 1";
    EXPECT_FALSE(CreateProcess(nullptr, missing, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    // A failed start leaves the plain errno value as the last error, here for a path that does not
    // exist.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
    EXPECT_EQ(pi.hProcess, nullptr);
    char empty[] = "";
    // An empty command line names no program, so it is refused as a bad parameter.
    EXPECT_FALSE(CreateProcess(nullptr, empty, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(WinProcess, ExitCodeTimeoutAndTerminate) {
    Child exits("exit 3");
    ASSERT_TRUE(exits.ok);
    // The code is read only after this wait, since a running process reports STILL_ACTIVE instead.
    ASSERT_EQ(WaitForSingleObject(exits.pi.hProcess, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(exits.pi.hProcess, &code));
    EXPECT_EQ(code, 3u);
    EXPECT_FALSE(TerminateProcess(exits.pi.hProcess, 1));  // already ended

    Child sleeps("sleep 20000");
    ASSERT_TRUE(sleeps.ok);
    ASSERT_TRUE(GetExitCodeProcess(sleeps.pi.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(sleeps.pi.hProcess, 60), WAIT_TIMEOUT);
    // Only the lower bound is checked, because a busy machine may wake the thread later than
    // asked.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
    EXPECT_TRUE(TerminateProcess(sleeps.pi.hProcess, 0));
    // Termination need not be complete when TerminateProcess returns, so the test waits before it
    // reads the code. The variable still holds STILL_ACTIVE, so the 0 expected below must really
    // be written.
    ASSERT_EQ(WaitForSingleObject(sleeps.pi.hProcess, 5000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(sleeps.pi.hProcess, &code));
    EXPECT_EQ(code, 0u);  // the code given to TerminateProcess
}

TEST(WinEvent, ManualAndAutomaticReset) {
    // The second argument chooses manual reset and the third the initial state: this event starts
    // unsignalled, the next one resets itself and starts signalled.
    HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(manual, nullptr);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays signalled
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);  // initially signalled
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);   // one wait took it
    SetEvent(automatic);
    // Signals are not counted: two sets with no wait between them satisfy one wait, and the second
    // wait times out.
    SetEvent(automatic);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);

    // One SetEvent releases exactly one of two waiters of an automatic event.
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    const int iBlockedBefore = Win::BlockedWaitCountForTest();
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] { woken += WaitForSingleObject(automatic, 5000) == WAIT_OBJECT_0 ? 1 : 0; });
    // Both threads must be blocked before the event is set, otherwise one could find it signalled
    // on arrival and the wake-up of a blocked waiter would go untested.
    EXPECT_TRUE(vidratest::WaitFor([&] { return Win::BlockedWaitCountForTest() == iBlockedBefore + 2; }));
    SetEvent(automatic);
    EXPECT_TRUE(vidratest::WaitFor([&] { return woken.load() == 1; }));
    // Keeps watching for a while, because a second waiter released by mistake could show up
    // slightly after the first.
    EXPECT_TRUE(vidratest::StaysFalse([&] { return woken.load() > 1; }, 100ms));
    SetEvent(automatic);  // the other one still waits, and takes the next signal
    for (auto& t : waiters) t.join();
    EXPECT_EQ(woken.load(), 2);

    EXPECT_TRUE(CloseHandle(manual));
    // A closed handle is refused by each later call instead of being taken for a live event.
    EXPECT_FALSE(CloseHandle(manual));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(manual));
    CloseHandle(automatic);
}

TEST(WinWait, AnyOfEventsAndProcessesLowestIndexFirst) {
    HANDLE e1 = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE e2 = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    Child child("sleep 20000");
    ASSERT_TRUE(child.ok);
    // The position in this array decides the result: 0 is the process, 1 is e1 and 2 is e2.
    HANDLE handles[3] = {child.pi.hProcess, e1, e2};
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 30), WAIT_TIMEOUT);

    // An event set from another thread wakes a wait that blocks.
    const int iBlockedBefore = Win::BlockedWaitCountForTest();
    std::thread setter([&] {
        // Holds the signal back until the main thread blocks, so that the wait below has to be
        // woken and cannot return at once.
        EXPECT_TRUE(vidratest::WaitFor([&] { return Win::BlockedWaitCountForTest() > iBlockedBefore; }));
        SetEvent(e2);
    });
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 5000), WAIT_OBJECT_0 + 2);
    setter.join();
    SetEvent(e1);
    // e2 is a manual event and still signalled from before, so indexes 1 and 2 are both ready and
    // 1 must win.
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 1);  // lowest signalled
    // Both events are cleared so that only the end of the process can finish the next wait.
    ResetEvent(e1);
    ResetEvent(e2);

    // The process ends (terminated from another thread): index 0, even with
    // an event signalled too.
    std::thread killer([&] {
        EXPECT_TRUE(vidratest::WaitFor([&] { return Win::BlockedWaitCountForTest() > iBlockedBefore; }));
        TerminateProcess(child.pi.hProcess, 0);
    });
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 5000), WAIT_OBJECT_0);
    killer.join();
    SetEvent(e2);
    // An ended process stays signalled, so index 0 wins over e2 in this later wait too.
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0);

    EXPECT_EQ(WaitForMultipleObjects(0, handles, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(3, handles, TRUE, 0), WAIT_FAILED);  // wait-all is not offered
    CloseHandle(e1);
    CloseHandle(e2);
}

TEST(WinProcess, NoZombieWhetherTheHandleIsOpenOrClosed) {
    // Handle closed while the child still runs: the reaper still reaps it.
    DWORD closedPid;
    {
        STARTUPINFO si{};
        PROCESS_INFORMATION pi{};
        std::string cmd = "\"" + WindowsPath(ChildProgram()) + "\" sleep 50";
        ASSERT_TRUE(CreateProcess(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        // The id is saved here because it is the only means of finding the process once its
        // handles are closed.
        closedPid = pi.dwProcessId;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    // Handle open and never waited on: reaped on exit, the code is kept.
    Child open("exit 5");
    ASSERT_TRUE(open.ok);
    // Looks at process ids only and makes no wait on a handle, so the reaping has to happen by
    // itself.
    EXPECT_TRUE(vidratest::WaitFor([&] { return ProcessGone(closedPid) && ProcessGone(open.pi.dwProcessId); }));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(open.pi.hProcess, &code));
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(WaitForSingleObject(open.pi.hProcess, 0), WAIT_OBJECT_0);
}

TEST(WinMisc, ProcessIdAndSleep) {
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(::getpid()));
    auto start = std::chrono::steady_clock::now();
    Sleep(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}
