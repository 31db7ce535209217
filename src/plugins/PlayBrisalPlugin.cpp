/*
 * Drives one port of the player library, turning the plugin's calls into library calls through
 * function pointers that are loaded for each use and may be null. The constructor takes a port,
 * OpenStream or OpenFile chooses the input, and Play and Stop run it until the destructor releases
 * the port. The library calls back into static functions that get the plugin as their user pointer
 * and pass the event to the client's function. Snapshots are taken on the caller's thread, on a
 * series thread, or inside the display callback from the frame itself. That callback's single
 * registration serves both the client and frame snapshots, so m_mutexDisplay guards it and a
 * worker thread removes it.
 */
#include "plugins/PlayBrisalPlugin.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "base/Error.h"
#include "base/LibraryPath.h"
#include "base/VpConfig.h"
#include "core/ClientCall.h"
#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "plugins/BrisalDllLoader.h"
#include "plugins/BrisalFunctionCatalog.h"
#include "plugins/VornexConvert.h"
#include "vidra/ResultCodes.h"

namespace {

using VIDRA::kBrisalConvertFailed;
using VIDRA::kBrisalErrorBase;
using VIDRA::kBrisalNotOffered;
using VIDRA::kFunctionNotBound;
using VIDRA::kPlayerBadArgument;

// The bound of GetFileTime's poll and the pause between its tries.
constexpr std::uint64_t kFileTimePollMs = 2000;
constexpr std::uint32_t kFileTimePauseMs = 10;

// Null means the real clock. There is one pointer for the whole process, so a replaced source
// applies to every plugin object.
std::atomic<CPlayBrisalPlugin::TickSource> g_pfnTick{nullptr};

// The pointer is loaded once into a local, so the test and the call use the same value even if the
// source is replaced in between. Only GetFileTime's poll uses this clock; the snapshot series
// reads ORX_GetTimeTick64 directly.
std::uint64_t TickNow() {
    CPlayBrisalPlugin::TickSource pfn = g_pfnTick.load();
    return pfn != nullptr ? pfn() : static_cast<std::uint64_t>(ORX_GetTimeTick64());
}

// Valid because the registrations below pass this as a CPlayBrisalPlugin pointer converted to
// void*; a pointer of another type must not be registered as the user value.
CPlayBrisalPlugin* PluginOf(void* pUser) { return static_cast<CPlayBrisalPlugin*>(pUser); }

// The plugin whose display callback the calling thread is running, if any.
thread_local const CPlayBrisalPlugin* t_pInDisplay = nullptr;

// Marks the calling thread for the length of one display callback. The old value is put back
// rather than null, so a callback nested in another plugin's callback leaves the outer mark in
// place.
struct InDisplayMark {
    explicit InDisplayMark(const CPlayBrisalPlugin* pPlugin) : pOld(t_pInDisplay) { t_pInDisplay = pPlugin; }
    ~InDisplayMark() { t_pInDisplay = pOld; }
    InDisplayMark(const InDisplayMark&) = delete;
    InDisplayMark& operator=(const InDisplayMark&) = delete;
    const CPlayBrisalPlugin* pOld;
};

// The library's reason for a failed call: 0x0E487530 plus its last error,
// stored and returned (0x0E480063 when the library has no GetLastError).
std::uint32_t StoreBrisalError(const PlayerCallCore& core) {
    // The library's last error is asked for without a port, so it has to be read straight after
    // the failing call, before another library call can replace it.
    PFN_BRS_GetLastError pfn = BRISAL_BRS_GetLastError.load();
    if (pfn == nullptr) {
        Base::Error::SetLastError(kFunctionNotBound);
        return kFunctionNotBound;
    }
    const std::uint32_t uError = pfn();
    // A library error of 5 becomes 0x0E487535; an error of 0 gives the bare base, which still
    // reads as a failure.
    const std::uint32_t uCode = kBrisalErrorBase + uError;
    Base::Error::SetLastError(uCode);
    core.Log(::VIDRA::kLogInfo, "SetLastErr", __LINE__, nullptr,
             "[Handle:%d, m_lPlayPort:%ld, dwError:%lu, dwFinalErr:%lu] SetLastErr is Called.", core.Handle(),
             core.Port(), static_cast<unsigned long>(uError), static_cast<unsigned long>(uCode));
    return uCode;
}

// What the call core needs to know of this library: the class prefix and the function that turns a
// failed call into a stored code. The constructor hands it to m_call.
const PlayerCallCore::Player kBrisalPlayer = {"CPlayBrisalPlugin::", &StoreBrisalError};

}  // namespace

// ---------------------------------------------------------------- helpers

void CPlayBrisalPlugin::SetTickSourceForTest(TickSource pfnTick) { g_pfnTick.store(pfnTick); }

std::uint32_t CPlayBrisalPlugin::SetLastErr() { return StoreBrisalError(m_call); }

// The code is stored even when bLog is false, and szEnding may be null in that case because it is
// not read. With "ThrowBFrameNum" and "failed" the line ends in "ThrowBFrameNum is failed."
void CPlayBrisalPlugin::Refuse(const char* szOp, const char* szEnding, bool bLog) const {
    Base::Error::SetLastError(kBrisalNotOffered);
    if (!bLog) return;
    const std::uint32_t uCode = kBrisalNotOffered;
    m_call.Log(::VIDRA::kLogWarn, szOp, __LINE__, &uCode, "[Handle:%d, m_lPlayPort:%ld] %s is %s.", m_iHandle, Port(),
               szOp, szEnding);
}

// The lock returned may not own the mutex, and callers go ahead either way; they keep it alive
// across the library's registration call. The mark is compared with this plugin, so a thread
// inside another plugin's display callback still takes the lock.
std::unique_lock<std::mutex> CPlayBrisalPlugin::LockDisplayRegistration() {
    // Inside this plugin's display callback the lock is not taken: the
    // removal worker may hold it while the library makes it wait for this
    // very callback to return. The worker checks again after its call.
    if (t_pInDisplay == this) return std::unique_lock<std::mutex>(m_mutexDisplay, std::defer_lock);
    return std::unique_lock<std::mutex>(m_mutexDisplay);
}

// ------------------------------------------------------ life of the port

CPlayBrisalPlugin::CPlayBrisalPlugin() : m_call(kBrisalPlayer, m_iHandle, m_lPlayPort) {
    // Comes before the first function pointer is read; its counterpart is the destructor's last
    // step, after the last library call.
    BRISAL_Dll_Loader::AddPlayerObject();
    PFN_BRS_GetFreePort pfn = BRISAL_BRS_GetFreePort.load();
    if (pfn == nullptr) {
        PLAYER_WARN_CODE(0, "[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_GetFreePort is NULL.", m_iHandle, Port());
        return;
    }
    LONG lPort = -1;
    if (pfn(&lPort) != 0) {
        m_lPlayPort = lPort;
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_GetFreePort is succeed.", m_iHandle, Port());
        return;
    }
    // A negative port means none was had: the destructor then neither closes a stream nor releases
    // a port.
    m_lPlayPort = -1;
    PLAYER_WARN_CODE(SetLastErr(), "[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_GetFreePort is failed.", m_iHandle, Port());
}

// The snapshot series and the removal worker come before the port's release, because both make
// library calls with that port.
CPlayBrisalPlugin::~CPlayBrisalPlugin() {
    {
        std::lock_guard<std::mutex> lock(m_mutexSnapTime);
        EndSnapSeriesLocked();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexRemove);
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep. From here on RequestDisplayRemoval starts no worker and records no
        // request.
        m_bRemoveClosed = true;
    }
    m_cvRemove.notify_all();
    // Joined with m_mutexRemove released: the worker has to take that mutex again before it can
    // see the flag and return, so a join under it would never end. A request still pending is
    // dropped, since the worker tests the closed flag first.
    if (m_thRemoveDisplayCB.joinable()) m_thRemoveDisplayCB.join();
    if (m_lPlayPort >= 0) {
        // A stream left open would keep the port's data and threads alive
        // past its release.
        if (m_iOpenType.load() == 0 && m_bStreamOpen.exchange(false)) m_call.RawCall(BRISAL_BRS_CloseStream);
        PFN_BRS_ReleasePort pfn = BRISAL_BRS_ReleasePort.load();
        if (pfn != nullptr) pfn(m_lPlayPort);
        m_lPlayPort = -1;
    }
    BRISAL_Dll_Loader::ReleasePlayerObject();
}

// ------------------------------------------------------ stream input

bool CPlayBrisalPlugin::SetStreamOpenMode(int eStreamMode) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, eStreamMode:%d] SetStreamOpenMode is Called.", m_iHandle, Port(),
                eStreamMode);
    // Open type 0 is a stream and 1 a file, as OpenFile sets it. The close is sent whether or not
    // a stream is open, and its result is ignored.
    if (m_iOpenType.load() == 0) {
        m_call.Call(__func__, BRS_FN(BRS_CloseStream), kSuccee);
        m_bStreamOpen = false;
    }
    m_call.Call(__func__, BRS_FN(BRS_SetStreamOpenMode), kSucceed, static_cast<DWORD>(eStreamMode));
    // Only mode 0 sets the two delay values; for other modes the library keeps what it had. The
    // method reports true whatever these calls return.
    if (eStreamMode == 0) m_call.Call(__func__, BRS_FN(BRS_SetDelayTime), kSucceed, 50, 300);
    return true;
}

// Accepted without effect: the number is not kept and nothing reaches the library.
bool CPlayBrisalPlugin::SetDisplayBuf(UINT /*iBufferNum*/) { return true; }

// Of the sizes only nBufPoolSize reaches the library; iBufSize is just logged, and the head and
// the last string are not used.
bool CPlayBrisalPlugin::OpenStream(BYTE* /*pHead*/, UINT iBufSize, UINT nBufPoolSize, std::string strTraceInfo,
                                   std::string /*strGbId*/) {
    m_call.SetTrace(strTraceInfo);
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iBufSize:%u, nBufPoolSize:%u] OpenStream is Called.", m_iHandle, Port(),
                iBufSize, nBufPoolSize);
    // The stream's bytes, its header included, all arrive through InputStreamData.
    PFN_BRS_OpenStream pfn = BRISAL_BRS_OpenStream.load();
    // A missing function and a refusal by the library take the same path; the flag given to
    // StoreFailure tells the two apart.
    if (pfn == nullptr || pfn(m_lPlayPort, nullptr, 0, nBufPoolSize) == 0) {
        // The library's reason is kept before the close, whose own outcome
        // would otherwise replace it.
        const std::uint32_t uCode = m_call.StoreFailure(pfn == nullptr);
        PLAYER_WARN_CODE(uCode, "[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_OpenStream is failed.", m_iHandle, Port());
        m_call.RawCall(BRISAL_BRS_CloseStream);
        return false;
    }
    // Remembered for the destructor, which closes a stream that is still open before it releases
    // the port.
    m_bStreamOpen = true;
    // The result is not looked at: the stream counts as open even if this setting is refused.
    m_call.Call(__func__, BRS_FN(BRS_EnableLargePicAdjustment), kSuccee, 1);
    return true;
}

// Returns false both when the function is missing and when the library does not take the data.
// Nothing is kept or retried here, so sending the same bytes again is up to the caller.
bool CPlayBrisalPlugin::InputStreamData(BYTE* pBuf, UINT uSize) {
    PFN_BRS_InputData pfn = BRISAL_BRS_InputData.load();
    if (pfn != nullptr && pfn(m_lPlayPort, pBuf, uSize) != 0) {
        m_call.Log(::VIDRA::kLogDebug, __func__, __LINE__, nullptr,
                   "[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_InputData is succee.", m_iHandle, Port());
        return true;
    }
    const std::uint32_t uCode = m_call.StoreFailure(pfn == nullptr);
    m_call.Log(::VIDRA::kLogDebug, __func__, __LINE__, &uCode,
               "[Handle:%d, m_lPlayPort:%ld, dwFinalErr:%lu] BRISAL_BRS_InputData is failed.", m_iHandle, Port(),
               static_cast<unsigned long>(uCode));
    return false;
}

// 0 is also the answer when the function is missing, and no error is stored, so the caller cannot
// tell that case from an empty buffer. GetBufferValue and GetCurrentFrameRate follow the same
// rule.
DWORD CPlayBrisalPlugin::GetSourceBufferRemain() {
    PFN_BRS_GetSourceBufferRemain pfn = BRISAL_BRS_GetSourceBufferRemain.load();
    return pfn != nullptr ? pfn(m_lPlayPort) : 0;
}

DWORD CPlayBrisalPlugin::GetBufferValue(UINT nBufType) {
    PFN_BRS_GetBufferValue pfn = BRISAL_BRS_GetBufferValue.load();
    return pfn != nullptr ? pfn(m_lPlayPort, nBufType) : 0;
}

bool CPlayBrisalPlugin::ResetSourceBuffer(int /*iValue*/) {
    m_call.Call(__func__, BRS_FN(BRS_ResetSourceBuffer), kSuccee);
    // Buffer types 1 to 4 are reset one by one; a refusal of one does not keep the others from
    // being reset, and the caller gets true in any case.
    for (DWORD nType = 1; nType <= 4; ++nType) m_call.Call(__func__, BRS_FN(BRS_ResetBuffer), kSuccee, nType);
    return true;
}

// Asks the library for its current time as separate calendar fields and turns them into whole
// seconds. The result is -1 when the query fails, the same value an unrepresentable time gives.
std::int64_t CPlayBrisalPlugin::GetSpecialData() {
    BRS_TIME stTime{};
    int iLength = 0;
    if (!m_call.Call(__func__, BRS_FN(BRS_QueryInfo), nullptr, kBrsQueryTime, reinterpret_cast<char*>(&stTime),
                     static_cast<int>(sizeof(stTime)), &iLength))
        return -1;
    // Zeroed first, so the fields that have no counterpart in the library's record stay 0 in the
    // conversion. For a time of 1700000000000 ms the caller gets 1700000000.
    KP_SYSTEM_TIME stLocal{};
    stLocal.dwYear = static_cast<DWORD>(stTime.iYear);
    stLocal.dwMonth = static_cast<DWORD>(stTime.iMonth);
    stLocal.dwDay = static_cast<DWORD>(stTime.iDay);
    stLocal.dwHour = static_cast<DWORD>(stTime.iHour);
    stLocal.dwMinute = static_cast<DWORD>(stTime.iMinute);
    stLocal.dwSecond = static_cast<DWORD>(stTime.iSecond);
    // Whole seconds; a time mktime cannot represent gives -1000 ms, so -1.
    return VornexTimeToMs(stLocal) / 1000;
}

std::int64_t CPlayBrisalPlugin::GetSpecialDataEx() {
    // The null ending is allowed only because logging is off: the code is stored and no line is
    // written.
    Refuse(__func__, nullptr, false);
    return -1;
}

// ------------------------------------------------------ record files

void CPlayBrisalPlugin::OnBrisalFileRefDone(LONG /*nPort*/, BOOL /*bIndexBuilt*/, void* /*pUser*/) {}

bool CPlayBrisalPlugin::OpenFile(std::string strFilePath) {
    // Set before the library is asked and left at 1 if the open fails. From now on Stop closes a
    // file, and neither SetStreamOpenMode nor the destructor closes a stream.
    m_iOpenType = 1;
    // A back step made in an earlier file must not make the next Play send a forward step in this
    // one.
    m_bOneByOneBack = false;
    // Registered ahead of the open, so it is in place while the library reads the file. The
    // function it names does nothing.
    m_call.Call(__func__, BRS_FN(BRS_SetFileRefCallBackEx), kSuccee, &CPlayBrisalPlugin::OnBrisalFileRefDone,
                static_cast<void*>(this));
    // The local code page of this platform is UTF-8: the path goes on as it is.
    PFN_BRS_OpenFile pfn = BRISAL_BRS_OpenFile.load();
    // Only a result of exactly 1 counts as opened here, while the other calls in these methods
    // take any value but 0.
    if (pfn != nullptr && pfn(m_lPlayPort, strFilePath.c_str()) == 1) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_OpenFile is succee.", m_iHandle, Port());
        return true;
    }
    m_call.RawCall(BRISAL_BRS_CloseFile);
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr), "[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_OpenFile is failed.",
                     m_iHandle, Port());
    return false;
}

// Returns 0.0 when the function is missing, the same as a position at the very start.
float CPlayBrisalPlugin::GetFilePlayPos() {
    PFN_BRS_GetPlayPos pfn = BRISAL_BRS_GetPlayPos.load();
    return pfn != nullptr ? pfn(m_lPlayPort) : 0.0f;
}

bool CPlayBrisalPlugin::SetFilePlayPos(float fRelativePos) {
    return m_call.Call(__func__, BRS_FN(BRS_SetPlayPos), kSuccee, fRelativePos);
}

bool CPlayBrisalPlugin::SetPlayedTimeEx(UINT nTime) {
    return m_call.Call(__func__, BRS_FN(BRS_SetPlayedTimeEx), kSuccee, static_cast<DWORD>(nTime));
}

// Polls the library until it names a length, time runs out or the function turns out to be
// missing. The caller's thread is blocked meanwhile, for about two seconds at worst plus the time
// of the library calls.
DWORD CPlayBrisalPlugin::GetFileTime() {
    PFN_BRS_GetFileTime pfn = BRISAL_BRS_GetFileTime.load();
    const std::uint64_t ullStart = TickNow();
    DWORD dwTime = 0;
    bool bOut = false;
    // The library answers 0 until it knows the file's length: ask again,
    // pausing between the tries, for a little over two seconds at most.
    for (;;) {
        // Read before the library is asked, so one last try follows once the time is up. At 2000
        // ms elapsed the poll goes on, because the test is strictly greater; a try at 2010 ms is
        // the last.
        bOut = TickNow() - ullStart > kFileTimePollMs;
        dwTime = pfn != nullptr ? pfn(m_lPlayPort) : 0;
        if (dwTime != 0 || bOut || pfn == nullptr) break;
        ORX_Sleep(kFileTimePauseMs);
    }
    PLAYER_INFO("[PlayPort=%d, FileTime=%d, bIsOut=%d] BRISAL_BRS_GetFileTime is end", m_lPlayPort,
                static_cast<int>(dwTime), bOut ? 1 : 0);
    // 0xFFFFFFFF ends the poll like a real length but counts as a failure. It is returned
    // unchanged after the error is stored, so callers have to check for both 0 and 0xFFFFFFFF.
    if (dwTime != 0 && dwTime != 0xFFFFFFFF) return dwTime;
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                     "[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_GetFileTime is failed.", m_iHandle, Port());
    return dwTime;
}

DWORD CPlayBrisalPlugin::GetFilePlayedTime() {
    PFN_BRS_GetPlayedTimeEx pfn = BRISAL_BRS_GetPlayedTimeEx.load();
    const DWORD dwMs = pfn != nullptr ? pfn(m_lPlayPort) : 0;
    // Whole seconds, counted from 1: 0 and 999 ms give 1, 1000 ms gives 2 and 2500 ms gives 3. A
    // missing function counts as 0 ms and so gives 1.
    return dwMs / 1000 + 1;
}

bool CPlayBrisalPlugin::FileOneByOneBack() {
    const bool bOk = m_call.Call(__func__, BRS_FN(BRS_OneByOneBack), kSuccee);
    // Kept for Play and for Pause(false), which send one forward step before normal play resumes
    // after a back step.
    m_bOneByOneBack = bOk;
    return bOk;
}

// ------------------------------------------------------ play control

bool CPlayBrisalPlugin::Play(HWND hWnd) {
    // Stored before the library is asked, and kept even if it refuses. Pause, LeaveDigitalZoom and
    // SetDisplayRegion show the picture in this window later.
    m_hPlayWnd = hWnd;
    // The exchange reads and clears the flag in one step, so the forward step is sent once, even
    // if Play and Pause(false) run at the same time on two threads.
    if (m_bOneByOneBack.exchange(false)) m_call.RawCall(BRISAL_BRS_OneByOne);
    return m_call.Call(__func__, BRS_FN(BRS_Play), kSuccee, hWnd);
}

// Ends the snapshot series, then takes the display callback off, then stops play, so no series is
// asking for pictures of a port being stopped.
bool CPlayBrisalPlugin::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutexSnapTime);
        // m_mutexSnapTime is held, so a SnapShot on another thread cannot start a new series while
        // this one is being ended.
        EndSnapSeriesLocked();
    }
    {
        // The removal worker and SetDisplayCallBack change the same registration, so it is changed
        // under their lock. The lock ends with this block and is not held while the library stops.
        std::unique_lock<std::mutex> lock = LockDisplayRegistration();
        m_call.RawCall(BRISAL_BRS_SetDisplayCallBack, static_cast<BRS_DISPLAY_CB>(nullptr),
                       static_cast<void*>(nullptr));
    }
    m_call.Call(__func__, BRS_FN(BRS_Stop), kSuccee);
    // Only a file is closed here, and then the result of the close is the result of Stop. A stream
    // stays open in the library until SetStreamOpenMode or the destructor closes it.
    if (m_iOpenType.load() != 1) return true;
    return m_call.Call(__func__, BRS_FN(BRS_CloseFile), kSuccee);
}

bool CPlayBrisalPlugin::Slow() { return m_call.Call(__func__, BRS_FN(BRS_Slow), kSuccee); }

bool CPlayBrisalPlugin::Fast() { return m_call.Call(__func__, BRS_FN(BRS_Fast), kSuccee); }

bool CPlayBrisalPlugin::Pause(bool bPause) {
    PFN_BRS_Pause pfn = BRISAL_BRS_Pause.load();
    if (pfn == nullptr || pfn(m_lPlayPort, bPause ? 1 : 0) == 0) {
        PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                         "[Handle:%d, m_lPlayPort:%ld, bPause=%d] BRISAL_BRS_Pause is failed.", m_iHandle, Port(),
                         bPause ? 1 : 0);
        return false;
    }
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, bPause=%d] BRISAL_BRS_Pause is succee.", m_iHandle, Port(),
                bPause ? 1 : 0);
    // Resuming takes more than the library's pause call: play is also started again in the window
    // of the last Play. The results of these two calls are ignored, since the pause state has
    // already changed.
    if (!bPause) {
        if (m_bOneByOneBack.exchange(false)) m_call.RawCall(BRISAL_BRS_OneByOne);
        m_call.RawCall(BRISAL_BRS_Play, m_hPlayWnd.load());
    }
    return true;
}

bool CPlayBrisalPlugin::OneByOne() { return m_call.Call(__func__, BRS_FN(BRS_OneByOne), kSuccee); }

bool CPlayBrisalPlugin::RefreshPlay() { return m_call.Call(__func__, BRS_FN(BRS_RefreshPlay), nullptr); }

DWORD CPlayBrisalPlugin::GetCurrentFrameRate() {
    PFN_BRS_GetCurrentFrameRate pfn = BRISAL_BRS_GetCurrentFrameRate.load();
    return pfn != nullptr ? pfn(m_lPlayPort) : 0;
}

bool CPlayBrisalPlugin::GetPictureSize(UINT& uWidth, UINT& uHeight) {
    LONG lWidth = 0, lHeight = 0;
    // The caller's width and height are written only on success; after a failure they keep their
    // old values.
    if (!m_call.Call(__func__, BRS_FN(BRS_GetPictureSize), kSuccee, &lWidth, &lHeight)) return false;
    uWidth = static_cast<UINT>(lWidth);
    uHeight = static_cast<UINT>(lHeight);
    return true;
}

bool CPlayBrisalPlugin::GetColorParam(int* pBrightness, int* pContrast, int* pSaturation, int* pHue) {
    return m_call.Call(__func__, BRS_FN(BRS_GetColor), kSuccee, static_cast<DWORD>(0), pBrightness, pContrast,
                       pSaturation, pHue);
}

// Refused by hand with the ending "failed", where the refusals made from the slot list say
// "unsupport". SetSecretKey and RenderPrivateData do the same, and the stored code is equal in
// both forms.
bool CPlayBrisalPlugin::ThrowBFrameNum(int /*iBFrameNum*/) {
    Refuse(__func__, "failed");
    return false;
}

bool CPlayBrisalPlugin::SetPlaySound() { return m_call.Call(__func__, BRS_FN(BRS_PlaySound), kSuccee); }

// Calls the library directly because this function takes no port, while m_call.Call puts the port
// in front of the arguments.
bool CPlayBrisalPlugin::SetStopSound() {
    PFN_BRS_StopSound pfn = BRISAL_BRS_StopSound.load();
    if (pfn != nullptr && pfn() != 0) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_StopSound is succee.", m_iHandle, Port());
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                     "[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_StopSound is failed.", m_iHandle, Port());
    return false;
}

bool CPlayBrisalPlugin::SetPlaySoundShare() { return m_call.Call(__func__, BRS_FN(BRS_PlaySoundShare), kSuccee); }

bool CPlayBrisalPlugin::SetStopSoundShare() { return m_call.Call(__func__, BRS_FN(BRS_StopSoundShare), kSuccee); }

WORD CPlayBrisalPlugin::GetVolume() {
    PFN_BRS_GetVolume pfn = BRISAL_BRS_GetVolume.load();
    // Only the low 16 bits are the volume. A missing function gives 0, which reads as silence.
    return static_cast<WORD>((pfn != nullptr ? pfn(m_lPlayPort) : 0) & 0xFFFF);
}

bool CPlayBrisalPlugin::SetVolume(int iVolume) {
    PFN_BRS_SetVolume pfn = BRISAL_BRS_SetVolume.load();
    // The volume is cut to its low 16 bits and not clamped: 65535 goes through as it is, while
    // 65536 becomes 0. The log lines show the value before the cut.
    if (pfn != nullptr && pfn(m_lPlayPort, static_cast<WORD>(iVolume & 0xFFFF)) != 0) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iVolume=%d] BRISAL_BRS_SetVolume is succee.", m_iHandle, Port(),
                    iVolume);
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                     "[Handle:%d, m_lPlayPort:%ld, iVolume=%d] BRISAL_BRS_SetVolume is failed.", m_iHandle, Port(),
                     iVolume);
    return false;
}

// None of the three arguments is read: the key is neither kept nor passed to the library.
bool CPlayBrisalPlugin::SetSecretKey(int /*iKeyType*/, const char* /*pKey*/, int /*iKeyLen*/) {
    Refuse(__func__, "failed");
    return false;
}

// ------------------------------------------------------ regions and zoom

bool CPlayBrisalPlugin::EnterDigitalZoom(HWND hWnd, UINT /*uRegionNum*/, PluginDrawCB pfnDraw, void* pUser) {
    // Stored before the draw function is registered, so the library's first call already finds it.
    m_cbZoomDraw.Set(pfnDraw, pUser);
    LONG lWidth = 0, lHeight = 0;
    if (!m_call.Call(__func__, BRS_FN(BRS_GetPictureSize), kSuccee, &lWidth, &lHeight)) return false;
    // The zoom starts with the whole picture, which is why its size is asked for first: a 1920 by
    // 1080 picture gives {0, 0, 1920, 1080}. The zoom view is always region 1; the caller's region
    // number is not used.
    BRS_RECT stRect{0, 0, lWidth, lHeight};
    if (!m_call.Call(__func__, BRS_FN(BRS_SetDisplayRegion), kSuccee, static_cast<DWORD>(1), &stRect, hWnd,
                     static_cast<BOOL>(1)))
        return false;
    return m_call.Call(__func__, BRS_FN(BRS_RegisterDrawFunEx), kSuccee, static_cast<LONG>(1),
                       &CPlayBrisalPlugin::OnBrisalZoomDraw, static_cast<void*>(this));
}

// Undoes the zoom in order: region 1 is switched off, region 0 is shown without a rectangle in the
// window of the last Play, and the draw function of region 1 is taken off. The first step that
// fails ends the method, and the later ones are not tried.
bool CPlayBrisalPlugin::LeaveDigitalZoom(UINT /*uRegionNum*/) {
    if (!m_call.Call(__func__, BRS_FN(BRS_SetDisplayRegion), kSuccee, static_cast<DWORD>(1),
                     static_cast<BRS_RECT*>(nullptr), static_cast<HWND>(nullptr), static_cast<BOOL>(0)))
        return false;
    if (!m_call.Call(__func__, BRS_FN(BRS_SetDisplayRegion), kSuccee, static_cast<DWORD>(0),
                     static_cast<BRS_RECT*>(nullptr), m_hPlayWnd.load(), static_cast<BOOL>(1)))
        return false;
    return m_call.Call(__func__, BRS_FN(BRS_RegisterDrawFunEx), kSuccee, static_cast<LONG>(1),
                       static_cast<BRS_DRAW_EX_CB>(nullptr), static_cast<void*>(nullptr));
}

bool CPlayBrisalPlugin::SetDisplayZoom(UINT /*uRegionNum*/, RECT* pSrcRect, HWND hDestWnd, bool /*bEnable*/) {
    BRS_RECT stRect{};
    // Stays null when the caller gives no source rectangle, so the library gets no rectangle
    // instead of one of zero size. The call always goes to region 0, switched on, whatever region
    // number and enable flag were given.
    BRS_RECT* pRect = nullptr;
    if (pSrcRect != nullptr) {
        stRect = BRS_RECT{pSrcRect->left, pSrcRect->top, pSrcRect->right, pSrcRect->bottom};
        pRect = &stRect;
    }
    return m_call.Call(__func__, BRS_FN(BRS_SetDisplayRegion), kSuccee, static_cast<DWORD>(0), pRect, hDestWnd,
                       static_cast<BOOL>(1));
}

bool CPlayBrisalPlugin::SetDisplayRegion(int nRegionNum, RECT stSrcRect, HWND /*hDestWnd*/, bool bEnable) {
    BRS_RECT stRect{stSrcRect.left, stSrcRect.top, stSrcRect.right, stSrcRect.bottom};
    // The region is shown in the window of the last Play.
    PFN_BRS_SetDisplayRegion pfn = BRISAL_BRS_SetDisplayRegion.load();
    if (pfn != nullptr &&
        pfn(m_lPlayPort, static_cast<DWORD>(nRegionNum), &stRect, m_hPlayWnd.load(), bEnable ? 1 : 0) != 0) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] SetDisplayRegion is succee.", m_iHandle, Port());
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr), "[Handle:%d, m_lPlayPort:%ld] SetDisplayRegion is failed.",
                     m_iHandle, Port());
    return false;
}

bool CPlayBrisalPlugin::SetDecodeFrameType(int iFrameType) {
    // -1 marks a frame type without a mapping. Since 0 is a real value, given for type 6, the test
    // below is for 0 or more.
    int iValue = -1;
    switch (iFrameType) {
        case 0: iValue = 1; break;
        case 6: iValue = 0; break;
        case 1: iValue = 2; break;
        case 7: iValue = 4; break;
        default: break;
    }
    if (iValue >= 0) {
        PFN_BRS_EnableLargePicAdjustment pfn = BRISAL_BRS_EnableLargePicAdjustment.load();
        if (pfn == nullptr || pfn(m_lPlayPort, iValue) == 0) {
            PLAYER_WARN_CODE(
                m_call.StoreFailure(pfn == nullptr),
                "[Handle:%d, m_lPlayPort:%ld, iFrameType=%d] BRISAL_BRS_EnableLargePicAdjustment is failed.", m_iHandle,
                Port(), iFrameType);
            return false;
        }
    }
    // Also reached by frame types outside the table: type 3, for example, changes nothing in the
    // library and still returns true.
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iFrameType=%d] CPlayBrisalPlugin::SetDecodeFrameType is succee.",
                m_iHandle, Port(), iFrameType);
    return true;
}

bool CPlayBrisalPlugin::RenderPrivateData(int /*iIntelType*/, bool /*bTrue*/) {
    Refuse(__func__, "failed");
    return false;
}

// ------------------------------------------------------ the refusals

// Each refused slot: the refusal, and false or nothing. The parameters are
// named by the slot list and read by nobody.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
namespace {
// Turns false into the slot's own return type, so a bool slot returns false and a DWORD slot 0.
template <typename Result>
Result RefusedResult() {
    return Result(false);
}
// Lets the one macro body below serve void slots too, since a void method may return a void
// expression.
template <>
void RefusedResult<void>() {}
}  // namespace
// The second column of the slot list, OWN or REFUSED, is pasted onto the macro's name and so picks
// the body. A slot marked OWN gets none here and needs one written by hand, or the program does
// not link.
#define BRISAL_SLOT_BODY(slot, brisal, result, name, params) BRISAL_SLOT_BODY_##brisal(result, name, params)
// An own slot's body is written out below.
#define BRISAL_SLOT_BODY_OWN(result, name, params)
// params arrives with its own parentheses, so the name and params side by side form the method's
// header; #name puts the slot's name into the log line.
#define BRISAL_SLOT_BODY_REFUSED(result, name, params) \
    result CPlayBrisalPlugin::name params {            \
        Refuse(#name, "unsupport");                    \
        return RefusedResult<result>();                \
    }
// Expands to one refusing method for each slot marked REFUSED. To support such a slot, mark it OWN
// in the list and write its body in the same change, or the method is defined twice or not at all.
PLAY_PLUGIN_SLOTS(BRISAL_SLOT_BODY)
#undef BRISAL_SLOT_BODY_REFUSED
#undef BRISAL_SLOT_BODY_OWN
#undef BRISAL_SLOT_BODY
#pragma GCC diagnostic pop

// ------------------------------------------------------ callbacks

bool CPlayBrisalPlugin::SetDrawCallback(UINT /*nRegionNum*/, PluginDrawCB pfnDraw, void* pUser) {
    // The client's function is kept even if the setting below is off; in that case the library
    // gets a null function and never calls OnBrisalDraw.
    m_cbDraw.Set(pfnDraw, pUser);
    // -1 (not configured) counts as switched on.
    const bool bOn = pfnDraw != nullptr && CVpConfig::m_iIsOpenDrawCallbak.load() != 0;
    return m_call.Call(__func__, BRS_FN(BRS_RegisterDrawFun), kSuccee,
                       bOn ? &CPlayBrisalPlugin::OnBrisalDraw : static_cast<BRS_DRAW_CB>(nullptr),
                       static_cast<void*>(this));
}

// The library's function is registered even for a null client function; OnBrisalFileEnd then finds
// nothing to call and returns. The encoding change and decode data callbacks work the same way.
bool CPlayBrisalPlugin::SetFileEndCallback(PluginFileEndCB pfnFileEnd, void* pUser) {
    m_cbFileEnd.Set(pfnFileEnd, pUser);
    return m_call.Call(__func__, BRS_FN(BRS_SetFileEndCallBack), kSuccee, &CPlayBrisalPlugin::OnBrisalFileEnd,
                       static_cast<void*>(this));
}

bool CPlayBrisalPlugin::SetEncTypeChangeCallBack(PluginEncTypeChangeCB pfnEncTypeChange, void* pUser) {
    m_cbEncTypeChange.Set(pfnEncTypeChange, pUser);
    return m_call.Call(__func__, BRS_FN(BRS_SetEncTypeChangeCallBack), kSuccee,
                       &CPlayBrisalPlugin::OnBrisalEncTypeChange, static_cast<void*>(this));
}

bool CPlayBrisalPlugin::SetDecodeDataCallBack(PluginDecodeDataCB pfnDecodeData, void* pUser) {
    m_cbDecodeData.Set(pfnDecodeData, pUser);
    return m_call.Call(__func__, BRS_FN(BRS_SetDecCallBackEx), kSuccee, &CPlayBrisalPlugin::OnBrisalDecodeData,
                       static_cast<void*>(this));
}

bool CPlayBrisalPlugin::SetDisplayCallBack(PluginDisplayCB pfnDisplay, void* pUser) {
    // Stored before the registration, so a frame that arrives during the library call finds the
    // new function and user pointer together.
    m_cbDisplay.Set(pfnDisplay, pUser);
    std::unique_lock<std::mutex> lock = LockDisplayRegistration();
    const bool bOk =
        m_call.Call(__func__, BRS_FN(BRS_SetDisplayCallBack), kSuccee,
                    pfnDisplay != nullptr ? &CPlayBrisalPlugin::OnBrisalDisplay : static_cast<BRS_DISPLAY_CB>(nullptr),
                    static_cast<void*>(this));
    // Changed only after the library agreed, and before the lock is let go. The removal worker
    // reads this flag under the same lock to decide whether the registration is still wanted.
    if (bOk) m_bDisplayCallBack = pfnDisplay != nullptr;
    return bOk;
}

void CPlayBrisalPlugin::OnBrisalDraw(LONG /*nPort*/, HDC hDc, void* pUser) {
    if (pUser == nullptr) return;
    // The function and its user pointer are copied out as a pair, so the call below is not
    // affected if the client sets another callback meanwhile.
    const auto cb = PluginOf(pUser)->m_cbDraw.Get();
    if (cb.first != nullptr) VIDRA::CallClient(__func__, [&] { cb.first(hDc, cb.second); });
}

void CPlayBrisalPlugin::OnBrisalZoomDraw(LONG /*nPort*/, LONG /*nRegion*/, HDC hDc, void* pUser) {
    if (pUser == nullptr) return;
    const auto cb = PluginOf(pUser)->m_cbZoomDraw.Get();
    if (cb.first != nullptr) VIDRA::CallClient(__func__, [&] { cb.first(hDc, cb.second); });
}

void CPlayBrisalPlugin::OnBrisalDisplay(LONG nPort, char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nStamp,
                                        LONG nType, void* pUser) {
    if (pUser == nullptr || pBuf == nullptr) return;
    CPlayBrisalPlugin* pThis = PluginOf(pUser);
    // Covers both the frame snapshot and the client's function, so Stop, SetDisplayCallBack or
    // SnapShot called from inside them does not wait for the display lock.
    const InDisplayMark mark(pThis);
    // Taken off before the pictures, so that a snapshot armed while they are
    // taken waits for the next frame.
    if (pThis->m_bSnapByFrame.exchange(false)) pThis->SnapByFrame(pBuf, nSize, nWidth, nHeight, nType);
    // The registration may exist for a frame snapshot alone; the client's function must not see
    // frames then.
    if (!pThis->m_bDisplayCallBack.load()) return;
    const auto cb = pThis->m_cbDisplay.Get();
    if (cb.first == nullptr) return;
    // The user pointer travels twice: its low 32 bits in the LONG field and the whole pointer in
    // the last one. A pointer of 0x7F1234567890 leaves 0x34567890 in the former, so only the last
    // field can be turned back into a pointer.
    KP_DISPLAY_INFO stInfo{nPort, pBuf, nSize, nWidth, nHeight, nStamp, nType,
                           static_cast<LONG>(reinterpret_cast<std::uintptr_t>(cb.second) & 0xFFFFFFFFu), cb.second};
    // The record lives on this stack and the picture belongs to the library, so a client that
    // needs either later has to copy it before it returns.
    VIDRA::CallClient(__func__, [&] { cb.first(&stInfo, cb.second); });
}

void CPlayBrisalPlugin::OnBrisalDecodeData(LONG /*nPort*/, char* pBuf, LONG nSize, BRS_FRAME_INFO* pFrameInfo,
                                           void* pUser) {
    if (pUser == nullptr || pFrameInfo == nullptr) return;
    const auto cb = PluginOf(pUser)->m_cbDecodeData.Get();
    if (cb.first == nullptr) return;
    // The client's record: the library's first five fields, then its frame
    // type once more in the sixth.
    VIDRA::FRAME_INFO stInfo;
    stInfo.nWidth = pFrameInfo->nWidth;
    stInfo.nHeight = pFrameInfo->nHeight;
    stInfo.nStamp = pFrameInfo->nStamp;
    stInfo.nType = pFrameInfo->nType;
    stInfo.nFrameRate = pFrameInfo->nFrameRate;
    stInfo.nReserved = pFrameInfo->nType;
    // The record is handed over as a KP_FRAME_INFO, so the two structures must keep the same
    // layout. It is gone once the client's function returns.
    VIDRA::CallClient(__func__,
                      [&] { cb.first(pBuf, static_cast<int>(nSize), reinterpret_cast<KP_FRAME_INFO*>(&stInfo), cb.second); });
}

void CPlayBrisalPlugin::OnBrisalEncTypeChange(LONG /*nPort*/, void* pUser) {
    if (pUser == nullptr) return;
    const auto cb = PluginOf(pUser)->m_cbEncTypeChange.Get();
    if (cb.first != nullptr) VIDRA::CallClient(__func__, [&] { cb.first(cb.second); });
}

void CPlayBrisalPlugin::OnBrisalFileEnd(LONG /*nPort*/, void* pUser) {
    if (pUser == nullptr) return;
    const auto cb = PluginOf(pUser)->m_cbFileEnd.Get();
    if (cb.first != nullptr) VIDRA::CallClient(__func__, [&] { cb.first(cb.second); });
}

// ------------------------------------------------------ snapshots

std::string CPlayBrisalPlugin::MakePicName(const std::string& strFolder, const std::string& strKeyName,
                                           const char* szExtension) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] MakePicName is Called.", m_iHandle, Port());
    // An empty folder becomes the current directory, which also gives back() below a character to
    // read.
    std::string strPath = strFolder.empty() ? std::string(".\\") : strFolder;
    Base::FileUtil::MakeFullPathDir(strPath);
    const char cLast = strPath.back();
    // Either kind of slash counts as an ending, so a folder given with one does not get a second.
    if (cLast != '\\' && cLast != '/') strPath += '\\';
    strPath += strKeyName;
    // fetch_add returns the old value, hence the + 1. Being atomic, it gives pictures taken at
    // once on the series, display and caller threads different numbers. With the folder D:\pics,
    // the key cam and a counter at 4, a JPEG is named D:\pics\cam_5.jpg.
    const std::uint32_t uIndex = m_uPicIndex.fetch_add(1) + 1;
    char szSuffix[100] = {};
    std::snprintf(szSuffix, sizeof(szSuffix), "_%d.%s", static_cast<int>(uIndex), szExtension);
    return strPath + szSuffix;
}

// Used by the frame snapshot, which takes the request in force when the frame arrives, not the one
// in force when it was armed. The parameters and the result function are stored separately and are
// read one after the other.
CPlayBrisalPlugin::SnapRequest CPlayBrisalPlugin::CurrentSnapRequest() const {
    SnapRequest request;
    {
        std::lock_guard<std::mutex> lock(m_mutexSnapParam);
        request.stParam = m_stSnapParam;
    }
    const auto cb = m_cbSnap.Get();
    request.pfnCallBack = cb.first;
    request.pUser = cb.second;
    return request;
}

bool CPlayBrisalPlugin::SnapShot(PluginSnapshotParam* pstSnapParam, PluginSnapshotCB pfnSnap, void* pUser) {
    if (pstSnapParam == nullptr) {
        Base::Error::SetLastError(kPlayerBadArgument);
        return false;
    }
    // Works on a copy, so the caller's record stays as it was and may go away once this method
    // returns. The last byte of both strings is forced to zero because they are printed and turned
    // into std::string below; a field filled to the end loses its last character.
    PluginSnapshotParam stParam = *pstSnapParam;
    stParam.szSavePath[sizeof(stParam.szSavePath) - 1] = '\0';
    stParam.szKeyName[sizeof(stParam.szKeyName) - 1] = '\0';
    PLAYER_INFO(
        "[Handle:%d, m_lPlayPort:%ld, nFlag:%u, iSnapId:%d, iSnapType:%d, enumPicType:%d, iPicQuality:%d, "
        "enumSnapMode:%d, iSnapTimes:%d, iSpan:%d, szSavePath:%s, szKeyName:%s] SnapShot is Called.",
        m_iHandle, Port(), stParam.nFlag, stParam.iSnapId, stParam.iSnapType, stParam.stPicParam.enumPicType,
        stParam.stPicParam.iPicQuality, stParam.stModeParam.enumSnapMode, stParam.stModeParam.iSnapTimes,
        stParam.stModeParam.iSpan, stParam.szSavePath, stParam.szKeyName);
    const int iPicType = stParam.stPicParam.enumPicType;
    // Checked before anything is changed, so a request with a bad picture type leaves a running
    // series and the stored request alone.
    if (iPicType < 0 || iPicType > 3) {
        // No encoder takes it: refused, and the result function hears of it.
        Base::Error::SetLastError(VIDRA::kInvalidParam);
        PLAYER_WARN_CODE(VIDRA::kInvalidParam, "[Handle:%d, m_lPlayPort:%ld, enumPicType:%d] SnapShot is failed.",
                         m_iHandle, Port(), iPicType);
        if (pfnSnap != nullptr) pfnSnap("", VIDRA::kInvalidParam, &stParam, pUser);
        return false;
    }
    const int iMode = stParam.stModeParam.enumSnapMode;
    // A new series takes the place of a running one, which ends at once; the
    // new series gets a copy of its own request.
    std::unique_lock<std::mutex> lockTime(m_mutexSnapTime, std::defer_lock);
    unsigned uGeneration = 0;
    if (iMode == 1) {
        // Held until the method returns, so the new thread is already stored in m_thSnapTime
        // before Stop, the destructor or another SnapShot can look at it.
        lockTime.lock();
        EndSnapSeriesLocked();
        std::lock_guard<std::mutex> lock(m_mutexSnapParam);
        // Read after the old series was ended, so the new one owns the current number. If the old
        // series had 3, ending it made the number 4 and the new one gets 4; the next end makes it
        // 5, and this series stops.
        uGeneration = m_uSnapGeneration;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexSnapParam);
        // Kept for the frame snapshot, which reads it on the display thread.
        m_stSnapParam = stParam;
    }
    m_cbSnap.Set(pfnSnap, pUser);
    // Built from this call's own arguments and not read back from the members, which another
    // SnapShot may already have replaced.
    SnapRequest request;
    request.stParam = stParam;
    request.pfnCallBack = pfnSnap;
    request.pUser = pUser;

    // Modes 0 and 3 take the picture before returning, so their result is that of the picture. For
    // mode 1 true means only that the series has started, and for mode 2 that the next frame will
    // be used. Other modes store the request and take no picture.
    switch (iMode) {
        case 0:
        case 3:
            return SnapShotOnce(request);
        case 1:
            m_thSnapTime = std::thread(&CPlayBrisalPlugin::SnapShotTime, this, request, uGeneration);
            return true;
        case 2: {
            // Held from the test to the arming, so the removal worker cannot take the registration
            // off in between and leave an armed snapshot without frames.
            std::unique_lock<std::mutex> lock = LockDisplayRegistration();
            if (m_bDisplayCallBack.load()) {
                m_bSnapByFrame = true;
                return true;
            }
            if (!m_call.Call(__func__, BRS_FN(BRS_SetDisplayCallBack), kSuccee, &CPlayBrisalPlugin::OnBrisalDisplay,
                             static_cast<void*>(this)))
                return false;
            // Armed only once the registration is in place: a failed registration leaves no
            // snapshot waiting for some later frame.
            m_bSnapByFrame = true;
            return true;
        }
        default:
            return true;
    }
}

// Runs on the caller's thread for a single picture and on the series thread for a series. The
// result function is called after success and failure alike, and in both cases gets the path that
// was tried.
bool CPlayBrisalPlugin::SnapShotOnce(const SnapRequest& request) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] SnapShotOnce is Called.", m_iHandle, Port());
    bool bResult = true;
    std::uint32_t uError = 0;
    std::string strPath;
    const int iPicType = request.stParam.stPicParam.enumPicType;
    // 2 and 3 are the JPEG and BMP pictures of the capture path, which this
    // library takes the same way.
    const bool bJpeg = iPicType == 0 || iPicType == 2;
    const bool bBmp = iPicType == 1 || iPicType == 3;
    if (bJpeg || bBmp) {
        strPath = MakePicName(request.stParam.szSavePath, request.stParam.szKeyName, bJpeg ? "jpg" : "bmp");
        if (!m_call.Call(__func__, BRS_FN(BRS_CatchPicEx), kSuccee, strPath.c_str(),
                         bJpeg ? kBrsPicJpeg : kBrsPicBmp)) {
            // Read at once, while the code the failed call stored is still the last one; the
            // result function gets this value.
            uError = Base::Error::GetLastError();
            bResult = false;
        }
    }
    if (request.pfnCallBack != nullptr) {
        // A fresh copy for each picture: the client may write to it without changing the request
        // that the rest of a series uses.
        PluginSnapshotParam stCopy = request.stParam;
        VIDRA::CallClient(__func__, [&] { request.pfnCallBack(strPath.c_str(), uError, &stCopy, request.pUser); });
    }
    return bResult;
}

// The caller must hold m_mutexSnapTime. The series is told to end by a new generation number,
// woken if it is waiting, and then joined, so the call can last as long as the picture in progress
// and its result function.
void CPlayBrisalPlugin::EndSnapSeriesLocked() {
    {
        std::lock_guard<std::mutex> lock(m_mutexSnapParam);
        // Changed under the mutex the series waits with, so the change cannot fall between its
        // test and its sleep. The mutex is released before the join, because the series thread
        // needs it to see the new number.
        ++m_uSnapGeneration;
    }
    m_cvSnapStop.notify_all();
    // A result function of the series that stops the plugin runs on the
    // series thread itself: the series ends after it returns.
    if (m_thSnapTime.joinable() && m_thSnapTime.get_id() != std::this_thread::get_id()) m_thSnapTime.join();
}

void CPlayBrisalPlugin::SnapShotTime(SnapRequest request, unsigned uGeneration) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] SnapShotTime is Called.", m_iHandle, Port());
    const int iTimes = request.stParam.stModeParam.iSnapTimes;
    const int iSpan = request.stParam.stModeParam.iSpan;
    // To be called with m_mutexSnapParam held; both uses below do so. A count of 0 or less in
    // iTimes takes no picture at all.
    auto ended = [&] { return m_uSnapGeneration != uGeneration; };
    for (int i = 0; i < iTimes; ++i) {
        {
            std::lock_guard<std::mutex> lock(m_mutexSnapParam);
            // The mutex is held only for the test, not while the picture is taken, so ending the
            // series and storing a new request do not wait for it here.
            if (ended()) break;
        }
        const std::int64_t llStart = static_cast<std::int64_t>(ORX_GetTimeTick64());
        SnapShotOnce(request);
        const std::int64_t llEnd = static_cast<std::int64_t>(ORX_GetTimeTick64());
        if (i + 1 < iTimes) {
            // The span runs from the start of one picture to the start of the next. With a span of
            // 1000 ms, a picture that took 150 ms is followed by a wait of 850 ms; one that took
            // 1200 ms gives -200, and the next follows at once.
            const std::int32_t iWait = static_cast<std::int32_t>(static_cast<std::int64_t>(iSpan) - (llEnd - llStart));
            if (iWait > 0) {
                std::unique_lock<std::mutex> lock(m_mutexSnapParam);
                // Returns early when the series is ended; the test at the top of the loop then
                // leaves before another picture is taken. No wait follows the last picture.
                m_cvSnapStop.wait_for(lock, std::chrono::milliseconds(iWait), ended);
            }
        }
        PLAYER_INFO(
            "[Handle:%d, m_lPlayPort:%ld, iSnapTimes:%d, iSpan:%d, startTime:%lld, endTime:%lld] SnapShotStep is "
            "succeed.",
            m_iHandle, Port(), iTimes, iSpan, static_cast<long long>(llStart), static_cast<long long>(llEnd));
    }
}

// Runs on the library's display thread while the frame's buffer is at hand, so the files are
// written and the result function is called before the library gets its thread back.
void CPlayBrisalPlugin::SnapByFrame(char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] SnapByFrame is Called.", m_iHandle, Port());
    const SnapRequest request = CurrentSnapRequest();
    const int iPicType = request.stParam.stPicParam.enumPicType;
    const bool bJpeg = iPicType == 0 || iPicType == 2;
    const bool bBmp = iPicType == 1 || iPicType == 3;
    // All the pictures are made from this one frame: a count of 3 writes three files with
    // different numbers and the same content. The span between pictures is not used.
    for (int i = 0; i < request.stParam.stModeParam.iSnapTimes; ++i) {
        std::uint32_t uError = 0;
        std::string strPath;
        if (bJpeg) {
            strPath = MakePicName(request.stParam.szSavePath, request.stParam.szKeyName, "jpg");
            PFN_BRS_ConvertToJpegFile pfn = BRISAL_BRS_ConvertToJpegFile.load();
            if (pfn == nullptr || pfn(pBuf, nWidth, nHeight, nType, 100, strPath.c_str()) == 0) {
                // The result function gets this fixed code, not the library's own last error,
                // whatever made the conversion fail. The loop goes on with the next picture.
                uError = kBrisalConvertFailed;
                PLAYER_WARN_CODE(uError, "[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_ConvertToJpegFile is failed.",
                                 m_iHandle, Port());
            }
        } else if (bBmp) {
            strPath = MakePicName(request.stParam.szSavePath, request.stParam.szKeyName, "bmp");
            PFN_BRS_ConvertToBmpFile pfn = BRISAL_BRS_ConvertToBmpFile.load();
            if (pfn == nullptr || pfn(pBuf, nSize, nWidth, nHeight, nType, strPath.c_str()) == 0) {
                uError = kBrisalConvertFailed;
                PLAYER_WARN_CODE(uError, "[Handle:%d, m_lPlayPort:%ld] BRISAL_BRS_ConvertToBmpFile is failed.",
                                 m_iHandle, Port());
            }
        }
        if (request.pfnCallBack != nullptr) {
            PluginSnapshotParam stCopy = request.stParam;
            VIDRA::CallClient(__func__, [&] { request.pfnCallBack(strPath.c_str(), uError, &stCopy, request.pUser); });
        }
    }
    // Without a client callback the registration was there for this snapshot alone. It is not
    // taken off here, because this code runs inside the very callback the library would wait for;
    // the worker does it.
    if (!m_bDisplayCallBack.load()) RequestDisplayRemoval();
}

// Only leaves a note for the worker and does not wait for it, so it can be called from the display
// callback. Requests that come before the worker has picked one up merge into one.
void CPlayBrisalPlugin::RequestDisplayRemoval() {
    std::lock_guard<std::mutex> lock(m_mutexRemove);
    if (m_bRemoveClosed) return;
    m_bRemoveRequested = true;
    // The worker is started by the first request and kept for later ones until the destructor ends
    // it. It cannot read the flag before this method lets the mutex go.
    if (!m_thRemoveDisplayCB.joinable()) m_thRemoveDisplayCB = std::thread(&CPlayBrisalPlugin::RemovalLoop, this);
    m_cvRemove.notify_all();
}

void CPlayBrisalPlugin::RemovalLoop() {
    std::unique_lock<std::mutex> lock(m_mutexRemove);
    for (;;) {
        // The condition is tested before sleeping, so a request made before the thread got here is
        // not missed.
        m_cvRemove.wait(lock, [this] { return m_bRemoveRequested || m_bRemoveClosed; });
        if (m_bRemoveClosed) return;
        // Cleared before the work and not after it, so a request that comes during the library
        // call leads to another round.
        m_bRemoveRequested = false;
        // Must not be held over the library call: the library may wait for a display callback that
        // is itself in RequestDisplayRemoval, wanting this mutex, and neither would go on.
        lock.unlock();
        {
            // Neither the client's own display callback nor a frame snapshot
            // armed since then may lose the registration.
            std::lock_guard<std::mutex> lockDisplay(m_mutexDisplay);
            if (!m_bDisplayCallBack.load() && !m_bSnapByFrame.load()) {
                m_call.Call("SetDisplayCallBack", BRS_FN(BRS_SetDisplayCallBack), kSuccee,
                            static_cast<BRS_DISPLAY_CB>(nullptr), static_cast<void*>(this));
                // A registration or frame snapshot made from inside the display
                // callback while the library waited for it did not take the
                // lock: give it its registration back.
                if (m_bDisplayCallBack.load() || m_bSnapByFrame.load())
                    m_call.RawCall(BRISAL_BRS_SetDisplayCallBack, &CPlayBrisalPlugin::OnBrisalDisplay,
                                   static_cast<void*>(this));
            }
        }
        // Taken again because the wait above needs it held, and because both flags are read under
        // it.
        lock.lock();
    }
}
