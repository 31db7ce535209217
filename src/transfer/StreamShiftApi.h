// StreamShiftApi.h — the functions of the stream format conversion library
// (StreamShift.dll) that record-file conversion imports, and the record it is
// created with.
//
// The library is bound at run time (CStreamShiftLibrary), when a conversion
// first needs it; these declarations give the functions' types and the names
// looked up. Every call returns a 32-bit
// int, 0 meaning success. A handle belongs to one conversion: it is used on
// one thread at a time, from SSHIFT_Create to SSHIFT_Release, and must not be
// used after SSHIFT_Release.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef void* SSHIFT_HANDLE;

// Target container codes carried in TransCreateParam::uTargetFormat.
enum : std::uint32_t {
    SSHIFT_TARGET_DEFAULT = 0,
    SSHIFT_TARGET_ENCRYPTED = 2,
    SSHIFT_TARGET_AVI = 7,
};

enum : int {
    SSHIFT_KEY_TYPE_TEXT = 3,  // SSHIFT_SetEncryptKey: a NUL-terminated text, length in bits
    SSHIFT_DATA_STREAM = 0,    // SSHIFT_InputData: the record file's data after its media header
};

// Laid out as the library reads it: 40 bytes, every byte not named here zero.
// pMediaHeader must stay valid until the handle is released.
struct TransCreateParam {
    const unsigned char* pMediaHeader;  // offset 0
    std::uint32_t uHeaderLen;           // offset 8
    std::uint32_t uTargetFormat;        // offset 12
    std::uint32_t uReserved1;           // offset 16
    std::uint32_t uReserved2;           // offset 20
    unsigned char abyReserved[16];      // offset 24
};
static_assert(sizeof(TransCreateParam) == 40, "TransCreateParam is a 40-byte record");
static_assert(offsetof(TransCreateParam, uHeaderLen) == 8, "header length at offset 8");
static_assert(offsetof(TransCreateParam, uTargetFormat) == 12, "target code at offset 12");
static_assert(offsetof(TransCreateParam, abyReserved) == 24, "reserved tail at offset 24");

int SSHIFT_Create(SSHIFT_HANDLE* phHandle, TransCreateParam* pParam);
int SSHIFT_SetEncryptKey(SSHIFT_HANDLE hHandle, int iKeyType, const char* szKey, int iKeyBits);
// szSrcPath null: the data comes through SSHIFT_InputData; otherwise the
// library reads that file itself. The library writes szDstPath.
int SSHIFT_Start(SSHIFT_HANDLE hHandle, const char* szSrcPath, const char* szDstPath);
int SSHIFT_InputData(SSHIFT_HANDLE hHandle, int iDataType, const unsigned char* pData, std::uint32_t uLen);
// Writes the percent done (0 to 100) of a conversion that reads its source itself.
int SSHIFT_GetTransPercent(SSHIFT_HANDLE hHandle, std::uint32_t* puPercent);
int SSHIFT_Stop(SSHIFT_HANDLE hHandle);
int SSHIFT_Release(SSHIFT_HANDLE hHandle);

}  // extern "C"
