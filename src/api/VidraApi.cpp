// The library's global entry points: start, stop, the decode-process watchdog
// and three small queries.
//
// Process-wide state, created with the library and never freed: the
// initialised flag, the exit flag that tells a running watchdog to give up, the
// decode version saved for restarts and GDI+'s start-up. One lifecycle lock
// serialises the managers' UnInit/Init between VidraInit, VidraUninit and the
// watchdogs; the watchdog checks the exit flag again under it, so that no
// decode process is started once VidraUninit has begun. VidraUninit ends the
// two managers in parallel, so its wait is bounded by one manager's.
#include "vidra/VidraApi.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "VidraVersion.h"
#include "api/VidraState.h"
#include "base/LibraryPath.h"
#include "core/CallBackManager.h"
#include "dpclient/DecodeProcessRecord.h"
#include "dpclient/DecodeProcessTimings.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "gdi/GdiPlus.h"
#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "plugins/BrisalDllLoader.h"
#include "plugins/OrvDllLoader.h"

namespace VIDRA {

namespace {

std::atomic<bool> g_bVidraInit{false};
std::atomic<bool> bExitDPCheckThread{true};
std::atomic<int> g_decodeVersion{VERSION_1};
bool g_bGdiplusStarted = false;
ULONG_PTR g_gdiplusToken = 0;
// A watchdog of the own-device process is restarting it: its start-finished
// mark is down for a moment, which must not make the other watchdog give up.
std::atomic<int> g_iOrvRestarts{0};

// The lifecycle lock, outermost of the library (core/LockOrder.h).
std::mutex& LifecycleLock() {
    static std::mutex* s_pLock = new std::mutex();
    return *s_pLock;
}

bool StartsDecodeProcesses(version decode_version) {
    return decode_version == VERSION_0 || decode_version == VERSION_1 || decode_version == VERSION_4;
}

std::string LibraryFolder() { return Base::GetLibraryPath("Vidra.dll", 0); }

// Polls the manager's start-finished mark; gives up when the library is being
// stopped (bExitDPCheckThread) if bStopAtExit.
void WaitInitFinished(CDecodeProcessBaseMgr& mgr, bool bStopAtExit) {
    while (!mgr.IsInitFinished()) {
        if (bStopAtExit && bExitDPCheckThread.load()) return;
        ORX_Sleep(CDecodeProcessTimings::uInitPollMs.load());
    }
}

// szFunction: the entry point whose step this is (its lines carry its name).
void StartGdiplus(const char* szFunction) {
    if (g_bGdiplusStarted) return;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr) == Gdiplus::Ok) {
        g_bGdiplusStarted = true;
        VIDRA_LOG_AS(szFunction, kLogInfo, std::string(), "GdiplusStartup Succeed.");
    } else {
        VIDRA_LOG_AS(szFunction, kLogInfo, std::string(), "GdiplusStartup failed.");
    }
}

// Ends the two managers side by side: each may wait its whole bound for a
// decode process that ignores "exit", and the managers share nothing, so the
// shut-down takes one manager's waits, not the sum of both. szFunction: the
// caller, whose step this is.
void UnInitBothManagers(const char* szFunction) {
    COrvDecodeProcessMgr& orv = COrvDecodeProcessMgr::Instance();
    CThirdDecodeProcessMgr& third = CThirdDecodeProcessMgr::Instance();
    std::thread thirdThread;
    try {
        thirdThread = std::thread([&third] { third.UnInit(); });
    } catch (const std::system_error&) {
        VIDRA_LOG_AS(szFunction, kLogWarn, std::string(),
                     "no thread for the other-vendor manager's UnInit; ending the managers in turn.");
    }
    orv.UnInit();
    if (thirdThread.joinable())
        thirdThread.join();
    else
        third.UnInit();
}

}  // namespace

bool IsVidraInit() { return g_bVidraInit.load(); }

void ForgetGdiplusStart() {
    if (g_bGdiplusStarted) Gdiplus::GdiplusShutdown(g_gdiplusToken);
    g_bGdiplusStarted = false;
    g_gdiplusToken = 0;
}

bool VidraInit(version decode_version) {
    LOG_INFO(std::string(), "VidraInit is Called, decode_version:%d.", static_cast<int>(decode_version));
    if (g_bVidraInit.load()) {
        LOG_INFO(std::string(), "VidraInit Already Init.");
        return true;
    }
    g_bVidraInit.store(true);
    bExitDPCheckThread.store(false);
    g_decodeVersion.store(decode_version);

    CCallBackManager::Instance().Init();
    ORV_Dll_Loader::loadDll();  // a library that does not bind fails later, at its own calls
    StartGdiplus(__FUNCTION__);

    if (StartsDecodeProcesses(decode_version)) {
        const std::string strPath = LibraryFolder();
        COrvDecodeProcessMgr& orv = COrvDecodeProcessMgr::Instance();
        CThirdDecodeProcessMgr& third = CThirdDecodeProcessMgr::Instance();
        {
            std::lock_guard<std::mutex> lock(LifecycleLock());
            orv.Init(strPath, decode_version);
            third.Init(strPath, decode_version);
        }
        // The launch step always ends (launched or failed), and sets the mark.
        WaitInitFinished(orv, false);
        if (orv.CheckInit() && third.CheckInit()) {
            LOG_INFO(std::string(), "VidraInit Sucess.");
            return true;
        }
    }
    LOG_INFO(std::string(), "VidraInit end.");
    return true;
}

void VidraUninit() {
    LOG_INFO(std::string(), "Start VidraUninit.");
    if (!g_bVidraInit.load()) {
        LOG_INFO(std::string(), "VidraUninit fail.");
        return;
    }
    g_bVidraInit.store(false);
    bExitDPCheckThread.store(true);
    CCallBackManager::Instance().UnInit();
    {
        std::lock_guard<std::mutex> lock(LifecycleLock());
        UnInitBothManagers(__FUNCTION__);
    }
    ORV_Dll_Loader::unloadDll();
    BRISAL_Dll_Loader::unloadDll();
    LOG_INFO(std::string(), "VidraUninit End.");
}

bool VidraRestart(int type, version /*decode_version*/, bool& bNotLaunched) {
    if (!COrvDecodeProcessMgr::Instance().IsInitFinished() && g_iOrvRestarts.load() == 0) {
        LOG_INFO(std::string(),
                 "[type=%d]VidraRestart.--COrvDecodeProcessMgr is not init finished or CThirdDecodeProcessMgr is not "
                 "init finished.",
                 type);
        return false;
    }
    if (bExitDPCheckThread.load()) return true;
    ORX_Sleep(CDecodeProcessTimings::uRestartCheckMs.load());

    CDecodeProcessBaseMgr* pMgr = nullptr;
    DWORD exitcode = static_cast<DWORD>(-1);
    if (type == 0) {
        LOG_INFO(std::string(), "[type=%d]VidraRestart.--COrvDecodeProcessMgr::Instance().GetDPStatus", type);
        COrvDecodeProcessMgr::Instance().GetDPStatus(exitcode);
        pMgr = &COrvDecodeProcessMgr::Instance();
    } else if (type == 1) {
        LOG_INFO(std::string(), "[type=%d]VidraRestart.--CThirdDecodeProcessMgr::Instance().GetDPStatus", type);
        CThirdDecodeProcessMgr::Instance().GetDPStatus(exitcode, bNotLaunched);
        pMgr = &CThirdDecodeProcessMgr::Instance();
    } else {
        LOG_INFO(std::string(), "[type=%d]VidraRestart.--type is error.", type);
        return false;
    }
    if (bExitDPCheckThread.load()) {
        LOG_INFO(std::string(), "[type=%d]VidraRestart.--bExitDPCheckThread is true", type);
        return true;
    }
    LOG_INFO(std::string(), "Start VidraRestart. DeviceType %d", type);
    const std::string strPath = LibraryFolder();
    {
        std::lock_guard<std::mutex> lock(LifecycleLock());
        // VidraUninit may have run while this thread waited for the lock: a
        // stopped library launches nothing.
        if (bExitDPCheckThread.load()) {
            LOG_INFO(std::string(), "[type=%d]VidraRestart.--bExitDPCheckThread is true", type);
            return true;
        }
        if (type == 0) g_iOrvRestarts.fetch_add(1);
        pMgr->MarkRestart(true);
        pMgr->UnInit();
        pMgr->Init(strPath, static_cast<version>(g_decodeVersion.load()));
        pMgr->MarkRestart(false);
    }
    // Wait for the new launch (the mark went down with UnInit), unless the
    // library is being stopped meanwhile.
    WaitInitFinished(*pMgr, true);
    if (type == 0) g_iOrvRestarts.fetch_sub(1);
    if (!pMgr->CheckInit()) return true;
    LOG_INFO(std::string(), "VidraInit Sucess. DeviceType %d", type);
    ORX_Sleep(CDecodeProcessTimings::uRestartSettleMs.load());
    return true;
}

const char* GetLibVersion() { return VIDRA_VERSION_TEXT; }

bool IsExeRunIn32() {
    LOG_INFO(std::string(), "[IsMultimediaRunIn32=%d] Ostrilink.", 1);
    return true;
}

void VidraGetDecodeProgressPid(int& iOrvPid, int& iThirdPid) {
    iOrvPid = static_cast<int>(CDecodeProcessRecord::Of(0).ProcessId());
    iThirdPid = static_cast<int>(CDecodeProcessRecord::Of(1).ProcessId());
}

}  // namespace VIDRA
