/*
 * Plays the decode process from start-up to exit code. Run serves the control channel, runs the
 * start-up commands, connects both message pipes and then hands each request to OnClientRequest,
 * which picks a fault, lets ActOn do the work and has BuildReply turn the outcome into text.
 * Commands enter through OnControl and change the same behaviour, channels and resource table from
 * another thread. Everything ends through RequestStop, whose flag and eventfd wake the waiting
 * threads, so that Run can join them and drop the resources.
 */
#include "Mediahost.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "SnapshotPicture.h"
#include "TextUtil.h"

namespace mediahost {

namespace {

// Id reported when nothing was granted. It equals -1 cast to 32 bits, which is also what ActOn
// gets for a request without a resource_id.
constexpr std::uint32_t kNoResource = 0xFFFFFFFFu;
constexpr std::int32_t kActionFailedCode = 1;

// Joins the status and an optional text: (true, "") gives "ok", (false, "not connected") gives
// "err not connected".
std::string ReplyTextOf(bool bOk, const std::string& strText) {
    return (bOk ? "ok" : "err") + (strText.empty() ? std::string() : " " + strText);
}

}  // namespace

// Both channels use m_journal, so it has to stay declared before them in the class: members are
// built in that order and destroyed in reverse.
CMediahost::CMediahost(HostConfig config)
    : m_config(std::move(config)), m_ctod("ctod", m_journal), m_dtoc("dtoc", m_journal) {
    // Nothing here reads this counter back, so after the first write it stays readable and wakes
    // every later poll as well.
    m_iStopFd = ::eventfd(0, EFD_CLOEXEC);
}

// Also covers a host whose Run was never called or did not finish. After a full Run the stop flag
// is already set, so the exit code stays as it was. The descriptor is closed last, because the
// reader thread waits on it until it is joined.
CMediahost::~CMediahost() {
    RequestStop(m_iExitCode.load());
    m_control.Stop();
    if (m_dtocThread.joinable()) m_dtocThread.join();
    if (m_iStopFd >= 0) ::close(m_iStopFd);
}

// The pipe name decides first; the program name counts only when the pipe holds neither mark. Just
// the part after the last slash or backslash is searched, so a folder called MediahostX does not
// matter: "/opt/MediahostX.exe" gives "third", "/MediahostX/run" gives "orv".
std::string CMediahost::KindFromNames(const std::string& strCtodPipe, const std::string& strProgram) {
    if (strCtodPipe.find("Third.") != std::string::npos) return "third";
    if (strCtodPipe.find("orv.") != std::string::npos) return "orv";
    std::size_t uSlash = strProgram.find_last_of("/\\");
    std::string strBase = uSlash == std::string::npos ? strProgram : strProgram.substr(uSlash + 1);
    return strBase.find("MediahostX") != std::string::npos ? "third" : "orv";
}

// The first caller sets the exit code and later calls leave it alone: exit 3 followed by "client
// gone" still ends with 3. The eventfd is written on each call, which only raises its counter.
void CMediahost::RequestStop(int iExitCode) {
    if (!m_bStop.exchange(true)) m_iExitCode = iExitCode;
    if (m_iStopFd >= 0) {
        std::uint64_t uOne = 1;
        ssize_t n = ::write(m_iStopFd, &uOne, sizeof(uOne));
        (void)n;
    }
}

// Only a timeout, where poll returns 0, counts as a full sleep. A signal starts the wait again
// with the whole iMs, so the sleep can last longer than asked. Poll takes a negative iMs as no
// time limit.
bool CMediahost::SleepUnlessStopped(int iMs) {
    pollfd pfd{m_iStopFd, POLLIN, 0};
    int iRet;
    do {
        iRet = ::poll(&pfd, 1, iMs);
    } while (iRet < 0 && errno == EINTR);
    return iRet == 0;
}

// Signal 0 only checks that the process exists. EPERM means that it exists but belongs to someone
// else, so it counts as alive. Values of 0 and below are caught first, because kill would take
// them as process groups.
bool CMediahost::ClientAlive() const {
    if (m_config.lClientPid <= 0) return true;
    return ::kill(static_cast<pid_t>(m_config.lClientPid), 0) == 0 || errno == EPERM;
}

// The result points at a member, so it lives as long as the host; any other name gives nullptr.
CMessageChannel* CMediahost::ChannelByName(const std::string& strName) {
    if (strName == "ctod") return &m_ctod;
    if (strName == "dtoc") return &m_dtoc;
    return nullptr;
}

// Hands out a shared pointer, so the caller can go on using the resource after the lock is
// released, even if a new grant erases its entry meanwhile.
std::shared_ptr<CStreamResource> CMediahost::FindResource(std::uint32_t uId) {
    std::lock_guard<std::mutex> lock(m_resMutex);
    auto it = m_mapResources.find(uId);
    return it == m_mapResources.end() ? nullptr : it->second;
}

int CMediahost::Run() {
    if (!m_config.strControlDir.empty()) {
        const std::string& strDir = m_config.strControlDir;
        m_journal.Open(strDir + "/" + m_config.strKind + ".journal");
        // The first path carries the pid and so names exactly this process; the second is the same
        // for each peer of this kind.
        std::vector<std::string> vecPaths = {strDir + "/" + std::to_string(::getpid()) + ".ctl",
                                             strDir + "/" + m_config.strKind + ".ctl"};
        // Commands are served before the pipes are connected, so a test can reach the peer while
        // it still waits for the client. A failure here is only noted, and the peer goes on
        // without the control channel.
        if (!m_control.Start(vecPaths, [this](const std::string& strLine) { return OnControl(strLine); })) {
            m_journal.Note("ctl", "cannot serve the control sockets in " + strDir);
        }
    }
    m_journal.Note("proc", "start kind=" + m_config.strKind + " ctod=" + m_config.strCtodPipe +
                               " dtoc=" + m_config.strDtocPipe + " client=" + std::to_string(m_config.lClientPid));
    // Has to come before Connect, so that "option connect_timeout" in the script applies to the
    // message pipes, and an "exit" there ends the run without touching them.
    RunInitScript();

    // "dtoc" is tried only after "ctod" is connected. If a stop cut Connect short, RequestStop(2)
    // changes nothing, since the earlier exit code is kept.
    if (!StopRequested() && (!m_ctod.Connect(m_config.strCtodPipe, m_iConnectTimeoutMs, m_iStopFd) ||
                             !m_dtoc.Connect(m_config.strDtocPipe, m_iConnectTimeoutMs, m_iStopFd))) {
        RequestStop(2);
    }
    if (!StopRequested()) m_dtocThread = std::thread(&CMediahost::ReadClientReplies, this);

    bool bCtodOpen = true;
    while (!StopRequested()) {
        if (!ClientAlive()) {
            m_journal.Note("proc", "client gone");
            RequestStop(0);
            break;
        }
        // With "ctod" closed there is nothing to read, but the loop goes on, so that a stop or the
        // end of the client is still noticed, the latter within about 100 ms.
        if (!bCtodOpen) {
            SleepUnlessStopped(100);
            continue;
        }
        std::string strText;
        // The 100 ms limit brings the loop back to the ClientAlive check when no request comes. A
        // result of 0 means no message yet, and a negative one that the pipe can no longer be
        // read.
        int iRead = m_ctod.Read(strText, 100, m_iStopFd);
        if (iRead > 0) {
            OnClientRequest(strText);
        } else if (iRead < 0 && !StopRequested()) {
            bCtodOpen = false;
            // The client closed its end: nothing is left to answer. A pipe that
            // the peer closed itself, or a hanging peer, stays until killed.
            if (!m_ctod.WasShutDown() && !m_bHang.load()) RequestStop(0);
        }
    }

    // The control server goes first, so that no command can use the channels or the resource table
    // while they are taken down.
    m_control.Stop();
    if (m_dtocThread.joinable()) m_dtocThread.join();
    // The table is swapped out under the lock and emptied after it is released, so the resources
    // are torn down without m_resMutex held. This has to happen before the host goes, since their
    // callbacks hold its pointer.
    std::map<std::uint32_t, std::shared_ptr<CStreamResource>> mapResources;
    {
        std::lock_guard<std::mutex> lock(m_resMutex);
        mapResources.swap(m_mapResources);
    }
    mapResources.clear();
    m_journal.Note("proc", "exit " + std::to_string(m_iExitCode.load()));
    return m_iExitCode.load();
}

// Feeds each script line through OnControl, just as if it had come over the control channel. A
// missing file gives no lines and is no error.
void CMediahost::RunInitScript() {
    if (m_config.strControlDir.empty()) return;
    std::string strBase = m_config.strControlDir + "/" + m_config.strKind + ".init";
    // "<kind>.init" holds for every start; "<kind>.init.once" only for the first
    // peer that takes it (the rename makes the taking atomic).
    std::string strOnce = strBase + ".once";
    std::string strTaken = strOnce + "." + std::to_string(::getpid()) + ".done";
    // The lines of the one-time file run second, so a value it sets comes after the one from the
    // general file.
    std::vector<std::string> vecFiles = {strBase};
    // Rename fails when the file is absent or another peer has already taken it; then only the
    // general file is run.
    if (::rename(strOnce.c_str(), strTaken.c_str()) == 0) vecFiles.push_back(strTaken);
    for (const std::string& strFile : vecFiles) {
        std::ifstream in(strFile);
        std::string strLine;
        while (!StopRequested() && std::getline(in, strLine)) {
            if (strLine.empty() || strLine[0] == '#') continue;
            ControlReply reply = OnControl(strLine);
            m_journal.Note("ctl", "init " + strLine + " -> " + reply.strText);
            // Runs after the note is written, so an "exit" or "crash" line is in the journal
            // before it takes effect. After "exit" the loop condition skips the remaining lines.
            if (reply.fnAfter) reply.fnAfter();
        }
    }
}

// Runs one command and returns its reply, plus an optional step for the caller to run afterwards.
// It is called on the control thread and, for start-up lines, on Run's thread, so the state it
// touches has to be atomic or locked.
ControlReply CMediahost::OnControl(const std::string& strLine) {
    std::vector<std::string> vecWords = SplitWords(strLine, 2);
    if (vecWords.empty()) return {"err empty command", nullptr};
    const std::string& strCmd = vecWords[0];
    // Queries that tests poll are left out of the journal; every command that
    // changes or does something is in it.
    if (strCmd != "ping" && strCmd != "stats" && strCmd != "resources") m_journal.Write("recv", "ctl", strLine);
    const std::string strRest = vecWords.size() > 1 ? vecWords[1] : "";
    std::int64_t iValue = 0;

    if (strCmd == "ping") {
        return {"ok pid=" + std::to_string(::getpid()) + " kind=" + m_config.strKind +
                    " ctod=" + (m_ctod.IsConnected() ? "1" : "0") + " dtoc=" + (m_dtoc.IsConnected() ? "1" : "0"),
                nullptr};
    }
    if (strCmd == "set" || strCmd == "reqset") {
        std::vector<std::string> vecArgs = SplitWords(strRest, 3);
        if (vecArgs.size() < 2) return {"err usage: " + strCmd + " <event> <element> <value>", nullptr};
        // A missing value is allowed and sets the element to empty text. The value is the last of
        // three parts, so it may hold blanks.
        std::string strValue = vecArgs.size() > 2 ? vecArgs[2] : "";
        // Both setters return an error text, and an empty one means success. Set values also steer
        // the work itself: after "set apply_resource resource_id 7", ActOn grants id 7.
        std::string strError = strCmd == "set" ? m_behaviour.SetReplyValue(vecArgs[0], vecArgs[1], strValue)
                                               : m_behaviour.SetRequestValue(vecArgs[0], vecArgs[1], strValue);
        return {ReplyTextOf(strError.empty(), strError), nullptr};
    }
    if (strCmd == "unset") {
        m_behaviour.UnsetValues(strRest);
        return {"ok", nullptr};
    }
    if (strCmd == "fault" || strCmd == "always") {
        std::vector<std::string> vecArgs = SplitWords(strRest, 3);
        if (vecArgs.size() < 2) return {"err usage: " + strCmd + " <event|*> <kind> [args]", nullptr};
        // The kind comes first and its arguments follow: "fault stop fail 5 9" becomes {fail, 5,
        // 9}, which OnClientRequest turns into error code 5 from module 9.
        std::vector<std::string> vecFault = {vecArgs[1]};
        if (vecArgs.size() > 2) {
            // A malformed text may hold blanks: it stays one argument.
            std::vector<std::string> vecMore =
                vecArgs[1] == "malformed" ? std::vector<std::string>{vecArgs[2]} : SplitWords(vecArgs[2], 64);
            vecFault.insert(vecFault.end(), vecMore.begin(), vecMore.end());
        }
        std::string strError = m_behaviour.AddFault(vecArgs[0], vecFault, strCmd == "always");
        return {ReplyTextOf(strError.empty(), strError), nullptr};
    }
    if (strCmd == "clear") {
        m_behaviour.ClearFaults();
        return {"ok", nullptr};
    }
    if (strCmd == "request") {
        std::vector<std::string> vecArgs = SplitWords(strRest, 64);
        if (vecArgs.size() < 2) return {"err usage: request <event> <resource_id> [element=value ...]", nullptr};
        const PeerRequestRow* pRow = FindPeerRequest(vecArgs[0].c_str());
        if (pRow == nullptr) return {"err unknown peer request " + vecArgs[0], nullptr};
        // Everything after the resource id is taken as element=value. The line is split at blanks,
        // so a value given here cannot hold one.
        std::vector<std::string> vecInline(vecArgs.begin() + 2, vecArgs.end());
        bool bSent = m_dtoc.Send(BuildPeerRequest(*pRow, vecArgs[1], vecInline));
        return {ReplyTextOf(bSent, bSent ? "" : "dtoc not connected"), nullptr};
    }
    if (strCmd == "raw" || strCmd == "close") {
        std::vector<std::string> vecArgs = SplitWords(strRest, 2);
        CMessageChannel* pChannel = vecArgs.empty() ? nullptr : ChannelByName(vecArgs[0]);
        if (pChannel == nullptr) return {"err usage: " + strCmd + " <ctod|dtoc> ...", nullptr};
        if (strCmd == "close") {
            pChannel->Shutdown();
            return {"ok", nullptr};
        }
        // Without a text, "raw" sends an empty message.
        bool bSent = pChannel->Send(vecArgs.size() > 1 ? vecArgs[1] : "");
        return {ReplyTextOf(bSent, bSent ? "" : "not connected"), nullptr};
    }
    if (strCmd == "bytes") {
        std::vector<std::string> vecArgs = SplitWords(strRest, 3);
        CMessageChannel* pChannel = vecArgs.empty() ? nullptr : ChannelByName(vecArgs[0]);
        std::string strBytes;
        std::int64_t iSize = 0;
        // Checked in this order so that vecArgs[1] is read only when it exists.
        bool bParsed = pChannel != nullptr && vecArgs.size() > 1;
        if (bParsed && vecArgs[1].compare(0, 5, "fill:") == 0) {
            // The limit is 64 MiB (67108864 bytes), and the size is checked before the buffer
            // grows.
            bParsed = ParseInt64(vecArgs[1].substr(5), iSize) && iSize >= 0 && iSize <= (64ll << 20);
            if (bParsed) strBytes.resize(static_cast<std::size_t>(iSize));
            // Byte 250 is 250 and byte 251 is 0 again. As 251 is odd, the pattern does not line up
            // with power-of-two buffer sizes, so lost or shifted blocks show up.
            for (std::size_t i = 0; i < strBytes.size(); ++i) strBytes[i] = static_cast<char>(i % 251);
        } else if (bParsed) {
            bParsed = ParseHexBytes(vecArgs[1], strBytes);
        }
        if (!bParsed) return {"err usage: bytes <ctod|dtoc> <hex>|fill:<n> [close]", nullptr};
        const bool bSent = pChannel->SendBytes(strBytes);
        // The close is done even when the send failed, and the reply still tells only about the
        // send.
        if (vecArgs.size() > 2 && vecArgs[2] == "close") pChannel->Shutdown();
        return {ReplyTextOf(bSent, bSent ? "" : "not connected"), nullptr};
    }
    if (strCmd == "stream") {
        std::vector<std::string> vecArgs = SplitWords(strRest, 4);
        std::int64_t iType = 0;
        // The type has to fit 32 bits without a sign, so the cast in SendTyped's argument loses
        // nothing.
        if (vecArgs.size() < 3 || !ParseInt64(vecArgs[0], iValue) || !ParseInt64(vecArgs[1], iType) || iType < 0 ||
            iType > 0xFFFFFFFFll) {
            return {"err usage: stream <resource_id> <type> fill <size> | hex <bytes> | text <text>", nullptr};
        }
        std::string strBytes;
        std::string strData = vecArgs.size() > 3 ? vecArgs[3] : "";
        std::int64_t iSize = 0;
        // A "fill" with a bad size falls through to the last branch, where it is not "hex" either
        // and so ends as "bad stream data".
        if (vecArgs[2] == "fill" && ParseInt64(strData, iSize) && iSize >= 0 && iSize <= (64ll << 20)) {
            strBytes.resize(static_cast<std::size_t>(iSize));
            for (std::size_t i = 0; i < strBytes.size(); ++i) strBytes[i] = static_cast<char>(i % 251);
        } else if (vecArgs[2] == "text") {
            strBytes = strData;
        } else if (vecArgs[2] != "hex" || !ParseHexBytes(strData, strBytes)) {
            return {"err bad stream data", nullptr};
        }
        std::shared_ptr<CStreamResource> pRes = FindResource(static_cast<std::uint32_t>(iValue));
        if (pRes == nullptr) return {"err no resource " + vecArgs[0], nullptr};
        bool bSent = pRes->SendTyped(static_cast<std::uint32_t>(iType), strBytes);
        // Noted only after a successful send, so lines caused by the client's answer may stand
        // before this one in the journal.
        if (bSent) {
            m_journal.Write("send", "stream",
                            vecArgs[0] + " type=" + vecArgs[1] + " size=" + std::to_string(strBytes.size()));
        }
        return {ReplyTextOf(bSent, bSent ? "" : "incoming pipe not connected"), nullptr};
    }
    if (strCmd == "stats") {
        std::shared_ptr<CStreamResource> pRes =
            ParseInt64(strRest, iValue) ? FindResource(static_cast<std::uint32_t>(iValue)) : nullptr;
        if (pRes == nullptr) return {"err no resource " + strRest, nullptr};
        return {"ok " + CStreamResource::Describe(pRes->Stats()), nullptr};
    }
    if (strCmd == "resources") {
        std::string strIds;
        std::lock_guard<std::mutex> lock(m_resMutex);
        // The map is sorted, so the ids come out in rising order, freed ones included.
        for (const auto& item : m_mapResources) strIds += " " + std::to_string(item.first);
        return {"ok" + strIds, nullptr};
    }
    if (strCmd == "option") {
        std::vector<std::string> vecArgs = SplitWords(strRest, 2);
        if (vecArgs.size() == 2 && vecArgs[0] == "connect_timeout" && ParseInt64(vecArgs[1], iValue) && iValue >= 0 &&
            iValue <= 600000) {
            // At most 600000 ms, which is ten minutes.
            m_iConnectTimeoutMs = static_cast<int>(iValue);
            return {"ok", nullptr};
        }
        if (vecArgs.size() == 2 && vecArgs[0] == "frame_rate" && ParseInt64(vecArgs[1], iValue) && iValue >= 0 &&
            iValue <= 1000) {
            m_iFrameRate = static_cast<int>(iValue);
            return {"ok", nullptr};
        }
        return {"err usage: option connect_timeout <ms> | frame_rate <fps>", nullptr};
    }
    if (strCmd == "hang") {
        // Nothing sets this back to false. Run keeps reading requests, but OnClientRequest leaves
        // them unanswered, and the peer no longer ends when the client closes "ctod".
        m_bHang = true;
        m_journal.Note("proc", "hang");
        return {"ok", nullptr};
    }
    if (strCmd == "exit") {
        if (!ParseInt64(strRest, iValue)) return {"err usage: exit <code>", nullptr};
        int iCode = static_cast<int>(iValue);
        // The stop is left to the caller as a later step, so that the "ok" can go out before the
        // control server is shut down.
        return {"ok", [this, iCode] { RequestStop(iCode); }};
    }
    if (strCmd == "crash") {
        // Abort runs no destructors, so the note has to be written before it.
        return {"ok", [this] {
                    m_journal.Note("proc", "crash");
                    std::abort();
                }};
    }
    return {"err unknown command " + strCmd, nullptr};
}

// Fills the catalogue's payload for the event, in its order. For each element a value set by a
// test wins over what ActOn reported, and that wins over the catalogue's own text or placeholder.
std::string CMediahost::BuildReply(const ClientEventRow& row, bool bResult, std::int32_t iModule, std::int32_t iCode,
                                   std::uint32_t uGrant, const std::string& strPipe,
                                   const std::map<std::string, std::string>& mapActed) const {
    std::string strCode = std::to_string(iCode);
    std::string strReply = std::string("<reply><event>") + row.szReplyEvent + "</event><result_value>" +
                           (bResult ? "1" : "0") + "</result_value><error_module>" + std::to_string(iModule) +
                           "</error_module><error_code>" + strCode + "</error_code>";
    std::string strPrevious;
    for (const auto& item : ParsePayload(row.szPayload)) {
        std::string strValue;
        const auto itActed = mapActed.find(item.first);
        // Empty on purpose: the call has already put the set value into strValue.
        if (m_behaviour.GetReplyValue(row.szEvent, item.first, strValue)) {
        } else if (itActed != mapActed.end()) {
            strValue = itActed->second;
        } else {
            strValue = item.second;
            // After a failed request uGrant is still kNoResource, so the reply shows 4294967295
            // here.
            if (strValue == "$grant") {
                strValue = std::to_string(uGrant);
            } else if (strValue == "$pipe") {
                strValue = strPipe;
            } else if (strValue == "$code") {
                strValue = strCode;
            } else if (strValue == "$len") {
                strValue = std::to_string(strPrevious.size());
            }
        }
        strReply += "<" + item.first + ">" + strValue + "</" + item.first + ">";
        // Kept after all replacements, so "$len" also fits a value that a test has set.
        strPrevious = strValue;
    }
    return strReply + "</reply>";
}

// Each element starts from the catalogue, may be replaced by a "reqset" value and last by a pair
// from vecInline. Pairs that name no element of the payload are ignored.
std::string CMediahost::BuildPeerRequest(const PeerRequestRow& row, const std::string& strResourceId,
                                         const std::vector<std::string>& vecInline) const {
    std::string strRequest =
        std::string("<request><event>") + row.szEvent + "</event><resource_id>" + strResourceId + "</resource_id>";
    for (const auto& item : ParsePayload(row.szPayload)) {
        std::string strValue = item.second == "$module" ? std::to_string(Module()) : item.second;
        // The result is not checked: without a set value, the catalogue's text has to stay in
        // strValue.
        m_behaviour.GetRequestValue(row.szEvent, item.first, strValue);
        for (const std::string& strPair : vecInline) {
            // The "=" is part of the comparison, so a longer name with the same start does not
            // match. For "picFullPath=/tmp/a.jpg" 12 characters are compared and the value starts
            // at index 12. If a name is given twice, the last one wins.
            if (strPair.compare(0, item.first.size() + 1, item.first + "=") == 0) {
                strValue = strPair.substr(item.first.size() + 1);
            }
        }
        strRequest += "<" + item.first + ">" + strValue + "</" + item.first + ">";
    }
    return strRequest + "</request>";
}

// Handles the three events that deal with files and puts what it found into mapActed for
// BuildReply. False makes OnClientRequest answer with a failure.
bool CMediahost::ActOnFile(const std::string& strEvent, const std::string& strText, std::uint32_t uResource,
                           std::map<std::string, std::string>& mapActed) {
    if (strEvent == "play_local_file") {
        std::string strPath;
        // A request that names no file starts nothing the peer can check.
        if (!FindElementText(strText, "file_path", strPath)) return true;
        // Opened at its end, so that tellg below gives the file's size.
        std::ifstream file(strPath, std::ios::binary | std::ios::ate);
        if (!file) {
            m_journal.Note("file", std::to_string(uResource) + " cannot open " + strPath);
            return false;
        }
        std::lock_guard<std::mutex> lock(m_resMutex);
        // The size in bytes is what "get_file_time" later reports: a file of 5000 bytes gives
        // file_time 5000. Playing another file on the same resource replaces it.
        m_mapFileTimes[uResource] = static_cast<std::int64_t>(file.tellg());
        return true;
    }
    if (strEvent == "get_file_time") {
        std::lock_guard<std::mutex> lock(m_resMutex);
        const auto it = m_mapFileTimes.find(uResource);
        // If no file was played on this resource, nothing is added and the catalogue's value
        // stands.
        if (it != m_mapFileTimes.end()) mapActed["file_time"] = std::to_string(it->second);
        return true;
    }
    // "snapshot": one picture of the test pattern, named as the client asks.
    std::string strFolder, strGroup, strCamera, strCustom, strType;
    FindElementText(strText, "system_config_save_path", strFolder);
    FindElementText(strText, "group_name", strGroup);
    FindElementText(strText, "camera_name", strCamera);
    FindElementText(strText, "custom_filename", strCustom);
    FindElementText(strText, "picture_type", strType);
    // Without a folder there is nowhere to write: the catalogue's answer stands.
    if (strFolder.empty()) return true;
    // Types "1" and "3" give a bitmap; anything else, even a missing type, gives a JPEG name.
    const bool bBmp = strType == "1" || strType == "3";
    // The counter goes up only when there is no custom name: group "g", camera "c" and a count of
    // 4 give "g_c_4.jpg".
    const std::string strName = (strCustom.empty() ? strGroup + "_" + strCamera + "_" + std::to_string(++m_uSnapshots)
                                                   : strCustom) +
                                (bBmp ? ".bmp" : ".jpg");
    const std::string strPath = strFolder + "/" + strName;
    // A negative result means the picture was not written; otherwise it is the size reported as
    // picture_size.
    const long lSize = WriteSnapshotPicture(strPath, bBmp);
    if (lSize < 0) {
        m_journal.Note("file", "cannot write " + strPath);
        return false;
    }
    m_journal.Note("file", "picture " + strPath);
    mapActed["picture_name"] = strName;
    mapActed["picture_path"] = strPath;
    // Milliseconds made from whole seconds, so the last three digits are 000.
    mapActed["picture_occur_time"] = std::to_string(static_cast<long long>(::time(nullptr)) * 1000);
    mapActed["picture_size"] = std::to_string(lSize);
    return true;
}

// Carries out the request before any reply is built. The outputs keep the caller's defaults unless
// a branch sets them, and an event without a branch here simply succeeds.
bool CMediahost::ActOn(const ClientEventRow& row, const std::string& strText, std::uint32_t& uGrant,
                       std::string& strPipe, std::map<std::string, std::string>& mapActed) {
    const std::string strEvent = row.szEvent;
    std::string strResource;
    std::int64_t iResource = -1;
    if (FindElementText(strText, "resource_id", strResource)) ParseInt64(strResource, iResource);
    const std::uint32_t uResource = static_cast<std::uint32_t>(iResource);

    if (strEvent == "apply_resource" || strEvent == "apply_third_file_resource") {
        std::string strOutPipe;
        FindElementText(strText, "pipename", strOutPipe);
        std::string strValue;
        std::int64_t iGrant = 0;
        // Held until the grant is complete, so choosing the id, dropping the old entry and adding
        // the new one happen as one step for other threads.
        std::lock_guard<std::mutex> lock(m_resMutex);
        if (m_behaviour.GetReplyValue(strEvent, "resource_id", strValue) && ParseInt64(strValue, iGrant)) {
            uGrant = static_cast<std::uint32_t>(iGrant);
        } else {
            // An id set by a test does not move this counter, so a counted id can later meet it;
            // the new grant then replaces that resource.
            uGrant = m_uNextId++;
        }
        // The other event has no incoming pipe of its own, so strPipe stays empty for it.
        if (strEvent == "apply_resource") {
            if (!m_behaviour.GetReplyValue(strEvent, "pipe_name", strPipe)) {
                // For kind "orv", process 4711 and id 1 this gives \\.\pipe\Mediahost.4711.1,
                // which is unique per process and grant.
                strPipe = std::string("\\\\.\\pipe\\") + (m_config.strKind == "third" ? "MediahostX." : "Mediahost.") +
                          std::to_string(::getpid()) + "." + std::to_string(uGrant);
            }
        }
        // A granted id that is granted again replaces the old resource.
        m_mapResources.erase(uGrant);
        // The callback uses this host to send "on_display_notify" for the resource, so no resource
        // may outlive the host.
        auto pRes = std::make_shared<CStreamResource>(
            uGrant, strPipe, strOutPipe, m_journal, m_iConnectTimeoutMs, m_iFrameRate, [this](std::uint32_t uId) {
                const PeerRequestRow* pRow = FindPeerRequest("on_display_notify");
                if (pRow != nullptr) m_dtoc.Send(BuildPeerRequest(*pRow, std::to_string(uId), {}));
            });
        // A resource that did not start never enters the table, and its counted id is not used
        // again.
        if (!pRes->Start()) {
            uGrant = kNoResource;
            strPipe.clear();
            return false;
        }
        m_mapResources[uGrant] = pRes;
        m_journal.Note("stream", std::to_string(uGrant) + " granted in=" + strPipe + " out=" + strOutPipe);
        return true;
    }
    static const struct {
        const char* szEvent;
        DataKind kind;
    } kDataSwitches[] = {{"set_dec_data", kDataDecoded},
                         {"set_display_data", kDataYuv},
                         {"set_addition_data", kDataAddition},
                         {"register_audio_data_volume", kDataAudio}};
    // These events succeed even for an unknown resource or an unreadable "enable" value; the
    // switch is then left as it was.
    for (const auto& item : kDataSwitches) {
        if (strEvent != item.szEvent) continue;
        std::string strEnable;
        std::int64_t iEnable = 0;
        std::shared_ptr<CStreamResource> pRes = FindResource(uResource);
        if (pRes != nullptr && FindElementText(strText, "enable", strEnable) && ParseInt64(strEnable, iEnable)) {
            pRes->EnableData(item.kind, iEnable != 0);
        }
        return true;
    }
    // Success falls through, so that "play_local_file" also sets the state to "playing" below.
    if ((strEvent == "play_local_file" || strEvent == "get_file_time" || strEvent == "snapshot") &&
        !ActOnFile(strEvent, strText, uResource, mapActed)) {
        return false;
    }
    const char* szState = strEvent == "free_resource"                                      ? "freed"
                          : strEvent == "start_play" || strEvent == "play_local_file" ? "playing"
                          : strEvent == "stop"                                             ? "stopped"
                                                                                           : nullptr;
    // Events without a state, such as "snapshot", leave the resource as it is. An unknown resource
    // id is no failure.
    if (szState != nullptr) {
        std::shared_ptr<CStreamResource> pRes = FindResource(uResource);
        if (pRes != nullptr) pRes->SetState(szState);
        // A freed resource gives back its thread and pipes at once; its entry
        // stays so that "stats" still tells what it counted.
        if (pRes != nullptr && strEvent == "free_resource") pRes->Stop();
    }
    return true;
}

// Handles one request on Run's thread, in a fixed order: overdue replies, hang, parsing, fault,
// action, answer, picture notice. A text that is no known request is noted and left unanswered.
void CMediahost::OnClientRequest(const std::string& strText) {
    // Held replies go out before the new request is looked at, so the client gets the old answer
    // while it waits for the next one.
    for (const std::string& strLate : m_vecLateReplies) m_ctod.Send(strLate);
    m_vecLateReplies.clear();
    if (m_bHang.load()) {
        m_journal.Note("ctod", "hanging: not answered");
        return;
    }
    std::string strEvent;
    if (!FindElementText(strText, "event", strEvent)) {
        m_journal.Note("ctod", "not a request: not answered");
        return;
    }
    const ClientEventRow* pRow = FindClientEvent(strEvent.c_str());
    if (pRow == nullptr) {
        m_journal.Note("ctod", "unknown event " + strEvent + ": not answered");
        return;
    }
    Fault fault;
    const bool bFault = m_behaviour.TakeFault(strEvent, fault);
    // The conditional makes a copy, and binding it to a const reference keeps that copy alive to
    // the end of the method. Without a fault it is empty and matches no kind below.
    const std::string& strKind = bFault ? fault.strKind : std::string();
    std::int64_t iArg = 0;
    if (!fault.vecArgs.empty()) ParseInt64(fault.vecArgs[0], iArg);
    if (bFault) m_journal.Note("ctod", "fault " + strKind + " on " + strEvent);

    // The kinds from here to "close" take effect before the request is acted on: nothing is
    // granted or started, and no reply is sent.
    if (strKind == "crash") std::abort();
    if (strKind == "exit") {
        RequestStop(static_cast<int>(iArg));
        return;
    }
    if (strKind == "hang") {
        m_bHang = true;
        return;
    }
    if (strKind == "close") {
        ChannelByName(fault.vecArgs[0])->Shutdown();
        return;
    }

    bool bResult = true;
    std::int32_t iModule = Module();
    std::int32_t iCode = 0;
    // A "fail" fault skips ActOn, so the resource table stays untouched. The module changes only
    // when a second argument is given.
    if (strKind == "fail") {
        bResult = false;
        iCode = static_cast<std::int32_t>(iArg);
        std::int64_t iModuleArg = 0;
        if (fault.vecArgs.size() > 1 && ParseInt64(fault.vecArgs[1], iModuleArg)) {
            iModule = static_cast<std::int32_t>(iModuleArg);
        }
    }
    std::uint32_t uGrant = kNoResource;
    std::string strPipe;
    std::map<std::string, std::string> mapActed;
    // From here on the work is really done, so "noreply", "malformed", "late", "delay" and "twice"
    // spoil only the answer, not its effect.
    if (bResult && !ActOn(*pRow, strText, uGrant, strPipe, mapActed)) {
        bResult = false;
        iCode = kActionFailedCode;
    }
    std::string strReply = BuildReply(*pRow, bResult, iModule, iCode, uGrant, strPipe, mapActed);

    if (strKind == "noreply") {
        // done, but unanswered
    } else if (strKind == "malformed") {
        // Without a text of its own, the fault sends a reply that breaks off inside a tag.
        m_ctod.Send(fault.vecArgs.empty()
                        ? std::string("<reply><event>") + pRow->szReplyEvent + "</event><result_val"
                        : fault.vecArgs[0]);
    } else if (strKind == "late") {
        // Goes out with the next request. If none comes, as after "exit", it is never sent.
        m_vecLateReplies.push_back(strReply);
    } else {
        // The wait holds up Run's thread, so later requests wait too. A stop during it drops both
        // the reply and the picture notice.
        if (strKind == "delay" && !SleepUnlessStopped(static_cast<int>(iArg))) return;
        m_ctod.Send(strReply);
        if (strKind == "twice") m_ctod.Send(strReply);
    }
    // Comes after the send, so that the client has its answer before the peer stops. An "exit"
    // that was made to fail does not end the process.
    if (strEvent == "exit" && bResult) RequestStop(0);
    // A picture written is also announced, as the decode process does for
    // every picture it takes.
    const auto itPicture = mapActed.find("picture_path");
    const PeerRequestRow* pNotice = FindPeerRequest("sanp_notify");
    std::string strResource;
    // Sent on the other pipe after the reply, and only when a picture was written and the request
    // named a resource. "noreply" does not hold it back.
    if (itPicture != mapActed.end() && pNotice != nullptr && FindElementText(strText, "resource_id", strResource))
        m_dtoc.Send(BuildPeerRequest(*pNotice, strResource, {"picFullPath=" + itPicture->second}));
}

// Takes the client's replies off "dtoc" and drops the text, so that they do not pile up in the
// pipe. The 200 ms limit lets the loop look at the stop flag; a read error ends the thread but not
// the process.
void CMediahost::ReadClientReplies() {
    while (!StopRequested()) {
        std::string strText;
        if (m_dtoc.Read(strText, 200, m_iStopFd) < 0) break;
    }
}

}  // namespace mediahost
