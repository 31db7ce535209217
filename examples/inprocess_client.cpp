// A client of the library that uses nothing but <vidra/Vidra.h>: it plays
// streams inside its own process, on the maker's player library and on
// Brisal's, live and recorded, and checks what a client is told on the roads
// where nothing can play or nothing is written:
//   - a start before VidraInit starts nothing and is reported as play state 2
//     with kNotInitialised once the library delivers states;
//   - a started stream takes its chunks and shows its first picture; a null
//     or empty chunk fails at once (a recorded stream does not wait for it);
//   - a snapshot reports its picture with state 14 and its path, a snapshot
//     that writes nothing with the player's code and no path, and a picture
//     type no encoder has is refused with kInvalidParam;
//   - the pass-through reaches the maker's library and its reply comes back;
//   - after Stop input fails.
// The streams are written by the media generator that the library's build
// puts beside this program.
//
// Exit code 0 when every step worked; each failed step is printed.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vidra/Vidra.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

int g_iFailures = 0;

bool Check(bool bOk, const std::string& strStep) {
    std::printf("%s %s\n", bOk ? "ok    " : "FAILED", strStep.c_str());
    if (!bOk) ++g_iFailures;
    return bOk;
}

// Waits up to the timeout for the condition.
template <typename Cond>
bool WaitUntil(Cond cond, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

struct State {
    std::int32_t iState;
    std::int32_t iErrCode;
    std::string strPicPath;
};

class CStates : public VIDRA::CPlayStateCallBack {
public:
    void OnPlayState(std::int32_t iState, std::int32_t iErrCode, std::string strPicPath) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecStates.push_back({iState, iErrCode, strPicPath});
    }
    // The states iState received so far, in order.
    std::vector<State> Of(std::int32_t iState) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<State> vecOut;
        for (const State& s : m_vecStates)
            if (s.iState == iState) vecOut.push_back(s);
        return vecOut;
    }
    bool Wait(std::int32_t iState, std::size_t uCount = 1) {
        return WaitUntil([&] { return Of(iState).size() >= uCount; }, std::chrono::milliseconds(5000));
    }

private:
    std::mutex m_mutex;
    std::vector<State> m_vecStates;
};

std::string ProgramFolder() {
    char szPath[4096] = {};
    const ssize_t iLen = ::readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (iLen <= 0) return ".";
    const std::string strPath(szPath, static_cast<std::size_t>(iLen));
    return strPath.substr(0, strPath.rfind('/'));
}

// A synthetic stream of 40 frames with the header kind given ("qzel" for the
// maker's library, "brisal" for Brisal's); empty when it could not be made.
std::vector<unsigned char> GenerateStream(const std::string& strFolder, const char* szHeader) {
    const std::string strGenerator = ProgramFolder() + "/vidra-mediagen";
    std::string strOut = strFolder + "/" + szHeader + ".stream";
    char* const aszArgs[] = {const_cast<char*>(strGenerator.c_str()), const_cast<char*>("--frames"),
                             const_cast<char*>("40"), const_cast<char*>("--header"), const_cast<char*>(szHeader),
                             const_cast<char*>("--out"), &strOut[0], nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, strGenerator.c_str(), nullptr, nullptr, aszArgs, environ) != 0) return {};
    int iStatus = 0;
    if (::waitpid(pid, &iStatus, 0) != pid || !WIFEXITED(iStatus) || WEXITSTATUS(iStatus) != 0) return {};
    std::ifstream file(strOut, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

constexpr std::size_t kHeaderSize = 40;

struct Family {
    const char* szName;
    const char* szHeader;
    std::size_t uInputFrom;  // the maker's library opens the start's header; Brisal's reads it in the stream
    bool bPassThrough;
};

VIDRA::PlayStreamParam InProcessParam(std::vector<unsigned char>& head, int iType) {
    VIDRA::PlayStreamParam param;
    param.iProcessMode = 3;
    param.enumType = iType;
    param.head_data = head.data();
    param.head_data_size = static_cast<std::uint32_t>(head.size());
    param.hwnd = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x3000 + iType));
    return param;
}

// An input that must end at once; RefusedInput lets it go after the bound,
// so a blocking one is reported, not waited for.
VIDRA::InputStreamResult InputEndingAtOnce(VIDRA::CPlayStream& stream, unsigned char* pData, unsigned int uLen,
                                           bool* pEnded) {
    std::atomic<int> iResult{-1};
    std::thread input([&] { iResult = static_cast<int>(stream.InputStreamData(pData, uLen)); });
    *pEnded = WaitUntil([&] { return iResult.load() != -1; }, std::chrono::milliseconds(1000));
    stream.RefusedInput(true);
    input.join();
    stream.RefusedInput(false);
    return static_cast<VIDRA::InputStreamResult>(iResult.load());
}

void PlayOneStream(const Family& family, std::vector<unsigned char>& data, int iType, const std::string& strFolder) {
    const std::string strName = std::string(family.szName) + (iType == 0 ? " live" : " recorded") + ": ";
    std::vector<unsigned char> head(data.begin(), data.begin() + kHeaderSize);
    CStates states;
    VIDRA::CPlayStream stream(&states, true);
    if (!Check(stream.StartPlayStream(InProcessParam(head, iType)) && stream.IsPlay() && states.Wait(1),
               strName + "start, state 1"))
        return;
    bool bFed = true;
    for (std::size_t uPos = family.uInputFrom; uPos < data.size() && bFed; uPos += 512) {
        const std::size_t uChunk = data.size() - uPos < 512 ? data.size() - uPos : 512;
        bFed = stream.InputStreamData(data.data() + uPos, static_cast<unsigned int>(uChunk)) ==
               VIDRA::INPUT_STREAM_ACCEPTED;
    }
    Check(bFed, strName + "every chunk accepted");
    Check(states.Wait(15), strName + "first picture shown, state 15");

    bool bEnded = false;
    Check(InputEndingAtOnce(stream, nullptr, 0, &bEnded) == VIDRA::INPUT_STREAM_FAILED && bEnded,
          strName + "a null chunk fails at once");
    Check(InputEndingAtOnce(stream, data.data(), 0, &bEnded) == VIDRA::INPUT_STREAM_FAILED && bEnded,
          strName + "an empty chunk fails at once");

    VIDRA::SnapshotParam snap;
    snap.system_config_save_path = strFolder + "/pictures";
    snap.custom_filename = std::string(family.szName) + std::to_string(iType);
    const bool bSnap = stream.Snapshot(snap) && states.Wait(14);
    const std::vector<State> vecPictures = states.Of(14);
    Check(bSnap && vecPictures[0].iErrCode == 0 && !vecPictures[0].strPicPath.empty() &&
              ::access(vecPictures[0].strPicPath.c_str(), R_OK) == 0,
          strName + "snapshot: state 14 with the path of a written picture");
    snap.system_config_save_path = "/proc/vidra-no-such-folder";
    stream.Snapshot(snap);
    const bool bFailedSeen = states.Wait(14, 2);
    const std::vector<State> vecAfter = states.Of(14);
    Check(bFailedSeen && vecAfter.back().iErrCode != 0 && vecAfter.back().strPicPath.empty(),
          strName + "snapshot that writes nothing: state 14 with a code and no path");
    snap.system_config_save_path = strFolder + "/pictures";
    snap.picture_type = static_cast<VIDRA::SnapshotType>(9);
    Check(!stream.Snapshot(snap) && stream.GetLastError() == static_cast<int>(VIDRA::kInvalidParam),
          strName + "picture type 9 refused with kInvalidParam");

    if (family.bPassThrough) {
        const std::string strRequest = R"({"FunctionInfo":{"FuncName":"Vornex_GetStreamInfo"}})";
        std::string strReply;
        int iReplyLen = 0;
        Check(stream.Tptm_Interface(strRequest.c_str(), static_cast<int>(strRequest.size()), strReply, iReplyLen) ==
                      0 &&
                  iReplyLen == static_cast<int>(strReply.size()) && strReply.find("result_code") != std::string::npos,
              strName + "pass-through reply");
    }

    stream.Stop();
    Check(!stream.IsPlay(), strName + "stopped");
    Check(stream.InputStreamData(data.data() + family.uInputFrom, 512) == VIDRA::INPUT_STREAM_FAILED,
          strName + "input after Stop fails");
}

}  // namespace

int main() {
    char szFolder[] = "/tmp/vidra-inprocess-client-XXXXXX";
    if (!Check(::mkdtemp(szFolder) != nullptr, "a folder for the streams")) return 1;
    const std::string strFolder = szFolder;
    const Family families[] = {
        {"maker", "qzel", kHeaderSize, true},
        {"brisal", "brisal", 0, false},
    };
    std::vector<std::vector<unsigned char>> streams;
    for (const Family& family : families) {
        streams.push_back(GenerateStream(strFolder, family.szHeader));
        if (!Check(streams.back().size() > kHeaderSize, std::string("stream generated: ") + family.szHeader))
            return 1;
    }

    // Before VidraInit: nothing starts, and the client hears why once states flow.
    CStates early;
    {
        VIDRA::CPlayStream stream(&early, true);
        std::vector<unsigned char> head(streams[0].begin(), streams[0].begin() + kHeaderSize);
        Check(stream.StartPlayStream(InProcessParam(head, 1)) && !stream.IsPlay(),
              "a start before VidraInit: true, not playing");
        if (!Check(VIDRA::VidraInit(VIDRA::VERSION_2), "VidraInit")) return 1;
        const bool bSeen = early.Wait(2);
        Check(bSeen && early.Of(2)[0].iErrCode == static_cast<std::int32_t>(VIDRA::kNotInitialised) &&
                  early.Of(1).empty(),
              "it is reported as state 2 with kNotInitialised");
    }

    for (std::size_t i = 0; i < sizeof(families) / sizeof(families[0]); ++i)
        for (int iType : {0, 1}) PlayOneStream(families[i], streams[i], iType, strFolder);

    VIDRA::VidraUninit();
    std::system(("rm -rf '" + strFolder + "'").c_str());
    std::printf("%s\n", g_iFailures == 0 ? "all steps passed" : "some steps failed");
    return g_iFailures == 0 ? 0 : 1;
}
