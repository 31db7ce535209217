// Simulated stream format conversion library (StreamShift.dll): the SSHIFT_
// functions that record-file conversion calls, and the control functions of
// StreamShiftSim.h. See that header for what it writes and how it is scripted.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "StreamShiftSim.h"
#include "transfer/StreamShiftApi.h"

namespace {

// Bytes before this offset in a source file go into the container as its media header; the rest
// are frames.
constexpr std::size_t kMediaHeaderLen = 40;
constexpr int kSteps = 10;

// The values follow the field order of SShiftSimScript. The stall field must be -1, not 0: a 0
// would hold the worker before its first step, since 10 > 0.
const SShiftSimScript kDefaultScript = {0, 0, 0, 0, 0, 0, 0, -1, 20};

std::mutex g_mutex;  // guards g_script, g_record, g_iLiveHandles
SShiftSimScript g_script = kDefaultScript;
SShiftSimRecord g_record;
int g_iLiveHandles = 0;

// Called with g_mutex held. Once 1023 letters are stored, further ones are dropped and the
// terminator stays, while the per-function counters go on counting.
void Note(char cCall) {
    std::size_t n = std::strlen(g_record.szCalls);
    if (n + 1 < sizeof(g_record.szCalls)) {
        g_record.szCalls[n] = cCall;
        g_record.szCalls[n + 1] = '\0';
    }
}

void CopyText(char* szDst, std::size_t uSize, const char* szSrc) {
    std::snprintf(szDst, uSize, "%s", szSrc != nullptr ? szSrc : "");
}

// The library stands in for one that takes Windows paths.
std::string NativePath(const char* szPath) {
    std::string strPath = szPath;
    std::replace(strPath.begin(), strPath.end(), '\\', '/');
    return strPath;
}

void PutU32(unsigned char* p, std::uint32_t u) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

struct Conversion {
    TransCreateParam stParam{};
    std::mutex mutex;  // guards every member below
    std::condition_variable cvStop;
    bool bStarted = false;
    bool bStop = false;
    bool bFailed = false;   // the worker could not read or write
    std::uint32_t uPercent = 0;
    std::FILE* pOut = nullptr;
    std::thread worker;

    ~Conversion() { Stop(); }

    // Ends the worker (it waits on cvStop between steps) and closes the output.
    void Stop() {
        {
            // Set under the mutex so that the worker cannot miss it between testing bStop and
            // going to sleep.
            std::lock_guard<std::mutex> lock(mutex);
            bStop = true;
        }
        cvStop.notify_all();
        // Joined with the mutex free: the worker must take it again to leave its wait, so holding
        // it here would deadlock.
        if (worker.joinable()) worker.join();
        std::lock_guard<std::mutex> lock(mutex);
        // Already null when the worker finished and closed the file, when nothing was started, or
        // on a second Stop.
        if (pOut != nullptr) {
            std::fclose(pOut);
            pOut = nullptr;
        }
    }

    bool WriteContainerHeader(const unsigned char* pMediaHeader, std::size_t uLen) {
        unsigned char aby[16];
        std::memcpy(aby, "SSHF", 4);
        PutU32(aby + 4, 1);
        PutU32(aby + 8, stParam.uTargetFormat);
        PutU32(aby + 12, static_cast<std::uint32_t>(uLen));
        return std::fwrite(aby, 1, sizeof(aby), pOut) == sizeof(aby) &&
               (uLen == 0 || std::fwrite(pMediaHeader, 1, uLen, pOut) == uLen);
    }

    // Worker of a conversion that reads its source itself.
    void Run(std::FILE* pSrc, SShiftSimScript stScript) {
        // Takes over pSrc and closes it. The whole source is read before the mutex is taken, so
        // percent queries are answered with 0 in the meantime.
        std::vector<unsigned char> vecFile;
        unsigned char aby[65536];
        std::size_t n;
        while ((n = std::fread(aby, 1, sizeof(aby), pSrc)) > 0) vecFile.insert(vecFile.end(), aby, aby + n);
        bool bReadOk = std::ferror(pSrc) == 0;
        std::fclose(pSrc);

        // From here on the mutex is given up only while waiting on cvStop, so a query or Stop gets
        // in between steps, not in the middle of a write.
        std::unique_lock<std::mutex> lock(mutex);
        // A source under 40 bytes is all header: 30 bytes give uHeader 30 and uFrames 0, and the
        // steps then write nothing but still run the percent up.
        std::size_t uHeader = std::min(vecFile.size(), kMediaHeaderLen);
        if (!bReadOk || !WriteContainerHeader(vecFile.data(), uHeader)) {
            bFailed = true;
            return;
        }
        const std::size_t uFrames = vecFile.size() - uHeader;
        for (int iStep = 1; iStep <= kSteps; ++iStep) {
            if (cvStop.wait_for(lock, std::chrono::milliseconds(stScript.iStepDelayMs), [this] { return bStop; }))
                return;
            std::uint32_t uNext = static_cast<std::uint32_t>(iStep * 100 / kSteps);
            // With a stall at 50, the step to 60 is held back and the percent stays 50; with 55 it
            // also stays 50, as steps move by 10. Only a stop ends this wait.
            if (stScript.iStallAtPercent >= 0 && uNext > static_cast<std::uint32_t>(stScript.iStallAtPercent)) {
                cvStop.wait(lock, [this] { return bStop; });
                return;
            }
            // Multiplying before dividing spreads the remainder and makes the ranges meet: 25
            // frame bytes give 0-2, 2-5, 5-7 and so on up to 22-25, so the last step ends exactly
            // at uFrames.
            std::size_t uFrom = uFrames * (iStep - 1) / kSteps;
            std::size_t uTo = uFrames * iStep / kSteps;
            if (std::fwrite(vecFile.data() + uHeader + uFrom, 1, uTo - uFrom, pOut) != uTo - uFrom) {
                bFailed = true;
                return;
            }
            if (iStep == kSteps) {
                // Done: the file is whole and closed before anyone reads 100.
                bFailed = std::fclose(pOut) != 0;
                // Cleared even if fclose failed, because the stream is gone either way and Stop
                // must not close it again.
                pOut = nullptr;
                if (bFailed) return;
            }
            uPercent = uNext;
        }
    }
};

Conversion* FromHandle(SSHIFT_HANDLE hHandle) { return static_cast<Conversion*>(hHandle); }

}  // namespace

extern "C" {

int SSHIFT_Create(SSHIFT_HANDLE* phHandle, TransCreateParam* pParam) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_record.nCreate;
    Note('C');
    if (phHandle == nullptr || pParam == nullptr) return SSHIFT_SIM_ERR_PARAM;
    std::memcpy(g_record.abyCreateParam, pParam, sizeof(g_record.abyCreateParam));
    if (pParam->pMediaHeader != nullptr)
        std::memcpy(g_record.abyMediaHeader, pParam->pMediaHeader,
                    std::min<std::size_t>(pParam->uHeaderLen, sizeof(g_record.abyMediaHeader)));
    if (g_script.iCreateResult != 0) return g_script.iCreateResult;
    Conversion* pConv = new Conversion;
    // Copies the pointer to the media header, not its bytes: a start without a source path reads
    // them through it, so the caller must keep them alive until then.
    pConv->stParam = *pParam;
    *phHandle = pConv;
    ++g_iLiveHandles;
    return 0;
}

int SSHIFT_SetEncryptKey(SSHIFT_HANDLE hHandle, int iKeyType, const char* szKey, int iKeyBits) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_record.nSetKey;
    Note('K');
    if (hHandle == nullptr || szKey == nullptr) return SSHIFT_SIM_ERR_PARAM;
    // The key is only recorded; the conversion does not use it, and a scripted error still leaves
    // it here.
    g_record.iKeyType = iKeyType;
    g_record.iKeyBits = iKeyBits;
    CopyText(g_record.szKey, sizeof(g_record.szKey), szKey);
    return g_script.iSetKeyResult;
}

int SSHIFT_Start(SSHIFT_HANDLE hHandle, const char* szSrcPath, const char* szDstPath) {
    SShiftSimScript stScript;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_record.nStart;
        Note('S');
        g_record.bStartHadSource = szSrcPath != nullptr;
        CopyText(g_record.szStartSrc, sizeof(g_record.szStartSrc), szSrcPath);
        CopyText(g_record.szStartDst, sizeof(g_record.szStartDst), szDstPath);
        if (g_script.iStartResult != 0) return g_script.iStartResult;
        // The worker gets this copy, so a later SetScript or Reset does not alter a conversion
        // that is under way.
        stScript = g_script;
    }
    Conversion* pConv = FromHandle(hHandle);
    if (pConv == nullptr || szDstPath == nullptr) return SSHIFT_SIM_ERR_PARAM;
    std::lock_guard<std::mutex> lock(pConv->mutex);
    if (pConv->bStarted) return SSHIFT_SIM_ERR_STATE;
    std::FILE* pSrc = nullptr;
    if (szSrcPath != nullptr && (pSrc = std::fopen(NativePath(szSrcPath).c_str(), "rb")) == nullptr)
        return SSHIFT_SIM_ERR_OPEN;
    pConv->pOut = std::fopen(NativePath(szDstPath).c_str(), "wb");
    if (pConv->pOut == nullptr) {
        if (pSrc != nullptr) std::fclose(pSrc);
        return SSHIFT_SIM_ERR_OPEN;
    }
    // Set only once the opens have succeeded, so after an open error the handle can be started
    // again. It is never cleared, so a stopped handle cannot be.
    pConv->bStarted = true;
    if (pSrc != nullptr) {
        pConv->worker = std::thread(&Conversion::Run, pConv, pSrc, stScript);
    } else if (!pConv->WriteContainerHeader(pConv->stParam.pMediaHeader, pConv->stParam.uHeaderLen)) {
        return SSHIFT_SIM_ERR_WRITE;
    }
    return 0;
}

int SSHIFT_InputData(SSHIFT_HANDLE hHandle, int iDataType, const unsigned char* pData, std::uint32_t uLen) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        int iCall = ++g_record.nInput;
        Note('I');
        g_record.iLastDataType = iDataType;
        if (iCall <= SSHIFT_SIM_MAX_CHUNKS) g_record.auChunkLen[iCall - 1] = uLen;
        // Fails this one call, whose length is recorded above but not added to uInputBytes.
        if (g_script.iInputFailAt != 0 && iCall == g_script.iInputFailAt) return g_script.iInputFailCode;
        g_record.uInputBytes += uLen;
    }
    Conversion* pConv = FromHandle(hHandle);
    if (pConv == nullptr || pData == nullptr || iDataType != SSHIFT_DATA_STREAM) return SSHIFT_SIM_ERR_PARAM;
    std::lock_guard<std::mutex> lock(pConv->mutex);
    // pOut is null before a start and after a stop; a joinable worker means the handle reads its
    // own source, and a second writer would mix into its output.
    if (pConv->pOut == nullptr || pConv->worker.joinable()) return SSHIFT_SIM_ERR_STATE;
    return std::fwrite(pData, 1, uLen, pConv->pOut) == uLen ? 0 : SSHIFT_SIM_ERR_WRITE;
}

int SSHIFT_GetTransPercent(SSHIFT_HANDLE hHandle, std::uint32_t* puPercent) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        int iCall = ++g_record.nPercent;
        Note('P');
        // Unlike the input script, this keeps failing: with 3, calls 1 and 2 go through and the
        // third and later ones return the code.
        if (g_script.iPercentFailAt != 0 && iCall >= g_script.iPercentFailAt) return g_script.iPercentFailCode;
    }
    Conversion* pConv = FromHandle(hHandle);
    if (pConv == nullptr || puPercent == nullptr) return SSHIFT_SIM_ERR_PARAM;
    std::lock_guard<std::mutex> lock(pConv->mutex);
    // On failure *puPercent keeps its old value. Without a source path the percent stays 0, since
    // only the worker moves it.
    if (pConv->bFailed) return SSHIFT_SIM_ERR_WRITE;
    *puPercent = pConv->uPercent;
    return 0;
}

int SSHIFT_Stop(SSHIFT_HANDLE hHandle) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_record.nStop;
        Note('T');
    }
    Conversion* pConv = FromHandle(hHandle);
    if (pConv == nullptr) return SSHIFT_SIM_ERR_PARAM;
    pConv->Stop();
    return 0;
}

int SSHIFT_Release(SSHIFT_HANDLE hHandle) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_record.nRelease;
        Note('R');
        if (hHandle != nullptr) --g_iLiveHandles;
    }
    if (hHandle == nullptr) return SSHIFT_SIM_ERR_PARAM;
    // The destructor joins the worker, which can take time, so g_mutex is already free here. The
    // handle is dangling afterwards.
    delete FromHandle(hHandle);
    return 0;
}

void StreamShiftSim_Reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_script = kDefaultScript;
    // Zeroes the counters as well, so the n-th-call scripts count from 1 again; SetScript alone
    // does not do that. g_iLiveHandles is kept, because handles outlive a reset.
    g_record = SShiftSimRecord();
}

void StreamShiftSim_SetScript(const SShiftSimScript* pScript) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (pScript != nullptr) g_script = *pScript;
}

void StreamShiftSim_GetScript(SShiftSimScript* pScript) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (pScript != nullptr) *pScript = g_script;
}

void StreamShiftSim_GetRecord(SShiftSimRecord* pRecord) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (pRecord != nullptr) *pRecord = g_record;
}

int StreamShiftSim_LiveHandles() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_iLiveHandles;
}

}  // extern "C"
