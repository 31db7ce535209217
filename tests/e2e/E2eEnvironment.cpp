// Registers the e2e environment once for the whole test program.
#include "e2e/E2eSupport.h"

static ::testing::Environment* const g_pE2eEnvironment =
    ::testing::AddGlobalTestEnvironment(new vidratest::E2eEnvironment());
