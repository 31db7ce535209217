// Sanitizer suppressions of the record-file tests, whose stand-in player library
// draws text on threads of its own (the text-drawing lists of
// SanitizerSuppressionLists.h) and is loaded and unloaded again and again: its
// port table and its test-control state are made once per load and not freed
// when it is unloaded.
#include "support/SanitizerSuppressionLists.h"

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:kavlo::TakePort\n"
           "leak:kavlo::CCallGate::CCallGate\n" VIDRA_TEXT_LEAK_SUPPRESSIONS;
}

extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() { return VIDRA_TEXT_RACE_SUPPRESSIONS; }
