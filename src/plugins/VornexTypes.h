// VornexTypes.h — records and callback types of the maker's player library
// (Kavlo.dll, functions named Vornex_*).
//
// These are the shapes that cross the boundary to the player library: records
// handed to it or filled by it, and the plain-function callbacks that it calls
// on threads of its own. The library is closed, so every layout written out
// here is binding; static_asserts pin the offsets that callers read or write.
// Records that callers only pass through (frame, run-time, additional-data and
// audio-level information) stay incomplete: nobody here may look inside them.
//
// Pure declarations, no code: safe to include from any thread, and shared with
// the simulated player library in peers/kavlo, which is built from the same
// catalogue (VornexFunctionCatalog.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "vidra/WinTypes.h"

namespace VIDRA {
// Exported fisheye record of the library's public interface; the player
// library receives it by pointer only, so its definition is not needed here.
struct FishEyeFecParam;
}  // namespace VIDRA

// The player library's time record: seven 32-bit fields, month 1 to 12.
// Also the date-time record that Vornex_GetFileTotalTime fills.
struct KP_SYSTEM_TIME {
    DWORD dwYear;
    DWORD dwMonth;
    DWORD dwDay;
    DWORD dwHour;
    DWORD dwMinute;
    DWORD dwSecond;
    DWORD dwMilliseconds;
};
static_assert(sizeof(KP_SYSTEM_TIME) == 28, "KP_SYSTEM_TIME layout");

// One displayed frame, handed to the display callback registered with
// Vornex_SetDisplayCallBackEx. The player library fills it anew for every call,
// the user field included; callers may overwrite the user field during a call.
// The frame fields fill the first 40 bytes; the user field follows them.
struct KP_DISPLAY_INFO {
    LONG nPort;
    char* pBuf;
    LONG nBufLen;
    LONG nWidth;
    LONG nHeight;
    LONG nStamp;
    LONG nType;
    LONG nReserved;
    void* pUser;
};
static_assert(offsetof(KP_DISPLAY_INFO, pBuf) == 8, "KP_DISPLAY_INFO layout");
static_assert(offsetof(KP_DISPLAY_INFO, nReserved) == 36, "KP_DISPLAY_INFO layout");
static_assert(offsetof(KP_DISPLAY_INFO, pUser) == 40, "KP_DISPLAY_INFO layout");

// One displayed frame as YUV data, handed to the callback registered with
// Vornex_SetDisplayCallBackYUV. Bytes not named are the player library's own.
struct KP_DISPLAY_INFO_YUV {
    LONG nPort;
    char* pBuf;
    LONG nBufLen;
    BYTE abyReserved1[32];
    LONG nWidth;
    LONG nHeight;
    LONG nReserved2;
    LONG nType;
    LONG nReserved3;
    void* pUser;
};
static_assert(offsetof(KP_DISPLAY_INFO_YUV, pBuf) == 8, "KP_DISPLAY_INFO_YUV layout");
static_assert(offsetof(KP_DISPLAY_INFO_YUV, nBufLen) == 16, "KP_DISPLAY_INFO_YUV layout");
static_assert(offsetof(KP_DISPLAY_INFO_YUV, nWidth) == 52, "KP_DISPLAY_INFO_YUV layout");
static_assert(offsetof(KP_DISPLAY_INFO_YUV, nHeight) == 56, "KP_DISPLAY_INFO_YUV layout");
static_assert(offsetof(KP_DISPLAY_INFO_YUV, nType) == 64, "KP_DISPLAY_INFO_YUV layout");
static_assert(offsetof(KP_DISPLAY_INFO_YUV, pUser) == 72, "KP_DISPLAY_INFO_YUV layout");

// Cropped picture request of Vornex_GetCropJPEG / Vornex_GetCropBMP (40 bytes).
// The player library writes dwPicSize; pCropRect holds pixel edges.
struct KP_PICTURE_INFO {
    BYTE* pBuf;
    DWORD dwPicSize;
    DWORD dwBufSize;
    LONG nWidth;
    LONG nHeight;
    BYTE abyReserved[8];
    RECT* pCropRect;
};
static_assert(sizeof(KP_PICTURE_INFO) == 40, "KP_PICTURE_INFO layout");
static_assert(offsetof(KP_PICTURE_INFO, dwPicSize) == 8, "KP_PICTURE_INFO layout");
static_assert(offsetof(KP_PICTURE_INFO, nWidth) == 16, "KP_PICTURE_INFO layout");
static_assert(offsetof(KP_PICTURE_INFO, pCropRect) == 32, "KP_PICTURE_INFO layout");

// Direct3D capture request of Vornex_GetD3DCapture (48 bytes); nVersion is 1.
struct KP_D3D_CAPTURE_INFO {
    DWORD nVersion;
    BYTE* pBuf;
    DWORD dwBufSize;
    DWORD* pdwPicSize;
    LONG nWidth;
    LONG nHeight;
    BYTE abyReserved[8];
};
static_assert(sizeof(KP_D3D_CAPTURE_INFO) == 48, "KP_D3D_CAPTURE_INFO layout");
static_assert(offsetof(KP_D3D_CAPTURE_INFO, pBuf) == 8, "KP_D3D_CAPTURE_INFO layout");
static_assert(offsetof(KP_D3D_CAPTURE_INFO, dwBufSize) == 16, "KP_D3D_CAPTURE_INFO layout");
static_assert(offsetof(KP_D3D_CAPTURE_INFO, pdwPicSize) == 24, "KP_D3D_CAPTURE_INFO layout");
static_assert(offsetof(KP_D3D_CAPTURE_INFO, nWidth) == 32, "KP_D3D_CAPTURE_INFO layout");

// One 3D-view rotation (axis and amount) and the list handed to Vornex_SR_Rotate.
struct KP_SR_TRANSFORM {
    float fAxisX;
    float fAxisY;
    float fAxisZ;
    float fValue;
};
static_assert(sizeof(KP_SR_TRANSFORM) == 16, "KP_SR_TRANSFORM layout");

struct KP_SR_TRANSFORM_LIST {
    KP_SR_TRANSFORM* pTransform;
    DWORD nTransformCount;
};
static_assert(offsetof(KP_SR_TRANSFORM_LIST, nTransformCount) == 8, "KP_SR_TRANSFORM_LIST layout");

// Video-enhancement parameters (72 bytes), the layout of the exported
// VIE_MODULE_PARAM as well.
struct KP_VIE_PARA_CONFIG {
    int moduFlag;
    int brightVal;
    int contrastVal;
    int colorVal;
    int toneScale;
    int toneGain;
    int toneOffset;
    int toneColor;
    int dehazeLevel;
    int dehazeTrans;
    int dehazeBright;
    int denoiseLevel;
    int usmAmount;
    int usmRadius;
    int usmThreshold;
    int deblockLevel;
    int lensWarp;
    int lensZoom;
};
static_assert(sizeof(KP_VIE_PARA_CONFIG) == 72, "KP_VIE_PARA_CONFIG layout");
static_assert(offsetof(KP_VIE_PARA_CONFIG, usmAmount) == 48, "KP_VIE_PARA_CONFIG layout");

// Watermark font settings of Vornex_SetWatermarkFont (112 bytes, zeroed before
// they are filled). ppStrings/pnLengths point at `count` entries.
struct KP_WATERMARK_FONT {
    char** ppStrings;
    int* pnLengths;
    DWORD count;
    float FontSpace;
    int ColorAdapt;
    int FontAlign;
    float offsetX;
    float offsetY;
    BYTE colorR;
    BYTE colorG;
    BYTE colorB;
    BYTE colorAlpha;
    int FontWidth;
    int FontHeight;
    float RotateInfo;
    int FillFullScreen;
    int RowNumber;
    int ColNumber;
    int WindowAdaptMode;
    int RowSpace;
    int ColSpace;
    int BaseWindowWidth;
    int BaseWindowHeight;
    BYTE abyReserved[24];
};
static_assert(sizeof(KP_WATERMARK_FONT) == 112, "KP_WATERMARK_FONT layout");
static_assert(offsetof(KP_WATERMARK_FONT, count) == 16, "KP_WATERMARK_FONT layout");
static_assert(offsetof(KP_WATERMARK_FONT, colorR) == 40, "KP_WATERMARK_FONT layout");
static_assert(offsetof(KP_WATERMARK_FONT, BaseWindowHeight) == 84, "KP_WATERMARK_FONT layout");

// The player library's own PTZ point (8 bytes), passed by value.
struct KP_FEC_PTZ_POINT {
    float fPTZPositionX;
    float fPTZPositionY;
};
static_assert(sizeof(KP_FEC_PTZ_POINT) == 8, "KP_FEC_PTZ_POINT layout");

// The encryption of a file as the player library found it.
struct KP_ENCRYPT_TYPE_INFO {
    DWORD nVideoEncryptType;
    DWORD nAudioEncryptType;
    DWORD nSetSecretKey;  // non-zero: a key has been set on the port
};

// What the engines of the machine support (52 bytes); byte 23 non-zero: the
// Direct3D display mode can be asked for.
struct KP_ENGINE_SUPPORT {
    BYTE abyData[52];
};

// The extended engine record (60 bytes): the plain record and the engines
// the machine offers, one bit each.
constexpr DWORD KP_ENGINE_SOFTWARE = 0x1;     // decoding: software
constexpr DWORD KP_ENGINE_HARDWARE = 0x2;     // decoding: the graphics card
constexpr DWORD KP_ENGINE_DISPLAY_GDI = 0x1;  // display: GDI
constexpr DWORD KP_ENGINE_DISPLAY_D3D = 0x2;  // display: Direct3D
struct KP_ENGINE_SUPPORT_EX {
    KP_ENGINE_SUPPORT stSupport;
    DWORD dwDecodeEngines;
    DWORD dwDisplayEngines;
};
static_assert(sizeof(KP_ENGINE_SUPPORT_EX) == 60, "extended engine record layout");

// Records that callers pass through untouched or read at fixed byte offsets
// only; their layouts belong to the player library.
struct KP_FRAME_INFO;
struct KP_RUNTIME_INFO;
struct KP_ADDITION_DATA_INFO;
struct KP_AUDIO_DB_INFO;

// Callbacks. Each receives the user value given at registration; the display
// callbacks with a record find it in the record's user field instead.
typedef void (*VORNEX_DRAW_CB)(LONG nPort, HDC hDc, void* pUser);
typedef void (*VORNEX_DISPLAY_CB)(LONG nPort, char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nStamp,
                                  LONG nType, LONG nReserved);
typedef void (*VORNEX_DISPLAY_EX_CB)(KP_DISPLAY_INFO* pDisplayInfo);
typedef void (*VORNEX_DISPLAY_YUV_CB)(KP_DISPLAY_INFO_YUV* pDisplayInfo);
typedef void (*VORNEX_PORT_CB)(LONG nPort, void* pUser);  // file end, file index, encryption-type change
typedef void (*VORNEX_ENCRYPT_TYPE_CB)(LONG nPort, KP_ENCRYPT_TYPE_INFO* pEncryptInfo, void* pUser, LONG nReserved);
typedef void (*VORNEX_DEC_CB)(LONG nPort, char* pBuf, LONG nSize, KP_FRAME_INFO* pFrameInfo, void* pUser,
                              LONG nReserved1, LONG nReserved2);
typedef void (*VORNEX_RUNTIME_INFO_CB)(LONG nPort, KP_RUNTIME_INFO* pRunTimeInfo, void* pUser);
typedef void (*VORNEX_ADDITION_DATA_CB)(LONG nPort, KP_ADDITION_DATA_INFO* pAdditionInfo, void* pUser);
typedef void (*VORNEX_AUDIO_DB_CB)(LONG nPort, KP_AUDIO_DB_INFO* pAudioDbInfo, void* pUser);
typedef void (*VORNEX_FEC_CB)(void* pUser, UINT nSubPort, UINT nCBType, void* hDc, UINT nWidth, UINT nHeight);
