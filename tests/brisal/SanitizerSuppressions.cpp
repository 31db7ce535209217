// Sanitizer suppressions of the Brisal plugin tests, which load the stand-in
// for Brisal's player library.
#include "support/StandInSanitizerSuppressions.h"
