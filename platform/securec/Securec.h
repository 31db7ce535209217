// Securec.h — stand-in for the safe-string library: bounded copy, print and
// scan with the library's result codes.
//
// Copies never write past destMax bytes and always leave a terminated text.
// A source that does not fit is a failure: the destination is cleared (first
// byte 0) and ERANGE_AND_RESET is returned, except snprintf_s, which keeps the
// truncated text and returns -1, as the original library does. sscanf_s
// accepts numeric conversions only (no %s/%c/%[ ), which is all its callers use.
// Stateless; callable from any thread.
#pragma once

#include <cstddef>

typedef int errno_t;

#define EOK 0
#define EINVAL_AND_RESET 150
#define ERANGE_AND_RESET 162
#define EOVERLAP_AND_RESET 182
#define SECUREC_STRING_MAX_LEN 0x7fffffffUL

errno_t strcpy_s(char* strDest, size_t destMax, const char* strSrc);
errno_t memcpy_s(void* dest, size_t destMax, const void* src, size_t count);
errno_t memset_s(void* dest, size_t destMax, int c, size_t count);

// Returns the number of characters written, or -1 when the text does not fit
// (the destination is then cleared).
int sprintf_s(char* strDest, size_t destMax, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Writes at most `count` characters (and never more than destMax - 1). Returns
// the number written, or -1 when the text was truncated (the truncated text
// stays in the destination).
int snprintf_s(char* strDest, size_t destMax, size_t count, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Numeric conversions only; returns the number of fields assigned, or -1.
int sscanf_s(const char* buffer, const char* format, ...) __attribute__((format(scanf, 2, 3)));
