// BrisalFunctionCatalog.h — the catalogue of Brisal's player library and
// what is made from it for its callers: its records, the shapes of the
// functions it calls back, its 49 BRS_ functions as one list
// X(pointer, name, result, (parameters)), one pointer type per function, the
// process-wide table of atomic pointers and the name a call's lines print.
//
// BRISAL_Dll_Loader (BrisalDllLoader.h) defines the table and binds and
// clears it from the list, the Brisal play plugin calls through it and needs
// nothing else to do so, the stand-in player library (peers/brisal) declares
// its exports from the list, and the tests walk it, so the names and
// signatures cannot drift apart.
//
// Conventions of the library: results are non-zero for success (BRS_OpenFile
// only 1), queries return their value; every function but BRS_GetFreePort,
// BRS_StopSound, BRS_GetLastError and the two frame conversions takes the
// port first; BRS_GetLastError reports the error number of the last failed
// call in the process. Callbacks run on the library's threads and get back
// the user value of their registration.
//
// Threads: the pointers are atomic, so a caller loads one on any thread
// without a lock, tests it and answers a null one (no library, or a name it
// lacks) as a failed call; after the unload every pointer is null until the
// next bind.
//
// Declarations only, and the table only declared (extern): the peers include
// the list and records and need none of the library's objects.
#pragma once

#include <atomic>
#include <cstdint>

#include "plugins/VornexTypes.h"

// The rectangle of the library's region calls: left, top, right, bottom.
struct BRS_RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// What BRS_QueryInfo fills for command kBrsQueryTime: the time of the frame on
// display, as local time, the year in full.
struct BRS_TIME {
    std::int32_t iYear;
    std::int32_t iMonth;
    std::int32_t iDay;
    std::int32_t iHour;
    std::int32_t iMinute;
    std::int32_t iSecond;
};
static_assert(sizeof(BRS_TIME) == 24, "the time record is six 32-bit integers");
constexpr int kBrsQueryTime = 1;

// The decoded-frame record of the decoded-data callback.
struct BRS_FRAME_INFO {
    LONG nWidth;
    LONG nHeight;
    LONG nStamp;  // ms since the first frame of the stream or file
    LONG nType;   // frame type code of the decoded data
    LONG nFrameRate;
    DWORD dwFrameNum;
};

// Picture formats of BRS_CatchPicEx.
constexpr int kBrsPicBmp = 0;
constexpr int kBrsPicJpeg = 1;

typedef void (*BRS_DRAW_CB)(LONG nPort, HDC hDc, void* pUser);
typedef void (*BRS_DRAW_EX_CB)(LONG nPort, LONG nRegion, HDC hDc, void* pUser);
typedef void (*BRS_DISPLAY_CB)(LONG nPort, char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nStamp,
                               LONG nType, void* pUser);
typedef void (*BRS_DEC_CB)(LONG nPort, char* pBuf, LONG nSize, BRS_FRAME_INFO* pFrameInfo, void* pUser);
typedef void (*BRS_PORT_CB)(LONG nPort, void* pUser);  // file end, encoding-type change
typedef void (*BRS_FILE_REF_CB)(LONG nPort, BOOL bIndexBuilt, void* pUser);

// clang-format off
#define BRISAL_FUNCTION_LIST(X) \
    X(BRISAL_BRS_GetFreePort, BRS_GetFreePort, BOOL, (LONG* pnPort)) \
    X(BRISAL_BRS_ReleasePort, BRS_ReleasePort, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_GetLastError, BRS_GetLastError, DWORD, ()) \
    X(BRISAL_BRS_SetStreamOpenMode, BRS_SetStreamOpenMode, BOOL, (LONG nPort, DWORD nMode)) \
    X(BRISAL_BRS_OpenStream, BRS_OpenStream, BOOL, (LONG nPort, BYTE* pFileHeadBuf, DWORD nSize, DWORD nBufPoolSize)) \
    X(BRISAL_BRS_CloseStream, BRS_CloseStream, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_InputData, BRS_InputData, BOOL, (LONG nPort, BYTE* pBuf, DWORD nSize)) \
    X(BRISAL_BRS_SetDelayTime, BRS_SetDelayTime, BOOL, (LONG nPort, int nDelay, int nThreshold)) \
    X(BRISAL_BRS_EnableLargePicAdjustment, BRS_EnableLargePicAdjustment, BOOL, (LONG nPort, int iFlag)) \
    X(BRISAL_BRS_GetSourceBufferRemain, BRS_GetSourceBufferRemain, DWORD, (LONG nPort)) \
    X(BRISAL_BRS_GetBufferValue, BRS_GetBufferValue, DWORD, (LONG nPort, DWORD nBufType)) \
    X(BRISAL_BRS_ResetSourceBuffer, BRS_ResetSourceBuffer, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_ResetBuffer, BRS_ResetBuffer, BOOL, (LONG nPort, DWORD nBufType)) \
    X(BRISAL_BRS_QueryInfo, BRS_QueryInfo, BOOL, (LONG nPort, int cmdType, char* pBuf, int nBufLen, int* pnRetLen)) \
    X(BRISAL_BRS_SetFileRefCallBackEx, BRS_SetFileRefCallBackEx, BOOL, (LONG nPort, BRS_FILE_REF_CB pfnFileRef, void* pUser)) \
    X(BRISAL_BRS_OpenFile, BRS_OpenFile, BOOL, (LONG nPort, const char* szFileName)) \
    X(BRISAL_BRS_CloseFile, BRS_CloseFile, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_GetPlayPos, BRS_GetPlayPos, float, (LONG nPort)) \
    X(BRISAL_BRS_SetPlayPos, BRS_SetPlayPos, BOOL, (LONG nPort, float fRelativePos)) \
    X(BRISAL_BRS_SetPlayedTimeEx, BRS_SetPlayedTimeEx, BOOL, (LONG nPort, DWORD nTime)) \
    X(BRISAL_BRS_GetFileTime, BRS_GetFileTime, DWORD, (LONG nPort)) \
    X(BRISAL_BRS_GetPlayedTimeEx, BRS_GetPlayedTimeEx, DWORD, (LONG nPort)) \
    X(BRISAL_BRS_OneByOneBack, BRS_OneByOneBack, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_Play, BRS_Play, BOOL, (LONG nPort, HWND hWnd)) \
    X(BRISAL_BRS_Stop, BRS_Stop, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_Slow, BRS_Slow, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_Fast, BRS_Fast, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_Pause, BRS_Pause, BOOL, (LONG nPort, DWORD nPause)) \
    X(BRISAL_BRS_OneByOne, BRS_OneByOne, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_RefreshPlay, BRS_RefreshPlay, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_GetCurrentFrameRate, BRS_GetCurrentFrameRate, DWORD, (LONG nPort)) \
    X(BRISAL_BRS_GetPictureSize, BRS_GetPictureSize, BOOL, (LONG nPort, LONG* pWidth, LONG* pHeight)) \
    X(BRISAL_BRS_GetColor, BRS_GetColor, BOOL, (LONG nPort, DWORD nRegionNum, int* pBrightness, int* pContrast, int* pSaturation, int* pHue)) \
    X(BRISAL_BRS_PlaySound, BRS_PlaySound, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_StopSound, BRS_StopSound, BOOL, ()) \
    X(BRISAL_BRS_PlaySoundShare, BRS_PlaySoundShare, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_StopSoundShare, BRS_StopSoundShare, BOOL, (LONG nPort)) \
    X(BRISAL_BRS_GetVolume, BRS_GetVolume, DWORD, (LONG nPort)) \
    X(BRISAL_BRS_SetVolume, BRS_SetVolume, BOOL, (LONG nPort, WORD nVolume)) \
    X(BRISAL_BRS_SetDisplayRegion, BRS_SetDisplayRegion, BOOL, (LONG nPort, DWORD nRegionNum, BRS_RECT* pSrcRect, HWND hDestWnd, BOOL bEnable)) \
    X(BRISAL_BRS_RegisterDrawFunEx, BRS_RegisterDrawFunEx, BOOL, (LONG nPort, LONG nRegionNum, BRS_DRAW_EX_CB pfnDraw, void* pUser)) \
    X(BRISAL_BRS_RegisterDrawFun, BRS_RegisterDrawFun, BOOL, (LONG nPort, BRS_DRAW_CB pfnDraw, void* pUser)) \
    X(BRISAL_BRS_CatchPicEx, BRS_CatchPicEx, BOOL, (LONG nPort, const char* szFileName, int iPicFormat)) \
    X(BRISAL_BRS_ConvertToJpegFile, BRS_ConvertToJpegFile, BOOL, (char* pBuf, LONG nWidth, LONG nHeight, LONG nType, LONG nQuality, const char* szFileName)) \
    X(BRISAL_BRS_ConvertToBmpFile, BRS_ConvertToBmpFile, BOOL, (char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nType, const char* szFileName)) \
    X(BRISAL_BRS_SetDisplayCallBack, BRS_SetDisplayCallBack, BOOL, (LONG nPort, BRS_DISPLAY_CB pfnDisplay, void* pUser)) \
    X(BRISAL_BRS_SetFileEndCallBack, BRS_SetFileEndCallBack, BOOL, (LONG nPort, BRS_PORT_CB pfnFileEnd, void* pUser)) \
    X(BRISAL_BRS_SetEncTypeChangeCallBack, BRS_SetEncTypeChangeCallBack, BOOL, (LONG nPort, BRS_PORT_CB pfnEncTypeChange, void* pUser)) \
    X(BRISAL_BRS_SetDecCallBackEx, BRS_SetDecCallBackEx, BOOL, (LONG nPort, BRS_DEC_CB pfnDecode, void* pUser))
// clang-format on

#define BRISAL_COUNT_FUNCTION(pointer, name, result, params) +1
constexpr int kBrisalFunctionCount = 0 BRISAL_FUNCTION_LIST(BRISAL_COUNT_FUNCTION);
#undef BRISAL_COUNT_FUNCTION
static_assert(kBrisalFunctionCount == 49, "Brisal's player library has 49 functions");

// One pointer type per function: PFN_BRS_GetFreePort for BRS_GetFreePort.
#define BRISAL_DECLARE_PFN_TYPE(pointer, name, result, params) typedef result(*PFN_##name) params;
BRISAL_FUNCTION_LIST(BRISAL_DECLARE_PFN_TYPE)
#undef BRISAL_DECLARE_PFN_TYPE

// The table: BRISAL_BRS_GetFreePort for BRS_GetFreePort, null while unbound.
#define BRISAL_DECLARE_POINTER(pointer, name, result, params) extern std::atomic<PFN_##name> pointer;
BRISAL_FUNCTION_LIST(BRISAL_DECLARE_POINTER)
#undef BRISAL_DECLARE_POINTER

// A table pointer and the name its lines print ("BRISAL_BRS_Play").
#define BRS_FN(name) BRISAL_##name, "BRISAL_" #name
