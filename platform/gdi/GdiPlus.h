// GdiPlus.h — stand-in for the GDI+ start-up entry.
//
// The library starts GDI+ once per process and never shuts it down (its
// drawing code only needs it started). Here start-up does no work of its own:
// it hands out a token and answers with a status, Ok unless a test has asked
// for another one. Every call is counted so that a test can see that the
// library started GDI+ once and only once.
//
// Threads: any thread may call; the status, the count and the token counter are
// atomics.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    GdiplusNotInitialized = 18
};

typedef void (*DebugEventProc)(int level, char* message);

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    DebugEventProc DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// Returns the status that SetStartupStatus chose (Ok by default) and, on Ok,
// writes a fresh non-zero token. A null token or input, or an input whose
// version is not 1, gives InvalidParameter.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// Test hooks: the status the next start-ups give, and how many were made.
void SetStartupStatus(Status status);
int StartupCallCount();

}  // namespace Gdiplus
