// WinTypes.h — the Windows data types that the library's public and internal
// headers use, defined once for Linux.
//
// The library's interface was designed on 64-bit Windows: window handles,
// device contexts, RECT, BOOL, DWORD and friends appear in exported records and
// in the player libraries' function tables. Here they are plain typedefs with
// the Windows widths (DWORD is 32-bit even though `long` is 64-bit on LP64).
// No behaviour lives in this header; it is safe to include from any thread.
#pragma once

#include <cstdint>

#ifndef VIDRA_WINTYPES_DEFINED
#define VIDRA_WINTYPES_DEFINED

struct HWND__;
struct HDC__;
typedef HWND__* HWND;      // a client window; opaque to the library
typedef HDC__* HDC;        // a device context (an in-memory raster here)
typedef void* HANDLE;      // a kernel object (event, process)
typedef void* HMODULE;     // a loaded dynamic library
typedef void* LPVOID;
typedef const void* LPCVOID;

typedef int BOOL;
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef std::uint32_t UINT;
typedef std::int64_t LONGLONG;
typedef std::uint64_t ULONGLONG;
typedef std::uint64_t ULONG_PTR;
typedef std::int64_t LONG_PTR;
typedef std::uint64_t WPARAM;
typedef std::int64_t LPARAM;
typedef std::uint32_t COLORREF;
typedef char* LPSTR;
typedef const char* LPCSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAX_PATH 260

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME;

typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER;

#define RGB(r, g, b) \
    (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<DWORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))

#endif  // VIDRA_WINTYPES_DEFINED
