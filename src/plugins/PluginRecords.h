// PluginRecords.h — the records and callback types that the play plugins share
// with their caller (the in-process stream player's plugin wrapper).
//
// PluginSnapshotParam is a snapshot request, DecodeConfigValue the decoding and
// display settings a plugin reports. The callback types are those of the
// client functions that a plugin keeps and calls from its relays on the player
// library's threads. Plain value types: no locks, copy them freely.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/VornexTypes.h"
#include "vidra/PlayRecords.h"

struct SnapshotPicParam {
    int enumPicType = 0;  // 0 JPEG, 1 BMP, 2 JPEG and 3 BMP by Direct3D capture
    int iPicQuality = 100;
};

struct SnapshotModeParam {
    int enumSnapMode = 0;  // 0 or 3 one picture now, 1 a timed series, 2 the next displayed frames
    int iSnapTimes = 0;
    int iSpan = 0;  // milliseconds between pictures
};

// Fractions of the picture's width and height; all 0 means the whole picture.
struct SnapshotRegion {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

struct PluginSnapshotParam {
    std::uint32_t nFlag = 0;
    int iSnapId = 0;
    int iSnapType = 0;
    SnapshotPicParam stPicParam;
    SnapshotModeParam stModeParam;
    char szSavePath[260] = {};
    char szKeyName[260] = {};
    SnapshotRegion stRegion;
};

struct DecodeConfigValue {
    int iDecodeERC = 0;
    int iDemuxModel = 0;
    std::string strDecodeEngineType;
    std::string striDisplayEngineType;
    std::uint32_t uDecodedBufSize = 0x200000;
    std::uint32_t uDisplayBufFrameNum = 0;
    int iRealPlayMode = -1;
    std::string strDpi;  // "<width>*<height>"
    std::uint32_t uFrameRate = 0xFFFFFFFF;
};

// Client functions kept by the plugins. Each gets back the user value that was
// registered with it.
typedef void (*PluginSnapshotCB)(const char* szPicPath, unsigned int uErrorCode, PluginSnapshotParam* pParam,
                                 void* pUser);
typedef void (*PluginDisplayYUVCB)(KP_DISPLAY_INFO_YUV* pDisplayInfo);
typedef void (*PluginDrawCB)(HDC hDc, void* pUser);
typedef void (*PluginFileEndCB)(void* pUser);
typedef void (*PluginEncTypeChangeCB)(void* pUser);
typedef void (*PluginDecodeDataCB)(const char* pData, int iSize, KP_FRAME_INFO* pFrameInfo, void* pUser);
typedef void (*PluginRunTimeInfoCB)(KP_RUNTIME_INFO* pRunTimeInfo, void* pUser);
typedef void (*PluginAdditionDataCB)(KP_ADDITION_DATA_INFO* pAdditionInfo, void* pUser);
typedef void (*PluginDisplayCB)(KP_DISPLAY_INFO* pDisplayInfo, void* pUser);
typedef void (*PluginAudioPlayDBCB)(KP_AUDIO_DB_INFO* pAudioDbInfo, void* pUser);
typedef void (*PluginFishEyeCB)(void* pUser, UINT nSubPort, UINT nCBType, void* hDc, UINT nWidth, UINT nHeight);
