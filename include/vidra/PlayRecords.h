// PlayRecords.h — the records, enums and data-callback function types of the
// library's exported interface.
//
// The client fills the parameter records (PlayStreamParam, SnapshotParam,
// LOGINFO, ...) and hands them to CPlayStream and CPlayLocalFile; the library
// fills the result records (PictureFileInfo, SVAC_STREAM_INFO) and hands the
// data records (FRAME_INFO, DISPLAY_INFO_YUV, ADDITION_INFO, OUT_PUT_DB_INFO) to
// the client's callback functions. Every record default-constructs to the
// values documented next to its members and has the compiler's copy,
// assignment and destructor; the records that hold texts own them.
//
// Records whose bytes go unread to a decode process or to the player library
// (FishEyeFecParam, DISPLAY_INFO_YUV, OUT_PUT_DB_INFO, VIE_MODULE_PARAM) have a
// fixed layout, checked at the end of this header.
//
// Plain values: no locks, no threads. A record is used by one thread at a time
// unless its owner says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vidra/WinTypes.h"

namespace VIDRA {

// The decode version given to VidraInit / VidraRestart. 0, 1 and 4 start the two
// decode processes (each from its own folder); every other value starts none,
// and streams then play only inside the client's process.
enum version : std::int32_t {
    VERSION_0 = 0,
    VERSION_1 = 1,
    VERSION_2 = 2,
    VERSION_3 = 3,
    VERSION_4 = 4,
    VERSION_5 = 5,
};

// Result of CPlayStream::InputStreamData. The exported class CPlayStream
// carries this type as its member name CPlayStream::InputStreamResult
// (`typedef ::VIDRA::InputStreamResult InputStreamResult;`), so both spellings
// name the same type.
enum InputStreamResult : std::int32_t {
    INPUT_STREAM_ACCEPTED = 0,  // the chunk was accepted
    INPUT_STREAM_FAILED = 1,    // it failed, or nothing plays
    INPUT_STREAM_REFUSED = 2,   // refused: the in-process player after RefusedInput(true)
};

// Who plays a record file.
namespace DecoderCompany {
enum Type : std::int32_t {
    ORV = 0,    // the maker's player library, inside the client's process
    THIRD = 1,  // the other-vendor decode process
};
}  // namespace DecoderCompany

// Trace record of a play object: its trace text begins the object's log lines.
struct LOGINFO {
    std::string traceid;           // trace text, also sent as "traceid"
    std::int32_t iHandle = -1;     // the caller's handle number of the play object
    std::int32_t iDeviceType = 0;  // 0 own device, 1 other vendor
};

// Signature-verification certificate and revocation list.
struct SVAC_X509CertInfo {
    std::uint32_t CertificateType = 0;
    std::string CertificateData;
    std::uint32_t CertificateSize = 0;
    std::uint32_t CrlType = 0;
    std::string CrlData;
    std::uint32_t CrlSize = 0;
};

// Start record of CPlayStream::StartPlayStream.
struct PlayStreamParam {
    HWND hwnd = nullptr;                     // the window to play into: an opaque non-null value here
    std::int32_t enumType = 0;               // 0 live, 1 recorded; other values start no player
    unsigned char* head_data = nullptr;      // the 40-byte stream header (it chooses the player, PlayStream.h)
    std::uint32_t head_data_size = 0;        // its length in bytes: 40
    bool is_GPU_decode = false;              // decode on the graphics processor
    std::string strStreamKey;                // decryption key; never logged
    std::uint32_t decodebuffer_size = 0x200000;
    std::uint32_t displaybuffer_framenum = 6;
    bool reverse_play = false;
    bool smalleagleeye_ability = false;
    bool open_privatedata = false;
    std::uint32_t privatedata_type = 4;
    std::int32_t strDeviceType = 0;          // 0 maker's own device, other values another vendor
    std::uint32_t uDecodeThreadNum = 0;
    LOGINFO stLogInfo;
    std::uint32_t streammode = 0;
    std::int64_t tmtime = 0;
    std::uint32_t decodeerc = 0;
    std::uint32_t displayerrorrate = 0;
    std::uint32_t autorefreshplaythreshold = 15;
    std::string m_strSecretKeyType = "128";
    std::string fontpath;
    SVAC_X509CertInfo stCertInfo;
    std::string strkeyVersion;
    std::string strvkekvalue;                // key-encryption value; never logged
    std::string strgbid;
    std::uint32_t DelayPlayTime = 0;
    std::int32_t iProcessMode = 0;           // 3: play inside the client's process
    std::int32_t iDisplayEngine = 300;       // display engine of the in-process player
    std::string decparam;
    bool FrameSmoothDrag = false;
};

// Picture format of a snapshot; other values are refused with kInvalidParam.
enum SnapshotType : std::int32_t {
    SNAPSHOT_JPEG = 0,
    SNAPSHOT_BMP = 1,
    SNAPSHOT_D3D_JPEG = 2,  // JPEG from a capture of the displayed picture
    SNAPSHOT_D3D_BMP = 3,   // BMP from such a capture
};

struct SnapshotModeParam {
    std::int32_t enumSnapMode = 0;  // 0 or 3 one picture now, 1 a timed series, 2 the next displayed frames
    std::int32_t iSnapTimes = 0;    // number of pictures
    std::int32_t iSpan = 0;         // interval in milliseconds
};

// Fractions 0..1 of the picture. left >= right or top >= bottom (the all-0
// default among them) means the whole picture.
struct SnapshotRegion {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// What a snapshot takes. In this process (iProcessMode 3) the picture goes to
// system_config_save_path (made when missing; empty: kInvalidParam) as
// "<group_name>_<camera_name>_<ms since 1970>" (an empty part is left out with
// its "_"), or custom_filename instead, to which the player library adds its
// own number and extension ("demo_gate_1700000000000_1.jpg");
// picture_type, snap_mode and region are handed to the player library, and a
// folder plus name over 256 characters gives kInProcessPathTooLong. The
// picture path arrives with stream state 14; GetLastSnapshotPath gives it too.
struct SnapshotParam {
    std::string system_config_save_path;  // folder for the picture files
    std::string group_name;
    std::string camera_name;
    std::string custom_filename;          // replaces group and camera name
    SnapshotType picture_type = SNAPSHOT_JPEG;
    SnapshotModeParam snap_mode;
    SnapshotRegion region;
    bool smalleagleeye_ability = false;
    bool fisheye_ability = false;
    std::int32_t fisheye_subport = -1;    // -1: none
};

// The last snapshot's file; a failed snapshot resets it to these defaults.
struct PictureFileInfo {
    std::string picture_name;
    std::string picture_path;
    std::int64_t picture_occur_time = -1;
    std::uint32_t picture_size = 0;
};

// One extra display window of a stream.
struct DisplayParam {
    DisplayParam() = default;
    DisplayParam(std::uint32_t uRegion, HWND hWnd, std::intptr_t lUserValue = 0, std::uint32_t uUserFlag = 0)
        : uRegionNum(uRegion), hDestWnd(hWnd), lReserved(lUserValue), uReserved(uUserFlag) {}

    std::uint32_t uRegionNum = 0;
    HWND hDestWnd = nullptr;
    std::intptr_t lReserved = 0;  // the players pass 0
    std::uint32_t uReserved = 0;  // the players pass 0
};

// A display region in fractions of the picture; the default is the whole picture.
struct DisplayRegionPer {
    float fLeftPer = 0.0f;
    float fTopPer = 0.0f;
    float fRightPer = 1.0f;
    float fBottomPer = 1.0f;
};

struct COLOR_PARAM {
    std::int32_t iRegionNum = 0;
    std::int32_t iBrightness = 0;
    std::int32_t iContrast = 0;
    std::int32_t iSaturation = 0;
    std::int32_t iHue = 0;
};

// Video-enhancement parameters: the player library's enhancement record (18
// words). The library reads the seven named words; the in-process players hand
// the whole record to the player library.
struct VIE_MODULE_PARAM {
    std::uint32_t modu_flag = 0;
    std::uint32_t bright_val = 0;
    std::uint32_t contrast_val = 0;
    std::uint32_t color_val = 0;
    std::uint32_t reserved1[8] = {};
    std::uint32_t usm_amount = 0;
    std::uint32_t usm_radius = 0;
    std::uint32_t usm_threshold = 0;
    std::uint32_t reserved2[3] = {};
};

struct SRTRANSFERPARAM {
    float axis_x = 0.0f;
    float axis_y = 0.0f;
    float axis_z = 0.0f;
    float value = 0.0f;
    std::int32_t transform_count = 0;
};

// Stream information of an SVAC stream, as the other-vendor decode process
// reports it: 19 words. The other-vendor players fill words 0-7 and 10-18; words
// 8 and 9 keep what the caller had there.
struct SVAC_STREAM_INFO {
    std::uint32_t uInfo[19] = {};
};

// Fisheye records, passed through to the decode process or the player library.
struct FISHEYEPTZPoint {
    float fPositionX = 0.0f;
    float fPositionY = 0.0f;
};

struct FishEyetagPTZParam {
    float fPTZPositionX = 0.0f;
    float fPTZPositionY = 0.0f;
};

struct FishEyeFecParam {
    std::uint32_t nUpDateType = 0;
    std::uint32_t nPlaceAndCorrect = 0;
    float fPTZPositionX = 0.0f;
    float fPTZPositionY = 0.0f;
    float fRadiusLeft = 0.0f;
    float fRadiusRight = 0.0f;
    float fRadiusTop = 0.0f;
    float fRadiusBottom = 0.0f;
    float fZoom = 0.0f;
    float fWideScanOffset = 0.0f;
    std::uint8_t nR = 0;
    std::uint8_t nG = 0;
    std::uint8_t nB = 0;
    std::uint8_t nAlpha = 0;
    float fTop = 0.0f;
    float fBottom = 0.0f;
    float fLeft = 0.0f;
    float fRight = 0.0f;
    std::uint32_t nCut = 0;
    std::uint8_t byReserved[40] = {};  // copied unread
};

// Fisheye enums: their values belong to the decode process and the player
// library and travel unchanged, so the library names none of them; a client
// passes the number it was given (static_cast).
enum FishEyeCorrectType : std::int32_t {};
enum FishEyePlaceType : std::int32_t {};
enum FishEyeHRViewParamType : std::int32_t {};
enum FishEyeSpecialViewType : std::int32_t {};
enum FishEys3DModelParam : std::int32_t {};
enum FishEyeCorrectEffect : std::int32_t {};
enum FishEyeTagFECShowMode : std::int32_t {};

// Data records handed to the client's data callbacks. Bytes the library does
// not write are those of the decode process or the player library.

// Frame information of decoded data, passed through unchanged.
struct FRAME_INFO {
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    std::int32_t nStamp = 0;
    std::int32_t nType = 0;
    std::int32_t nFrameRate = 0;
    std::int32_t nReserved = 0;
};

// One YUV frame (96 bytes).
struct DISPLAY_INFO_YUV {
    std::uint32_t nPort = 0;             // byte 0
    std::uint32_t nReserved0 = 0;
    unsigned char* pBuf = nullptr;       // byte 8: the picture data
    std::uint32_t nBufLen = 0;           // byte 16
    std::uint32_t nReserved1[8] = {};
    std::uint32_t nWidth = 0;            // byte 52
    std::uint32_t nHeight = 0;           // byte 56
    std::uint32_t nStride = 0;           // byte 60
    std::uint32_t nType = 0;             // byte 64
    std::uint32_t nReserved2 = 0;
    void* pUser = nullptr;               // byte 72: the value registered with the YUV callback
    std::uint32_t nReserved3[4] = {};
};

// Additional information of a stream: the decode process's header, in which the
// library sets the data length (byte 12) and the data pointer (byte 16).
struct ADDITION_INFO {
    std::uint32_t nPort = 0;
    std::uint32_t nType = 0;
    std::uint32_t nSubType = 0;
    std::uint32_t nDataLen = 0;          // byte 12
    unsigned char* pData = nullptr;      // byte 16
    std::uint32_t nReserved[4] = {};
};

// Audio level (56 bytes).
struct OUT_PUT_DB_INFO {
    unsigned char* pstrOutPutDbInfo = nullptr;  // the level data
    std::uint32_t dwDataLen = 0;
    std::uint32_t nAvgAudioDBValue = 0;
    std::uint8_t byReserved[36] = {};
    std::uint32_t nReservedTail = 0;
};

// Data-callback function types; `user` is the value given at registration.
// They run on threads of the library or of the player library; an exception
// that leaves one is logged and dropped (PlayCallBacks.h).
typedef void (*DecDataCallBackFunc)(const char* data, int length, FRAME_INFO* pFrameInfo, void* user);
typedef void (*DisplayYUVCallBackFunc)(DISPLAY_INFO_YUV* pYuvInfo);
typedef void (*AdditionDataCallBackFunc)(ADDITION_INFO* pAdditionInfo, void* user);
typedef void (*AudioDataVolumeCallBackFunc)(int tag, OUT_PUT_DB_INFO* pDbInfo, void* user);

// The fixed layouts.
static_assert(sizeof(FishEyeFecParam) == 104, "FishEyeFecParam is a 104-byte record");
static_assert(offsetof(FishEyeFecParam, nR) == 40 && offsetof(FishEyeFecParam, nCut) == 60 &&
                  offsetof(FishEyeFecParam, byReserved) == 64,
              "FishEyeFecParam field offsets");
static_assert(sizeof(DISPLAY_INFO_YUV) == 96, "DISPLAY_INFO_YUV is a 96-byte record");
static_assert(offsetof(DISPLAY_INFO_YUV, pBuf) == 8 && offsetof(DISPLAY_INFO_YUV, nBufLen) == 16 &&
                  offsetof(DISPLAY_INFO_YUV, nWidth) == 52 && offsetof(DISPLAY_INFO_YUV, nHeight) == 56 &&
                  offsetof(DISPLAY_INFO_YUV, nStride) == 60 && offsetof(DISPLAY_INFO_YUV, nType) == 64 &&
                  offsetof(DISPLAY_INFO_YUV, pUser) == 72,
              "DISPLAY_INFO_YUV field offsets");
static_assert(offsetof(ADDITION_INFO, nDataLen) == 12 && offsetof(ADDITION_INFO, pData) == 16,
              "ADDITION_INFO field offsets");
static_assert(sizeof(OUT_PUT_DB_INFO) == 56, "OUT_PUT_DB_INFO is a 56-byte record");
static_assert(offsetof(OUT_PUT_DB_INFO, dwDataLen) == 8 && offsetof(OUT_PUT_DB_INFO, nAvgAudioDBValue) == 12 &&
                  offsetof(OUT_PUT_DB_INFO, byReserved) == 16,
              "OUT_PUT_DB_INFO field offsets");
static_assert(sizeof(VIE_MODULE_PARAM) == 72, "VIE_MODULE_PARAM is the player library's 18-word record");
static_assert(offsetof(VIE_MODULE_PARAM, bright_val) == 4 && offsetof(VIE_MODULE_PARAM, contrast_val) == 8 &&
                  offsetof(VIE_MODULE_PARAM, color_val) == 12 && offsetof(VIE_MODULE_PARAM, usm_amount) == 48 &&
                  offsetof(VIE_MODULE_PARAM, usm_radius) == 52 && offsetof(VIE_MODULE_PARAM, usm_threshold) == 56,
              "VIE_MODULE_PARAM field offsets");
static_assert(sizeof(SVAC_STREAM_INFO) >= 76, "SVAC_STREAM_INFO holds at least 76 bytes");

}  // namespace VIDRA
