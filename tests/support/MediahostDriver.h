// MediahostDriver.h — test helper: drives the simulated decode process
// (Mediahost.exe / MediahostX.exe) from GoogleTest.
//
// The driver owns a control folder (a fresh /tmp/vpeer-XXXXXX). A peer finds
// it through VIDRA_PEER_CONTROL: Launch passes it to the peer it starts;
// ExportControlDir puts it into this process's environment, so that peers the
// library launches inherit it. Through the folder the driver
//   - writes start-up commands (<kind>.init, or <kind>.init.once for the next
//     start only), run before the peer connects its pipes;
//   - sends control commands to the running peer of a kind ("orv" for the
//     own-device process, "third" for the other-vendor one) on <kind>.ctl and
//     reads the one-line reply ("ok ..." / "err ...");
//   - reads the peer's journal <kind>.journal ("<pid> <dir> <channel> <text>",
//     text escaped) and waits, with a deadline, for a line to appear.
// Control commands: listed in the peer's peers/mediahost/Mediahost.h (ping,
// set, reqset, unset, fault, always, clear, request, raw, close, stream,
// stats, resources, option, hang, exit, crash).
//
// One thread per driver. The destructor kills (SIGKILL) and reaps a peer that
// Launch started and that still runs, then removes the folder.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/LibraryPath.h"
#include "support/RawSocket.h"
#include "support/WaitFor.h"

extern char** environ;

namespace vidratest {

struct JournalLine {
    long lPid = 0;
    std::string strDir;      // recv, send, note
    std::string strChannel;  // ctod, dtoc, stream, ctl, proc
    std::string strText;     // unescaped
};

struct PeerStreamStats {
    std::uint64_t uBytes = 0;
    std::uint64_t uMessages = 0;
    std::uint64_t uChecksum = 0;
    std::uint64_t uOther = 0;
    std::uint64_t uFrames = 0;  // frames of decoded data the peer sent back
    bool bIn = false;
    bool bOut = false;
    bool bClosed = false;
    bool bBroken = false;
    std::string strState;
};

class MediahostDriver {
public:
    static constexpr int kStillRunning = INT_MIN;

    MediahostDriver() {
        char szTemplate[] = "/tmp/vpeer-XXXXXX";
        const char* szDir = ::mkdtemp(szTemplate);
        m_strDir = szDir != nullptr ? szDir : "";
    }
    ~MediahostDriver() {
        Kill();
        std::error_code ec;
        if (!m_strDir.empty()) std::filesystem::remove_all(m_strDir, ec);
    }
    MediahostDriver(const MediahostDriver&) = delete;
    MediahostDriver& operator=(const MediahostDriver&) = delete;

    const std::string& ControlDir() const { return m_strDir; }
    void ExportControlDir() const { ::setenv("VIDRA_PEER_CONTROL", m_strDir.c_str(), 1); }

    // The build's bin folder, where the peers are installed beside the
    // library: VIDRA_BIN_DIR, else the library's own folder.
    static std::string BinDir() {
        const char* szBin = std::getenv("VIDRA_BIN_DIR");
        return szBin != nullptr ? std::string(szBin) : Base::GetLibraryPath("Vidra.dll", 0);
    }
    // <bin>/<strRelative>, e.g. "Mediahost.exe" or "pd/MediahostX.exe".
    static std::string PeerPath(const std::string& strRelative = "Mediahost.exe") {
        return BinDir() + "/" + strRelative;
    }

    // Start-up commands for the next start(s) of a kind.
    void WriteInit(const std::string& strKind, const std::vector<std::string>& vecLines, bool bOnce = false) const {
        std::ofstream out(m_strDir + "/" + strKind + (bOnce ? ".init.once" : ".init"), std::ios::trunc);
        for (const std::string& strLine : vecLines) out << strLine << "\n";
    }

    // Removes a one-start command file that no start has taken (a process
    // ended before it read it), so it cannot reach a later test's process.
    void ClearInitOnce(const std::string& strKind) const {
        std::remove((m_strDir + "/" + strKind + ".init.once").c_str());
    }

    // Starts the peer with the command line the library gives it.
    pid_t Launch(const std::string& strExe, const std::string& strCtodPipe, const std::string& strDtocPipe,
                 long lClientPid) {
        std::vector<std::string> vecArgs = {strExe, strCtodPipe, strDtocPipe, std::to_string(lClientPid)};
        std::vector<std::string> vecEnv;
        for (char** pp = environ; pp != nullptr && *pp != nullptr; ++pp) {
            if (std::strncmp(*pp, "VIDRA_PEER_CONTROL=", 19) != 0) vecEnv.emplace_back(*pp);
        }
        vecEnv.push_back("VIDRA_PEER_CONTROL=" + m_strDir);
        std::vector<char*> vecArgv, vecEnvp;
        for (std::string& s : vecArgs) vecArgv.push_back(&s[0]);
        vecArgv.push_back(nullptr);
        for (std::string& s : vecEnv) vecEnvp.push_back(&s[0]);
        vecEnvp.push_back(nullptr);
        pid_t pid = -1;
        if (::posix_spawn(&pid, strExe.c_str(), nullptr, nullptr, vecArgv.data(), vecEnvp.data()) != 0) return -1;
        m_pid = pid;
        return pid;
    }
    pid_t Pid() const { return m_pid; }

    // The launched peer's exit code, -signal when a signal ended it, or
    // kStillRunning when it did not end within the timeout.
    int WaitExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        if (m_pid <= 0) return m_iLastStatus;
        int iStatus = 0;
        pid_t r = 0;
        WaitFor([&] { return r != 0 || (r = ::waitpid(m_pid, &iStatus, WNOHANG)) != 0; }, timeout);
        if (r != m_pid) return kStillRunning;
        m_pid = -1;
        m_iLastStatus = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -WTERMSIG(iStatus);
        return m_iLastStatus;
    }
    // Kills the launched peer (if it still runs) and reaps it.
    void Kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        int iStatus = 0;
        ::waitpid(m_pid, &iStatus, 0);
        m_pid = -1;
    }

    // One control command to the peer of a kind; waits for its socket while
    // the peer starts. The reply line, or "" when no peer answered in time.
    std::string Command(const std::string& strKind, const std::string& strLine,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        int iFd = -1;
        std::string strPath = m_strDir + "/" + strKind + ".ctl";
        if (!WaitFor([&] { return iFd >= 0 || (iFd = RawConnectPath(strPath)) >= 0; }, timeout)) return "";
        std::string strOut = strLine + "\n";
        std::string strReply;
        if (::send(iFd, strOut.data(), strOut.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(strOut.size())) {
            char c = 0;
            for (;;) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                  std::chrono::steady_clock::now());
                pollfd pfd{iFd, POLLIN, 0};
                if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
                if (::recv(iFd, &c, 1, 0) != 1 || c == '\n') break;
                strReply += c;
            }
        }
        ::close(iFd);
        return strReply;
    }
    bool Ok(const std::string& strKind, const std::string& strLine) const {
        return Command(strKind, strLine).compare(0, 2, "ok") == 0;
    }

    bool SetReply(const std::string& strKind, const std::string& strEvent, const std::string& strElement,
                  const std::string& strValue) const {
        return Ok(strKind, "set " + strEvent + " " + strElement + " " + strValue);
    }
    bool SetRequestValue(const std::string& strKind, const std::string& strEvent, const std::string& strElement,
                         const std::string& strValue) const {
        return Ok(strKind, "reqset " + strEvent + " " + strElement + " " + strValue);
    }
    // A fault for the next request of strEvent ("*": any), or for every one;
    // strFault may begin "after <n> " to let n such requests pass first.
    bool Fault(const std::string& strKind, const std::string& strEvent, const std::string& strFault,
               bool bPersistent = false) const {
        return Ok(strKind, (bPersistent ? "always " : "fault ") + strEvent + " " + strFault);
    }
    // Has the peer send one of its own requests; strInline: "element=value ..."
    // Until the peer of the kind reports both message pipes connected (its
    // connect can return a moment after the client accepted it).
    bool WaitPipesConnected(const std::string& strKind,
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const {
        return WaitFor([&] { return Command(strKind, "ping").find(" ctod=1 dtoc=1") != std::string::npos; },
                       timeout);
    }
    // Sends one of the peer's own requests on the decode-process-to-client pipe.
    bool Cue(const std::string& strKind, const std::string& strEvent, long lResourceId,
             const std::string& strInline = "") const {
        if (!WaitPipesConnected(strKind)) return false;
        return Ok(strKind, "request " + strEvent + " " + std::to_string(lResourceId) +
                               (strInline.empty() ? "" : " " + strInline));
    }
    bool Stats(const std::string& strKind, std::uint32_t uResourceId, PeerStreamStats& stats) const {
        std::string strReply = Command(strKind, "stats " + std::to_string(uResourceId));
        if (strReply.compare(0, 3, "ok ") != 0) return false;
        std::istringstream in(strReply.substr(3));
        std::string strItem;
        while (in >> strItem) {
            std::size_t uEq = strItem.find('=');
            if (uEq == std::string::npos) continue;
            std::string strKey = strItem.substr(0, uEq), strValue = strItem.substr(uEq + 1);
            if (strKey == "state") {
                stats.strState = strValue;
                continue;
            }
            std::uint64_t uValue = std::strtoull(strValue.c_str(), nullptr, strKey == "checksum" ? 16 : 10);
            if (strKey == "bytes") stats.uBytes = uValue;
            if (strKey == "messages") stats.uMessages = uValue;
            if (strKey == "checksum") stats.uChecksum = uValue;
            if (strKey == "other") stats.uOther = uValue;
            if (strKey == "frames") stats.uFrames = uValue;
            if (strKey == "in") stats.bIn = uValue != 0;
            if (strKey == "out") stats.bOut = uValue != 0;
            if (strKey == "closed") stats.bClosed = uValue != 0;
            if (strKey == "broken") stats.bBroken = uValue != 0;
        }
        return true;
    }

    // Waits until the client has opened resource uId's incoming pipe (and, with
    // bOutToo, the peer has reached its outgoing one): a "stream" command sent
    // before that fails.
    bool WaitStreamConnected(const std::string& strKind, std::uint32_t uId, bool bOutToo = false,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const {
        return WaitFor(
            [&] {
                PeerStreamStats stats;
                return Stats(strKind, uId, stats) && stats.bIn && (stats.bOut || !bOutToo);
            },
            timeout);
    }

    std::vector<JournalLine> Journal(const std::string& strKind) const {
        std::vector<JournalLine> vecLines;
        std::ifstream file(m_strDir + "/" + strKind + ".journal", std::ios::binary);
        std::string strAll((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A line without its newline is still being written: leave it for the next look.
        std::istringstream in(strAll.substr(0, strAll.rfind('\n') == std::string::npos ? 0 : strAll.rfind('\n') + 1));
        std::string strLine;
        while (std::getline(in, strLine)) {
            JournalLine line;
            std::size_t p1 = strLine.find(' ');
            std::size_t p2 = p1 == std::string::npos ? p1 : strLine.find(' ', p1 + 1);
            std::size_t p3 = p2 == std::string::npos ? p2 : strLine.find(' ', p2 + 1);
            if (p3 == std::string::npos) continue;
            line.lPid = std::strtol(strLine.c_str(), nullptr, 10);
            line.strDir = strLine.substr(p1 + 1, p2 - p1 - 1);
            line.strChannel = strLine.substr(p2 + 1, p3 - p2 - 1);
            line.strText = Unescape(strLine.substr(p3 + 1));
            vecLines.push_back(line);
        }
        return vecLines;
    }
    // The number of journal lines so far: pass it as uFrom to wait only for
    // lines written after this point.
    std::size_t JournalMark(const std::string& strKind) const { return Journal(strKind).size(); }
    // Waits until a journal line (from index uFrom on) satisfies the predicate;
    // the line is stored in *pLine.
    bool WaitJournal(const std::string& strKind, const std::function<bool(const JournalLine&)>& pred,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(5000),
                     JournalLine* pLine = nullptr, std::size_t uFrom = 0) const {
        return WaitFor(
            [&] {
                std::vector<JournalLine> vecLines = Journal(strKind);
                for (std::size_t i = uFrom; i < vecLines.size(); ++i) {
                    if (pred(vecLines[i])) {
                        if (pLine != nullptr) *pLine = vecLines[i];
                        return true;
                    }
                }
                return false;
            },
            timeout);
    }
    // Waits for a line of that direction and channel whose text contains strPart.
    bool WaitJournal(const std::string& strKind, const std::string& strDir, const std::string& strChannel,
                     const std::string& strPart, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000),
                     JournalLine* pLine = nullptr, std::size_t uFrom = 0) const {
        return WaitJournal(
            strKind,
            [&](const JournalLine& line) {
                return line.strDir == strDir && line.strChannel == strChannel &&
                       line.strText.find(strPart) != std::string::npos;
            },
            timeout, pLine, uFrom);
    }

    // The checksum the peer reports for the stream bytes it received (FNV-1a 64).
    static std::uint64_t Checksum(const void* pData, std::size_t uLen,
                                  std::uint64_t uHash = 14695981039346656037ull) {
        const unsigned char* p = static_cast<const unsigned char*>(pData);
        for (std::size_t i = 0; i < uLen; ++i) {
            uHash ^= p[i];
            uHash *= 1099511628211ull;
        }
        return uHash;
    }

private:
    static std::string Unescape(const std::string& strText) {
        std::string strOut;
        for (std::size_t i = 0; i < strText.size(); ++i) {
            if (strText[i] != '\\' || i + 1 >= strText.size()) {
                strOut += strText[i];
                continue;
            }
            char n = strText[++i];
            if (n == 'n') {
                strOut += '\n';
            } else if (n == 'r') {
                strOut += '\r';
            } else if (n == 't') {
                strOut += '\t';
            } else if (n == 'x' && i + 2 < strText.size()) {
                strOut += static_cast<char>(std::strtol(strText.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                strOut += n;
            }
        }
        return strOut;
    }

    std::string m_strDir;
    pid_t m_pid = -1;
    int m_iLastStatus = kStillRunning;
};

}  // namespace vidratest
