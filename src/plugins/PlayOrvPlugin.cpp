/*
 * Drives one port of the Vornex player for a client, turning each operation into calls on function
 * pointers read from the Orv_Vornex_ table at the moment of use. The constructor takes the port
 * and the destructor gives it back. In between, OpenStream with InputStreamData, or OpenFile,
 * supplies the data, and Stop takes the session down again in a fixed order. A failing player call
 * has its error mapped and stored as the library's last error before the method reports the
 * failure. The decode settings handed to clients sit in one record under m_mutexConfigValue; a
 * short-lived thread guarded by m_mutexRefresh updates its picture size and frame rate.
 */
#include "plugins/PlayOrvPlugin.h"

#include <cstring>
#include <limits>
#include <vector>

#include "base/Error.h"
#include "base/FmtLog.h"
#include "base/TimeUtil.h"
#include "core/ClientCall.h"
#include "olog/WriteLogLine.h"
#include "plugins/OrvDllLoader.h"
#include "plugins/VornexConvert.h"
#include "plugins/VornexFunctionCatalog.h"
#include "plugins/WatermarkFontParser.h"
#include "securec/Securec.h"
#include "vidra/ResultCodes.h"

namespace {

// Stored when the arguments themselves are refused: null pointers, an empty file path, or
// watermark text that does not parse. No player call has failed in these cases, so there is no
// port error to map.
constexpr std::uint32_t kErrNullArgument = VIDRA::kPlayerBadArgument;
// Used directly where the player function is missing and the mapped error is not read: in the
// constructor and in SetWatermarkFont.
constexpr std::uint32_t kErrPlayerCall = VIDRA::kFunctionNotBound;

// The player's last error on lPort mapped into the library's code, which is
// stored and returned (kFunctionNotBound when the player has no
// GetLastError); the player's own error in *puPlayerError (0 then).
std::uint32_t StoreVornexError(LONG lPort, std::uint32_t* puPlayerError) {
    // Both codes come from a single read, so the mapped code and the player's own code describe
    // the same failure. A second read could already see the error of a later call on the port.
    const VornexFailure failure = ReadVornexFailure(lPort);
    // The player's own code is optional; StoreOrvError passes null because it needs only the
    // mapped one.
    if (puPlayerError != nullptr) *puPlayerError = static_cast<std::uint32_t>(failure.iRealError);
    Base::Error::SetLastError(failure.uCode);
    return failure.uCode;
}

// Adapts StoreVornexError to the form the call core takes. The port is asked of the core at the
// time of the failure, so one function serves all plugin objects.
std::uint32_t StoreOrvError(const PlayerCallCore& core) { return StoreVornexError(core.PortValue(), nullptr); }

// Shared by all plugin objects, so it may hold nothing that belongs to one port: just the log
// prefix and the failure function, which finds the port through the core it is given.
const PlayerCallCore::Player kOrvPlayer = {"CPlayOrvPlugin::", &StoreOrvError};

}  // namespace

// ---------------------------------------------------------------- helpers

void CPlayOrvPlugin::LogCalled(const char* szOp, const char* szShownName) const {
    // Writes the entry line of a method. szShownName replaces the method name in the text alone:
    // SetPlaySoundShare passes "PlaySoundShare" and logs "PlaySoundShare is Called.", while szOp
    // still names the real method. The line number logged is the one of this helper, not of the
    // caller.
    m_call.Log(::VIDRA::kLogInfo, szOp, __LINE__, nullptr, "[Handle:%d, m_lPlayPort:%ld] %s is Called.", m_iHandle,
               Port(), szShownName != nullptr ? szShownName : szOp);
}

// For callers that need both codes of one failure, as SetWatermarkFont does for its log line. The
// mapped code is stored as the last error in any case; either output may be null.
void CPlayOrvPlugin::SetLastErr(LONG lPort, std::uint32_t* puPlayerError, std::uint32_t* puLibraryError) {
    const std::uint32_t uLibraryError = StoreVornexError(lPort, puPlayerError);
    if (puLibraryError != nullptr) *puLibraryError = uLibraryError;
}

// Returns false on every path, so a caller can refuse in one statement with "return
// FailNullArgument(__func__);". The code is set directly rather than read from the port, whose
// last error would belong to some earlier call.
bool CPlayOrvPlugin::FailNullArgument(const char* szOp) {
    Base::Error::SetLastError(kErrNullArgument);
    const std::uint32_t uCode = kErrNullArgument;
    m_call.Log(::VIDRA::kLogWarn, szOp, __LINE__, &uCode, "[Handle:%d, m_lPlayPort:%ld] %s is failed.", m_iHandle,
               Port(), szOp);
    return false;
}

// ------------------------------------------------- construction, slots 0-9

CPlayOrvPlugin::CPlayOrvPlugin() : m_call(kOrvPlayer, m_iHandle, m_lPlayPort) {
    // Pairs with ReleasePlayerObject in the destructor. The early return below still leaves a
    // fully constructed object, so its destructor runs and the pair stays balanced even when no
    // port was obtained.
    ORV_Dll_Loader::AddPlayerObject();
    PFN_Vornex_GetPort pfnGetPort = Orv_Vornex_GetPort.load();
    if (pfnGetPort == nullptr) {
        PLAYER_WARN_CODE(kErrPlayerCall, "Orv_Vornex_GetPort is NULL.");
        return;
    }
    // A constructor has no result, so a failure shows only in the stored error and the log.
    // m_lPlayPort then holds no usable port, and later operations do not test for that; they pass
    // it on and depend on the player to refuse it.
    if (pfnGetPort(&m_lPlayPort) != 0) {
        PLAYER_INFO("[Handle:%d] Orv_Vornex_GetPort is succeed.", m_iHandle);
    } else {
        PLAYER_WARN_CODE(m_call.StoreFailure(false), "[Handle:%d] Orv_Vornex_GetPort is failed.", m_iHandle);
    }
}

// The order matters: background work ends first, because it uses the port and the members, then
// the port is freed, and the registration with the loader is given up last.
CPlayOrvPlugin::~CPlayOrvPlugin() {
    EndSnapSeries();
    CompleteYuvRemoval();
    {
        // A GetConfigValue from the player's display thread, which runs until
        // the port is freed, must not start a refresh on a dying object.
        std::lock_guard<std::mutex> lock(m_mutexRefresh);
        // Set under the mutex under which GetConfigValue tests it. A refresh is therefore either
        // started before this point, and joined on the next line, or not started at all.
        m_bRefreshClosed = true;
        if (m_thConfigRefresh.joinable()) m_thConfigRefresh.join();
    }
    // Runs after the block above has released m_mutexRefresh. A GetConfigValue on the display
    // thread may be waiting for that mutex, and it has to get through before the player can finish
    // that thread.
    PFN_Vornex_FreePort pfnFreePort = Orv_Vornex_FreePort.load();
    if (pfnFreePort != nullptr) pfnFreePort(m_lPlayPort);
    // Comes last because pfnFreePort is code inside the player library; the object must count as a
    // user of it until that call has returned.
    ORV_Dll_Loader::ReleasePlayerObject();
}

// Waits for a running refresh while holding m_mutexRefresh, so no new one can start meanwhile.
// This works because GetKavloConfig takes m_mutexConfigValue but not m_mutexRefresh; a refresh
// that needed the latter would wait for its own joiner.
void CPlayOrvPlugin::JoinConfigRefresh() {
    std::lock_guard<std::mutex> lock(m_mutexRefresh);
    if (m_thConfigRefresh.joinable()) m_thConfigRefresh.join();
}

// Deliberately does nothing: it gives OpenFile a valid function to register, and no method here
// waits for it.
void CPlayOrvPlugin::FileRefCallBack(LONG /*nPort*/, void* /*pUser*/) {}

bool CPlayOrvPlugin::SetStreamOpenMode(int eStreamMode) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, eStreamMode:%d] SetStreamOpenMode is Called.", m_iHandle, Port(),
                eStreamMode);
    // Kept before the player is asked, so the mode stays recorded even when the call is refused.
    // SetDisplayBuf reads it and treats 0 as real-time play, so the mode has to be set before the
    // display buffer.
    m_eStreamMode = eStreamMode;
    PFN_Vornex_SetStreamOpenMode pfn = Orv_Vornex_SetStreamOpenMode.load();
    if (pfn == nullptr || pfn(m_lPlayPort, static_cast<DWORD>(eStreamMode)) == 0) {
        PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                         "[Handle:%d, m_lPlayPort:%ld, m_eStreamMode:%d] Orv_Vornex_SetStreamOpenMode is failed.",
                         m_iHandle, Port(), eStreamMode);
        return false;
    }
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, m_eStreamMode:%d] Orv_Vornex_SetStreamOpenMode is succee.", m_iHandle,
                Port(), eStreamMode);
    // Only mode 1 gets this extra call. If it fails, the error is stored and logged but the method
    // still returns true, because the open mode itself was accepted; the last error alone thus
    // does not mean that the method failed.
    if (eStreamMode == 1) {
        PFN_Vornex_SetAutoAdjustDisThreadResetThreshold pfnThreshold =
            Orv_Vornex_SetAutoAdjustDisThreadResetThreshold.load();
        const BOOL bResult = pfnThreshold != nullptr ? pfnThreshold(m_lPlayPort, 1, 0) : 0;
        if (bResult != 1) {
            PLAYER_WARN_CODE(m_call.StoreFailure(pfnThreshold == nullptr),
                             "[Handle:%d, PlayPort=%d] Vornex_SetAutoAdjustDisThreadResetThreshold Error", m_iHandle,
                             m_lPlayPort);
            return true;
        }
    }
    // Reached both by modes other than 1 and by mode 1 with an accepted threshold, which is why
    // the text names two cases. The logged iMode tells them apart.
    PLAYER_INFO(
        "[Handle:%d, PlayPort=%d, iMode=%d] Realplay is not use Vornex_SetAutoAdjustDisThreadResetThreshold. Or "
        "playback use Vornex_SetAutoAdjustDisThreadResetThreshold succ.",
        m_iHandle, m_lPlayPort, eStreamMode);
    return true;
}

bool CPlayOrvPlugin::SetGlobalBaseTime(KP_SYSTEM_TIME* pstTime) {
    if (pstTime == nullptr) return FailNullArgument(__func__);
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, time:%ld-%ld-%ldT%ld:%ld:%ld.%ld] SetGlobalBaseTime is Called.",
                m_iHandle, Port(), static_cast<long>(pstTime->dwYear), static_cast<long>(pstTime->dwMonth),
                static_cast<long>(pstTime->dwDay), static_cast<long>(pstTime->dwHour),
                static_cast<long>(pstTime->dwMinute), static_cast<long>(pstTime->dwSecond),
                static_cast<long>(pstTime->dwMilliseconds));
    // The player takes a non-const pointer, so it gets a local copy and cannot alter the caller's
    // record. The copy lives only until this method returns.
    KP_SYSTEM_TIME stCopy = *pstTime;
    return m_call.Call(__func__, ORV_FN(Vornex_SetGlobalBaseTime), kSuccee, &stCopy);
}

// Two paths lead to the player. If the configured m_iNetwork_perfor_value is not -2, it replaces
// the caller's number; otherwise the caller's number is used, after a correction for large values.
// Both paths then update strDecodeConfigValue, from which GetConfigValue answers, and do so only
// after the player has accepted the number. An input of 0xFFFFFFFE is sent as 0xFFFFFFFF and
// leaves uDisplayBufFrameNum as it was.
bool CPlayOrvPlugin::SetDisplayBuf(UINT iBufferNum) {
    constexpr UINT kMinus1 = 0xFFFFFFFF;
    constexpr UINT kMinus2 = 0xFFFFFFFE;
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iBufferNum:%u] SetDisplayBuf is Called.", m_iHandle, Port(), iBufferNum);
    // Holds the caller's number, not necessarily the one sent. With a setting of 3 and an argument
    // of 10, this stays 10 while the player and uDisplayBufFrameNum get 3.
    m_iBufferNum = iBufferNum == kMinus2 ? kMinus1 : iBufferNum;
    const int iSetting = CVpConfig::m_iNetwork_perfor_value.load();
    // iRealPlayMode is changed for real-time streams only; in other modes the record keeps its
    // earlier value.
    const bool bRealTime = m_eStreamMode.load() == 0;
    PFN_Vornex_SetDisplayBuf pfn = Orv_Vornex_SetDisplayBuf.load();

    if (iSetting != -2) {
        // The argument 0xFFFFFFFE outranks the setting: with a setting of 3 the player still gets
        // 0xFFFFFFFF. A setting of -1 becomes the same 0xFFFFFFFF through the cast.
        const UINT uSent = iBufferNum == kMinus2 ? kMinus1 : static_cast<UINT>(iSetting);
        if (pfn == nullptr || pfn(m_lPlayPort, uSent) == 0) {
            PLAYER_WARN_CODE(
                m_call.StoreFailure(pfn == nullptr),
                "[Handle:%d, m_lPlayPort:%ld, m_iNetwork_perfor_value:%d] Orv_Vornex_SetDisplayBuf is failed.",
                m_iHandle, Port(), iSetting);
            return false;
        }
        int iRealPlayMode = 0;
        UINT uFrameNum = 0;
        {
            // The values for the log line are copied out under the lock, so the lock is not held
            // while logging and the line shows one consistent state.
            std::lock_guard<std::mutex> lock(m_mutexConfigValue);
            if (iBufferNum != kMinus2) {
                strDecodeConfigValue.uDisplayBufFrameNum = static_cast<UINT>(iSetting);
                if (bRealTime) {
                    // The order of the tests decides the mode: 20 gives 0, 1 and -1 give 1, and 6
                    // gives 2. A setting of 0, or a negative one below -2, matches no branch and
                    // leaves the mode unchanged.
                    if (iSetting >= 15)
                        strDecodeConfigValue.iRealPlayMode = 0;
                    else if (iSetting == 1 || iSetting == -1)
                        strDecodeConfigValue.iRealPlayMode = 1;
                    else if (iSetting > 0)
                        strDecodeConfigValue.iRealPlayMode = 2;
                }
            }
            iRealPlayMode = strDecodeConfigValue.iRealPlayMode;
            uFrameNum = strDecodeConfigValue.uDisplayBufFrameNum;
        }
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, m_iNetwork_perfor_value:%d] Orv_Vornex_SetDisplayBuf is succee.",
                    m_iHandle, Port(), iSetting);
        PLAYER_INFO(
            "[m_iHandle:%d, PlayPort=%ld, m_iBufferNum=%u, m_iNetwork_perfor_value:%d, "
            "strDecodeConfigValue.iRealPlayMode=%d, strDecodeConfigValue.uDisplayBufFrameNum=%u] SetDisplayBuf "
            "ie end.",
            m_iHandle, Port(), m_iBufferNum.load(), iSetting, iRealPlayMode, uFrameNum);
        return true;
    }

    UINT uBufferNum = m_iBufferNum.load();
    // Numbers from 15 up are cut to 6 and smooth play is switched on instead: 20 is sent as 6,
    // while 14 is sent as it is. 0xFFFFFFFF has to be excluded by name, since as an unsigned value
    // it would pass the first test. The cut number is also written back to m_iBufferNum.
    if (uBufferNum >= 15 && uBufferNum != kMinus1) {
        uBufferNum = 6;
        m_iBufferNum = uBufferNum;
        // The result is not used; the reduced number is sent to the player whether or not smooth
        // play could be switched on.
        m_call.Call(__func__, ORV_FN(Vornex_SetAutoSmoothPlay), kSuccee, 1, 0);
    }
    if (pfn == nullptr || pfn(m_lPlayPort, uBufferNum) == 0) {
        PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                         "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_SetDisplayBuf is failed.", m_iHandle, Port());
        return false;
    }
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_SetDisplayBuf is succee.", m_iHandle, Port());
    int iRealPlayMode = 0;
    UINT uFrameNum = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutexConfigValue);
        if (iBufferNum != kMinus2) strDecodeConfigValue.uDisplayBufFrameNum = uBufferNum;
        if (bRealTime) {
            // Mode 0 is kept here unless the number is 1 or 0xFFFFFFFF. A number of 6 therefore
            // turns mode 1 into 2 but leaves mode 0 alone, whereas the path above, driven by the
            // setting, would set 2 in both cases.
            if (uBufferNum == 1 || uBufferNum == kMinus1)
                strDecodeConfigValue.iRealPlayMode = 1;
            else if (strDecodeConfigValue.iRealPlayMode != 0)
                strDecodeConfigValue.iRealPlayMode = 2;
        }
        iRealPlayMode = strDecodeConfigValue.iRealPlayMode;
        uFrameNum = strDecodeConfigValue.uDisplayBufFrameNum;
    }
    PLAYER_INFO(
        "[PlayPort=%ld, m_iBufferNum=%u, strDecodeConfigValue.iRealPlayMode=%d, "
        "strDecodeConfigValue.uDisplayBufFrameNum=%u] Orv_Vornex_SetDisplayBuf is end.",
        Port(), uBufferNum, iRealPlayMode, uFrameNum);
    return true;
}

// Resets the state kept per stream, then opens the player's stream. The reset comes first, so a
// failed open also leaves the new header and a fresh log counter behind. The last parameter is not
// used.
bool CPlayOrvPlugin::OpenStream(BYTE* pHead, UINT iBufSize, UINT nBufPoolSize, std::string strTraceInfo,
                                std::string /*strGbId*/) {
    m_call.SetTrace(strTraceInfo);
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iBufSize:%u, nBufPoolSize:%u] OpenStream is Called.", m_iHandle, Port(),
                iBufSize, nBufPoolSize);
    std::memset(m_szStreamHead, 0, sizeof(m_szStreamHead));
    // Only the kept copy is cut to the size of m_szStreamHead; the player gets the full header
    // with its original length. A null header gives a kept length of 0 whatever iBufSize says.
    const UINT uKept = iBufSize < sizeof(m_szStreamHead) ? iBufSize : static_cast<UINT>(sizeof(m_szStreamHead));
    if (pHead != nullptr && uKept > 0) memcpy_s(m_szStreamHead, sizeof(m_szStreamHead), pHead, uKept);
    m_uStreamHeadLen = pHead != nullptr ? uKept : 0;
    // Makes InputStreamData ask for a file name again, so the new stream does not run on under the
    // name settled for the previous one.
    m_bMp4NameSet = false;
    // InputStreamData logs the first ten accepted buffers of a stream and is then silent, which
    // keeps a running stream from flooding the log.
    m_iInputLogCount = 10;

    PFN_Vornex_OpenStream pfn = Orv_Vornex_OpenStream.load();
    const int iKavloBufferSize = CVpConfig::m_iKavlo_buffer_size.load();
    // -1 means that nothing is configured and the caller's pool size counts. Any other value, 0
    // included, replaces it; the log lines of this branch show both numbers.
    if (iKavloBufferSize != -1) {
        if (pfn != nullptr && pfn(m_lPlayPort, pHead, iBufSize, static_cast<DWORD>(iKavloBufferSize)) != 0) {
            PLAYER_INFO(
                "[Handle:%d, m_lPlayPort:%ld, iBufSize:%u, nBufPoolSize:%lu, m_iOrv_buffer_size:%ld] "
                "Orv_Vornex_OpenStream is succee.",
                m_iHandle, Port(), iBufSize, static_cast<unsigned long>(nBufPoolSize),
                static_cast<long>(iKavloBufferSize));
            return true;
        }
        PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                         "[Handle:%d, m_lPlayPort:%ld, iBufSize:%u, nBufPoolSize:%lu, m_iOrv_buffer_size:%ld] "
                         "Orv_Vornex_OpenStream is failed.",
                         m_iHandle, Port(), iBufSize, static_cast<unsigned long>(nBufPoolSize),
                         static_cast<long>(iKavloBufferSize));
        return false;
    }
    if (pfn != nullptr && pfn(m_lPlayPort, pHead, iBufSize, nBufPoolSize) != 0) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iBufSize:%u, nBufPoolSize:%lu] Orv_Vornex_OpenStream is succee.",
                    m_iHandle, Port(), iBufSize, static_cast<unsigned long>(nBufPoolSize));
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                     "[Handle:%d, m_lPlayPort:%ld, iBufSize:%u, nBufPoolSize:%lu] Orv_Vornex_OpenStream is failed.",
                     m_iHandle, Port(), iBufSize, static_cast<unsigned long>(nBufPoolSize));
    return false;
}

// Hands one buffer to the player and, once it is accepted, passes the same bytes to m_vpConfig for
// the MP4 file. A false result means the player did not take the data, so the caller still owns
// the job of delivering it.
bool CPlayOrvPlugin::InputStreamData(BYTE* pBuf, UINT uSize) {
    PFN_Vornex_InputData pfn = Orv_Vornex_InputData.load();
    if (pfn == nullptr) {
        // Unlike a refusal (retried every 15 ms, silent), a missing function
        // never takes the data: the caller learns why.
        const std::uint32_t uCode = m_call.StoreFailure(true);
        PLAYER_WARN_CODE(uCode, "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_InputData is failed.", m_iHandle, Port());
        return false;
    }
    // Nothing below may run for a refused buffer: the caller offers the same bytes again, and
    // writing them now would put them into the file twice. No error is stored here either.
    if (pfn(m_lPlayPort, pBuf, uSize) == 0) return false;
    if (m_iInputLogCount.load() > 0) {
        --m_iInputLogCount;
        PLAYER_INFO("[iPort=%ld,uSize:%llu] Orv_Vornex_InputData succ.", Port(),
                    static_cast<unsigned long long>(uSize));
    }
    // The flag is static and so shared by all plugin objects. An accepted but empty buffer does
    // not raise it.
    if (pBuf != nullptr && uSize != 0) CVpConfig::m_bIsTimeBegin = true;
    // Asked again with each accepted buffer until it returns true, then left alone until
    // OpenStream clears the flag.
    if (!m_bMp4NameSet.load()) m_bMp4NameSet = m_vpConfig.GetMp4FileName(std::to_string(m_lPlayPort), 2);
    // The header goes in ahead of the first data, taken from the copy OpenStream kept, because the
    // caller's pointer need not be valid any more. Afterwards GetIsExistHead keeps it from being
    // written a second time.
    if (!m_vpConfig.GetIsExistHead()) m_vpConfig.WriteMp4File(1, m_szStreamHead, m_uStreamHeadLen, 2);
    m_vpConfig.WriteMp4File(2, pBuf, uSize, 2);
    return true;
}

// A missing player function gives 0 without storing an error, so the caller cannot tell it from an
// empty buffer.
DWORD CPlayOrvPlugin::GetSourceBufferRemain() {
    PFN_Vornex_GetSourceBufferRemain pfn = Orv_Vornex_GetSourceBufferRemain.load();
    return pfn != nullptr ? pfn(m_lPlayPort) : 0;
}

// nBufType goes to the player unchecked. As with GetSourceBufferRemain, 0 may also mean that the
// function is missing, and no error is stored.
DWORD CPlayOrvPlugin::GetBufferValue(UINT nBufType) {
    PFN_Vornex_GetBufferValue pfn = Orv_Vornex_GetBufferValue.load();
    return pfn != nullptr ? pfn(m_lPlayPort, nBufType) : 0;
}

// Resets two of the player's buffers in turn. If the first reset fails, the second is not tried;
// if the second fails, the first has already taken effect although the result is false. The
// argument plays no part.
bool CPlayOrvPlugin::ResetSourceBuffer(int /*iValue*/) {
    LogCalled(__func__);
    return m_call.Call(__func__, ORV_FN(Vornex_ResetBuffer), kSuccee, DWORD{1}) &&
           m_call.Call(__func__, ORV_FN(Vornex_ResetBuffer), kSuccee, DWORD{3});
}

std::int64_t CPlayOrvPlugin::GetSpecialData() {
    PFN_Vornex_GetSpecialData pfn = Orv_Vornex_GetSpecialData.load();
    // 0xFFFFFFFF is the player's failure value. Giving the same value for a missing function lets
    // the one test below cover both cases.
    const DWORD uValue = pfn != nullptr ? pfn(m_lPlayPort) : 0xFFFFFFFF;
    if (uValue == 0xFFFFFFFF) {
        PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                         "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_GetSpecialData is failed.", m_iHandle, Port());
        // Failure is 0 here but -1 in GetSpecialDataEx, so callers must not share one check
        // between the two.
        return 0;
    }
    return Base::TimeUtil::VornexTotTime(uValue);
}

// Reads the player's time as a broken-down record and converts it to milliseconds, while
// GetSpecialData starts from a packed 32-bit value.
std::int64_t CPlayOrvPlugin::GetSpecialDataEx() {
    KP_SYSTEM_TIME stTime{};
    PFN_Vornex_GetSystemTime pfn = Orv_Vornex_GetSystemTime.load();
    if (pfn == nullptr || pfn(m_lPlayPort, &stTime) == 0) {
        PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                         "[Handle:%d, m_lPlayPort:%ld] GetSpecialDataEx is failed.", m_iHandle, Port());
        return -1;
    }
    return VornexTimeToMs(stTime);
}

// ------------------------------------------ file position, time and sound

bool CPlayOrvPlugin::OpenFile(std::string strFilePath) {
    if (strFilePath.empty()) return FailNullArgument(__func__);
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, strFilePath:%s] OpenFile is Called.", m_iHandle, Port(),
                strFilePath.c_str());
    // Stop looks at this value to choose between closing a file and closing a stream. It is set
    // before the open is tried, so it stays 1 even if the open fails.
    m_iOpenType = 1;
    // Registered before the open so that it is in place while the player works on the file. A
    // refusal does not prevent the open.
    m_call.Call(__func__, ORV_FN(Vornex_SetFileRefCallBack), kSuccee, &CPlayOrvPlugin::FileRefCallBack,
                static_cast<void*>(this));
    if (!m_call.Call(__func__, ORV_FN(Vornex_OpenFile), kSuccee, strFilePath.c_str())) return false;
    // The relay is registered once, and it looks up the client's callback on each drawing. The
    // client may therefore set or change its callback later without a new registration. The return
    // value reports the open alone, not this step.
    m_call.Call(__func__, ORV_FN(Vornex_RegisterDrawFun), kSuccee, &CPlayOrvPlugin::DrawRelay,
                static_cast<void*>(this));
    return true;
}

float CPlayOrvPlugin::GetFilePlayPos() {
    LogCalled(__func__);
    PFN_Vornex_GetPlayPos pfn = Orv_Vornex_GetPlayPos.load();
    // A missing function reads as position 0.0 and stores no error.
    const float fRetVal = pfn != nullptr ? pfn(m_lPlayPort) : 0.0f;
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, fRetVal=%f] Orv_Vornex_GetPlayPos end", m_iHandle, Port(),
                static_cast<double>(fRetVal));
    return fRetVal;
}

bool CPlayOrvPlugin::SetFilePlayPos(float fRelativePos) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, fRelativePos:%f] SetFilePlayPos is Called.", m_iHandle, Port(),
                static_cast<double>(fRelativePos));
    PFN_Vornex_SetPlayPos pfn = Orv_Vornex_SetPlayPos.load();
    // The position is passed on as given; no range is enforced here, so values outside the file
    // are the player's to judge.
    if (pfn != nullptr && pfn(m_lPlayPort, fRelativePos) != 0) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, fRelativePos:%f] Orv_Vornex_SetPlayPos is succee.", m_iHandle, Port(),
                    static_cast<double>(fRelativePos));
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                     "[Handle:%d, m_lPlayPort:%ld, fRelativePos:%f] Orv_Vornex_SetPlayPos is failed.", m_iHandle,
                     Port(), static_cast<double>(fRelativePos));
    return false;
}

bool CPlayOrvPlugin::SetPlayedTimeEx(UINT nTime) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, nTime:%lu] SetPlayedTimeEx is Called.", m_iHandle, Port(),
                static_cast<unsigned long>(nTime));
    return m_call.Call(__func__, ORV_FN(Vornex_SetPlayedTimeEx), kSuccee, DWORD{nTime});
}

DWORD CPlayOrvPlugin::GetFileTime() {
    LogCalled(__func__);
    PFN_Vornex_GetFileTime pfn = Orv_Vornex_GetFileTime.load();
    // The same failure value stands for a missing function and for a refusal. Unlike in
    // GetSpecialData it is returned to the caller, who has to test for 0xFFFFFFFF before using the
    // time.
    const DWORD uTime = pfn != nullptr ? pfn(m_lPlayPort) : 0xFFFFFFFF;
    if (uTime == 0xFFFFFFFF) {
        PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                         "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_GetFileTime is failed.", m_iHandle, Port());
    } else {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_GetFileTime is succee.", m_iHandle, Port());
    }
    return uTime;
}

DWORD CPlayOrvPlugin::GetFilePlayedTime() {
    LogCalled(__func__);
    PFN_Vornex_GetPlayedTimeEx pfn = Orv_Vornex_GetPlayedTimeEx.load();
    // Uses the Ex query, the counterpart of the call in SetPlayedTimeEx. A missing function gives
    // 0 with no stored error.
    return pfn != nullptr ? pfn(m_lPlayPort) : 0;
}

bool CPlayOrvPlugin::FileOneByOneBack() {
    LogCalled(__func__);
    return m_call.Call(__func__, ORV_FN(Vornex_OneByOneBack), kSuccee);
}

bool CPlayOrvPlugin::GetColorParam(int* pBrightness, int* pContrast, int* pSaturation, int* pHue) {
    LogCalled(__func__);
    if (pBrightness == nullptr || pContrast == nullptr || pSaturation == nullptr || pHue == nullptr) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] GetColorParam is failed.", m_iHandle, Port());
        return false;
    }
    PFN_Vornex_GetColor pfn = Orv_Vornex_GetColor.load();
    // The region is fixed at 0, while SetColorParam lets the caller pick one. Values set for
    // another region are not what this asks for.
    if (pfn != nullptr && pfn(m_lPlayPort, 0, pBrightness, pContrast, pSaturation, pHue) != 0) {
        PLAYER_INFO(
            "[Handle:%d, m_lPlayPort:%ld, pBrightness:%d, pContrast:%d, pSaturation:%d, pHue:%d] GetColorParam is "
            "succeed.",
            m_iHandle, Port(), *pBrightness, *pContrast, *pSaturation, *pHue);
        return true;
    }
    PLAYER_WARN_CODE(
        m_call.StoreFailure(pfn == nullptr),
        "[Handle:%d, m_lPlayPort:%ld, pBrightness:%d, pContrast:%d, pSaturation:%d, pHue:%d] GetColorParam "
        "is failed.",
        m_iHandle, Port(), *pBrightness, *pContrast, *pSaturation, *pHue);
    return false;
}

bool CPlayOrvPlugin::SetColorParam(int iRegionNum, int iBrightness, int iContrast, int iSaturation, int iHue) {
    PLAYER_INFO(
        "[Handle:%d, m_lPlayPort:%ld, iRegionNum:%d, iBrightness:%d, iContrast:%d, iSaturation:%d, iHue:%d] "
        "SetColorParam is Called.",
        m_iHandle, Port(), iRegionNum, iBrightness, iContrast, iSaturation, iHue);
    PFN_Vornex_SetColor pfn = Orv_Vornex_SetColor.load();
    // The region is turned into an unsigned number, so a negative one reaches the player as a very
    // large value. None of the five numbers is checked here.
    if (pfn != nullptr &&
        pfn(m_lPlayPort, static_cast<DWORD>(iRegionNum), iBrightness, iContrast, iSaturation, iHue) != 0) {
        PLAYER_INFO(
            "[Handle:%d, m_lPlayPort:%ld, iBrightness:%d, iContrast:%d, iSaturation:%d, iHue:%d] SetColorParam is "
            "end.",
            m_iHandle, Port(), iBrightness, iContrast, iSaturation, iHue);
        return true;
    }
    PLAYER_WARN_CODE(
        m_call.StoreFailure(pfn == nullptr),
        "[Handle:%d, m_lPlayPort:%ld, iBrightness:%d, iContrast:%d, iSaturation:%d, iHue:%d] SetColorParam "
        "is failed.",
        m_iHandle, Port(), iBrightness, iContrast, iSaturation, iHue);
    return false;
}

bool CPlayOrvPlugin::SetPlaySound() {
    LogCalled(__func__);
    // Sent before the sound is started, so it already applies when playback begins. Its result is
    // ignored; the method reports only whether the sound started.
    m_call.Call(__func__, ORV_FN(Vornex_IgnoreHeaderAudioDefine), kSucceed, BOOL{1});
    return m_call.Call(__func__, ORV_FN(Vornex_PlaySound), kSucceed);
}

bool CPlayOrvPlugin::SetStopSound() {
    LogCalled(__func__);
    // The player stops the one sound output it has; the call names no port.
    PFN_Vornex_StopSound pfn = Orv_Vornex_StopSound.load();
    // Called directly because m_call.Call puts the port in front of the other arguments, and this
    // function takes none.
    if (pfn != nullptr && pfn() != 0) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_StopSound is succeed.", m_iHandle, Port());
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                     "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_StopSound is failed.", m_iHandle, Port());
    return false;
}

bool CPlayOrvPlugin::SetPlaySoundShare() {
    LogCalled(__func__, "PlaySoundShare");
    // The same preparation as in SetPlaySound, equally without effect on the result. Sound started
    // here is ended by SetStopSoundShare, not by SetStopSound.
    m_call.Call(__func__, ORV_FN(Vornex_IgnoreHeaderAudioDefine), kSucceed, BOOL{1});
    return m_call.Call(__func__, ORV_FN(Vornex_PlaySoundShare), kSucceed);
}

bool CPlayOrvPlugin::SetStopSoundShare() {
    LogCalled(__func__, "StopSoundShare");
    // Goes through m_call.Call and so names this port, unlike the stop in SetStopSound.
    return m_call.Call(__func__, ORV_FN(Vornex_StopSoundShare), kSucceed);
}

WORD CPlayOrvPlugin::GetVolume() {
    PFN_Vornex_GetVolume pfn = Orv_Vornex_GetVolume.load();
    if (pfn == nullptr) {
        PLAYER_WARN_CODE(m_call.StoreFailure(true), "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_GetVolume is failed.",
                         m_iHandle, Port());
        return 0;
    }
    // The player's 16-bit level is returned as it is, not scaled back to 0 to 100. After
    // SetVolume(50), which sends 32750, a caller must not expect to read 50.
    const WORD uVolume = pfn(m_lPlayPort);
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_GetVolume is succeed.", m_iHandle, Port());
    return uVolume;
}

bool CPlayOrvPlugin::SetVolume(int iVolume) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iVolume:%d] SetVolume is Called.", m_iHandle, Port(), iVolume);
    // Clamped first: the 16-bit product of 101 or of a negative volume would
    // wrap to a near-silent or random level.
    const int iClamped = iVolume < 0 ? 0 : (iVolume > 100 ? 100 : iVolume);
    // 655 maps 100 to 65500, which still fits 16 bits, and 50 to 32750. Without the clamp, 101
    // would give 66155 and wrap to 619, and -1 would wrap to 64881.
    return m_call.Call(__func__, ORV_FN(Vornex_SetVolume), kSucceed, static_cast<WORD>(iClamped * 655));
}

bool CPlayOrvPlugin::SetSecretKey(int iKeyType, const char* pKey, int iKeyLen) {
    // A null key is refused even when iKeyLen is 0. The log line below shows only type and length;
    // the key itself must stay out of the log.
    if (pKey == nullptr) return FailNullArgument(__func__);
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iKeyType:%d, iKeyLen:%d] SetSecretKey is Called.", m_iHandle, Port(),
                iKeyType, iKeyLen);
    return m_call.Call(__func__, ORV_FN(Vornex_SetSecretKey), kSucceed, LONG{iKeyType}, pKey, LONG{iKeyLen});
}

// The callback is not kept and no error is stored; false is the only sign to the caller that it
// will not be called.
bool CPlayOrvPlugin::SetFileEndCallback(PluginFileEndCB /*pfnFileEnd*/, void* /*pUser*/) { return false; }

// Registered by OpenFile with the plugin as user value and called by the player whenever it draws.
// The port is dropped, since the client's callback has no place for it.
void CPlayOrvPlugin::DrawRelay(LONG /*nPort*/, HDC hDc, void* pUser) {
    if (pUser == nullptr) return;
    // Function and user value are taken together as one local pair. If the client sets another
    // callback meanwhile, this call still uses two values that belong together.
    const auto pair = static_cast<CPlayOrvPlugin*>(pUser)->m_cbDraw.Get();
    if (pair.first != nullptr) VIDRA::CallClient(__func__, [&] { pair.first(hDc, pair.second); });
}

// Like DrawRelay, for the regions opened by EnterDigitalZoom. The player does not pass the region,
// and one pair serves all of them, so with several regions the callback given last is the one
// called.
void CPlayOrvPlugin::ZoomDrawRelay(LONG /*nPort*/, HDC hDc, void* pUser) {
    if (pUser == nullptr) return;
    const auto pair = static_cast<CPlayOrvPlugin*>(pUser)->m_cbZoomDraw.Get();
    if (pair.first != nullptr) VIDRA::CallClient(__func__, [&] { pair.first(hDc, pair.second); });
}

// ------------------------------------------------------------ play control

bool CPlayOrvPlugin::IsPlayReady() {
    // Read once, so the value logged is also the value returned even if SetPlayReady runs in
    // between.
    const bool bReady = m_bPlayReady.load();
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, m_bPlayReady:%d] IsPlayReady is Called.", m_iHandle, Port(), bReady);
    return bReady;
}

bool CPlayOrvPlugin::SetDelayPlayTime(UINT uDelayTime) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, uDelayTime:%u] SetDelayPlayTime is Called.", m_iHandle, Port(),
                uDelayTime);
    return m_call.Call(__func__, ORV_FN(Vornex_SetDelayPlayTime), kSuccee, uDelayTime);
}

// Raises the flag that IsPlayReady returns; the player is not involved. The log line shows the
// value from before the change.
void CPlayOrvPlugin::SetPlayReady() {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, m_bPlayReady:%d] SetPlayReady is Called.", m_iHandle, Port(),
                m_bPlayReady.load());
    m_bPlayReady = true;
}

bool CPlayOrvPlugin::DisplayLostFrames(int nModeType, int nDisFrameRate, int bFlag) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, nModeType:%d, nDisFrameRate:%d, bFlag:%d] DisplayLostFrames is Called.",
                m_iHandle, Port(), nModeType, nDisFrameRate, bFlag);
    return m_call.Call(__func__, ORV_FN(Vornex_DisplayLostFrames), kSuccee, nModeType, nDisFrameRate, BOOL{bFlag});
}

bool CPlayOrvPlugin::Play(HWND hWnd) {
    LogCalled(__func__);
    return m_call.Call(__func__, ORV_FN(Vornex_Play), kSuccee, hWnd);
}

// Ends everything that may still use the stream, then stops and closes it. Single failures do not
// break off the sequence, and the result is always true. The port is kept and the refresh is not
// closed for good, so the object can be used for another stream or file.
bool CPlayOrvPlugin::Stop() {
    LogCalled(__func__);
    EndSnapSeries();
    CompleteYuvRemoval();
    // A running refresh asks the player for picture size and frame rate, so it has to finish
    // before the stream is closed.
    JoinConfigRefresh();
    // The callbacks are taken off before the player is stopped, so that none is still registered
    // while the stream goes away. The results are ignored, as there is nothing left to fall back
    // on.
    if (PFN_Vornex_SetDisplayCallBackEx pfn = Orv_Vornex_SetDisplayCallBackEx.load()) pfn(m_lPlayPort, nullptr, nullptr);
    if (PFN_Vornex_SetRunTimeInfoCallBackEx pfn = Orv_Vornex_SetRunTimeInfoCallBackEx.load()) {
        // Registration is per module, so each of the five modules from 0 to 4 needs its own call.
        for (int iModule = 0; iModule <= 4; ++iModule) pfn(m_lPlayPort, iModule, nullptr, nullptr);
    }
    m_call.Call(__func__, ORV_FN(Vornex_Stop), kSuccee);
    // 1 was set by OpenFile; any other value means that a stream has to be closed.
    if (m_iOpenType.load() == 1) {
        m_call.Call(__func__, ORV_FN(Vornex_CloseFile), kSuccee);
    } else {
        m_call.Call(__func__, ORV_FN(Vornex_CloseStream), kSuccee);
    }
    FishEyeDisable();
    // The recording is closed after the player's stream, and only if a file is open.
    if (m_vpConfig.GetFileHandle() != nullptr) m_vpConfig.CloseMp4File();
    return true;
}

bool CPlayOrvPlugin::Slow() {
    LogCalled(__func__);
    PFN_Vornex_Slow pfn = Orv_Vornex_Slow.load();
    // Only the value 1 counts as success, not any non-zero value as in most of the other direct
    // calls.
    if (pfn != nullptr && pfn(m_lPlayPort) == 1) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_Slow is succee.", m_iHandle, Port());
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr), "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_Slow is failed.",
                     m_iHandle, Port());
    return false;
}

bool CPlayOrvPlugin::Fast() {
    LogCalled(__func__);
    PFN_Vornex_Fast pfn = Orv_Vornex_Fast.load();
    // As in Slow, success is exactly 1.
    if (pfn != nullptr && pfn(m_lPlayPort) == 1) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_Fast is succee.", m_iHandle, Port());
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr), "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_Fast is failed.",
                     m_iHandle, Port());
    return false;
}

bool CPlayOrvPlugin::Pause(bool bPause) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, bPause:%d] Pause is Called.", m_iHandle, Port(), bPause);
    const int iSetValue = bPause ? 1 : 0;
    PFN_Vornex_Pause pfn = Orv_Vornex_Pause.load();
    if (pfn != nullptr && pfn(m_lPlayPort, static_cast<DWORD>(iSetValue)) != 0) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iSetValue:%d] Orv_Vornex_Pause is succee.", m_iHandle, Port(),
                    iSetValue);
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                     "[Handle:%d, m_lPlayPort:%ld, iSetValue:%d] Orv_Vornex_Pause is failed.", m_iHandle, Port(),
                     iSetValue);
    return false;
}

bool CPlayOrvPlugin::OneByOne() {
    LogCalled(__func__);
    return m_call.Call(__func__, ORV_FN(Vornex_OneByOne), kSuccee);
}

bool CPlayOrvPlugin::ReversePlay(int iMode) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iMode:%d] ReversePlay is Called.", m_iHandle, Port(), iMode);
    // Mode 2 needs the switch mode set before reverse play begins; other modes go straight to it.
    // A refusal of this step is not reported in the result.
    if (iMode == 2) m_call.Call(__func__, ORV_FN(Vornex_SetPlayOrBackSwitchMode), kSuccee, 2);
    return m_call.Call(__func__, ORV_FN(Vornex_ReversePlay), kSuccee);
}

bool CPlayOrvPlugin::RefreshPlay() { return m_call.Call(__func__, ORV_FN(Vornex_RefreshPlay), kSuccee); }

DWORD CPlayOrvPlugin::GetCurrentFrameRate() {
    PFN_Vornex_GetCurrentFrameRate pfn = Orv_Vornex_GetCurrentFrameRate.load();
    // The failure value is returned unchanged as well. GetKavloConfig stores whatever this gives,
    // so 0xFFFFFFFF can end up in the settings record.
    const DWORD uRate = pfn != nullptr ? pfn(m_lPlayPort) : 0xFFFFFFFF;
    if (uRate == 0xFFFFFFFF) {
        PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                         "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_GetCurrentFrameRate is failed.", m_iHandle, Port());
    }
    return uRate;
}

bool CPlayOrvPlugin::GetPictureSize(UINT& uWidth, UINT& uHeight) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, uWidth:%u, uHeight:%u] GetPictureSize is Called.", m_iHandle, Port(),
                uWidth, uHeight);
    // The player writes signed LONG values, so locals receive them. The caller's variables are
    // changed only on success and keep their old contents otherwise.
    LONG lWidth = 0;
    LONG lHeight = 0;
    PFN_Vornex_GetPictureSize pfn = Orv_Vornex_GetPictureSize.load();
    if (pfn != nullptr && pfn(m_lPlayPort, &lWidth, &lHeight) != 0) {
        uWidth = static_cast<UINT>(lWidth);
        uHeight = static_cast<UINT>(lHeight);
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, uWidth:%u, uHeight:%u] Orv_Vornex_GetPictureSize is succee.",
                    m_iHandle, Port(), uWidth, uHeight);
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                     "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_GetPictureSize is failed.", m_iHandle, Port());
    return false;
}

bool CPlayOrvPlugin::ThrowBFrameNum(int iBFrameNum) {
    LogCalled(__func__);
    PFN_Vornex_ThrowBFrameNum pfn = Orv_Vornex_ThrowBFrameNum.load();
    if (pfn != nullptr && pfn(m_lPlayPort, static_cast<DWORD>(iBFrameNum)) != 0) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iBFrameNum:%d] Orv_Vornex_ThrowBFrameNum is succeed.", m_iHandle,
                    Port(), iBFrameNum);
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                     "[Handle:%d, m_lPlayPort:%ld, iBFrameNum:%d] Orv_Vornex_ThrowBFrameNum is failed.", m_iHandle,
                     Port(), iBFrameNum);
    return false;
}

// ---------------------------------------------- decoding and display settings

bool CPlayOrvPlugin::EnterDigitalZoom(HWND hWnd, UINT uRegionNum, PluginDrawCB pfnDraw, void* pUser) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, uRegionNum:%d] EnterDigitalZoom is Called.", m_iHandle, Port(),
                static_cast<int>(uRegionNum));
    // Stored before the relay is registered, so the first drawing already finds the client's
    // callback. It stays stored if a later step fails.
    m_cbZoomDraw.Set(pfnDraw, pUser);
    LONG lWidth = 0;
    LONG lHeight = 0;
    PFN_Vornex_GetPictureSize pfnSize = Orv_Vornex_GetPictureSize.load();
    if (pfnSize == nullptr || pfnSize(m_lPlayPort, &lWidth, &lHeight) == 0) {
        PLAYER_WARN_CODE(m_call.StoreFailure(pfnSize == nullptr),
                         "[Handle:%d, m_lPlayPort:%ld, lWidth:%ld, lHeight:%ld] Orv_Vornex_GetPictureSize is failed.",
                         m_iHandle, Port(), static_cast<long>(lWidth), static_cast<long>(lHeight));
        return false;
    }
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, lWidth:%ld, lHeight:%ld] Orv_Vornex_GetPictureSize is succeed.",
                m_iHandle, Port(), static_cast<long>(lWidth), static_cast<long>(lHeight));
    RECT stRect{};
    // The source rectangle covers the full picture: for 1920 by 1080 it runs from 0, 0 to 1920,
    // 1080. SetDisplayZoom can narrow it afterwards.
    stRect.left = 0;
    stRect.top = 0;
    stRect.right = lWidth;
    stRect.bottom = lHeight;
    PFN_Vornex_SetDisplayRegion pfnRegion = Orv_Vornex_SetDisplayRegion.load();
    if (pfnRegion == nullptr || pfnRegion(m_lPlayPort, uRegionNum, &stRect, hWnd, 1) == 0) {
        PLAYER_WARN_CODE(m_call.StoreFailure(pfnRegion == nullptr),
                         "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_SetDisplayRegion is failed.", m_iHandle, Port());
        return false;
    }
    return m_call.Call(__func__, ORV_FN(Vornex_RegisterDrawFunEx), kSucceed, static_cast<LONG>(uRegionNum),
                       &CPlayOrvPlugin::ZoomDrawRelay, static_cast<void*>(this));
}

// Undoes EnterDigitalZoom: first the region is switched off, then the relay is unregistered, and
// only then is the client's callback dropped. If a step fails, the callback is kept, because the
// player may still be calling the relay.
bool CPlayOrvPlugin::LeaveDigitalZoom(UINT uRegionNum) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, uRegionNum:%u] LeaveDigitalZoom is Called.", m_iHandle, Port(),
                uRegionNum);
    PFN_Vornex_SetDisplayRegion pfnRegion = Orv_Vornex_SetDisplayRegion.load();
    if (pfnRegion == nullptr || pfnRegion(m_lPlayPort, uRegionNum, nullptr, nullptr, 0) == 0) {
        PLAYER_WARN_CODE(m_call.StoreFailure(pfnRegion == nullptr),
                         "[Handle:%d, m_lPlayPort:%ld, 0] Orv_Vornex_SetDisplayRegion is failed.", m_iHandle, Port());
        return false;
    }
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, 0] Orv_Vornex_SetDisplayRegion is succeed.", m_iHandle, Port());
    // The casts give the two nulls the callback and pointer types that the player function
    // expects; a bare nullptr has a type of its own.
    if (!m_call.Call(__func__, ORV_FN(Vornex_RegisterDrawFunEx), kSucceed, static_cast<LONG>(uRegionNum),
                     static_cast<VORNEX_DRAW_CB>(nullptr), static_cast<void*>(nullptr)))
        return false;
    m_cbZoomDraw.Clear();
    return true;
}

bool CPlayOrvPlugin::SetDisplayZoom(UINT uRegionNum, RECT* pSrcRect, HWND hDestWnd, bool bEnable) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, uRegionNum:%u, bEnable:%d] SetDisplayZoom is Called.", m_iHandle, Port(),
                uRegionNum, bEnable);
    // The rectangle pointer is passed through as given, so it only has to stay valid for the
    // duration of this call.
    return m_call.Call(__func__, ORV_FN(Vornex_SetDisplayRegion), kSucceed, DWORD{uRegionNum}, pSrcRect, hDestWnd,
                       BOOL{bEnable});
}

bool CPlayOrvPlugin::SetDecodeFrameType(int iFrameType) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iFrameType:%d] SetDecodeFrameType is Called.", m_iHandle, Port(),
                iFrameType);
    return m_call.Call(__func__, ORV_FN(Vornex_SetDecodeFrameType), kSucceed, static_cast<DWORD>(iFrameType));
}

bool CPlayOrvPlugin::SkipErrorData(int bSkip) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, bSkip:%d] SkipErrorData is Called.", m_iHandle, Port(), bSkip);
    PFN_Vornex_SkipErrorData pfn = Orv_Vornex_SkipErrorData.load();
    if (pfn != nullptr && pfn(m_lPlayPort, bSkip) != 0) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld] SkipErrorData is succeed.", m_iHandle, Port());
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr), "[Handle:%d, m_lPlayPort:%ld] SkipErrorData is failed.",
                     m_iHandle, Port());
    return false;
}

// The configured m_iIsOpenDemuxModel can overrule the caller. The switch actually used, not the
// one asked for, is recorded for GetConfigValue.
bool CPlayOrvPlugin::SetDemuxModel(UINT nIdemuxType, int bTrue) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, nIdemuxType:%u, bTrue:%d] SetDemuxModel is Called.", m_iHandle, Port(),
                nIdemuxType, bTrue);
    const int iSetting = CVpConfig::m_iIsOpenDemuxModel.load();
    // -1 leaves the choice to the caller, 1 forces the model on, and any other value forces it
    // off. With a setting of 0, a call with bTrue 1 therefore sends 0.
    const int iSwitch = iSetting == -1 ? bTrue : (iSetting == 1 ? 1 : 0);
    if (!m_call.Call(__func__, ORV_FN(Vornex_SetDemuxModel), kSucceed, static_cast<int>(nIdemuxType), BOOL{iSwitch}))
        return false;
    // Taken only after the player has accepted the switch, so the record shows no refused value
    // and the lock is not held during the player call.
    std::lock_guard<std::mutex> lock(m_mutexConfigValue);
    strDecodeConfigValue.iDemuxModel = iSwitch;
    return true;
}

bool CPlayOrvPlugin::RenderPrivateData(int iIntelType, bool bTrue) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iIntelType:%d, bTrue:%d] RenderPrivateData is Called.", m_iHandle, Port(),
                iIntelType, bTrue);
    return m_call.Call(__func__, ORV_FN(Vornex_RenderPrivateData), kSucceed, iIntelType, BOOL{bTrue});
}

bool CPlayOrvPlugin::RenderPrivateDataEx(int iIntelType, int nSubType, bool bTrue) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iIntelType:%d, nSubType:%d, bTrue:%d] RenderPrivateDataEx is Called.",
                m_iHandle, Port(), iIntelType, nSubType, bTrue);
    return m_call.Call(__func__, ORV_FN(Vornex_RenderPrivateDataEx), kSucceed, iIntelType, nSubType, BOOL{bTrue});
}

bool CPlayOrvPlugin::SetSycGroup(int iGroupIndex) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iGroupIndex:%d] SetSycGroup is Called.", m_iHandle, Port(), iGroupIndex);
    return m_call.Call(__func__, ORV_FN(Vornex_SetSycGroup), kSucceed, iGroupIndex);
}

bool CPlayOrvPlugin::SetSupplementaryTimeZone(int iTimeZone) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iTimeZone:%d] SetSupplementaryTimeZone is Called.", m_iHandle, Port(),
                iTimeZone);
    return m_call.Call(__func__, ORV_FN(Vornex_SetSupplementaryTimeZone), kSucceed, iTimeZone);
}

bool CPlayOrvPlugin::GetSupplementaryTimeZone(int* pTimeZone) {
    if (pTimeZone == nullptr) return FailNullArgument(__func__);
    LogCalled(__func__);
    PFN_Vornex_GetSupplementaryTimeZone pfn = Orv_Vornex_GetSupplementaryTimeZone.load();
    if (pfn != nullptr && pfn(m_lPlayPort, pTimeZone) != 0) {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, pTimeZone:%d] Orv_Vornex_GetSupplementaryTimeZone is succeed.",
                    m_iHandle, Port(), *pTimeZone);
        return true;
    }
    PLAYER_WARN_CODE(m_call.StoreFailure(pfn == nullptr),
                     "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_GetSupplementaryTimeZone is failed.", m_iHandle, Port());
    return false;
}

bool CPlayOrvPlugin::SetRotateAngle(int iRegionNum, int iRotateCmd) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iRegionNum:%d, iRotateCmd:%d] SetRotateAngle is Called.", m_iHandle,
                Port(), iRegionNum, iRotateCmd);
    return m_call.Call(__func__, ORV_FN(Vornex_SetRotateAngle), kSucceed, iRegionNum, iRotateCmd);
}

bool CPlayOrvPlugin::SetDecodeEngineEx(int iDecodeEngine) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, eStreamMode:%d] SetDecodeEngineEx is Called.", m_iHandle, Port(),
                iDecodeEngine);
    return m_call.Call(__func__, ORV_FN(Vornex_SetDecodeEngineEx), kSucceed, static_cast<DWORD>(iDecodeEngine));
}

// Sets how damaged pictures are handled, through two player functions that have to agree. The
// configured level and rate replace the arguments as a pair, never singly.
bool CPlayOrvPlugin::SetDecodeERC(int iLevel, UINT nDisplayErrPercentage) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iDecodeEngine:%d, nDisplayErrPercentage:%u] SetDecodeERC is Called.",
                m_iHandle, Port(), iLevel, nDisplayErrPercentage);
    const int iERCLever = CVpConfig::m_iERCLever.load();
    const int iDisplayErrorRate = CVpConfig::m_iDisplayErrorRate.load();
    // The level setting decides for both values. With a configured level 2 and rate 30, arguments
    // 0 and 10 are ignored; with level -1 the arguments are used and the configured rate is not
    // looked at.
    const bool bSettings = iERCLever != -1;
    const int iUsedLevel = bSettings ? iERCLever : iLevel;
    const DWORD uUsedRate = bSettings ? static_cast<DWORD>(iDisplayErrorRate) : nDisplayErrPercentage;
    // Skipping is the opposite of correcting: level 0 switches it on and any other level switches
    // it off. It follows the level in use, not the argument, and its result does not affect the
    // return value.
    m_call.Call(__func__, ORV_FN(Vornex_SkipErrorData), kSucceed, BOOL{iUsedLevel == 0 ? 1 : 0});

    PFN_Vornex_SetDecodeERCEx pfn = Orv_Vornex_SetDecodeERCEx.load();
    if (pfn != nullptr && pfn(m_lPlayPort, static_cast<DWORD>(iUsedLevel), uUsedRate, 0) == 0) {
        const std::uint32_t uCode = m_call.StoreFailure(false);
        if (bSettings) {
            PLAYER_WARN_CODE(uCode,
                             "[Handle:%d, m_lPlayPort:%ld, m_iERCLever:%d, m_iDisplayErrorRate:%d] "
                             "Orv_Vornex_SetDecodeERCEx is failed.",
                             m_iHandle, Port(), iERCLever, iDisplayErrorRate);
        } else {
            PLAYER_WARN_CODE(uCode, "[Handle:%d, m_lPlayPort:%ld] Orv_Vornex_SetDecodeERCEx is failed.", m_iHandle,
                             Port());
        }
        return false;
    }
    if (bSettings) {
        PLAYER_INFO(
            "[Handle:%d, m_lPlayPort:%ld, m_iERCLever:%d, m_iDisplayErrorRate:%d] Orv_Vornex_SetDecodeERCEx is "
            "succeed.",
            m_iHandle, Port(), iERCLever, iDisplayErrorRate);
    } else {
        PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, m_iERCLever:%d] Orv_Vornex_SetDecodeERCEx is succeed.", m_iHandle,
                    Port(), iERCLever);
    }
    return true;
}

bool CPlayOrvPlugin::SetRunTimeInfoCallbackType(int nModule, UINT nType, int nFlag) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, nModule:%d, nType:%u, nFlag:%d] SetRunTimeInfoCallbackType is Called.",
                m_iHandle, Port(), nModule, nType, nFlag);
    return m_call.Call(__func__, ORV_FN(Vornex_SetRunTimeInfoCallbackType), kSucceed, nModule, DWORD{nType}, nFlag);
}

bool CPlayOrvPlugin::SetDisplayRegion(int nRegionNum, RECT stSrcRect, HWND hDestWnd, bool bEnable) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, nRegionNum:%d, bEnable:%d] SetDisplayRegion is Called.", m_iHandle,
                Port(), nRegionNum, bEnable);
    // stSrcRect is this method's own copy, so its address is valid only until the return. Unlike
    // SetDisplayZoom, this form cannot pass a null rectangle.
    return m_call.Call(__func__, ORV_FN(Vornex_SetDisplayRegion), kSucceed, static_cast<DWORD>(nRegionNum), &stSrcRect,
                       hDestWnd, BOOL{bEnable});
}

bool CPlayOrvPlugin::SetOverlayPriInfoFlag(int iIntelType, bool bShow) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iIntelType:%d, bShow:%d] SetOverlayPriInfoFlag is Called.", m_iHandle,
                Port(), iIntelType, bShow);
    return m_call.Call(__func__, ORV_FN(Vornex_SetOverlayPriInfoFlag), kSucceed, iIntelType, BOOL{bShow});
}

// interfaceType picks the player function, and with it the meaning of iMillisecond: an interval
// for 1, unused for 2, passed as the draw mode for 3. Unknown types return true without any call.
bool CPlayOrvPlugin::SetStretchPlay(int interfaceType, int iMillisecond) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, interfaceType:%d, iMillisecond:%d] SetStretchPlay is Called.", m_iHandle,
                Port(), interfaceType, iMillisecond);
    switch (interfaceType) {
        case 1: {
            // Intervals up to 40 need no stretching and count as success without a call. 41 is the
            // first to reach the player, as 205.
            if (iMillisecond <= 40) return true;
            // Computed in 64 bits and held to the 32-bit range: five times a
            // large interval would otherwise wrap to a negative time.
            const std::int64_t llProduct = static_cast<std::int64_t>(iMillisecond) * 5;
            // 100 gives 500. 500000000 would give 2500000000, more than an int holds, and is held
            // at 2147483647.
            const int iStretch = llProduct > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                             : static_cast<int>(llProduct);
            return m_call.Call(__func__, ORV_FN(Vornex_SetStretchPlay), kSucceed, iStretch, 1.2f);
        }
        case 2:
            return m_call.Call(__func__, ORV_FN(Vornex_SetSmartFirstKeyFrameDisplay), kSucceed, 0, 0);
        case 3:
            return m_call.Call(__func__, ORV_FN(Vornex_SetRenderDrawMode), kSucceed, iMillisecond, 0);
        default: return true;
    }
}

bool CPlayOrvPlugin::SetPlayHandle(HWND hWnd) {
    LogCalled(__func__);
    return m_call.Call(__func__, ORV_FN(Vornex_SetVideoWindowEx), kSucceed, DWORD{0}, hWnd, 0);
}

// Turns the numbers 1 to 3 into names, so 2 and 1 give "CUVID-D3D11" and "DDRA". For any other
// number the string is left untouched, so the caller has to preset it.
void CPlayOrvPlugin::TransDecodeOrDisplayMode(int iDecodeType, int iDisplayType, std::string& strDecodeEngine,
                                              std::string& strDisplayEngine) {
    static const char* const kDecodeNames[] = {"DXVA-D3D9", "CUVID-D3D11", "D3D11VA"};
    static const char* const kDisplayNames[] = {"DDRA", "D3D9", "D3D11"};
    if (iDecodeType >= 1 && iDecodeType <= 3) strDecodeEngine = kDecodeNames[iDecodeType - 1];
    if (iDisplayType >= 1 && iDisplayType <= 3) strDisplayEngine = kDisplayNames[iDisplayType - 1];
}

bool CPlayOrvPlugin::GetDecodeOrDisplayMode(UINT* pDecodeType, UINT* pDisplayType) {
    // A missing player function takes the same way out as a null pointer. The check must come
    // before the log line below, which reads both values; callers should therefore pass
    // initialised variables.
    if (pDecodeType == nullptr || pDisplayType == nullptr || Orv_Vornex_GetDecodeOrDisplayMode.load() == nullptr)
        return FailNullArgument(__func__);
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, pDecodeType:%u, pDisplayType:%d] GetDecodeOrDisplayMode is Called.",
                m_iHandle, Port(), *pDecodeType, static_cast<int>(*pDisplayType));
    return m_call.Call(__func__, ORV_FN(Vornex_GetDecodeOrDisplayMode), kSucceed, pDecodeType, pDisplayType);
}

namespace {

// Formats a record for the log without taking a lock. GetConfigValue therefore passes its caller's
// record and not the shared strDecodeConfigValue, which the refresh may be changing.
void LogConfigValue(std::string* pstrOut, const DecodeConfigValue& v) {
    *pstrOut = fmtlog::MakeStringFormat(
        "iDecodeERC:%d, iDemuxModel:%d, strDecodeEngineType:%s, striDisplayEngineType:%s, uDecodedBufSize:%lu, "
        "uDisplayBufFrameNum:%u, iRealPlayMode:%d, strDpi:%s, uFrameRate:%u",
        v.iDecodeERC, v.iDemuxModel, v.strDecodeEngineType.c_str(), v.striDisplayEngineType.c_str(),
        static_cast<unsigned long>(v.uDecodedBufSize), v.uDisplayBufFrameNum, v.iRealPlayMode, v.strDpi.c_str(),
        v.uFrameRate);
}

}  // namespace

// Returns the settings as they stand and starts a refresh for the next call. Picture size and
// frame rate are thus those of the previous refresh, and a first call gets them before any refresh
// has run. The caller waits for an earlier refresh that is still running.
void CPlayOrvPlugin::GetConfigValue(DecodeConfigValue& stConfigValue) {
    std::string strFields;
    LogConfigValue(&strFields, stConfigValue);
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, %s] GetConfigValue is Called.", m_iHandle, Port(), strFields.c_str());
    {
        // Join, copy and start as one step: a second caller on another
        // thread waits here instead of starting onto a running thread object.
        std::lock_guard<std::mutex> lockRefresh(m_mutexRefresh);
        // Assigning to a std::thread that is still joinable would end the process. The join also
        // has to come before the next lock, because the refresh needs m_mutexConfigValue to
        // finish.
        if (m_thConfigRefresh.joinable()) m_thConfigRefresh.join();
        {
            std::lock_guard<std::mutex> lock(m_mutexConfigValue);
            stConfigValue = strDecodeConfigValue;
        }
        // Started after the copy was taken, so the caller gets the earlier values and not a
        // mixture. The thread uses this object, which is why both Stop and the destructor join it.
        if (!m_bRefreshClosed)
            m_thConfigRefresh = std::thread([this] { static_cast<CPlayPluginBase*>(this)->GetKavloConfig(); });
    }
    LogConfigValue(&strFields, stConfigValue);
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, %s] GetConfigValue is End.", m_iHandle, Port(), strFields.c_str());
}

// Body of the refresh thread. It asks the player first, without a lock, and then writes both
// results under one lock, so a reader sees a size and a rate from the same round.
void CPlayOrvPlugin::GetKavloConfig() {
    LogCalled(__func__);
    UINT uWidth = 0;
    UINT uHeight = 0;
    CPlayPluginBase* pSelf = this;
    // A failed query is recorded as "0*0" rather than keeping the size of an earlier picture; a
    // success gives, for example, "1920*1080".
    if (!pSelf->GetPictureSize(uWidth, uHeight)) {
        uWidth = 0;
        uHeight = 0;
    }
    const std::string strWidth = std::to_string(uWidth);
    const std::string strHeight = std::to_string(uHeight);
    // Two numbers of at most ten digits, the star and the terminator need 22 characters, so 100
    // leave ample room.
    char szDpi[100] = {};
    sprintf_s(szDpi, sizeof(szDpi), "%s*%s", strWidth.c_str(), strHeight.c_str());
    // Stored without a check, so a failed query appears in uFrameRate as 4294967295. Readers have
    // to treat that as unknown.
    const DWORD uFrameRate = pSelf->GetCurrentFrameRate();
    std::lock_guard<std::mutex> lock(m_mutexConfigValue);
    strDecodeConfigValue.strDpi = szDpi;
    strDecodeConfigValue.uFrameRate = uFrameRate;
}

bool CPlayOrvPlugin::IdleAutoRefresh(bool bEnableAuto, int iWaitTime) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, bEnableAuto:%d, iWaitTime:%d] IdleAutoRefresh is Called.", m_iHandle,
                Port(), bEnableAuto, iWaitTime);
    return m_call.Call(__func__, ORV_FN(Vornex_IdleAutoRefresh), kSucceed, BOOL{bEnableAuto}, iWaitTime);
}

bool CPlayOrvPlugin::SetDecodeOrDisplayMode(UINT nDecodeType, UINT nDisplayEngine) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, nDecodeType:%u, nDisplayEngine:%u] SetDecodeOrDisplayMode is Called.",
                m_iHandle, Port(), nDecodeType, nDisplayEngine);
    return m_call.Call(__func__, ORV_FN(Vornex_SetDecodeOrDisplayMode), kSucceed, nDecodeType, nDisplayEngine);
}

bool CPlayOrvPlugin::GetEngineSupportEx(KP_ENGINE_SUPPORT_EX* pstEngineSupport) {
    if (pstEngineSupport == nullptr) return FailNullArgument(__func__);
    LogCalled(__func__);
    return m_call.Call(__func__, ORV_FN(Vornex_GetEngineSupportEx), kSucceed, pstEngineSupport);
}

// Reports success without calling the player; a changed window size needs no action in this
// plugin.
bool CPlayOrvPlugin::WndResolutionChange() {
    LogCalled(__func__);
    return true;
}

// Only logs the requested and the configured engine and changes neither. SetDecodeOrDisplayMode is
// the method that passes an engine to the player.
bool CPlayOrvPlugin::SetDisplayEngine(UINT nDisplayEngine) {
    PLAYER_INFO(
        "[Handle:%d, m_lPlayPort:%ld, nDisplayEngine:%u, CVpConfig::m_iDisplayEngine:%d] SetDisplayEngine is "
        "Called.",
        m_iHandle, Port(), nDisplayEngine, CVpConfig::m_iDisplayEngine.load());
    return true;
}

// --------------------------------------------------------- watermark font

bool CPlayOrvPlugin::SetWatermarkFont(const std::string& strWatermarkJson) {
    KP_WATERMARK_FONT stFont;
    // Clears the whole record, so fields the parser does not fill reach the player as zero. This
    // requires KP_WATERMARK_FONT to remain plain data without constructors.
    std::memset(&stFont, 0, sizeof(stFont));
    std::vector<std::string> vecNames;
    if (!ParseWatermarkFontJson(strWatermarkJson, &stFont, &vecNames)) {
        // A text that is not the settings is refused rather than handed on
        // as an empty record.
        Base::Error::SetLastError(kErrNullArgument);
        PLAYER_WARN_CODE(kErrNullArgument, "[iHandle=%d,iPort=%d] SetWatermarkFont parse is failed.", m_iHandle,
                         m_lPlayPort);
        return false;
    }
    // The copies and both arrays live until the player library returns.
    std::vector<char*> vecPointers;
    std::vector<int> vecLengths;
    // The loop must go by reference: the pointers have to lead into vecNames itself, as a copy
    // would be gone after each round. Lengths count bytes without the terminator. An empty name is
    // entered too, with length 0, so both arrays keep matching indexes.
    for (std::string& strName : vecNames) {
        vecPointers.push_back(&strName[0]);
        vecLengths.push_back(static_cast<int>(strName.size()));
    }
    // Set only after the loop, because push_back may move the arrays. With no names, both pointers
    // are null rather than pointing at empty storage.
    stFont.ppStrings = vecPointers.empty() ? nullptr : vecPointers.data();
    stFont.pnLengths = vecLengths.empty() ? nullptr : vecLengths.data();

    PFN_Vornex_SetWatermarkFont pfn = Orv_Vornex_SetWatermarkFont.load();
    if (pfn == nullptr || pfn(m_lPlayPort, &stFont, 0) == 0) {
        std::uint32_t uPlayerError = 0;
        // Preset for the case that the function is missing; when the player refused the call,
        // SetLastErr overwrites it with the mapped code.
        std::uint32_t uLibraryError = kErrPlayerCall;
        if (pfn != nullptr) {
            // Used in place of m_call.StoreFailure because the log line shows the player's own
            // code beside the mapped one.
            SetLastErr(m_lPlayPort, &uPlayerError, &uLibraryError);
        } else {
            Base::Error::SetLastError(kErrPlayerCall);
        }
        PLAYER_WARN_CODE(uLibraryError, "[iHandle=%d,iRealError=%d,iPort=%d] Vornex_SetWatermarkFont failed.",
                         m_iHandle, static_cast<int>(uPlayerError), m_lPlayPort);
        return false;
    }
    ::VIDRA::WriteLogLine(::VIDRA::kLogInfo, ::VIDRA::LogTagOf(::VIDRA::kLogInfo), "CPlayOrvPlugin::SetWatermarkFont",
                          __LINE__, std::string(), nullptr, "Vornex_SetWatermarkFont succ,iPlayPort:%d!", m_lPlayPort);
    return true;
}
