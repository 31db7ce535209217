// Sanitizer suppressions for programs that draw text (the lists and their
// reasons: SanitizerSuppressionLists.h). Linked into the programs that need it
// by their folder's CMakeLists.txt.
#include "support/SanitizerSuppressionLists.h"

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return VIDRA_TEXT_LEAK_SUPPRESSIONS; }

extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() { return VIDRA_TEXT_RACE_SUPPRESSIONS; }
