// Sanitizer suppressions of the plugin tests, whose stand-in player library
// draws text on threads of its own and is loaded and unloaded again and again.
//
// Leaks: the font caches of text drawing, and the stand-in's port table and
// test-control state, which it makes once per load and does not free when it
// is unloaded. Races: fontconfig publishes its caches with atomic operations
// of its own that the uninstrumented library does not show to the race
// detector, so their reads on a second drawing thread look unordered.
#include "support/FontLeakSuppressions.h"

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:kavlo::TakePort\n"
           "leak:kavlo::CCallGate::CCallGate\n" VIDRA_FONT_LEAK_SUPPRESSIONS;
}

extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() { return "race:libfontconfig.so\n"; }
