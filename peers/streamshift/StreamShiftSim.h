// StreamShiftSim.h — control interface of the simulated conversion library
// StreamShift.dll, for tests.
//
// The simulated library converts for real: SSHIFT_Start creates the
// destination file and writes a small container of its own,
//
//   "SSHF" | u32 version 1 | u32 target code | u32 media-header length |
//   the media header | the frames
//
// (little-endian). With a source path, a worker thread of the handle reads the
// file itself (its first 40 bytes are the media header, the rest the frames)
// in ten steps, one every `iStepDelayMs`, and the percent moves with it; the
// output is complete and closed when the percent reads 100. Without a source
// path the frames are the bytes handed to SSHIFT_InputData. SSHIFT_Stop joins
// the worker and closes the file.
//
// Tests reach these functions with dlsym(RTLD_DEFAULT, ...) (the library is
// loaded as a dependency of libVidra.so). The script and the record are
// process-wide and guarded by one mutex; every call may come from any thread.
// StreamShiftSim_Reset puts the default script back and clears the record.
#pragma once

#include <cstdint>

extern "C" {

struct SShiftSimScript {
    int iCreateResult;       // returned by SSHIFT_Create (no handle unless 0)
    int iSetKeyResult;       // returned by SSHIFT_SetEncryptKey
    int iStartResult;        // returned by SSHIFT_Start (nothing started unless 0)
    int iInputFailAt;        // the n-th SSHIFT_InputData call (1-based) fails; 0: none
    int iInputFailCode;
    int iPercentFailAt;      // from the n-th SSHIFT_GetTransPercent call on (1-based) it fails; 0: none
    int iPercentFailCode;
    int iStallAtPercent;     // the worker stops advancing at this percent; -1: never
    int iStepDelayMs;        // pause of the worker before each of its ten steps
};

enum { SSHIFT_SIM_MAX_CHUNKS = 64, SSHIFT_SIM_MAX_TEXT = 1024 };

struct SShiftSimRecord {
    int nCreate, nSetKey, nStart, nInput, nPercent, nStop, nRelease;
    // SSHIFT_Create
    unsigned char abyCreateParam[40];   // the record as given (pointer bytes included)
    unsigned char abyMediaHeader[40];   // what its header address pointed to
    // SSHIFT_SetEncryptKey
    int iKeyType;
    int iKeyBits;
    char szKey[SSHIFT_SIM_MAX_TEXT];
    // SSHIFT_Start
    int bStartHadSource;
    char szStartSrc[SSHIFT_SIM_MAX_TEXT];
    char szStartDst[SSHIFT_SIM_MAX_TEXT];
    // SSHIFT_InputData
    int iLastDataType;
    std::uint64_t uInputBytes;
    std::uint32_t auChunkLen[SSHIFT_SIM_MAX_CHUNKS];
    // Every call in order, one letter each: C create, K key, S start,
    // I input, P percent, T stop, R release.
    char szCalls[SSHIFT_SIM_MAX_TEXT];
};

// Error codes of the simulated library itself.
enum {
    SSHIFT_SIM_ERR_PARAM = 0x5A01,    // bad handle or argument
    SSHIFT_SIM_ERR_OPEN = 0x5A02,     // source or destination cannot be opened
    SSHIFT_SIM_ERR_WRITE = 0x5A03,    // the destination could not be written
    SSHIFT_SIM_ERR_STATE = 0x5A04,    // call out of order (not started, started twice)
};

void StreamShiftSim_Reset();
void StreamShiftSim_SetScript(const SShiftSimScript* pScript);
void StreamShiftSim_GetScript(SShiftSimScript* pScript);
void StreamShiftSim_GetRecord(SShiftSimRecord* pRecord);
// Handles created and not yet released.
int StreamShiftSim_LiveHandles();

}  // extern "C"
