// Sanitizer suppressions of the in-process tests, whose draw callbacks and
// stand-in player library draw text on threads of their own (the text-drawing
// lists of SanitizerSuppressionLists.h), and whose stand-in library keeps its
// port table and test-control state for the life of the process.
#include "support/SanitizerSuppressionLists.h"

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:kavlo::TakePort\n"
           "leak:kavlo::CCallGate::CCallGate\n" VIDRA_TEXT_LEAK_SUPPRESSIONS;
}

extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() { return VIDRA_TEXT_RACE_SUPPRESSIONS; }
