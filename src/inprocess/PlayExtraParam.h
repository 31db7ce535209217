// PlayExtraParam.h — the in-process stream player's extra start record for the
// plugin wrapper's start: error concealment, display error percentage and the
// key-bits text ("128" or "256"). A plain value type.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/PlayPluginBase.h"

struct PlayExtraParam {
    std::int32_t iDecodeERC = 0;
    std::uint32_t uDisplayErrPercentage = 0;
    std::string strSecretKeyType = "128";
};
