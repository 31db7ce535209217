// Sanitizer suppressions of the plugin tests, which load the maker's stand-in
// player library again and again.
#include "support/StandInSanitizerSuppressions.h"
