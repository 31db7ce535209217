// The demo client: plays two streams through the decode processes with
// nothing but <vidra/Vidra.h>, the way an application does.
//
//   vidra_demo [--short]
//
// It starts the library, keeps both decode processes alive with a watchdog
// thread per process (VidraRestart), plays one live stream of an own device
// and one recorded stream of another vendor, feeds both with generated data
// and counts the decoded frames that come back, prints every play state as it
// arrives, kills the own-device decode process once to show the lost-process
// state and the restart, stops and starts the same live stream object again
// so that it plays on the new process, stops
// the library and prints a summary. Then a generated record file plays inside
// the client's process (its file states printed, a seek and a speed change,
// to its end) and the same file is converted into an MP4 file, its progress
// shown; overlays (a region and a few shapes) are drawn on a playing record
// file, and once frames have played the frame as its window shows them is
// written as a PNG and a snapshot as a JPEG. Then it plays two
// streams inside its own process, one of the maker's access-gateway header and
// one of Brisal's header (each through its stand-in player library), each with
// overlay shapes (a region, a rule line,
// texts in Chinese and in English, a grid), speed and pause controls and a
// snapshot, and prints a table of what ran with the path of every picture
// written. Every picture and the converted file go to a folder made fresh for
// the run ($TMPDIR/vidra-demo-pictures-XXXXXX, /tmp without TMPDIR), which is
// kept. When stdout is a terminal the feeding progress is one line redrawn in
// place; otherwise (a log) each step prints a line of its own. Exit code 0
// when every step worked; the first failed step is printed otherwise.
// --short feeds for a moment only (the test run).
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vidra/Vidra.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Whether stdout is a terminal: progress is then redrawn in place ("\r"), and
// a state line first ends the progress line it interrupts.
const bool g_bTerminal = ::isatty(STDOUT_FILENO) == 1;
const char* ProgressBreak() { return g_bTerminal ? "\n" : ""; }

const char* StateName(int iState) {
    switch (iState) {
        case 1: return "started";
        case 2: return "start failed";
        case 10: return "resolution changed";
        case 11: return "needs a key";
        case 12: return "decoding on the GPU";
        case 13: return "run-time exception";
        case 14: return "snapshot taken";
        case 15: return "first picture shown";
        case 17: return "digital zoom on";
        case 18: return "digital zoom off";
        case 19: return "decode information";
        case 20: return "decode type changed";
        case 22: return "display ended";
        case 23: return "first frame decoded";
        case 502: return "decode process lost";
        default: return "other state";
    }
}

// One stream's play states and returned frames, as its callbacks hear them.
class CStreamWatch : public VIDRA::CPlayStateCallBack {
public:
    explicit CStreamWatch(const char* szName) : m_szName(szName) {}

    void OnPlayState(std::int32_t iState, std::int32_t iErrCode, std::string strPicPath) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_mapStates[iState];
            if (!strPicPath.empty()) m_vecPictures.push_back(strPicPath);
        }
        std::printf("%s  [%s] play state %d (%s), code 0x%08x\n", ProgressBreak(), m_szName, iState,
                    StateName(iState), static_cast<unsigned>(iErrCode));
        std::fflush(stdout);
    }
    static void OnDecodedData(const char* pData, int iLength, VIDRA::FRAME_INFO* pInfo, void* pUser) {
        (void)pData;
        (void)pInfo;
        CStreamWatch* pSelf = static_cast<CStreamWatch*>(pUser);
        pSelf->m_uFrames.fetch_add(1);
        pSelf->m_uDecodedBytes.fetch_add(static_cast<std::uint64_t>(iLength > 0 ? iLength : 0));
    }
    // A frame shown in this process (the player library's thread).
    static void OnShown(VIDRA::DISPLAY_INFO_YUV* pInfo) {
        if (pInfo != nullptr && pInfo->pUser != nullptr) static_cast<CStreamWatch*>(pInfo->pUser)->m_uShown.fetch_add(1);
    }
    int Count(int iState) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapStates.find(iState);
        return it == m_mapStates.end() ? 0 : it->second;
    }
    std::map<int, int> States() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mapStates;
    }
    std::vector<std::string> Pictures() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecPictures;
    }

    const char* m_szName;
    std::atomic<std::uint64_t> m_uFrames{0};
    std::atomic<std::uint64_t> m_uDecodedBytes{0};
    std::atomic<std::uint64_t> m_uPushed{0};
    std::atomic<std::uint64_t> m_uShown{0};

private:
    std::mutex m_mutex;
    std::map<int, int> m_mapStates;
    std::vector<std::string> m_vecPictures;
};

template <typename Cond>
bool WaitUntil(Cond cond, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!cond()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool Running(int iPid) { return iPid > 0 && ::kill(iPid, 0) == 0; }

void PutU32(std::vector<unsigned char>& out, std::uint32_t u) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

// A 40-byte stream header with the given magic.
std::vector<unsigned char> StreamHeader(const char* szMagic) {
    std::vector<unsigned char> head(szMagic, szMagic + 4);
    head.resize(40, 0);
    return head;
}

// One generated frame: a small header (magic, number, time, size, key flag,
// payload length) and a payload pattern.
std::vector<unsigned char> Frame(std::uint32_t uNumber, std::uint32_t uPayload) {
    std::vector<unsigned char> out;
    PutU32(out, 0x4D415246u);  // "FRAM"
    PutU32(out, uNumber);
    PutU32(out, uNumber * 40);  // 25 frames a second
    PutU32(out, 352);
    PutU32(out, 288);
    PutU32(out, uNumber % 25 == 0 ? 1 : 0);
    PutU32(out, uPayload);
    for (std::uint32_t i = 0; i < uPayload; ++i) out.push_back(static_cast<unsigned char>(uNumber + i));
    return out;
}

struct DemoStream {
    DemoStream(const char* szName, int iDeviceType, int iEnumType, int iHandle, const char* szMagic)
        : watch(szName), head(StreamHeader(szMagic)) {
        param.hwnd = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x1000 + iHandle));
        param.strDeviceType = iDeviceType;
        param.enumType = iEnumType;
        param.head_data = head.data();
        param.head_data_size = static_cast<std::uint32_t>(head.size());
        param.stLogInfo.traceid = std::string("demo-") + szName + " ";
        param.stLogInfo.iHandle = iHandle;
    }
    // A new play object on the current decode process.
    bool Start() {
        stream.reset(new VIDRA::CPlayStream(&watch, true));
        if (!stream->StartPlayStream(param)) return false;
        stream->SetDecDataCallBack(&CStreamWatch::OnDecodedData, &watch);
        return true;
    }
    // The same play object stopped and started again (after a restart: on the
    // new decode process, with a resource of its own there).
    bool StartAgain() {
        stream->Stop();
        if (!stream->StartPlayStream(param)) return false;
        stream->SetDecDataCallBack(&CStreamWatch::OnDecodedData, &watch);
        return true;
    }
    void Push(std::uint32_t uNumber) {
        std::vector<unsigned char> frame = Frame(uNumber, 8 * 1024);
        if (stream->InputStreamData(frame.data(), static_cast<unsigned int>(frame.size())) ==
            VIDRA::INPUT_STREAM_ACCEPTED)
            watch.m_uPushed.fetch_add(frame.size());
        else
            ++uFailedInputs;
    }

    CStreamWatch watch;
    std::vector<unsigned char> head;
    VIDRA::PlayStreamParam param;
    std::unique_ptr<VIDRA::CPlayStream> stream;
    unsigned uFailedInputs = 0;
};

int g_iExit = 0;
int Fail(const char* szStep) {
    std::fprintf(stderr, "\ndemo: %s\n", szStep);
    g_iExit = 1;
    return 1;
}

const char* FileStateName(int iState) {
    switch (iState) {
        case 3: return "paused";
        case 4: return "resumed";
        case 5: return "frame forward";
        case 6: return "faster";
        case 7: return "slower";
        case 8: return "normal speed";
        case 12: return "frame back";
        case 13: return "end of file";
        case 14: return "snapshot taken";
        case 17: return "needs a key";
        case 18: return "key error";
        case 19: return "first picture shown";
        case 21: return "share of the file passed";
        case 22: return "direction switched";
        default: return "other state";
    }
}

// The record file's file states, as its callback hears them.
class CFileWatch : public VIDRA::CLocalFilePlayStateCallBack {
public:
    void OnFilePlayState(std::int32_t iState, std::int32_t iErrCode, std::string strPicPath) override {
        Note("file", iState, iErrCode, strPicPath);
    }
    void OnSmootchSwitch(std::int32_t iState, std::int32_t iErrCode, std::string strPicPath) override {
        Note("file, switch", iState, iErrCode, strPicPath);
    }
    int Count(int iState) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapStates.find(iState);
        return it == m_mapStates.end() ? 0 : it->second;
    }
    std::map<int, int> States() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mapStates;
    }

private:
    void Note(const char* szQueue, std::int32_t iState, std::int32_t iErrCode, const std::string& strPicPath) {
        (void)strPicPath;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_mapStates[iState];
        }
        std::printf("  [%s] file state %d (%s), code 0x%08x\n", szQueue, iState, FileStateName(iState),
                    static_cast<unsigned>(iErrCode));
        std::fflush(stdout);
    }

    std::mutex m_mutex;
    std::map<int, int> m_mapStates;
};

bool ShowPercent(int iPercent, void* pUser) {
    int* piLast = static_cast<int*>(pUser);
    if (iPercent != *piLast) std::printf("  converting: %d%%\n", iPercent);
    *piLast = iPercent;
    return true;
}

// The folder of this program (the library's build puts its peers there too).
std::string ProgramFolder() {
    char szPath[4096] = {};
    const ssize_t iLen = ::readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (iLen <= 0) return ".";
    std::string strPath(szPath, static_cast<std::size_t>(iLen));
    return strPath.substr(0, strPath.rfind('/'));
}

// Writes a synthetic record file (10 s, 25 frames a second) with the media
// generator that the library's build puts beside this program.
bool GenerateRecordFile(const std::string& strPath) {
    const std::string strGenerator = ProgramFolder() + "/vidra-mediagen";
    std::string strOut = strPath;
    char szFrames[] = "250";
    char szRate[] = "25";
    char* const aszArgs[] = {const_cast<char*>(strGenerator.c_str()), const_cast<char*>("--frames"), szFrames,
                             const_cast<char*>("--rate"), szRate, const_cast<char*>("--out"), &strOut[0], nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, strGenerator.c_str(), nullptr, nullptr, aszArgs, environ) != 0) return false;
    int iStatus = 0;
    return ::waitpid(pid, &iStatus, 0) == pid && WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
}

// The record-file part: play in the client's process, seek, speed, end, and
// the conversion of the same file. Runs while the library is initialised.
void RunRecordFile(CFileWatch& watch, const std::string& strPictures, std::string& strConverted) {
    char szFolder[] = "/tmp/vidra-demo-file-XXXXXX";
    if (::mkdtemp(szFolder) == nullptr) return (void)Fail("no folder for the record file");
    const std::string strFile = std::string(szFolder) + "/demo.rec";
    [&] {
        if (!GenerateRecordFile(strFile)) return (void)Fail("the record file could not be generated");
        std::printf("\nplaying the record file %s in this process\n", strFile.c_str());
        VIDRA::CPlayLocalFile file(&watch);
        VIDRA::LOGINFO stLog;
        stLog.traceid = "demo-file ";
        stLog.iHandle = 3;
        if (!file.StartPlayFile(strFile, reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x2003)), false, 0, "",
                                stLog, "128", 0, false, 0, 0, 0, 0, 0))
            return (void)Fail("the record file did not start");
        if (!WaitUntil([&] { return watch.Count(19) > 0; }, std::chrono::milliseconds(5000)))
            return (void)Fail("the record file showed no picture");
        std::printf("  file from %u to %u (seconds since 1970), %lld s long\n", file.GetFileBeginTime(),
                    file.GetFileEndTime(), static_cast<long long>(file.GetFileTime()));
        if (!file.SetPlayedTimeEx(file.GetFileBeginTime() + 5)) return (void)Fail("the seek was refused");
        WaitUntil([&] { return file.GetPlayedTime() >= 6; }, std::chrono::milliseconds(2000));
        std::printf("  sought to second 5: played time %u s\n", file.GetPlayedTime());
        if (!file.Fast() || !file.Fast()) return (void)Fail("the speed change was refused");
        std::printf("  speed level %d\n", file.GetPlaySpeed());
        if (!WaitUntil([&] { return watch.Count(13) > 0; }, std::chrono::milliseconds(8000)))
            return (void)Fail("the record file did not reach its end");
        if (!file.Normal()) return (void)Fail("normal speed was refused");
        file.StopPlay();
        if (!WaitUntil([&] { return watch.Count(8) > 0; }, std::chrono::milliseconds(2000)))
            return (void)Fail("no normal-speed state");

        std::printf("converting the record file\n");
        VIDRA::CVideoFormatTransfer transfer;
        int iLastPercent = -1;
        transfer.SetPercentCallBack(&ShowPercent, &iLastPercent);
        // Into the pictures folder, where it stays. The library reports 0 to 50
        // while converting and 50 to 100 only while it moves a result into
        // place (an in-place conversion), so the end of Translate is 100 here.
        strConverted = strPictures + "/demo.mp4";
        const int iResult = transfer.Translate(strConverted, strFile, 1, "");
        if (iResult != 0) {
            strConverted.clear();
            return (void)Fail("the conversion failed");
        }
        if (iLastPercent < 100) ShowPercent(100, &iLastPercent);
        std::printf("  converted into %s\n", strConverted.c_str());
    }();
    std::remove(strFile.c_str());
    ::rmdir(szFolder);
}
// ---- in-process play: the stand-in player library's own stream format

void PutBe16(std::vector<unsigned char>& out, std::size_t uAt, std::uint16_t u) {
    out[uAt] = static_cast<unsigned char>(u >> 8);
    out[uAt + 1] = static_cast<unsigned char>(u);
}

// The access-gateway header of one of the maker's devices: the library
// rebuilds it into a media header before the player library sees it.
std::vector<unsigned char> GatewayHeader() {
    std::vector<unsigned char> head(40, 0);
    std::memcpy(head.data(), "QZEL", 4);
    PutBe16(head, 8, 2);   // system format
    PutBe16(head, 10, 1);  // video format
    std::memcpy(head.data() + 24, "orv", 3);
    return head;
}

// Brisal's stream header, 04 04 04 04 padded to 40 bytes: the library picks
// Brisal's plugin by it, and Brisal's player library reads it at the start of
// the stream's bytes.
std::vector<unsigned char> BrisalHeader() {
    std::vector<unsigned char> head(40, 0);
    std::memset(head.data(), 4, 4);
    return head;
}

// Frame n of the stand-in's format: "KVFR", number, time in ms, size, key
// flag, payload length, then the check pattern (n * 7 + i) & 0xFF.
std::vector<unsigned char> StandInFrame(std::uint32_t uNumber) {
    const std::uint32_t uPayload = 256;
    std::vector<unsigned char> out;
    PutU32(out, 0x5246564Bu);
    PutU32(out, uNumber);
    const std::uint64_t ullMs = 1700000000000ull + uNumber * 40ull;
    PutU32(out, static_cast<std::uint32_t>(ullMs));
    PutU32(out, static_cast<std::uint32_t>(ullMs >> 32));
    PutU32(out, 352);
    PutU32(out, 288);
    PutU32(out, uNumber % 25 == 0 ? 1 : 0);
    PutU32(out, uPayload);
    for (std::uint32_t i = 0; i < uPayload; ++i) out.push_back(static_cast<unsigned char>((uNumber * 7 + i) & 0xFF));
    return out;
}

std::string Shape(const std::string& strBody) { return "<sharp>" + strBody + "</sharp>"; }

struct StepRow {
    std::string strStep;
    bool bOk;
};

// One stream played inside the demo's process: its plugin, the header that
// chooses it, and whether the header also starts the stream's bytes.
struct InProcessStream {
    const char* szName;  // the plugin, in the step table
    std::vector<unsigned char> head;
    bool bHeaderInStream;
    int iHandle;
    const char* szCamera;  // the snapshot's name part
};

// Plays one stream inside the demo's process with overlays, controls and a
// snapshot; appends a row per step and the pictures written.
void RunInProcess(const InProcessStream& what, const std::string& strPictures, std::vector<StepRow>& vecRows,
                  std::vector<std::string>& vecPictures, bool bShort) {
    const std::string strName = what.szName;
    CStreamWatch watch(what.szName);
    std::vector<unsigned char> head = what.head;
    VIDRA::PlayStreamParam param;
    param.iProcessMode = 3;
    param.enumType = 1;  // recorded: a chunk the player library cannot take yet waits
    param.hwnd = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x2000 + what.iHandle));
    param.head_data = head.data();
    param.head_data_size = static_cast<std::uint32_t>(head.size());
    param.stLogInfo.traceid = "demo-inprocess-" + std::string(what.szCamera) + " ";
    param.stLogInfo.iHandle = what.iHandle;
    auto row = [&](const std::string& strStep, bool bOk) {
        vecRows.push_back({strName + ": " + strStep, bOk});
        if (!bOk) Fail((strName + ": " + strStep).c_str());
        return bOk;
    };
    VIDRA::CPlayStream stream(&watch, true);
    if (!row("start", stream.StartPlayStream(param) && stream.IsPlay())) return;
    if (!stream.SetDisplayCallBackYUV(&CStreamWatch::OnShown, true, &watch))
        stream.SetDecDataCallBack(&CStreamWatch::OnDecodedData, &watch);
    const std::uint32_t uFrames = bShort ? 50 : 200;
    bool bFed = !what.bHeaderInStream || stream.InputStreamData(head.data(), static_cast<unsigned int>(head.size())) ==
                                             VIDRA::INPUT_STREAM_ACCEPTED;
    for (std::uint32_t n = 0; n < uFrames && bFed; ++n) {
        std::vector<unsigned char> frame = StandInFrame(n);
        bFed = stream.InputStreamData(frame.data(), static_cast<unsigned int>(frame.size())) ==
               VIDRA::INPUT_STREAM_ACCEPTED;
    }
    row("input of " + std::to_string(uFrames) + " frames", bFed);
    row("first picture shown",
        WaitUntil([&] { return watch.Count(15) > 0; }, std::chrono::milliseconds(5000)));
    int iId = 0;
    const bool bShapes =
        stream.SetRegion(0, Shape("<type>2</type><solid>1</solid><color>65280</color>"
                                  "<point>20,20;330,20;330,260;20,260</point>")) &&
        stream.DrawGraph(0, iId, Shape("<type>6</type><solid>1</solid><color>255</color>"
                                       "<point>40,200;300,200</point><row>288</row><column>352</column>")) &&
        stream.DrawGraph(0, iId, Shape("<type>7</type><color>16777215</color><point>30,40</point>"
                                       "<text>\xe5\x8c\x97\xe9\x97\xa8 North gate</text><textsize>18</textsize>")) &&
        stream.DrawGraph(0, iId, Shape("<type>1</type><solid>1</solid><color>16776960</color>"
                                       "<point>200,60;320,150</point><row>3</row><column>4</column>")) &&
        stream.GetGraphNum(0) == 4;
    row("overlay shapes: region, rule line, Chinese and English text, grid", bShapes);
    const bool bControls = stream.Pause(true) && stream.Pause(false) && stream.SetSpeedTo(2, 0, 0, nullptr) == 2 &&
                           stream.Normal(false) && stream.GetPlaySpeed() == 0;
    row("pause, speed 2 and back to normal", bControls);
    // The snapshot shows a frame well after the first: a dozen frames shown
    // (the display callback, which "bSplit" true switches on in this process)
    // or, where the player library has no display callback, decoded.
    row("a dozen frames played",
        WaitUntil([&] { return watch.m_uShown.load() >= 12 || watch.m_uFrames.load() >= 12; },
                  std::chrono::milliseconds(5000)));
    VIDRA::SnapshotParam snap;
    snap.system_config_save_path = strPictures + "/";
    snap.group_name = "demo";
    snap.camera_name = what.szCamera;
    const bool bSnap = stream.Snapshot(snap) &&
                       WaitUntil([&] { return watch.Count(14) > 0; }, std::chrono::milliseconds(5000));
    row("snapshot of the displayed picture", bSnap);
    for (const std::string& strPath : watch.Pictures()) vecPictures.push_back(strPath);
    stream.Stop();
    row("stop", !stream.IsPlay());
}


// The overlay part: a region and a few shapes drawn on a playing record
// file, the frame as its window shows it written as a PNG (through the
// stand-in player library's window capture, found beside this program), and
// a snapshot of the same play written as a JPEG. Prints both paths.
void RunRecordOverlay(CFileWatch& watch, const std::string& strPictures, std::string& strPng,
                      std::string& strJpeg) {
    char szFolder[] = "/tmp/vidra-demo-overlay-XXXXXX";
    if (::mkdtemp(szFolder) == nullptr) return (void)Fail("no folder for the overlay record file");
    const std::string strFile = std::string(szFolder) + "/overlay.rec";
    const std::string& strOut = strPictures;
    [&] {
        if (!GenerateRecordFile(strFile)) return (void)Fail("the overlay record file could not be generated");
        std::printf("\ndrawing overlays on the record file %s\n", strFile.c_str());
        const HWND hWindow = reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x2004));
        VIDRA::CPlayLocalFile file(&watch);
        VIDRA::LOGINFO stLog;
        stLog.traceid = "demo-overlay ";
        stLog.iHandle = 4;
        const int iShownBefore = watch.Count(19);
        if (!file.StartPlayFile(strFile, hWindow, false, 0, "", stLog, "128", 0, false, 0, 0, 0, 0, 0))
            return (void)Fail("the overlay record file did not start");
        if (!WaitUntil([&] { return watch.Count(19) > iShownBefore; }, std::chrono::milliseconds(5000)))
            return (void)Fail("the overlay record file showed no picture");
        // A region (a yellow frame), a filled box, a text with angle brackets
        // and a rule line with both arrows, in the frame's pixels (352 x 288).
        const std::string strRegion =
            "<sharp><type>2</type><solid>1</solid><color>65535</color><point>10,10;340,10;340,278;10,278</point>"
            "<linewidth>3</linewidth></sharp>";
        const std::string strShapes[] = {
            "<sharp><type>1</type><solid>1</solid><color>16711680</color><point>40,60;150,140</point>"
            "<ovalsolid>1</ovalsolid></sharp>",
            "<sharp><type>7</type><color>255</color><colorex>16777215</colorex><point>40,170</point>"
            "<text><Vidra> overlay</text><textsize>20</textsize></sharp>",
            "<sharp><type>6</type><solid>1</solid><color>65280</color><point>180,200;320,80</point><row>288</row>"
            "<column>352</column><linewidth>2</linewidth></sharp>",
        };
        if (!file.SetRegion(0, strRegion)) return (void)Fail("the overlay region was refused");
        for (const std::string& strShape : strShapes) {
            int iId = 0;
            if (!file.DrawGraph(0, iId, strShape)) return (void)Fail("an overlay shape was refused");
            std::printf("  shape %d stored\n", iId);
        }
        // The pictures show a frame after the first: a second of the file played.
        if (!WaitUntil([&] { return file.GetPlayedTime() >= 1; }, std::chrono::milliseconds(5000)))
            return (void)Fail("the overlay record file did not play on");
        std::printf("  played %u s\n", file.GetPlayedTime());
        // The window capture belongs to the stand-in player library.
        void* hLibrary = ::dlopen((ProgramFolder() + "/Kavlo.dll").c_str(), RTLD_NOW | RTLD_NOLOAD);
        auto pfnWindowPng = hLibrary == nullptr ? nullptr
                                                : reinterpret_cast<BOOL (*)(HWND, const char*, DWORD)>(
                                                      ::dlsym(hLibrary, "KavloTest_WriteWindowPng"));
        if (pfnWindowPng == nullptr) return (void)Fail("the player library shows no window to capture");
        strPng = strOut + "/record-overlay.png";
        if (!pfnWindowPng(hWindow, strPng.c_str(), 5000)) return (void)Fail("the shown frame was not written");
        std::printf("  the frame with its overlays: %s\n", strPng.c_str());
        ::dlclose(hLibrary);

        VIDRA::SnapshotParam stSnap;
        stSnap.system_config_save_path = strOut;
        stSnap.camera_name = "record-snapshot";
        stSnap.picture_type = VIDRA::SNAPSHOT_JPEG;
        if (!file.Snapshot(stSnap)) return (void)Fail("the snapshot failed");
        strJpeg = file.GetLastSnapshotPath();
        std::printf("  a snapshot of the play: %s\n", strJpeg.c_str());
        file.StopPlay();
    }();
    std::remove(strFile.c_str());
    ::rmdir(szFolder);
}

void Progress(DemoStream& live, DemoStream& recorded) {
    std::printf(g_bTerminal ? "\r  live: %8llu bytes pushed, %5llu frames back | recorded: %8llu bytes pushed, %5llu "
                              "frames back"
                            : "  live: %8llu bytes pushed, %5llu frames back | recorded: %8llu bytes pushed, %5llu "
                              "frames back\n",
                static_cast<unsigned long long>(live.watch.m_uPushed.load()),
                static_cast<unsigned long long>(live.watch.m_uFrames.load()),
                static_cast<unsigned long long>(recorded.watch.m_uPushed.load()),
                static_cast<unsigned long long>(recorded.watch.m_uFrames.load()));
    std::fflush(stdout);
}

// Feeds both streams, one frame each every 20 ms, for the given time; the
// progress line is redrawn on a terminal and printed once at the end otherwise.
void Feed(DemoStream& live, DemoStream& recorded, std::uint32_t& uFrame, std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    auto nextPrint = Clock::now();
    while (Clock::now() < end) {
        live.Push(uFrame);
        recorded.Push(uFrame);
        ++uFrame;
        if (g_bTerminal && Clock::now() >= nextPrint) {
            Progress(live, recorded);
            nextPrint = Clock::now() + std::chrono::milliseconds(200);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Progress(live, recorded);
}

int Run(bool bShort) {
    const std::chrono::milliseconds feedSpan(bShort ? 600 : 3000);
    std::printf("Vidra %s demo\n", VIDRA::GetLibVersion());
    // A folder of this run's own, so the list at the end is this run's pictures.
    const char* szTmp = std::getenv("TMPDIR");
    std::string strPictures = std::string(szTmp != nullptr && *szTmp != '\0' ? szTmp : "/tmp") +
                              "/vidra-demo-pictures-XXXXXX";
    if (::mkdtemp(&strPictures[0]) == nullptr) return Fail("no folder for the pictures");
    std::printf("pictures go to %s\n", strPictures.c_str());
    VIDRA::VidraInit(VIDRA::VERSION_0);
    int iOrv = 0, iThird = 0;
    if (!WaitUntil(
            [&] {
                VIDRA::VidraGetDecodeProgressPid(iOrv, iThird);
                return Running(iOrv) && Running(iThird);
            },
            std::chrono::milliseconds(10000)))
        return Fail("the decode processes did not start");
    std::printf("decode processes running: own-device %d, other-vendor %d\n", iOrv, iThird);

    std::atomic<bool> bStopping{false};
    auto watchdog = [&](int iType) {
        bool bNotLaunched = false;
        while (!bStopping.load() && VIDRA::VidraRestart(iType, VIDRA::VERSION_0, bNotLaunched)) {
        }
    };
    // The other-vendor process is watched from the start. The own-device one
    // from the moment its loss has been shown: the demo's request after the
    // kill must meet the ended process, not a successor the watchdog already
    // started.
    std::thread thirdWatch(watchdog, 1);
    std::thread orvWatch;

    DemoStream live("live", 0, 0, 1, "WZTB");
    DemoStream recorded("recorded", 1, 1, 2, "QZEL");
    long long llRestartMs = -1;
    std::uint32_t uFrame = 0;
    [&] {
        if (!live.Start() || !recorded.Start()) return (void)Fail("a stream found no player");
        if (!WaitUntil([&] { return live.watch.Count(1) > 0 && recorded.watch.Count(1) > 0; },
                       std::chrono::milliseconds(10000)))
            return (void)Fail("a stream did not start");
        std::printf("feeding both streams\n");
        Feed(live, recorded, uFrame, feedSpan);
        const std::uint64_t uFramesBeforeKill = live.watch.m_uFrames.load();
        if (uFramesBeforeKill == 0 || recorded.watch.m_uFrames.load() == 0)
            return (void)Fail("no decoded frames came back");

        std::printf("\nkilling the own-device decode process %d\n", iOrv);
        const auto killed = Clock::now();
        ::kill(iOrv, SIGKILL);
        // The next input fails, and the next request reports the lost process.
        WaitUntil(
            [&] {
                live.Push(uFrame++);
                return live.uFailedInputs > 0;
            },
            std::chrono::milliseconds(5000));
        live.stream->Stop();
        if (!WaitUntil([&] { return live.watch.Count(502) > 0; }, std::chrono::milliseconds(5000)))
            return (void)Fail("no lost-process state after the kill");
        orvWatch = std::thread(watchdog, 0);
        int iNewOrv = 0, iThirdNow = 0;
        if (!WaitUntil(
                [&] {
                    VIDRA::VidraGetDecodeProgressPid(iNewOrv, iThirdNow);
                    return iNewOrv != iOrv && Running(iNewOrv);
                },
                std::chrono::milliseconds(15000)))
            return (void)Fail("the watchdog did not restart the decode process");
        llRestartMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed).count();
        std::printf("own-device decode process restarted as %d after %lld ms\n", iNewOrv, llRestartMs);

        // The same play object plays on: stopped and started again, it plays
        // on the new process.
        const int iStartedBefore = live.watch.Count(1);
        if (!live.StartAgain()) return (void)Fail("the live stream found no player after the restart");
        if (!WaitUntil([&] { return live.watch.Count(1) > iStartedBefore; }, std::chrono::milliseconds(10000)))
            return (void)Fail("the live stream did not start again");
        const std::uint64_t uFramesBefore = live.watch.m_uFrames.load();
        Feed(live, recorded, uFrame, feedSpan);
        std::printf("\n");
        if (live.watch.m_uFrames.load() == uFramesBefore) return (void)Fail("no frames after the restart");
    }();

    if (live.stream) live.stream->Stop();
    if (recorded.stream) recorded.stream->Stop();
    live.stream.reset();
    recorded.stream.reset();
    CFileWatch fileWatch;
    std::string strConverted;
    if (g_iExit == 0) RunRecordFile(fileWatch, strPictures, strConverted);
    std::string strOverlayPng, strSnapshot;
    if (g_iExit == 0) RunRecordOverlay(fileWatch, strPictures, strOverlayPng, strSnapshot);

    std::vector<StepRow> vecRows;
    std::vector<std::string> vecPictures;
    const InProcessStream inProcess[] = {
        {"maker's gateway header", GatewayHeader(), false, 4, "gate"},
        {"Brisal's header", BrisalHeader(), true, 5, "yard"},
    };
    for (const InProcessStream& what : inProcess) {
        if (g_iExit != 0) break;
        std::printf("\nplaying a stream inside this process (%s)\n", what.szName);
        RunInProcess(what, strPictures, vecRows, vecPictures, bShort);
    }

    bStopping = true;
    VIDRA::VidraUninit();
    if (orvWatch.joinable()) orvWatch.join();
    thirdWatch.join();

    std::printf("\nsummary\n");
    for (DemoStream* p : {&live, &recorded}) {
        std::printf("  %-8s %llu bytes pushed, %llu frames (%llu bytes) back, states:", p->watch.m_szName,
                    static_cast<unsigned long long>(p->watch.m_uPushed.load()),
                    static_cast<unsigned long long>(p->watch.m_uFrames.load()),
                    static_cast<unsigned long long>(p->watch.m_uDecodedBytes.load()));
        for (const auto& state : p->watch.States())
            std::printf(" %d (%s) x%d", state.first, StateName(state.first), state.second);
        std::printf("\n");
    }
    std::printf("  streams: 2, restart of the own-device decode process: %lld ms\n", llRestartMs);
    std::printf("  record file states:");
    for (const auto& state : fileWatch.States())
        std::printf(" %d (%s) x%d", state.first, FileStateName(state.first), state.second);
    std::printf("\n  converted: %s\n", strConverted.empty() ? "no" : "yes");
    std::printf("  overlay frame: %s\n  snapshot: %s\n", strOverlayPng.empty() ? "none" : strOverlayPng.c_str(),
                strSnapshot.empty() ? "none" : strSnapshot.c_str());
    std::printf("\nin-process play\n");
    for (const StepRow& r : vecRows) std::printf("  %-4s %s\n", r.bOk ? "ok" : "FAIL", r.strStep.c_str());
    // Every file of the pictures folder: the converted record file, the
    // overlay frame, the record file's snapshot, the in-process snapshots.
    // Each is checked: a path the library reported must name a file there.
    std::printf("pictures written (in %s):\n", strPictures.c_str());
    std::vector<std::string> vecAll = {strConverted, strOverlayPng, strSnapshot};
    vecAll.insert(vecAll.end(), vecPictures.begin(), vecPictures.end());
    for (const std::string& strPath : vecAll) {
        if (strPath.empty()) continue;
        struct stat st;
        const bool bThere = ::stat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
        std::printf("  %s%s\n", strPath.c_str(), bThere ? "" : "  (missing)");
        if (!bThere) Fail("a listed picture is missing");
    }
    std::printf(g_iExit == 0 ? "demo finished\n" : "demo failed\n");
    return g_iExit;
}

}  // namespace

int main(int argc, char** argv) {
    const bool bShort = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    return Run(bShort);
}
