#include "base/VpConfig.h"

#define VIDRA_VPCONFIG_DEFINE(name) std::atomic<int> CVpConfig::name{-1};
VIDRA_VPCONFIG_SETTINGS(VIDRA_VPCONFIG_DEFINE)
#undef VIDRA_VPCONFIG_DEFINE

void CVpConfig::ResetAll() {
#define VIDRA_VPCONFIG_RESET(name) name.store(-1);
    VIDRA_VPCONFIG_SETTINGS(VIDRA_VPCONFIG_RESET)
#undef VIDRA_VPCONFIG_RESET
}
