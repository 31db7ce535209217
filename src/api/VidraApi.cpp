// The library's global entry points: start, stop, the decode-process watchdog
// and three small queries.
//
// Process-wide state, created with the library and never freed: the
// initialised flag, the exit flag that tells a running watchdog to give up, the
// decode version saved for restarts and GDI+'s start-up. One lifecycle lock
// serialises the managers' UnInit/Init between VidraInit, VidraUninit and the
// watchdogs; the watchdog checks the exit flag again under it, so that no
// decode process is started once VidraUninit has begun.
#include "vidra/VidraApi.h"

#include <atomic>
#include <mutex>

#include "api/VidraState.h"
#include "base/LibraryPath.h"
#include "core/CallBackManager.h"
#include "core/WriteLogLine.h"
#include "dpclient/DecodeProcessRecord.h"
#include "dpclient/DecodeProcessTimings.h"
#include "dpclient/OrvDecodeProcessMgr.h"
#include "dpclient/ThirdDecodeProcessMgr.h"
#include "gdi/GdiPlus.h"
#include "orx/Orx.h"
#include "plugins/ORV_Dll_Loader.h"
#include "plugins/BrisalDllLoader.h"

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

void StartGdiplus() {
    if (g_bGdiplusStarted) return;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr) == Gdiplus::Ok) {
        g_bGdiplusStarted = true;
        LOG_INFO(std::string(), "GdiplusStartup Succeed.");
    } else {
        LOG_INFO(std::string(), "GdiplusStartup failed.");
    }
}

}  // namespace

bool IsVidraInit() { return g_bVidraInit.load(); }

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
    StartGdiplus();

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
        COrvDecodeProcessMgr::Instance().UnInit();
        CThirdDecodeProcessMgr::Instance().UnInit();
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
        pMgr->UnInit();
        pMgr->Init(strPath, static_cast<version>(g_decodeVersion.load()));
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

const char* GetLibVersion() { return "1.0.0.0"; }

bool IsExeRunIn32() {
    LOG_INFO(std::string(), "[IsMultimediaRunIn32=%d] Ostrilink.", 1);
    return true;
}

void VidraGetDecodeProgressPid(int& iOrvPid, int& iThirdPid) {
    iOrvPid = static_cast<int>(CDecodeProcessRecord::Of(0).ProcessId());
    iThirdPid = static_cast<int>(CDecodeProcessRecord::Of(1).ProcessId());
}

}  // namespace VIDRA
