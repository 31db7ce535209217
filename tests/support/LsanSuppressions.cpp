// Leak-checker suppressions for test programs that draw text (the font caches
// of FontLeakSuppressions.h). Linked into the programs that need it by their
// folder's CMakeLists.txt.
#include "support/FontLeakSuppressions.h"

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return VIDRA_FONT_LEAK_SUPPRESSIONS; }
