// Vidra.h — the one header a client includes: every public header of the
// library. Link with -lVidra.
#pragma once

// VIDRA_PUBLIC_HEADERS: keep this list complete; tests compile a client that
// includes only this file.
#include "vidra/VidraExport.h"
#include "vidra/WinTypes.h"
#include "vidra/ResultCodes.h"
#include "vidra/PlayStates.h"
#include "vidra/PlayRecords.h"
#include "vidra/PlayCallBacks.h"
#include "vidra/PlayLocalFile.h"
#include "vidra/PlayStream.h"
#include "vidra/VideoFormatTransfer.h"
#include "vidra/VidraApi.h"
