// StandInSanitizerSuppressions.h — the sanitizer suppressions of a test
// program that loads the stand-in player libraries (Kavlo.dll,
// brisal_play_plugin/play.dll): they draw text on threads of their own (the
// text-drawing lists of SanitizerSuppressionLists.h), and their port tables
// and test-control state are made once per load and not freed when they are
// unloaded. Defines the sanitizers' hooks: include it from exactly one source
// file of the test program.
#pragma once

#include "support/SanitizerSuppressionLists.h"

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:kavlo::TakePort\n"
           "leak:kavlo::CCallGate::CCallGate\n" VIDRA_TEXT_LEAK_SUPPRESSIONS;
}

extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() { return VIDRA_TEXT_RACE_SUPPRESSIONS; }
