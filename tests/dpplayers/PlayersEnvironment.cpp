// Registers, once for the whole program, a pipe folder and a peer control
// folder of this test process's own, and short time bounds (the players'
// tests start simulated decode processes through the managers).
#include "e2e/E2eSupport.h"

static ::testing::Environment* const g_pPlayersEnvironment =
    ::testing::AddGlobalTestEnvironment(new vidratest::E2eEnvironment());
