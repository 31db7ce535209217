// WinTypes.h — the Windows types are public (they appear in exported records);
// the platform layer uses the same single definition.
#pragma once

#include "vidra/WinTypes.h"
