// The BRS_ functions of the stand-in for Brisal's player library
// (brisal_play_plugin/play.dll). It runs on the stand-ins' shared port engine
// (peers/playport's vidra_playport, a copy of its own in this shared object, so
// its ports are its own): the ports take the synthetic media with Brisal's
// stream header 04 04 04 04 (given to BRS_OpenStream, or as the first 40
// bytes of the data when no header is given) and record files that begin with
// it, play them on their clock and call the registered functions on their own
// display and decode threads, with the engine's quiesce guarantee: once a
// registration (null or not), BRS_Stop, BRS_CloseStream, BRS_CloseFile or
// BRS_ReleasePort has returned, the old function neither runs nor is in
// flight, unless the call came from that function's own thread.
//
// Unlike the maker's library, Brisal's keeps one last error for the whole
// process: every failed call stores its error number there, and
// BRS_GetLastError reports it. Every export opens with the call gate (call
// log, test scripts; see peers/kavlo/KavloTest.h for the test control, which
// this library exports too).
#include <algorithm>
#include <atomic>
#include <ctime>
#include <memory>
#include <string>

#include "KavloPort.h"
#include "KavloPorts.h"
#include "PortPictures.h"
#include "TestControl.h"
#include "plugins/BrisalFunctionCatalog.h"

using kavlo::CKavloPort;

// Expands each catalogue row to a C-linkage prototype; the pointer column is not used here. The
// definitions below are then compiled against the catalogue, so a parameter list or return type
// that differs from its row stops the build instead of failing when a plugin calls through a
// mismatched function pointer.
#define BRISAL_DECLARE_EXPORT(pointer, name, result, params) extern "C" result name params;
BRISAL_FUNCTION_LIST(BRISAL_DECLARE_EXPORT)
#undef BRISAL_DECLARE_EXPORT

namespace {

// Shared by all ports and threads, hence atomic. A successful call does not clear it, so the value
// tells something only right after a failed call, and a failure on another thread may replace it
// before the caller reads it.
std::atomic<DWORD> g_dwLastError{0};

// The ports of this library are Brisal's.
const bool g_bFlavourSet = [] {
    // The lambda runs as part of this shared object's static initialisation, so the flavour is set
    // before a client can take a port through an export. The bool exists to give that call an
    // initialiser to run in.
    kavlo::SetPortFlavour(kavlo::PortFlavour::Brisal);
    return true;
}();

void SetError(DWORD dwError) { g_dwLastError.store(dwError); }

// A port call's result; a failure's error becomes the process's last error.
template <typename T>
T Checked(CKavloPort& port, T result) {
    // Zero counts as failure here, and the result itself passes through unchanged. That suits the
    // BOOL operations; a function for which zero is a real answer must not go through Checked,
    // which is why BRS_GetFileTime makes its own test.
    if (!result) SetError(port.LastError());
    return result;
}

// For arguments refused in this file before the port's operation is called. The port has not
// recorded an error of its own then, so the number is stored in both places and the two agree. It
// returns FALSE so that a caller can write the refusal as one return statement.
BOOL Fail(CKavloPort& port, DWORD dwError) {
    port.SetError(dwError);
    SetError(dwError);
    return FALSE;
}

}  // namespace

// Opens an export: the gate, then the port (pPort), or the failure value.
#define BRS_ENTER(type, fail, name, port, ...)                                     \
    kavlo::CCallGate gate(#name, port, kavlo::Args(__VA_ARGS__));                  \
    if (gate.Scripted()) {                                                         \
        if (gate.Result<long long>() == 0) SetError(gate.Error());                 \
        return gate.Result<type>();                                                \
    }                                                                              \
    std::shared_ptr<CKavloPort> pPort = kavlo::FindPort(port);                     \
    if (!pPort) {                                                                  \
        SetError(kavlo::kErrorBadPort);                                            \
        return fail;                                                               \
    }

// Needs the local pPort that BRS_ENTER declares, so it can stand only after it. The cast drops the
// callback's signature: the compiler cannot tell whether the slot fits the function type, and a
// wrong pairing would show only when the port calls the function with another slot's arguments.
#define BRS_REGISTER(slot, pfn, user) Checked(*pPort, pPort->Register(slot, reinterpret_cast<void*>(pfn), user))

// ---- ports and errors -------------------------------------------------------

extern "C" BOOL BRS_GetFreePort(LONG* pnPort) {
    // BRS_ENTER looks up an existing port, and here there is none yet, so the gate is written out
    // with port number 0.
    kavlo::CCallGate gate("BRS_GetFreePort", 0, kavlo::Args("%p", static_cast<void*>(pnPort)));
    if (gate.Scripted()) {
        // The scripted result is read as a 64-bit number to test for zero, whatever type the
        // export returns. A scripted zero stands for a failure and brings the script's error
        // number with it.
        if (gate.Result<long long>() == 0) SetError(gate.Error());
        return gate.Result<BOOL>();
    }
    // Tested before TakePort, because a port taken without a place to store its number could never
    // be named again to release it.
    if (pnPort == nullptr) {
        SetError(kavlo::kErrorParameter);
        return FALSE;
    }
    // A false answer is reported as the port limit being reached; the null pointer has been ruled
    // out above.
    if (kavlo::TakePort(pnPort)) return TRUE;
    SetError(kavlo::kErrorLimit);
    return FALSE;
}

extern "C" BOOL BRS_ReleasePort(LONG nPort) {
    // Works by number and does not fetch the port first, so this function holds no reference of
    // its own to the port while it is being released.
    kavlo::CCallGate gate("BRS_ReleasePort", nPort, kavlo::Args("%d", nPort));
    if (gate.Scripted()) return gate.Result<BOOL>();
    if (kavlo::ReleasePort(nPort)) return TRUE;
    SetError(kavlo::kErrorBadPort);
    return FALSE;
}

extern "C" DWORD BRS_GetLastError(void) {
    kavlo::CCallGate gate("BRS_GetLastError", 0, std::string());
    // A scripted answer goes to the caller alone; the stored error stays as it was.
    if (gate.Scripted()) return gate.Result<DWORD>();
    // Reading does not reset the value: two calls in a row give the same number unless a failure
    // comes between them.
    return g_dwLastError.load();
}

// ---- input ------------------------------------------------------------------

extern "C" BOOL BRS_SetStreamOpenMode(LONG nPort, DWORD nMode) {
    // BRS_ENTER may return from the function: first with a scripted result, which is given even
    // for a port number that does not exist, then with the failure value when no port is found.
    // Past it, pPort is not null, and its shared ownership keeps the port object alive to the end
    // of this call even if another thread releases the number meanwhile.
    BRS_ENTER(BOOL, FALSE, BRS_SetStreamOpenMode, nPort, "%d,%u", nPort, nMode);
    return Checked(*pPort, pPort->SetStreamOpenMode(nMode));
}

extern "C" BOOL BRS_OpenStream(LONG nPort, BYTE* pFileHeadBuf, DWORD nSize, DWORD nBufPoolSize) {
    BRS_ENTER(BOOL, FALSE, BRS_OpenStream, nPort, "%d,%p,%u,%u", nPort, static_cast<void*>(pFileHeadBuf), nSize,
              nBufPoolSize);
    return Checked(*pPort, pPort->OpenStream(pFileHeadBuf, nSize, nBufPoolSize));
}

extern "C" BOOL BRS_CloseStream(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_CloseStream, nPort, "%d", nPort);
    return Checked(*pPort, pPort->CloseStream());
}

extern "C" BOOL BRS_InputData(LONG nPort, BYTE* pBuf, DWORD nSize) {
    BRS_ENTER(BOOL, FALSE, BRS_InputData, nPort, "%d,%p,%u", nPort, static_cast<void*>(pBuf), nSize);
    return Checked(*pPort, pPort->InputData(pBuf, nSize));
}

extern "C" BOOL BRS_SetDelayTime(LONG nPort, int nDelay, int nThreshold) {
    BRS_ENTER(BOOL, FALSE, BRS_SetDelayTime, nPort, "%d,%d,%d", nPort, nDelay, nThreshold);
    // The threshold may equal the delay but not lie below it: 300 with 300 passes, 300 with 200 is
    // refused. A negative threshold needs no test of its own, since it is below any delay that
    // passes the first one.
    if (nDelay < 0 || nThreshold < nDelay) return Fail(*pPort, kavlo::kErrorParameter);
    return Checked(*pPort, pPort->Accept("BRS_SetDelayTime", kavlo::Args("%d,%d", nDelay, nThreshold), false));
}

extern "C" BOOL BRS_EnableLargePicAdjustment(LONG nPort, int iFlag) {
    BRS_ENTER(BOOL, FALSE, BRS_EnableLargePicAdjustment, nPort, "%d,%d", nPort, iFlag);
    // Takes 0 or a single one of the values 1, 2 and 4; a sum such as 3 is refused.
    if (iFlag != 0 && iFlag != 1 && iFlag != 2 && iFlag != 4) return Fail(*pPort, kavlo::kErrorParameter);
    // WithSettings hands the port's settings to the lambda and gives back what the lambda returns,
    // so the TRUE inside becomes this export's result.
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        s.uDecodeType = static_cast<UINT>(iFlag);
        return TRUE;
    });
}

extern "C" DWORD BRS_GetSourceBufferRemain(LONG nPort) {
    BRS_ENTER(DWORD, 0, BRS_GetSourceBufferRemain, nPort, "%d", nPort);
    // Not passed through Checked, because 0 is also the answer for an empty buffer. A caller that
    // gets 0 cannot tell that from a bad port by the result alone; only the bad port stores an
    // error.
    return pPort->SourceBufferRemain();
}

extern "C" DWORD BRS_GetBufferValue(LONG nPort, DWORD nBufType) {
    BRS_ENTER(DWORD, 0, BRS_GetBufferValue, nPort, "%d,%u", nPort, nBufType);
    return pPort->BufferValue(nBufType);
}

extern "C" BOOL BRS_ResetSourceBuffer(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_ResetSourceBuffer, nPort, "%d", nPort);
    // The same operation as BRS_ResetBuffer with buffer type 1.
    return Checked(*pPort, pPort->ResetBuffer(1));
}

extern "C" BOOL BRS_ResetBuffer(LONG nPort, DWORD nBufType) {
    BRS_ENTER(BOOL, FALSE, BRS_ResetBuffer, nPort, "%d,%u", nPort, nBufType);
    return Checked(*pPort, pPort->ResetBuffer(nBufType));
}

// Command 1: the time of the frame on display, as local time.
extern "C" BOOL BRS_QueryInfo(LONG nPort, int cmdType, char* pBuf, int nBufLen, int* pnRetLen) {
    BRS_ENTER(BOOL, FALSE, BRS_QueryInfo, nPort, "%d,%d,%p,%d,%p", nPort, cmdType, static_cast<void*>(pBuf), nBufLen,
              static_cast<void*>(pnRetLen));
    // pnRetLen is required although the length written is constant. None of the refusals in this
    // function writes to pBuf or pnRetLen, so the caller's memory is unchanged after a FALSE.
    if (cmdType != kBrsQueryTime || pBuf == nullptr || pnRetLen == nullptr) return Fail(*pPort, kavlo::kErrorParameter);
    // The size is cast to int so that the comparison stays signed. Compared as unsigned, a length
    // of -1 would become a huge number and pass.
    if (nBufLen < static_cast<int>(sizeof(BRS_TIME))) return Fail(*pPort, kavlo::kErrorBufferSmall);
    std::int64_t llMs = 0;
    // Fails while there is no shown frame whose time could be given.
    if (!pPort->ShownTime(&llMs)) return Fail(*pPort, kavlo::kErrorNoData);
    // Whole seconds only: 5999 ms becomes 5 s, because BRS_TIME has no field for the rest.
    const std::time_t t = static_cast<std::time_t>(llMs / 1000);
    std::tm tmLocal{};
    // The re-entrant form, since queries for different ports may run on different threads and
    // localtime shares one static result. The outcome depends on the time zone of the process.
    localtime_r(&t, &tmLocal);
    // struct tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 become 2024
    // and 1. The initialiser is positional and relies on the field order of BRS_TIME: year, month,
    // day, hour, minute, second.
    const BRS_TIME stTime{tmLocal.tm_year + 1900, tmLocal.tm_mon + 1, tmLocal.tm_mday,
                          tmLocal.tm_hour,        tmLocal.tm_min,     tmLocal.tm_sec};
    // Copied as bytes because pBuf is a plain char buffer that need not be aligned for a BRS_TIME.
    std::copy_n(reinterpret_cast<const char*>(&stTime), sizeof(stTime), pBuf);
    *pnRetLen = static_cast<int>(sizeof(stTime));
    return TRUE;
}

extern "C" BOOL BRS_SetFileRefCallBackEx(LONG nPort, BRS_FILE_REF_CB pfnFileRef, void* pUser) {
    BRS_ENTER(BOOL, FALSE, BRS_SetFileRefCallBackEx, nPort, "%d,%p,%p", nPort, reinterpret_cast<void*>(pfnFileRef),
              pUser);
    return BRS_REGISTER(CKavloPort::kSlotBrsFileRef, pfnFileRef, pUser);
}

extern "C" BOOL BRS_OpenFile(LONG nPort, const char* szFileName) {
    // Formatting a null pointer with %s is undefined, so the log text gets a substitute. The port
    // still receives the pointer as the caller gave it; the same pattern is used for the picture
    // file names below.
    BRS_ENTER(BOOL, FALSE, BRS_OpenFile, nPort, "%d,%s", nPort, szFileName != nullptr ? szFileName : "(null)");
    return Checked(*pPort, pPort->OpenFile(szFileName));
}

extern "C" BOOL BRS_CloseFile(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_CloseFile, nPort, "%d", nPort);
    return Checked(*pPort, pPort->CloseFile());
}

// ---- position and times -----------------------------------------------------

extern "C" float BRS_GetPlayPos(LONG nPort) {
    // A bad port gives -1, which cannot be mistaken for a relative position, where 0 would mean
    // the start of the file.
    BRS_ENTER(float, -1.0f, BRS_GetPlayPos, nPort, "%d", nPort);
    return pPort->PlayPos();
}

extern "C" BOOL BRS_SetPlayPos(LONG nPort, float fRelativePos) {
    BRS_ENTER(BOOL, FALSE, BRS_SetPlayPos, nPort, "%d,%f", nPort, static_cast<double>(fRelativePos));
    return Checked(*pPort, pPort->SetPlayPos(fRelativePos));
}

extern "C" BOOL BRS_SetPlayedTimeEx(LONG nPort, DWORD nTime) {
    BRS_ENTER(BOOL, FALSE, BRS_SetPlayedTimeEx, nPort, "%d,%u", nPort, nTime);
    return Checked(*pPort, pPort->SetPlayedTimeEx(nTime));
}

// The file's length in seconds; 0 while it is not known (a test makes the
// first calls answer 0 with a script of result 0), 0xFFFFFFFF without a file.
extern "C" DWORD BRS_GetFileTime(LONG nPort) {
    BRS_ENTER(DWORD, 0xFFFFFFFFu, BRS_GetFileTime, nPort, "%d", nPort);
    const DWORD dwSeconds = pPort->FileTimeSeconds();
    // Failure is 0xFFFFFFFF here, not zero, so Checked would miss it and would also store an error
    // for a length that is merely not known yet.
    if (dwSeconds == 0xFFFFFFFFu) SetError(pPort->LastError());
    return dwSeconds;
}

extern "C" DWORD BRS_GetPlayedTimeEx(LONG nPort) {
    BRS_ENTER(DWORD, 0, BRS_GetPlayedTimeEx, nPort, "%d", nPort);
    // 0 is a valid time at the start of play as well as the value for a bad port; only the latter
    // stores an error.
    return pPort->PlayedTimeMs();
}

// ---- play control -----------------------------------------------------------

extern "C" BOOL BRS_OneByOneBack(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_OneByOneBack, nPort, "%d", nPort);
    // The exports of this section keep no play state themselves. The port decides whether the
    // step, pause or speed change fits its present state, and Checked passes a refusal's error on
    // to the process.
    return Checked(*pPort, pPort->OneByOneBack());
}

extern "C" BOOL BRS_Play(LONG nPort, HWND hWnd) {
    BRS_ENTER(BOOL, FALSE, BRS_Play, nPort, "%d,%p", nPort, static_cast<void*>(hWnd));
    return Checked(*pPort, pPort->Play(hWnd));
}

extern "C" BOOL BRS_Stop(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_Stop, nPort, "%d", nPort);
    return Checked(*pPort, pPort->Stop());
}

extern "C" BOOL BRS_Slow(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_Slow, nPort, "%d", nPort);
    return Checked(*pPort, pPort->Slow());
}

extern "C" BOOL BRS_Fast(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_Fast, nPort, "%d", nPort);
    return Checked(*pPort, pPort->Fast());
}

extern "C" BOOL BRS_Pause(LONG nPort, DWORD nPause) {
    BRS_ENTER(BOOL, FALSE, BRS_Pause, nPort, "%d,%u", nPort, nPause);
    return Checked(*pPort, pPort->Pause(nPause));
}

extern "C" BOOL BRS_OneByOne(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_OneByOne, nPort, "%d", nPort);
    return Checked(*pPort, pPort->OneByOne());
}

extern "C" BOOL BRS_RefreshPlay(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_RefreshPlay, nPort, "%d", nPort);
    return Checked(*pPort, pPort->Refresh());
}

// ---- picture and sound ------------------------------------------------------

extern "C" DWORD BRS_GetCurrentFrameRate(LONG nPort) {
    BRS_ENTER(DWORD, 0, BRS_GetCurrentFrameRate, nPort, "%d", nPort);
    return pPort->FrameRate();
}

extern "C" BOOL BRS_GetPictureSize(LONG nPort, LONG* pWidth, LONG* pHeight) {
    BRS_ENTER(BOOL, FALSE, BRS_GetPictureSize, nPort, "%d", nPort);
    if (pWidth == nullptr || pHeight == nullptr) return Fail(*pPort, kavlo::kErrorParameter);
    // The conversion to TRUE or FALSE makes Checked work on a BOOL, so the export returns exactly
    // one of the two.
    return Checked(*pPort, pPort->PictureSize(pWidth, pHeight) ? TRUE : FALSE);
}

extern "C" BOOL BRS_GetColor(LONG nPort, DWORD nRegionNum, int* pBrightness, int* pContrast, int* pSaturation,
                             int* pHue) {
    BRS_ENTER(BOOL, FALSE, BRS_GetColor, nPort, "%d,%u", nPort, nRegionNum);
    // The region number is unsigned, so the upper bound is enough: a caller's -1 arrives as
    // 4294967295 and is refused. All four pointers are required; a caller cannot leave out a value
    // it does not want.
    if (nRegionNum >= static_cast<DWORD>(CKavloPort::kRegions) || pBrightness == nullptr || pContrast == nullptr ||
        pSaturation == nullptr || pHue == nullptr)
        return Fail(*pPort, kavlo::kErrorParameter);
    // The four values are read in one visit to the settings. The second index of aColor is fixed
    // as brightness, contrast, saturation, hue, and whatever writes the array must keep that
    // order.
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        *pBrightness = s.aColor[nRegionNum][0];
        *pContrast = s.aColor[nRegionNum][1];
        *pSaturation = s.aColor[nRegionNum][2];
        *pHue = s.aColor[nRegionNum][3];
        return TRUE;
    });
}

extern "C" BOOL BRS_PlaySound(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_PlaySound, nPort, "%d", nPort);
    // The assignment's own value, true, is the result. This shortcut works only for switching on;
    // BRS_StopSoundShare has to return TRUE separately.
    return pPort->WithSettings([](CKavloPort::Settings& s) { return s.bSound = true; });
}

// Sound stops on every port of the library.
extern "C" BOOL BRS_StopSound(void) {
    // There is no port argument, so BRS_ENTER does not fit and the gate is written out.
    kavlo::CCallGate gate("BRS_StopSound", 0, std::string());
    if (gate.Scripted()) {
        if (gate.Result<long long>() == 0) SetError(gate.Error());
        return gate.Result<BOOL>();
    }
    // Port numbers run from 1 to kMaxPorts inclusive. Numbers without a port are skipped, and the
    // call succeeds even when no port is taken. Only bSound is cleared: sound started with
    // BRS_PlaySoundShare has a flag of its own and stays on.
    for (LONG nPort = 1; nPort <= kavlo::kMaxPorts; ++nPort)
        if (std::shared_ptr<CKavloPort> pPort = kavlo::FindPort(nPort))
            pPort->WithSettings([](CKavloPort::Settings& s) { return s.bSound = false; });
    return TRUE;
}

extern "C" BOOL BRS_PlaySoundShare(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_PlaySoundShare, nPort, "%d", nPort);
    // Sets bSoundShare and leaves bSound alone, so the two kinds of sound are switched on and off
    // independently.
    return pPort->WithSettings([](CKavloPort::Settings& s) { return s.bSoundShare = true; });
}

extern "C" BOOL BRS_StopSoundShare(LONG nPort) {
    BRS_ENTER(BOOL, FALSE, BRS_StopSoundShare, nPort, "%d", nPort);
    return pPort->WithSettings([](CKavloPort::Settings& s) {
        // Returning the assignment here, as the play functions do, would give false and report a
        // successful stop as a failure.
        s.bSoundShare = false;
        return TRUE;
    });
}

extern "C" DWORD BRS_GetVolume(LONG nPort) {
    BRS_ENTER(DWORD, 0, BRS_GetVolume, nPort, "%d", nPort);
    // 0 is both a volume of zero and the answer for a bad port.
    return pPort->WithSettings([](CKavloPort::Settings& s) { return static_cast<DWORD>(s.wVolume); });
}

extern "C" BOOL BRS_SetVolume(LONG nPort, WORD nVolume) {
    BRS_ENTER(BOOL, FALSE, BRS_SetVolume, nPort, "%d,%u", nPort, static_cast<unsigned>(nVolume));
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        // Stored as given; the range is bounded here only by the 16 bits of WORD.
        s.wVolume = nVolume;
        return TRUE;
    });
}

// ---- regions and drawing ----------------------------------------------------

// A null rectangle means the whole picture; the window of region 0 is the
// main one.
extern "C" BOOL BRS_SetDisplayRegion(LONG nPort, DWORD nRegionNum, BRS_RECT* pSrcRect, HWND hDestWnd, BOOL bEnable) {
    // The rectangle's text is a temporary string, and its c_str() is passed on to the outer Args.
    // This holds because the temporary lives until the end of the full expression, which is the
    // whole construction of the gate. Moving the pointer into a variable first would leave it
    // dangling.
    BRS_ENTER(BOOL, FALSE, BRS_SetDisplayRegion, nPort, "%d,%u,%s,%p,%d", nPort, nRegionNum,
              pSrcRect != nullptr ? kavlo::Args("%d:%d:%d:%d", pSrcRect->left, pSrcRect->top, pSrcRect->right,
                                                pSrcRect->bottom)
                                        .c_str()
                                  : "(null)",
              static_cast<void*>(hDestWnd), bEnable);
    if (nRegionNum >= static_cast<DWORD>(CKavloPort::kRegions)) return Fail(*pPort, kavlo::kErrorParameter);
    // An empty or reversed rectangle is refused, even when the call disables the region: left 10
    // with right 10 fails. Both checks come before the settings are touched, so a refused call
    // changes nothing.
    if (pSrcRect != nullptr && (pSrcRect->right <= pSrcRect->left || pSrcRect->bottom <= pSrcRect->top))
        return Fail(*pPort, kavlo::kErrorParameter);
    return pPort->WithSettings([&](CKavloPort::Settings& s) {
        s.aRegionOn[nRegionNum] = bEnable != 0;
        // A null rectangle is stored as all zeros. The check above refuses such a rectangle from a
        // caller, so the stored zeros can only mean the whole picture.
        s.aRegionRect[nRegionNum] = pSrcRect != nullptr
                                        ? RECT{pSrcRect->left, pSrcRect->top, pSrcRect->right, pSrcRect->bottom}
                                        : RECT{0, 0, 0, 0};
        // A null window for region 0 leaves the present main window in place, so a client can
        // change the rectangle without naming the window again. For other regions the window is
        // not stored.
        if (nRegionNum == 0 && hDestWnd != nullptr) s.hWnd = hDestWnd;
        return TRUE;
    });
}

extern "C" BOOL BRS_RegisterDrawFunEx(LONG nPort, LONG nRegionNum, BRS_DRAW_EX_CB pfnDraw, void* pUser) {
    BRS_ENTER(BOOL, FALSE, BRS_RegisterDrawFunEx, nPort, "%d,%d,%p,%p", nPort, nRegionNum,
              reinterpret_cast<void*>(pfnDraw), pUser);
    // Here the region number is signed, so the lower bound needs its own test. Without it, -1
    // would select the slot before the first region's.
    if (nRegionNum < 0 || nRegionNum >= CKavloPort::kRegions) return Fail(*pPort, kavlo::kErrorParameter);
    // Each region has a slot of its own, counted from kSlotBrsDrawEx: region 2 uses kSlotBrsDrawEx
    // + 2. Registering for one region therefore leaves the others' functions in place, and the
    // slot numbering must keep kRegions consecutive slots free from that first one.
    return BRS_REGISTER(CKavloPort::kSlotBrsDrawEx + static_cast<int>(nRegionNum), pfnDraw, pUser);
}

extern "C" BOOL BRS_RegisterDrawFun(LONG nPort, BRS_DRAW_CB pfnDraw, void* pUser) {
    BRS_ENTER(BOOL, FALSE, BRS_RegisterDrawFun, nPort, "%d,%p,%p", nPort, reinterpret_cast<void*>(pfnDraw), pUser);
    return BRS_REGISTER(CKavloPort::kSlotDraw, pfnDraw, pUser);
}

// ---- pictures ---------------------------------------------------------------

extern "C" BOOL BRS_CatchPicEx(LONG nPort, const char* szFileName, int iPicFormat) {
    BRS_ENTER(BOOL, FALSE, BRS_CatchPicEx, nPort, "%d,%s,%d", nPort, szFileName != nullptr ? szFileName : "(null)",
              iPicFormat);
    // With other formats refused here, the JPEG test below is enough to choose between the two:
    // what is not JPEG is BMP.
    if (iPicFormat != kBrsPicBmp && iPicFormat != kBrsPicJpeg) return Fail(*pPort, kavlo::kErrorParameter);
    return Checked(*pPort, kavlo::WriteShownPicture(*pPort, iPicFormat == kBrsPicJpeg, szFileName) ? TRUE : FALSE);
}

extern "C" BOOL BRS_ConvertToJpegFile(char* pBuf, LONG nWidth, LONG nHeight, LONG nType, LONG nQuality,
                                      const char* szFileName) {
    // Works on the caller's buffer and no port, so the gate gets port number 0 and errors go
    // straight to the process's last error.
    kavlo::CCallGate gate("BRS_ConvertToJpegFile", 0,
                          kavlo::Args("%p,%d,%d,%d,%d,%s", static_cast<void*>(pBuf), nWidth, nHeight, nType, nQuality,
                                      szFileName != nullptr ? szFileName : "(null)"));
    if (gate.Scripted()) return gate.Result<BOOL>();
    // The sides must be positive because the frame size below is computed from them.
    if (nQuality < 1 || nQuality > 100 || nWidth <= 0 || nHeight <= 0) {
        SetError(kavlo::kErrorParameter);
        return FALSE;
    }
    // The display callback's frames are I420: their size follows from the picture's.
    const LONG nSize = static_cast<LONG>(static_cast<long long>(nWidth) * nHeight +
                                         2LL * ((nWidth + 1) / 2) * ((nHeight + 1) / 2));
    // Both chroma planes round odd sides up: a 5 by 3 picture has 15 + 2 * 3 * 2 = 27 bytes, a
    // 1920 by 1080 one 2073600 + 2 * 960 * 540 = 3110400. The final argument true selects JPEG.
    if (kavlo::WriteFrameFile(pBuf, nSize, nWidth, nHeight, nType, szFileName, true)) return TRUE;
    // There is no port to ask for a more exact error, so whatever made the writer fail is reported
    // as kErrorEncode.
    SetError(kavlo::kErrorEncode);
    return FALSE;
}

extern "C" BOOL BRS_ConvertToBmpFile(char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType,
                                     const char* szFileName) {
    kavlo::CCallGate gate("BRS_ConvertToBmpFile", 0,
                          kavlo::Args("%p,%d,%d,%d,%d,%s", static_cast<void*>(pBuf), nSize, nWidth, nHeight, nType,
                                      szFileName != nullptr ? szFileName : "(null)"));
    if (gate.Scripted()) return gate.Result<BOOL>();
    // Unlike the JPEG export, this one is told the frame size by its caller and passes it on
    // without computing or comparing it. The final argument false selects BMP.
    if (kavlo::WriteFrameFile(pBuf, nSize, nWidth, nHeight, nType, szFileName, false)) return TRUE;
    SetError(kavlo::kErrorEncode);
    return FALSE;
}

// ---- callbacks --------------------------------------------------------------

extern "C" BOOL BRS_SetDisplayCallBack(LONG nPort, BRS_DISPLAY_CB pfnDisplay, void* pUser) {
    BRS_ENTER(BOOL, FALSE, BRS_SetDisplayCallBack, nPort, "%d,%p,%p", nPort, reinterpret_cast<void*>(pfnDisplay),
              pUser);
    // The port is given pUser as a bare pointer, so what it points to must stay valid until
    // another registration, or one of the calls that end the callbacks, has returned.
    return BRS_REGISTER(CKavloPort::kSlotBrsDisplay, pfnDisplay, pUser);
}

extern "C" BOOL BRS_SetFileEndCallBack(LONG nPort, BRS_PORT_CB pfnFileEnd, void* pUser) {
    BRS_ENTER(BOOL, FALSE, BRS_SetFileEndCallBack, nPort, "%d,%p,%p", nPort, reinterpret_cast<void*>(pfnFileEnd),
              pUser);
    // BRS_SetEncTypeChangeCallBack takes the same function type, so the compiler would not notice
    // if the two slots were exchanged; the slot name alone keeps the two notices apart.
    return BRS_REGISTER(CKavloPort::kSlotFileEnd, pfnFileEnd, pUser);
}

extern "C" BOOL BRS_SetEncTypeChangeCallBack(LONG nPort, BRS_PORT_CB pfnEncTypeChange, void* pUser) {
    BRS_ENTER(BOOL, FALSE, BRS_SetEncTypeChangeCallBack, nPort, "%d,%p,%p", nPort,
              reinterpret_cast<void*>(pfnEncTypeChange), pUser);
    return BRS_REGISTER(CKavloPort::kSlotEncChange, pfnEncTypeChange, pUser);
}

extern "C" BOOL BRS_SetDecCallBackEx(LONG nPort, BRS_DEC_CB pfnDecode, void* pUser) {
    BRS_ENTER(BOOL, FALSE, BRS_SetDecCallBackEx, nPort, "%d,%p,%p", nPort, reinterpret_cast<void*>(pfnDecode), pUser);
    return BRS_REGISTER(CKavloPort::kSlotBrsDecode, pfnDecode, pUser);
}

// Brisal's library has no watermark font: the shared test control answers
// that no record was ever taken.
extern "C" long long KavloTest_LastWatermark(KP_WATERMARK_FONT*, char*, std::size_t) { return -1; }
