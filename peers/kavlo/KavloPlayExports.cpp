// The Vornex_ functions that the simulated player library performs. Each one
// opens with the call gate (call log and test scripts), finds its port and
// hands the work to the port; a call on a port not in use fails with
// kErrorBadPort (the port's number then has no error store, and
// Vornex_GetLastError reports kErrorBadPort for it).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "KavloEnter.h"
#include "KavloPort.h"
#include "KavloPorts.h"
#include "KavloTest.h"
#include "PictureCodec.h"
#include "PortPictures.h"
#include "SyntheticMedia.h"
#include "TestControl.h"
#include "plugins/VornexFunctionCatalog.h"

using kavlo::CKavloPort;
using kavlo::PictureFile;
using kavlo::WriteFrameFile;

// Declaring the whole catalogue before the definitions makes the compiler compare each signature
// below with its entry. With C linkage the linker sees the name alone, so a differing parameter
// list would otherwise go unnoticed until a call passed the wrong arguments.
#define KAVLO_DECLARE_EXPORT(pointer, name, result, params) extern "C" result name params;
VORNEX_FUNCTION_LIST(KAVLO_DECLARE_EXPORT)
#undef KAVLO_DECLARE_EXPORT

namespace kavlo {
// Set by a function that the simulation does not perform (KavloExports.cpp),
// cleared by every gated call: Vornex_GetLastError then names it.
playport::CThreadSlot<bool> t_bNotPerformed;  // a thread key: see ThreadSlot.h
}  // namespace kavlo

namespace {

// Splits milliseconds since the epoch into calendar fields of the process's local time zone,
// whereas CFrameCanvas::Render prints UTC, so the two may differ for one frame. The tm structure
// counts years from 1900 and months from 0, hence the two additions. A time of 1500 gives second 1
// of its minute and 500 milliseconds.
void ToSystemTime(std::int64_t llMs, KP_SYSTEM_TIME* pTime) {
    const std::time_t t = static_cast<std::time_t>(llMs / 1000);
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    pTime->dwYear = static_cast<DWORD>(tmLocal.tm_year + 1900);
    pTime->dwMonth = static_cast<DWORD>(tmLocal.tm_mon + 1);
    pTime->dwDay = static_cast<DWORD>(tmLocal.tm_mday);
    pTime->dwHour = static_cast<DWORD>(tmLocal.tm_hour);
    pTime->dwMinute = static_cast<DWORD>(tmLocal.tm_min);
    pTime->dwSecond = static_cast<DWORD>(tmLocal.tm_sec);
    pTime->dwMilliseconds = static_cast<DWORD>(llMs % 1000);
}

// Hands a finished picture file to the caller's buffer, whole or not at all: a file larger than
// dwBufSize fails with kErrorBufferSmall before the buffer or the size is written. Both pointers
// must be non-null, which the picture exports check before they come here.
BOOL CopyOut(CKavloPort& port, const std::vector<std::uint8_t>& file, BYTE* pBuf, DWORD dwBufSize, DWORD* pdwSize) {
    if (file.size() > dwBufSize) return port.Fail(kavlo::kErrorBufferSmall);
    std::memcpy(pBuf, file.data(), file.size());
    *pdwSize = static_cast<DWORD>(file.size());
    // A test may have the library report more bytes than it wrote (never
    // more than the buffer holds), as a faulty library might.
    long long llExtra = 0;
    // The test for a positive value keeps a negative one from wrapping in the unsigned sum. With a
    // file of 1000 bytes, an extra of 50 and a buffer of 1020, the reported size is 1020.
    if (kavlo::ScriptedValue(port.Number(), "PictureBytesOverstated", &llExtra, nullptr) && llExtra > 0)
        *pdwSize = static_cast<DWORD>(std::min<std::uint64_t>(file.size() + static_cast<std::uint64_t>(llExtra), dwBufSize));
    return TRUE;
}

}  // namespace

// The functions that take the port alone and hand one call to it.
#define KAVLO_PORT_FORWARDS(X) \
    X(Vornex_GetStreamOpenMode, BOOL, FALSE, static_cast<BOOL>(pPort->StreamOpenMode())) \
    X(Vornex_CloseStream, BOOL, FALSE, pPort->CloseStream()) \
    X(Vornex_CloseFile, BOOL, FALSE, pPort->CloseFile()) \
    X(Vornex_Stop, BOOL, FALSE, pPort->Stop()) \
    X(Vornex_Fast, BOOL, FALSE, pPort->Fast()) \
    X(Vornex_Slow, BOOL, FALSE, pPort->Slow()) \
    X(Vornex_SpeedNormal, BOOL, FALSE, pPort->Normal()) \
    X(Vornex_OneByOne, BOOL, FALSE, pPort->OneByOne()) \
    X(Vornex_OneByOneBack, BOOL, FALSE, pPort->OneByOneBack()) \
    X(Vornex_ReversePlay, BOOL, FALSE, pPort->ReversePlay()) \
    X(Vornex_RefreshPlay, BOOL, FALSE, pPort->Refresh()) \
    X(Vornex_RefreshPlayEx, BOOL, FALSE, pPort->Refresh()) \
    X(Vornex_GetPlayPos, float, -1.0f, pPort->PlayPos()) \
    X(Vornex_GetDisplayBuf, BOOL, FALSE, static_cast<BOOL>(pPort->DisplayBuf())) \
    X(Vornex_ResetSourceBuffer, BOOL, FALSE, pPort->ResetBuffer(1)) \
    X(Vornex_GetFileTime, DWORD, 0xFFFFFFFFu, pPort->FileTimeSeconds()) \
    X(Vornex_GetPlayedTime, DWORD, 0xFFFFFFFFu, pPort->PlayedTimeMs() / 1000) \
    X(Vornex_GetPlayedTimeEx, DWORD, 0xFFFFFFFFu, pPort->PlayedTimeMs()) \
    X(Vornex_GetPlayedFrames, BOOL, FALSE, static_cast<BOOL>(pPort->PlayedFrames())) \
    X(Vornex_GetFileTotalFrames, BOOL, FALSE, static_cast<BOOL>(pPort->FileTotalFrames())) \
    X(Vornex_GetCurrentFrameNum, BOOL, FALSE, static_cast<BOOL>(pPort->CurrentFrameNum())) \
    X(Vornex_GetCurrentFrameRate, DWORD, 0xFFFFFFFFu, pPort->FrameRate()) \
    X(Vornex_GetSourceBufferRemain, DWORD, 0, pPort->SourceBufferRemain())

// The failure value is an argument of the macro because zero can be a real answer for a getter: a
// play position fails with -1.0f, a time with 0xFFFFFFFF. Entries that cast a count to BOOL return
// the number itself, so 250 played frames come back as 250 and not as TRUE.
#define KAVLO_DEFINE_FORWARD(name, type, fail, call)            \
    extern "C" type name(LONG nPort) {                          \
        KAVLO_ENTER(type, fail, name, nPort, "%d", nPort);      \
        return call;                                            \
    }
// The calls in the list use pPort, a variable that KAVLO_ENTER declares inside the function body,
// so the list compiles just where a macro like this one expands it. That variable is a shared
// pointer and keeps the port alive until the call returns, even if another thread frees the port
// meanwhile.
KAVLO_PORT_FORWARDS(KAVLO_DEFINE_FORWARD)
#undef KAVLO_DEFINE_FORWARD

// ---- ports and errors -------------------------------------------------------

extern "C" BOOL Vornex_GetPort(LONG* pnPort) {
    // Opened by hand instead of with KAVLO_ENTER, since there is no port to look up yet; the gate
    // is given port 0.
    kavlo::t_bNotPerformed = false;
    kavlo::CCallGate gate("Vornex_GetPort", 0, kavlo::Args("%p", static_cast<void*>(pnPort)));
    if (gate.Scripted()) return gate.Result<BOOL>();
    // No port exists that could hold an error, so a null pointer yields a plain FALSE. The call
    // has been logged by then.
    if (pnPort == nullptr) return FALSE;
    return kavlo::TakePort(pnPort) ? TRUE : FALSE;
}

extern "C" BOOL Vornex_FreePort(LONG nPort) {
    // ReleasePort gets the number without a look-up by FindPort before it, and its answer decides
    // the result. KAVLO_ENTER would also hold a shared pointer to the port while it is being
    // released.
    kavlo::t_bNotPerformed = false;
    kavlo::CCallGate gate("Vornex_FreePort", nPort, kavlo::Args("%d", nPort));
    if (gate.Scripted()) return gate.Result<BOOL>();
    return kavlo::ReleasePort(nPort) ? TRUE : FALSE;
}

extern "C" DWORD Vornex_GetLastError(LONG nPort) {
    // This copy must come before KAVLO_ENTER, which clears the flag for every gated call, this one
    // included. Read afterwards, the flag would always be false and kErrorNotPerformed would never
    // be reported.
    const bool bNotPerformed = kavlo::t_bNotPerformed;
    KAVLO_ENTER(DWORD, kavlo::kErrorBadPort, Vornex_GetLastError, nPort, "%d", nPort);
    // The flag wins over the port's own error, but for one query: the call has cleared it, so
    // asking again returns LastError. On a port not in use KAVLO_ENTER has already returned
    // kErrorBadPort, whatever the flag said.
    return bNotPerformed ? static_cast<DWORD>(kavlo::kErrorNotPerformed) : pPort->LastError();
}

// ---- input ------------------------------------------------------------------

extern "C" BOOL Vornex_SetStreamOpenMode(LONG nPort, DWORD nMode) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetStreamOpenMode, nPort, "%d,%u", nPort, nMode);
    return pPort->SetStreamOpenMode(nMode);
}

extern "C" BOOL Vornex_OpenStream(LONG nPort, BYTE* pFileHeadBuf, DWORD nSize, DWORD nBufPoolSize) {
    // The header is logged by address and size, not by content. Its pointer and both sizes go to
    // the port as they came, so the port is the place that judges them.
    KAVLO_ENTER(BOOL, FALSE, Vornex_OpenStream, nPort, "%d,%p,%u,%u", nPort, static_cast<void*>(pFileHeadBuf), nSize,
                nBufPoolSize);
    return pPort->OpenStream(pFileHeadBuf, nSize, nBufPoolSize);
}

extern "C" BOOL Vornex_InputData(LONG nPort, BYTE* pBuf, DWORD nSize) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_InputData, nPort, "%d,%p,%u", nPort, static_cast<void*>(pBuf), nSize);
    return pPort->InputData(pBuf, nSize);
}

extern "C" BOOL Vornex_OpenFile(LONG nPort, const char* szFileName) {
    // Printing a null pointer with %s is undefined, so the log gets a substitute text. OpenFile
    // still receives the null itself.
    KAVLO_ENTER(BOOL, FALSE, Vornex_OpenFile, nPort, "%d,%s", nPort, szFileName != nullptr ? szFileName : "(null)");
    return pPort->OpenFile(szFileName);
}

// The key's bytes are never written to the call log: its type and length only.
extern "C" BOOL Vornex_SetSecretKey(LONG nPort, LONG lKeyType, const char* pSecretKey, LONG lKeyLen) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetSecretKey, nPort, "%d,%d,%s,%d", nPort, lKeyType,
                pSecretKey != nullptr ? "key" : "(null)", lKeyLen);
    return pPort->SetSecretKey(lKeyType, pSecretKey, lKeyLen);
}

// ---- play control -----------------------------------------------------------

extern "C" BOOL Vornex_Play(LONG nPort, HWND hWnd) {
    // The window is passed on as given, null included; this function puts no condition on it.
    KAVLO_ENTER(BOOL, FALSE, Vornex_Play, nPort, "%d,%p", nPort, static_cast<void*>(hWnd));
    return pPort->Play(hWnd);
}

extern "C" BOOL Vornex_Pause(LONG nPort, DWORD nPause) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_Pause, nPort, "%d,%u", nPort, nPause);
    return pPort->Pause(nPause);
}

extern "C" BOOL Vornex_SetPlayPos(LONG nPort, float fRelativePos) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetPlayPos, nPort, "%d,%f", nPort, static_cast<double>(fRelativePos));
    return pPort->SetPlayPos(fRelativePos);
}

extern "C" BOOL Vornex_SetPlayedTimeEx(LONG nPort, DWORD nTime) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetPlayedTimeEx, nPort, "%d,%u", nPort, nTime);
    return pPort->SetPlayedTimeEx(nTime);
}

extern "C" BOOL Vornex_SetCurrentFrameNum(LONG nPort, DWORD nFrameNum) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetCurrentFrameNum, nPort, "%d,%u", nPort, nFrameNum);
    return pPort->SetCurrentFrameNum(nFrameNum);
}

extern "C" BOOL Vornex_SetDisplayBuf(LONG nPort, DWORD nNum) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetDisplayBuf, nPort, "%d,%u", nPort, nNum);
    return pPort->SetDisplayBuf(nNum);
}

extern "C" BOOL Vornex_ResetBuffer(LONG nPort, DWORD nBufType) {
    // Type 1 does the same as Vornex_ResetSourceBuffer, which calls ResetBuffer(1) through the
    // forward list.
    KAVLO_ENTER(BOOL, FALSE, Vornex_ResetBuffer, nPort, "%d,%u", nPort, nBufType);
    return pPort->ResetBuffer(nBufType);
}

// ---- getters ----------------------------------------------------------------

extern "C" BOOL Vornex_GetPictureSize(LONG nPort, LONG* pWidth, LONG* pHeight) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetPictureSize, nPort, "%d", nPort);
    // Fail is a method of the port, so pointer checks follow the port look-up here and in the
    // functions below. When the port and a pointer are both bad, the caller therefore gets the
    // failure for the port.
    if (pWidth == nullptr || pHeight == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    return pPort->PictureSize(pWidth, pHeight) ? TRUE : FALSE;
}

extern "C" BOOL Vornex_GetSystemTime(LONG nPort, KP_SYSTEM_TIME* pstSystemTime) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetSystemTime, nPort, "%d", nPort);
    if (pstSystemTime == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    std::int64_t llMs = 0;
    // The time is fetched into a local first, so a port that has no shown time leaves the caller's
    // structure as it was.
    if (!pPort->ShownTime(&llMs)) return FALSE;
    ToSystemTime(llMs, pstSystemTime);
    return TRUE;
}

// The shown frame's time, packed (kmedia::PackTime); 0xFFFFFFFF before any.
extern "C" DWORD Vornex_GetSpecialData(LONG nPort) {
    KAVLO_ENTER(DWORD, 0xFFFFFFFFu, Vornex_GetSpecialData, nPort, "%d", nPort);
    long long llValue = 0;
    // The scripted value is asked for before the shown time, so a test can obtain one even when no
    // frame has been shown. The port must still be in use, as KAVLO_ENTER has already looked it
    // up.
    if (kavlo::ScriptedValue(nPort, "SpecialData", &llValue, nullptr)) return static_cast<DWORD>(llValue);
    std::int64_t llMs = 0;
    if (!pPort->ShownTime(&llMs)) return 0xFFFFFFFFu;
    // PackTime is given whole seconds, so the milliseconds of the shown time are dropped;
    // Vornex_GetSystemTime keeps them.
    return kmedia::PackTime(llMs / 1000);
}

extern "C" BOOL Vornex_GetFileTimeEx(LONG nPort, DWORD* pdwStartTime, DWORD* pdwStopTime, DWORD* pdwReserved) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetFileTimeEx, nPort, "%d", nPort);
    // The reserved pointer is absent from this check because it may be null; it is tested on its
    // own before the zero is written.
    if (pdwStartTime == nullptr || pdwStopTime == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    std::int64_t llFirst = 0, llLast = 0;
    // Both ends come from one call before any output is written, so the caller receives a matching
    // pair or, on failure, nothing.
    if (!pPort->FileTimes(&llFirst, &llLast)) return FALSE;
    *pdwStartTime = kmedia::PackTime(llFirst / 1000);
    *pdwStopTime = kmedia::PackTime(llLast / 1000);
    if (pdwReserved != nullptr) *pdwReserved = 0;
    return TRUE;
}

extern "C" BOOL Vornex_GetFileTotalTime(LONG nPort, KP_SYSTEM_TIME* pstFirstTime, KP_SYSTEM_TIME* pstLastTime) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetFileTotalTime, nPort, "%d", nPort);
    if (pstFirstTime == nullptr || pstLastTime == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    std::int64_t llFirst = 0, llLast = 0;
    // The same two times as in Vornex_GetFileTimeEx, but as calendar fields down to the
    // millisecond: a first time ending in 345 ms keeps it in dwMilliseconds, where the packed form
    // divides it away.
    if (!pPort->FileTimes(&llFirst, &llLast)) return FALSE;
    ToSystemTime(llFirst, pstFirstTime);
    ToSystemTime(llLast, pstLastTime);
    return TRUE;
}

extern "C" BOOL Vornex_GetStreamInfo(LONG nPort, int* pnFirstValue, int* pnSecondValue) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetStreamInfo, nPort, "%d", nPort);
    if (pnFirstValue == nullptr || pnSecondValue == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    const DWORD dwRate = pPort->FrameRate();
    // FrameRate signals failure with this value. Without the test, the cast below would turn it
    // into a rate of -1 and the call would report success.
    if (dwRate == 0xFFFFFFFFu) return FALSE;
    *pnFirstValue = static_cast<int>(dwRate);  // frames per second
    *pnSecondValue = 1;                        // one video track
    return TRUE;
}

extern "C" DWORD Vornex_GetBufferValue(LONG nPort, DWORD nBufType) {
    // An empty buffer can rightly report 0, so a port not in use is marked by 0xFFFFFFFF instead.
    KAVLO_ENTER(DWORD, 0xFFFFFFFFu, Vornex_GetBufferValue, nPort, "%d,%u", nPort, nBufType);
    return pPort->BufferValue(nBufType);
}

// ---- settings reported back -------------------------------------------------

extern "C" BOOL Vornex_SetVolume(LONG nPort, WORD nVolume) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetVolume, nPort, "%d,%u", nPort, static_cast<unsigned>(nVolume));
    // WithSettings passes the port's settings by reference and returns what the lambda returns,
    // which becomes the result of the export. Keep reads and writes of the settings inside such a
    // lambda, as all the functions of this group do. The volume is stored as given.
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        s.wVolume = nVolume;
        return TRUE;
    });
}

extern "C" WORD Vornex_GetVolume(LONG nPort) {
    // A result of 0 is either a volume of zero or a port not in use; Vornex_GetLastError tells
    // them apart, as it gives kErrorBadPort for the second.
    KAVLO_ENTER(WORD, 0, Vornex_GetVolume, nPort, "%d", nPort);
    return pPort->WithSettings([](CKavloPort::Settings& s) { return s.wVolume; });
}

extern "C" BOOL Vornex_SetColor(LONG nPort, DWORD nRegionNum, int nBrightness, int nContrast, int nSaturation,
                                int nHue) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetColor, nPort, "%d,%u,%d,%d,%d,%d", nPort, nRegionNum, nBrightness, nContrast,
                nSaturation, nHue);
    // The region is unsigned, so a caller's -1 arrives as a very large number and this one
    // comparison refuses it too.
    if (nRegionNum >= static_cast<DWORD>(CKavloPort::kRegions)) return pPort->Fail(kavlo::kErrorParameter);
    // All four values must lie in 0 to 128, both ends included, and are checked before anything is
    // stored. A hue of 129 thus leaves the region's earlier brightness, contrast and saturation
    // untouched.
    for (int iValue : {nBrightness, nContrast, nSaturation, nHue})
        if (iValue < 0 || iValue > 128) return pPort->Fail(kavlo::kErrorParameter);
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        // The order in the array is a contract with Vornex_GetColor, which reads the values back
        // by index 0 to 3.
        s.aColor[nRegionNum] = {nBrightness, nContrast, nSaturation, nHue};
        return TRUE;
    });
}

extern "C" BOOL Vornex_GetColor(LONG nPort, DWORD nRegionNum, int* pBrightness, int* pContrast, int* pSaturation,
                                int* pHue) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetColor, nPort, "%d,%u", nPort, nRegionNum);
    // Every output is required; a caller that wants just the hue must still supply the other three
    // pointers.
    if (nRegionNum >= static_cast<DWORD>(CKavloPort::kRegions) || pBrightness == nullptr || pContrast == nullptr ||
        pSaturation == nullptr || pHue == nullptr)
        return pPort->Fail(kavlo::kErrorParameter);
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        *pBrightness = s.aColor[nRegionNum][0];
        *pContrast = s.aColor[nRegionNum][1];
        *pSaturation = s.aColor[nRegionNum][2];
        *pHue = s.aColor[nRegionNum][3];
        return TRUE;
    });
}

extern "C" BOOL Vornex_SetSupplementaryTimeZone(LONG nPort, int nTimeZone) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetSupplementaryTimeZone, nPort, "%d,%d", nPort, nTimeZone);
    // The offset is in minutes, from -720 to 840, which covers the zones UTC-12 to UTC+14. A zone
    // of five and a half hours is given as 330, so whole hours would not be enough.
    if (nTimeZone < -12 * 60 || nTimeZone > 14 * 60) return pPort->Fail(kavlo::kErrorParameter);
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        s.iTimeZone = nTimeZone;
        return TRUE;
    });
}

extern "C" BOOL Vornex_GetSupplementaryTimeZone(LONG nPort, int* pnTimeZone) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetSupplementaryTimeZone, nPort, "%d", nPort);
    if (pnTimeZone == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        *pnTimeZone = s.iTimeZone;
        return TRUE;
    });
}

extern "C" BOOL Vornex_SetDecodeOrDisplayMode(LONG nPort, UINT nDecodeType, UINT nDisplayEngine) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetDecodeOrDisplayMode, nPort, "%d,%u,%u", nPort, nDecodeType, nDisplayEngine);
    // Both numbers are stored without interpretation and come back unchanged from
    // Vornex_GetDecodeOrDisplayMode.
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        s.uDecodeType = nDecodeType;
        s.uDisplayEngine = nDisplayEngine;
        return TRUE;
    });
}

extern "C" BOOL Vornex_GetDecodeOrDisplayMode(LONG nPort, UINT* pnDecodeType, UINT* pnDisplayEngine) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetDecodeOrDisplayMode, nPort, "%d", nPort);
    if (pnDecodeType == nullptr || pnDisplayEngine == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        *pnDecodeType = s.uDecodeType;
        *pnDisplayEngine = s.uDisplayEngine;
        return TRUE;
    });
}

extern "C" BOOL Vornex_SetDecodeEngineEx(LONG nPort, DWORD nDecodeEngine) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetDecodeEngineEx, nPort, "%d,%u", nPort, nDecodeEngine);
    // Kept apart from uDecodeType: choosing an engine here does not alter what
    // Vornex_GetDecodeOrDisplayMode reports.
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        s.dwDecodeEngine = nDecodeEngine;
        return TRUE;
    });
}

// What the machine's engines support: software decoding and the GDI display
// only, so byte 23 (the Direct3D display mode) is 0.
extern "C" BOOL Vornex_GetEngineSupport(LONG nPort, KP_ENGINE_SUPPORT* pstEngineSupport) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetEngineSupport, nPort, "%d", nPort);
    if (pstEngineSupport == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    // The caller's record may hold leftovers from its stack. Clearing it first makes every byte
    // that is not set below read as 0.
    std::memset(pstEngineSupport, 0, sizeof(*pstEngineSupport));
    pstEngineSupport->abyData[0] = 1;
    return TRUE;
}

// The text of the rectangle is a temporary string whose c_str() is used by the outer Args call.
// That works because the temporary lives until the full expression that builds the gate ends;
// moving the pointer into a variable of its own would leave it dangling.
extern "C" BOOL Vornex_SetDisplayRegion(LONG nPort, DWORD nRegionNum, RECT* pSrcRect, HWND hDestWnd, BOOL bEnable) {
    // The rectangle is logged by its corners: the caller's often lives on its stack.
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetDisplayRegion, nPort, "%d,%u,%s,%p,%d", nPort, nRegionNum,
                pSrcRect != nullptr ? kavlo::Args("%ld:%ld:%ld:%ld", static_cast<long>(pSrcRect->left),
                                                  static_cast<long>(pSrcRect->top), static_cast<long>(pSrcRect->right),
                                                  static_cast<long>(pSrcRect->bottom))
                                          .c_str()
                                    : "(null)",
                static_cast<void*>(hDestWnd), bEnable);
    if (nRegionNum >= static_cast<DWORD>(CKavloPort::kRegions)) return pPort->Fail(kavlo::kErrorParameter);
    // A null rectangle is allowed, but a given one must have a positive width and height: left 10
    // with right 10 is refused.
    if (pSrcRect != nullptr && (pSrcRect->right <= pSrcRect->left || pSrcRect->bottom <= pSrcRect->top))
        return pPort->Fail(kavlo::kErrorParameter);
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        s.aRegionOn[nRegionNum] = bEnable != 0;
        // Null is stored as four zeros. Since an empty rectangle is refused above, this value
        // can't be mistaken for one that a caller gave. The rectangle is replaced even when the
        // call switches the region off.
        s.aRegionRect[nRegionNum] = pSrcRect != nullptr ? *pSrcRect : RECT{0, 0, 0, 0};
        return TRUE;
    });
}

extern "C" BOOL Vornex_SetVideoWindow(LONG nPort, DWORD nRegionNum, HWND hWnd) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetVideoWindow, nPort, "%d,%u,%p", nPort, nRegionNum, static_cast<void*>(hWnd));
    if (nRegionNum >= static_cast<DWORD>(CKavloPort::kRegions)) return pPort->Fail(kavlo::kErrorParameter);
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        // The settings hold a single window, that of region 0. Another valid region is accepted
        // and answered with TRUE, but its window is not kept.
        if (nRegionNum == 0) s.hWnd = hWnd;
        return TRUE;
    });
}

extern "C" BOOL Vornex_SetVideoWindowEx(LONG nPort, DWORD nRegionNum, HWND hWnd, int nReserved) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetVideoWindowEx, nPort, "%d,%u,%p,%d", nPort, nRegionNum,
                static_cast<void*>(hWnd), nReserved);
    if (nRegionNum >= static_cast<DWORD>(CKavloPort::kRegions)) return pPort->Fail(kavlo::kErrorParameter);
    // Has the same effect as Vornex_SetVideoWindow, on the same field; the reserved number appears
    // in the call log and nowhere else.
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        if (nRegionNum == 0) s.hWnd = hWnd;
        return TRUE;
    });
}

extern "C" BOOL Vornex_PlaySound(LONG nPort) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_PlaySound, nPort, "%d", nPort);
    return pPort->WithSettings([](CKavloPort::Settings& s) {
        s.bSound = true;
        return TRUE;
    });
}

extern "C" BOOL Vornex_PlaySoundShare(LONG nPort) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_PlaySoundShare, nPort, "%d", nPort);
    // Shared sound has its own flag: Vornex_StopSound does not clear it, and Vornex_StopSoundShare
    // does not clear bSound. A port can have both set at once.
    return pPort->WithSettings([](CKavloPort::Settings& s) {
        s.bSoundShare = true;
        return TRUE;
    });
}

extern "C" BOOL Vornex_StopSoundShare(LONG nPort) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_StopSoundShare, nPort, "%d", nPort);
    return pPort->WithSettings([](CKavloPort::Settings& s) {
        s.bSoundShare = false;
        return TRUE;
    });
}

// Exclusive sound belongs to one port at a time: stopping it needs no port.
extern "C" BOOL Vornex_StopSound(void) {
    // With no port among its parameters this function can't use KAVLO_ENTER, so it clears the flag
    // and opens the gate itself, on port 0.
    kavlo::t_bNotPerformed = false;
    kavlo::CCallGate gate("Vornex_StopSound", 0, std::string());
    if (gate.Scripted()) return gate.Result<BOOL>();
    // Port numbers run from 1 to kMaxPorts inclusive. FindPort yields an empty pointer for a
    // number not in use, and the loop passes over it. The result is TRUE even if no port had sound
    // on.
    for (LONG nPort = 1; nPort <= kavlo::kMaxPorts; ++nPort)
        if (std::shared_ptr<CKavloPort> pPort = kavlo::FindPort(nPort))
            pPort->WithSettings([](CKavloPort::Settings& s) { return s.bSound = false; });
    return TRUE;
}

// ---- callbacks --------------------------------------------------------------

#define KAVLO_REGISTER(port, slot, pfn, user, extra) \
    pPort->Register(slot, reinterpret_cast<void*>(pfn), user, extra)

// Registering casts the function pointer to void*, which discards its type, so the slot alone says
// how the pointer has to be called. Each slot must therefore stay paired with one callback type.
// This callback type comes without a user pointer, hence the null.
extern "C" BOOL Vornex_SetDisplayCallBack(LONG nPort, VORNEX_DISPLAY_CB pfnDisplay) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetDisplayCallBack, nPort, "%d,%p", nPort, reinterpret_cast<void*>(pfnDisplay));
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotDisplay, pfnDisplay, nullptr, 0);
}

extern "C" BOOL Vornex_SetDisplayCallBackEx(LONG nPort, VORNEX_DISPLAY_EX_CB pfnDisplay, void* pUser) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetDisplayCallBackEx, nPort, "%d,%p,%p", nPort, reinterpret_cast<void*>(pfnDisplay),
                pUser);
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotDisplayEx, pfnDisplay, pUser, 0);
}

extern "C" BOOL Vornex_SetDisplayCallBackYUV(LONG nPort, VORNEX_DISPLAY_YUV_CB pfnDisplayYUV, BOOL bTrue, void* pUser) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetDisplayCallBackYUV, nPort, "%d,%p,%d,%p", nPort,
                reinterpret_cast<void*>(pfnDisplayYUV), bTrue, pUser);
    // Any non-zero bTrue becomes 1 before it is registered, so the extra value is 0 or 1, while
    // the call log shows the number the caller passed.
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotYuv, pfnDisplayYUV, pUser, bTrue != 0 ? 1 : 0);
}

extern "C" BOOL Vornex_RegisterDrawFun(LONG nPort, VORNEX_DRAW_CB pfnDraw, void* pUser) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_RegisterDrawFun, nPort, "%d,%p,%p", nPort, reinterpret_cast<void*>(pfnDraw), pUser);
    // This slot is also the one that Vornex_RegisterDrawFunEx computes for region 0, so both
    // functions register in the same place.
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotDraw, pfnDraw, pUser, 0);
}

extern "C" BOOL Vornex_RegisterDrawFunEx(LONG nPort, LONG nRegionNum, VORNEX_DRAW_CB pfnDraw, void* pUser) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_RegisterDrawFunEx, nPort, "%d,%d,%p,%p", nPort, nRegionNum,
                reinterpret_cast<void*>(pfnDraw), pUser);
    // The region is signed here, unlike in the display functions, so the lower bound needs its own
    // test. Region -1 would otherwise give the slot in front of kSlotDraw, which belongs to
    // something else.
    if (nRegionNum < 0 || nRegionNum >= CKavloPort::kRegions) return pPort->Fail(kavlo::kErrorParameter);
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotDraw + nRegionNum, pfnDraw, pUser, 0);
}

extern "C" BOOL Vornex_SetFileEndCallback(LONG nPort, VORNEX_PORT_CB pfnFileEnd, void* pUser) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetFileEndCallback, nPort, "%d,%p,%p", nPort, reinterpret_cast<void*>(pfnFileEnd),
                pUser);
    // File end, file reference and encryption change share the callback type VORNEX_PORT_CB. The
    // compiler can't notice a mix-up between them; the slot constant is what keeps them apart.
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotFileEnd, pfnFileEnd, pUser, 0);
}

extern "C" BOOL Vornex_SetFileRefCallBack(LONG nPort, VORNEX_PORT_CB pfnFileRef, void* pUser) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetFileRefCallBack, nPort, "%d,%p,%p", nPort, reinterpret_cast<void*>(pfnFileRef),
                pUser);
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotFileRef, pfnFileRef, pUser, 0);
}

extern "C" BOOL Vornex_SetDecCallBackExMend(LONG nPort, VORNEX_DEC_CB pfnDecode, LONG nReserved1, LONG nReserved2,
                                            void* pUser) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetDecCallBackExMend, nPort, "%d,%p,%d,%d,%p", nPort,
                reinterpret_cast<void*>(pfnDecode), nReserved1, nReserved2, pUser);
    // Neither reserved number is registered, so 0 is passed as the extra value; both can be seen
    // in the call log.
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotDecode, pfnDecode, pUser, 0);
}

extern "C" BOOL Vornex_SetAdditionDataCallBack(LONG nPort, int nSyncType, VORNEX_ADDITION_DATA_CB pfnAdditionData,
                                               void* pUser) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetAdditionDataCallBack, nPort, "%d,%d,%p,%p", nPort, nSyncType,
                reinterpret_cast<void*>(pfnAdditionData), pUser);
    // The synchronisation type travels as the extra value next to the callback, without a range
    // check at this point.
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotAddition, pfnAdditionData, pUser, nSyncType);
}

extern "C" BOOL Vornex_RegisterAudioPlayDBCallBackEx(LONG nPort, VORNEX_AUDIO_DB_CB pfnAudioDb, void* pUser, int nMode,
                                                     int nReserved) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_RegisterAudioPlayDBCallBackEx, nPort, "%d,%p,%p,%d,%d", nPort,
                reinterpret_cast<void*>(pfnAudioDb), pUser, nMode, nReserved);
    // Of the two trailing numbers, the mode is registered with the callback and the reserved one
    // is just logged.
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotAudioDb, pfnAudioDb, pUser, nMode);
}

extern "C" BOOL Vornex_SetEncryptTypeCallBack(LONG nPort, DWORD nType, VORNEX_ENCRYPT_TYPE_CB pfnEncryptType,
                                              void* pUser) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetEncryptTypeCallBack, nPort, "%d,%u,%p,%p", nPort, nType,
                reinterpret_cast<void*>(pfnEncryptType), pUser);
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotEncrypt, pfnEncryptType, pUser, nType);
}

extern "C" BOOL Vornex_SetEncTypeChangeCallBack(LONG nPort, VORNEX_PORT_CB pfnEncTypeChange, void* pUser) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetEncTypeChangeCallBack, nPort, "%d,%p,%p", nPort,
                reinterpret_cast<void*>(pfnEncTypeChange), pUser);
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotEncChange, pfnEncTypeChange, pUser, 0);
}

extern "C" BOOL Vornex_SetRunTimeInfoCallBackEx(LONG nPort, int nModule, VORNEX_RUNTIME_INFO_CB pfnRunTimeInfo,
                                                void* pUser) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetRunTimeInfoCallBackEx, nPort, "%d,%d,%p,%p", nPort, nModule,
                reinterpret_cast<void*>(pfnRunTimeInfo), pUser);
    // The modules take consecutive slots from kSlotRunTime on, so the module number must be within
    // range before it is added. Module 2 registers in kSlotRunTime + 2.
    if (nModule < 0 || nModule >= CKavloPort::kModules) return pPort->Fail(kavlo::kErrorParameter);
    return KAVLO_REGISTER(nPort, CKavloPort::kSlotRunTime + nModule, pfnRunTimeInfo, pUser, 0);
}

extern "C" BOOL Vornex_SetRunTimeInfoCallbackType(LONG nPort, int nModule, DWORD nType, int nFlag) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetRunTimeInfoCallbackType, nPort, "%d,%d,%u,%d", nPort, nModule, nType, nFlag);
    // The module number is not checked here, unlike in the registration above, but handed to
    // SetRunTimeType as it is. Any non-zero flag counts as on.
    return pPort->SetRunTimeType(nModule, nType, nFlag != 0);
}

// ---- pictures ---------------------------------------------------------------

extern "C" BOOL Vornex_GetBMP(LONG nPort, BYTE* pBmpBuf, DWORD dwBufSize, DWORD* pdwBmpSize) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetBMP, nPort, "%d,%p,%u,%p", nPort, static_cast<void*>(pBmpBuf), dwBufSize,
                static_cast<void*>(pdwBmpSize));
    // CopyOut writes through both pointers without testing them, so both are required here.
    if (pBmpBuf == nullptr || pdwBmpSize == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    std::vector<std::uint8_t> file;
    // The false asks for a BMP and the null rectangle for the whole picture. The file is built in
    // memory first, so its size is known before the caller's buffer is touched. A buffer that is
    // too small gets no hint of the size needed, as CopyOut leaves pdwBmpSize alone then.
    if (!kavlo::PictureFile(*pPort, false, nullptr, &file)) return FALSE;
    return CopyOut(*pPort, file, pBmpBuf, dwBufSize, pdwBmpSize);
}

extern "C" BOOL Vornex_GetJPEG(LONG nPort, BYTE* pJpegBuf, DWORD dwBufSize, DWORD* pdwJpegSize) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetJPEG, nPort, "%d,%p,%u,%p", nPort, static_cast<void*>(pJpegBuf), dwBufSize,
                static_cast<void*>(pdwJpegSize));
    if (pJpegBuf == nullptr || pdwJpegSize == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    std::vector<std::uint8_t> file;
    // Differs from Vornex_GetBMP in the true, which asks for a JPEG. The length of a JPEG depends
    // on the content of the picture, so whether the buffer suffices is known after encoding and
    // not before.
    if (!kavlo::PictureFile(*pPort, true, nullptr, &file)) return FALSE;
    return CopyOut(*pPort, file, pJpegBuf, dwBufSize, pdwJpegSize);
}

// Shared by both crop exports. The rectangle is required because PictureFile takes null to mean
// the whole picture, so a forgotten rectangle would silently return an uncropped file. The size is
// written into the caller's own record, in dwPicSize.
static BOOL CropPicture(CKavloPort& port, KP_PICTURE_INFO* pPicInfo, bool bJpeg) {
    if (pPicInfo == nullptr || pPicInfo->pBuf == nullptr || pPicInfo->pCropRect == nullptr)
        return port.Fail(kavlo::kErrorParameter);
    std::vector<std::uint8_t> file;
    if (!kavlo::PictureFile(port, bJpeg, pPicInfo->pCropRect, &file)) return FALSE;
    return CopyOut(port, file, pPicInfo->pBuf, pPicInfo->dwBufSize, &pPicInfo->dwPicSize);
}

extern "C" BOOL Vornex_GetCropJPEG(LONG nPort, KP_PICTURE_INFO* pPicInfo) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetCropJPEG, nPort, "%d,%p", nPort, static_cast<void*>(pPicInfo));
    return CropPicture(*pPort, pPicInfo, true);
}

extern "C" BOOL Vornex_GetCropBMP(LONG nPort, KP_PICTURE_INFO* pPicInfo) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetCropBMP, nPort, "%d,%p", nPort, static_cast<void*>(pPicInfo));
    return CropPicture(*pPort, pPicInfo, false);
}

// Capture types 0 (JPEG) and 1 (BMP) of the picture on display.
extern "C" BOOL Vornex_GetD3DCapture(LONG nPort, DWORD nType, KP_D3D_CAPTURE_INFO* pstCapture) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetD3DCapture, nPort, "%d,%u,%p", nPort, nType, static_cast<void*>(pstCapture));
    // The order matters: the record's pointer is tested before its members are read. Types above 1
    // have to be refused here, because the call below treats every type other than 0 as BMP.
    if (pstCapture == nullptr || pstCapture->nVersion != 1 || pstCapture->pBuf == nullptr ||
        pstCapture->pdwPicSize == nullptr || nType > 1)
        return pPort->Fail(kavlo::kErrorParameter);
    std::vector<std::uint8_t> file;
    if (!kavlo::PictureFile(*pPort, nType == 0, nullptr, &file)) return FALSE;
    return CopyOut(*pPort, file, pstCapture->pBuf, pstCapture->dwBufSize, pstCapture->pdwPicSize);
}

extern "C" BOOL Vornex_ConvertToJpegFile(char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType,
                                         const char* szFileName) {
    // Converts pixels that the caller supplies, so no port takes part: the gate runs on port 0 and
    // a failure is shown by the result alone.
    kavlo::t_bNotPerformed = false;
    kavlo::CCallGate gate("Vornex_ConvertToJpegFile", 0,
                          kavlo::Args("%p,%d,%d,%d,%d,%s", static_cast<void*>(pBuf), nSize, nWidth, nHeight, nType,
                                      szFileName != nullptr ? szFileName : "(null)"));
    if (gate.Scripted()) return gate.Result<BOOL>();
    return WriteFrameFile(pBuf, nSize, nWidth, nHeight, nType, szFileName, true);
}

extern "C" BOOL Vornex_ConvertToBmpFile(char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType,
                                        const char* szFileName) {
    kavlo::t_bNotPerformed = false;
    kavlo::CCallGate gate("Vornex_ConvertToBmpFile", 0,
                          kavlo::Args("%p,%d,%d,%d,%d,%s", static_cast<void*>(pBuf), nSize, nWidth, nHeight, nType,
                                      szFileName != nullptr ? szFileName : "(null)"));
    if (gate.Scripted()) return gate.Result<BOOL>();
    // The last argument is the one difference from Vornex_ConvertToJpegFile; a change to how one
    // of the two logs its call belongs in the other as well.
    return WriteFrameFile(pBuf, nSize, nWidth, nHeight, nType, szFileName, false);
}

// ---- kept settings ----------------------------------------------------------
// Functions whose effect the simulation does not model (decoding options,
// rendering modes, synchronisation). Each checks its port and its values
// (kErrorParameter for a value out of its range), a setting of the decoding of
// what is open also that a stream or file is open (kErrorOrder), and keeps
// what it accepted for KavloTest_Setting; the call log shows every call.

namespace {
// These two names stand for the last argument of Accept, so that each entry below shows whether it
// needs an open stream or file.
constexpr bool kAnyState = false;
constexpr bool kOpenSource = true;
// Stricter than the usual truth test: 2 is refused, whereas Vornex_SetDisplayRegion takes any
// non-zero number as on. The wide parameter type lets int and BOOL arguments through without
// changing their value.
constexpr bool IsFlag(long long llValue) { return llValue == 0 || llValue == 1; }
}  // namespace

// The argument text is built once and used twice: behind the port number in the call log, and
// alone as the kept value. Vornex_ThrowBFrameNum(3, 2) logs "3,2" and keeps "2". The range is
// checked before Accept looks at the state, so a bad value on a port with nothing open gives
// kErrorParameter, not kErrorOrder. Each parameter list is in parentheses to pass as one macro
// argument, and must name its port nPort.
#define KAVLO_KEEP(name, params, state, valid, format, ...)                     \
    extern "C" BOOL name params {                                               \
        const std::string strArgs = kavlo::Args(format, __VA_ARGS__);           \
        KAVLO_ENTER(BOOL, FALSE, name, nPort, "%d,%s", nPort, strArgs.c_str()); \
        if (!(valid)) return pPort->Fail(kavlo::kErrorParameter);               \
        return pPort->Accept(#name, strArgs, state);                            \
    }

// A condition of true means that every value is accepted. Elsewhere the bounds are inclusive: 2 is
// the highest B-frame number, 100 the highest display error rate, and group -1 is allowed. The
// stretch rate is tested with >=, which is false for a float that is not a number, so such a rate
// is refused too.
KAVLO_KEEP(Vornex_SetDelayPlayTime, (LONG nPort, UINT uDelayTime), kOpenSource, true, "%u", uDelayTime)
KAVLO_KEEP(Vornex_DisplayLostFrames, (LONG nPort, int nModeType, int nDisFrameRate, BOOL bFlag), kAnyState,
           nModeType >= 0 && nDisFrameRate >= 0 && IsFlag(bFlag), "%d,%d,%d", nModeType, nDisFrameRate, bFlag)
KAVLO_KEEP(Vornex_ThrowBFrameNum, (LONG nPort, DWORD nNum), kOpenSource, nNum <= 2, "%u", nNum)
KAVLO_KEEP(Vornex_SetPlayOrBackSwitchMode, (LONG nPort, int nMode), kAnyState, nMode >= 0, "%d", nMode)
KAVLO_KEEP(Vornex_SetDecodeFrameType, (LONG nPort, DWORD nFrameType), kOpenSource, true, "%u", nFrameType)
KAVLO_KEEP(Vornex_SkipErrorData, (LONG nPort, BOOL bSkip), kOpenSource, IsFlag(bSkip), "%d", bSkip)
KAVLO_KEEP(Vornex_SetDecodeERC, (LONG nPort, DWORD nLevel), kOpenSource, true, "%u", nLevel)
KAVLO_KEEP(Vornex_SetDecodeERCEx, (LONG nPort, DWORD nLevel, DWORD nDisplayErrorRate, DWORD nReserved), kOpenSource,
           nDisplayErrorRate <= 100, "%u,%u,%u", nLevel, nDisplayErrorRate, nReserved)
KAVLO_KEEP(Vornex_SetSmartFirstKeyFrameDisplay, (LONG nPort, int nEnable, int nReserved), kAnyState, IsFlag(nEnable),
           "%d,%d", nEnable, nReserved)
KAVLO_KEEP(Vornex_RenderPrivateData, (LONG nPort, int nIntelType, BOOL bTrue), kAnyState, IsFlag(bTrue), "%d,%d",
           nIntelType, bTrue)
KAVLO_KEEP(Vornex_RenderPrivateDataEx, (LONG nPort, int nIntelType, int nSubType, BOOL bTrue), kAnyState,
           IsFlag(bTrue), "%d,%d,%d", nIntelType, nSubType, bTrue)
KAVLO_KEEP(Vornex_SetOverlayPriInfoFlag, (LONG nPort, int nIntelType, BOOL bTrue), kAnyState, IsFlag(bTrue), "%d,%d",
           nIntelType, bTrue)
KAVLO_KEEP(Vornex_SetRotateAngle, (LONG nPort, int nRegionNum, int nRotateCmd), kAnyState,
           nRegionNum >= 0 && nRegionNum < CKavloPort::kRegions, "%d,%d", nRegionNum, nRotateCmd)
KAVLO_KEEP(Vornex_SetSycGroup, (LONG nPort, int nGroupIndex), kAnyState, nGroupIndex >= -1, "%d", nGroupIndex)
KAVLO_KEEP(Vornex_IgnoreHeaderAudioDefine, (LONG nPort, BOOL bIgnore), kAnyState, IsFlag(bIgnore), "%d", bIgnore)
KAVLO_KEEP(Vornex_KeepPlaySpeed, (LONG nPort, BOOL bKeep), kOpenSource, IsFlag(bKeep), "%d", bKeep)
KAVLO_KEEP(Vornex_SetAutoSmoothPlay, (LONG nPort, int nEnable, int nReserved), kAnyState, IsFlag(nEnable), "%d,%d",
           nEnable, nReserved)
KAVLO_KEEP(Vornex_SetStretchPlay, (LONG nPort, int nInterfaceType, float fRate), kAnyState, fRate >= 0.0f, "%d,%f",
           nInterfaceType, static_cast<double>(fRate))
KAVLO_KEEP(Vornex_SetRenderDrawMode, (LONG nPort, int nMode, int nReserved), kAnyState, nMode >= 0, "%d,%d", nMode,
           nReserved)
KAVLO_KEEP(Vornex_IdleAutoRefresh, (LONG nPort, BOOL bEnableAuto, int iWaitTime), kAnyState,
           IsFlag(bEnableAuto) && iWaitTime >= 0, "%d,%d", bEnableAuto, iWaitTime)
KAVLO_KEEP(Vornex_SetDemuxModel, (LONG nPort, int nIdemuxType, BOOL bSwitch), kOpenSource, IsFlag(bSwitch), "%d,%d",
           nIdemuxType, bSwitch)
KAVLO_KEEP(Vornex_SetAutoAdjustDisThreadResetThreshold, (LONG nPort, int nEnable, int nReserved), kAnyState,
           IsFlag(nEnable), "%d,%d", nEnable, nReserved)
KAVLO_KEEP(Vornex_SetImageSharpen, (LONG nPort, int nLevel), kAnyState, nLevel >= 0, "%d", nLevel)
KAVLO_KEEP(Vornex_SetPanoramaDisplayEffect, (LONG nPort, int nEffect, int nReserved), kAnyState, nEffect >= 0,
           "%d,%d", nEffect, nReserved)
#undef KAVLO_KEEP

extern "C" BOOL Vornex_SetGlobalBaseTime(LONG nPort, KP_SYSTEM_TIME* pstBaseTime) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_SetGlobalBaseTime, nPort, "%d,%p", nPort, static_cast<void*>(pstBaseTime));
    // The null test has to come first, because the month is read through the same pointer.
    if (pstBaseTime == nullptr || pstBaseTime->dwMonth < 1 || pstBaseTime->dwMonth > 12)
        return pPort->Fail(kavlo::kErrorParameter);
    const KP_SYSTEM_TIME& t = *pstBaseTime;
    // Written out instead of using KAVLO_KEEP, which formats its text before any check and would
    // read a null record. The log shows the record's address, while the kept text holds its
    // fields, for example "2024-03-05 07:08:09.010". The setting is accepted whether or not
    // something is open.
    return pPort->Accept("Vornex_SetGlobalBaseTime",
                         kavlo::Args("%04u-%02u-%02u %02u:%02u:%02u.%03u", t.dwYear, t.dwMonth, t.dwDay, t.dwHour,
                                     t.dwMinute, t.dwSecond, t.dwMilliseconds),
                         kAnyState);
}

// The extended engine record: the plain record as Vornex_GetEngineSupport
// gives it, and the software decoder and the GDI display as the engines.
extern "C" BOOL Vornex_GetEngineSupportEx(LONG nPort, KP_ENGINE_SUPPORT_EX* pstEngineSupport) {
    KAVLO_ENTER(BOOL, FALSE, Vornex_GetEngineSupportEx, nPort, "%d,%p", nPort, static_cast<void*>(pstEngineSupport));
    if (pstEngineSupport == nullptr) return pPort->Fail(kavlo::kErrorParameter);
    // Clears the plain record inside as well, so the fields not assigned below are 0 whatever the
    // caller's memory held.
    std::memset(pstEngineSupport, 0, sizeof(*pstEngineSupport));
    // Has to stay in step with Vornex_GetEngineSupport: a byte set there must be set here too, or
    // the two functions would describe different engines for the same port.
    pstEngineSupport->stSupport.abyData[0] = 1;
    pstEngineSupport->dwDecodeEngines = KP_ENGINE_SOFTWARE;
    pstEngineSupport->dwDisplayEngines = KP_ENGINE_DISPLAY_GDI;
    return TRUE;
}
