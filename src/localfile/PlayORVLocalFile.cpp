/*
 * Ties each player object to one port of the player library and turns the library's callbacks into
 * play-state messages. The constructor gets the port and enters it in a process-wide map;
 * callbacks with a user pointer reach the player directly, while the display callback looks it up
 * by port. That lookup counts the callback as in flight, and the destructor waits for the count to
 * reach zero before it frees the port. File end can be noticed by the library's end callback or by
 * a frame time, and both meet in StateFilePlayEnd.
 */
#include "localfile/PlayORVLocalFile.h"
#include "localfile/PlayORVLocalFileLog.h"

#include <cstdarg>
#include <cstring>
#include <map>

#include "base/Error.h"
#include "base/FmtLog.h"
#include "base/StringUtil.h"
#include "base/TimeUtil.h"
#include "base/VpConfig.h"
#include "core/CallBackManager.h"
#include "core/CallBackMessage.h"
#include "olog/WriteLogLine.h"
#include "plugins/OrvDllLoader.h"
#include "plugins/VornexFunctionCatalog.h"
#include "vidra/ResultCodes.h"

namespace VIDRA {

namespace {

// The process-wide map from player port to player, and its mutex (held only
// while the map or a player's in-flight count is read or changed).
std::mutex g_mtxPortMap;
// Shared by all players, so DisplayCBFun can notify after its last touch of a player that may
// already be gone.
std::condition_variable g_cvDisplayDone;
std::map<std::int32_t, CPlayORVLocalFile*> g_mapPortToLocalFile;

constexpr std::int64_t kSwitchEndWindowMs = 200;
constexpr std::uint32_t kRunTimeTypeKeyError = 5;
constexpr std::uint32_t kRunTimeTypeFrameTime = 8;

// Built byte by byte, so p may be unaligned, as at offset 21 of the run-time record: 0xE9, 0x07
// gives 0x07E9 = 2025.
std::uint32_t Le16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8); }

}  // namespace

// ----------------------------------------------------------- port map

int CPlayORVLocalFile::DisplayCallbacksInFlight() const {
    std::lock_guard<std::mutex> lock(g_mtxPortMap);
    return m_iDisplayInFlight;
}

// ------------------------------------------- construction, destruction

CPlayORVLocalFile::CPlayORVLocalFile(CLocalFilePlayStateCallBack* pCallBack) : CPlayLocalFileBase(pCallBack) {
    // Paired with ReleasePlayerObject in the destructor, which is called there even when the
    // constructor returns below without a port.
    ORV_Dll_Loader::AddPlayerObject();
    PFN_Vornex_GetPort pfnGetPort = Orv_Vornex_GetPort.load();
    if (pfnGetPort == nullptr) return;
    LONG nPort = -1;
    if (pfnGetPort(&nPort) == 0) return;
    iPlayHandle = static_cast<std::int32_t>(nPort);
    std::lock_guard<std::mutex> lock(g_mtxPortMap);
    // insert keeps an entry that already exists for the port, which is why the destructor checks
    // that the entry is its own before erasing it.
    g_mapPortToLocalFile.insert(std::make_pair(static_cast<std::int32_t>(nPort), this));
}

CPlayORVLocalFile::~CPlayORVLocalFile() {
    // The snapshot series and the seek thread are joined before the port is released, since both
    // work on this object and its port.
    EndSnapSeries();
    EndSeekThread();
    StopPlay();
    const std::int32_t iPort = iPlayHandle.load();
    if (iPort != -1) {
        UnregisterCallbacks();
        {
            std::unique_lock<std::mutex> lock(g_mtxPortMap);
            auto it = g_mapPortToLocalFile.find(iPort);
            if (it != g_mapPortToLocalFile.end() && it->second == this) g_mapPortToLocalFile.erase(it);
            // With the entry gone no new callback can find the player, so the count can only fall.
            // The wait releases the mutex, which DisplayCBFun needs in order to lower it.
            g_cvDisplayDone.wait(lock, [this] { return m_iDisplayInFlight == 0; });
        }
        PFN_Vornex_FreePort pfnFreePort = Orv_Vornex_FreePort.load();
        if (pfnFreePort != nullptr) pfnFreePort(static_cast<LONG>(iPort));
        iPlayHandle = -1;
    }
    ORV_Dll_Loader::ReleasePlayerObject();
}

// A null callback switches the registration off. The destructor leaves bReportDraw false, so a
// refused draw call there neither stores a code nor logs.
void CPlayORVLocalFile::UnregisterCallbacks(bool bReportDraw) {
    const LONG nPort = Port();
    if (PFN_Vornex_SetDisplayCallBack pfn = Orv_Vornex_SetDisplayCallBack.load()) pfn(nPort, nullptr);
    if (PFN_Vornex_RegisterDrawFunEx pfn = Orv_Vornex_RegisterDrawFunEx.load()) {
        if (pfn(nPort, 0, nullptr, nullptr) == 0 && bReportDraw) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iPlayHandle=%d,realError=%d] Vornex_RegisterDrawFunEx is Failed.",
                         Handle(), PlayHandle(), failure.iRealError);
        }
    }
    if (PFN_Vornex_SetFileEndCallback pfn = Orv_Vornex_SetFileEndCallback.load()) pfn(nPort, nullptr, nullptr);
    if (PFN_Vornex_SetFileRefCallBack pfn = Orv_Vornex_SetFileRefCallBack.load()) pfn(nPort, nullptr, nullptr);
    if (PFN_Vornex_SetEncryptTypeCallBack pfn = Orv_Vornex_SetEncryptTypeCallBack.load()) pfn(nPort, 1, nullptr, nullptr);
    if (PFN_Vornex_SetRunTimeInfoCallBackEx pfn = Orv_Vornex_SetRunTimeInfoCallBackEx.load()) {
        // Same modules as in SetRunTimeInfoCallBack; a module left out would keep its pointer to
        // this player.
        for (int iModule = 0; iModule <= 4; ++iModule) pfn(nPort, iModule, nullptr, nullptr);
    }
}

// ----------------------------------------------------------- callbacks

void CPlayORVLocalFile::SetRunTimeInfoCallBack(LONG nPort, VORNEX_RUNTIME_INFO_CB pfnCallBack, void* pUser) {
    PFN_Vornex_SetRunTimeInfoCallBackEx pfnSet = Orv_Vornex_SetRunTimeInfoCallBackEx.load();
    PFN_Vornex_SetRunTimeInfoCallbackType pfnType = Orv_Vornex_SetRunTimeInfoCallbackType.load();
    if (pfnSet == nullptr || pfnType == nullptr) return;
    for (int iModule = 0; iModule <= 4; ++iModule) {
        if (pfnSet(nPort, iModule, pfnCallBack, pUser) == 0) {
            const VornexFailure failure = StoreFailure();
            LF_WARN_CODE(failure.uCode, "[iHandle=%d,iRealError=%d,iPort=%d] Vornex_SetRunTimeInfoCallBackEx failed.",
                         Handle(), failure.iRealError, PlayHandle());
        }
    }
    pfnType(nPort, 3, kRunTimeTypeFrameTime, 1);
}

void CPlayORVLocalFile::PlayEndCallBack(LONG nPort, void* pUser) {
    auto* pPlayer = static_cast<CPlayORVLocalFile*>(pUser);
    if (pPlayer == nullptr || pPlayer->m_pLocalFilePlayStateCallBack == nullptr) return;
    StateFilePlayEnd(nPort, pPlayer);
    LOG_INFO(pPlayer->CallbackTrace(), "PlayEndCallBack FilePlayEnd!");
}

void CPlayORVLocalFile::StateFilePlayEnd(LONG nPort, CPlayORVLocalFile* pPlayer) {
    IgnoreSlotArgs(nPort);
    if (pPlayer == nullptr || !pPlayer->m_bReportFileEnd.load()) return;
    pPlayer->PushSwitchState(FILE_STATE_FILE_END, 0);
    // While smooth switching, the end callback and the frame-time test can both report the same
    // end; clearing the flag drops the later one. Otherwise the flag stays set and each call
    // pushes a message.
    if (pPlayer->m_bSmootchSwitch.load()) pPlayer->m_bReportFileEnd = false;
    LOG_INFO(pPlayer->CallbackTrace(), "StateFilePlayEnd!");
}

void CPlayORVLocalFile::FileRefCallBack(LONG nPort, void* pUser) { IgnoreSlotArgs(nPort, pUser); }

void CPlayORVLocalFile::SetEncryptType(LONG nPort, KP_ENCRYPT_TYPE_INFO* pInfo, void* pUser, LONG nReserved) {
    IgnoreSlotArgs(nPort, nReserved);
    auto* pPlayer = static_cast<CPlayORVLocalFile*>(pUser);
    if (pPlayer == nullptr || pInfo == nullptr) return;
    LOG_INFO(pPlayer->CallbackTrace(),
             "Into SetEncryptType,pPlaybak=%p,pUser=%p,nSetSecretKey=%d,nVideoEncryptType=%d,nAudioEncryptType=%d",
             static_cast<void*>(pPlayer), pUser, static_cast<int>(pInfo->nSetSecretKey),
             static_cast<int>(pInfo->nVideoEncryptType), static_cast<int>(pInfo->nAudioEncryptType));
    // A key that was set arms the flag, and the next key error in RunTimeInfoFun is then reported;
    // with no key set the client is told that one is needed.
    if (pInfo->nSetSecretKey != 0) {
        pPlayer->m_bCallBackEnptyError = true;
    } else {
        pPlayer->PushFileState(FILE_STATE_NEED_KEY, 0);
    }
}

void CPlayORVLocalFile::RunTimeInfoFun(LONG nPort, KP_RUNTIME_INFO* pInfo, void* pUser) {
    auto* pPlayer = static_cast<CPlayORVLocalFile*>(pUser);
    if (pPlayer == nullptr || pInfo == nullptr) return;
    const auto* pBytes = reinterpret_cast<const std::uint8_t*>(pInfo);
    std::uint32_t uType = 0;
    // memcpy reads the type word without assuming alignment or the record's declared fields.
    std::memcpy(&uType, pBytes + 16, sizeof(uType));
    if (uType == kRunTimeTypeKeyError) {
        // The exchange uses up the arming, so a run of key errors gives one message until
        // SetEncryptType arms it again.
        if (pPlayer->m_bCallBackEnptyError.exchange(false))
            pPlayer->PushFileState(FILE_STATE_RUNTIME_ERROR, static_cast<std::int32_t>(kRunTimeKeyError));
        LOG_INFO(pPlayer->CallbackTrace(),
                 "[nPort=%ld, errCode=%d, m_bCallBackEnptyError=%d]CPlayORVLocalFile::RunTimeInfoFun called.",
                 static_cast<long>(nPort), static_cast<int>(uType), pPlayer->m_bCallBackEnptyError.load() ? 1 : 0);
        return;
    }
    if (uType != kRunTimeTypeFrameTime) return;
    // Only the call that turns the flag from false to true pushes the message, however many frame
    // times follow.
    if (!pPlayer->m_bOnDisplaySecceed.exchange(true)) pPlayer->PushFileState(FILE_STATE_FIRST_DISPLAY, 0);
    if (pPlayer->m_bSmootchSwitch.load()) {
        std::tm tmFrame{};
        // std::tm counts years from 1900 and months from 0: year 2025, month 3 becomes 125 and 2.
        tmFrame.tm_year = static_cast<int>(Le16(pBytes + 21)) - 1900;
        tmFrame.tm_mon = pBytes[23] - 1;
        tmFrame.tm_mday = pBytes[24];
        tmFrame.tm_hour = pBytes[25];
        tmFrame.tm_min = pBytes[26];
        tmFrame.tm_sec = pBytes[27];
        const std::int64_t llTime =
            Base::TimeUtil::DVRTime2TimeT(tmFrame) * 1000 + static_cast<std::int64_t>(Le16(pBytes + 28));
        const std::int64_t llFirst = pPlayer->m_FirstFrametime.load();
        // In backward play a frame near the first frame's time counts as the end. With llFirst =
        // 10000 the times 9800 to 10200 match, both included; a value of 0 switches the test off.
        if (llFirst != 0 && llTime >= llFirst - kSwitchEndWindowMs && llTime <= llFirst + kSwitchEndWindowMs &&
            !pPlayer->m_bPlayForward.load()) {
            StateFilePlayEnd(nPort, pPlayer);
            LOG_INFO(pPlayer->CallbackTrace(), "[temptime=%lld,FirstFrametime=%lld] SeamlessSwitch FilePlayEnd!",
                     static_cast<long long>(llTime), static_cast<long long>(llFirst));
        }
    }
    LOG_INFO(pPlayer->CallbackTrace(),
             "[nPort=%ld, errCode=%d, m_bOnDisplaySecceed=%d, m_bSmootchSwitch=%d]CPlayORVLocalFile::RunTimeInfoFun called.",
             static_cast<long>(nPort), static_cast<int>(uType), pPlayer->m_bOnDisplaySecceed.load() ? 1 : 0,
             pPlayer->m_bSmootchSwitch.load() ? 1 : 0);
}

void CPlayORVLocalFile::DisplayCBFun(LONG nPort, char* pBuf, LONG nSize, LONG nWidth, LONG nHeight, LONG nStamp,
                                     LONG nType, LONG nReserved) {
    IgnoreSlotArgs(nReserved);
    CPlayORVLocalFile* pPlayer = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mtxPortMap);
        auto it = g_mapPortToLocalFile.find(static_cast<std::int32_t>(nPort));
        if (it == g_mapPortToLocalFile.end()) return;
        pPlayer = it->second;
        // Counted under the same lock as the lookup; otherwise the destructor could see zero and
        // finish between the two.
        ++pPlayer->m_iDisplayInFlight;
    }
    if (!pPlayer->is_play_ready_.load()) {
        LOG_INFO(pPlayer->CallbackTrace(), "Play ready  is called.");
        pPlayer->is_play_ready_ = true;
    }
    if (pPlayer->m_bSwitchNoticeArmed.load()) {
        const double dRecord = static_cast<double>(pPlayer->m_uRecordTime.load());
        const double dShare = static_cast<double>(CVpConfig::m_iRemainPer.load());
        if (pPlayer->m_bPlayForward.load()) {
            // With a record time of 60000 and a share of 10, the notice goes out above 54000 in
            // forward play and below 6000 in backward play. Stamp and record time must be in the
            // same unit.
            if (static_cast<double>(nStamp) > dRecord * (100.0 - dShare) / 100.0) {
                pPlayer->PushSwitchState(FILE_STATE_SHARE_PASSED,
                                         static_cast<std::int32_t>(pPlayer->m_tmEndTimeMis.load() / 1000));
                pPlayer->m_bSwitchNoticeArmed = false;
                LOG_INFO(pPlayer->CallbackTrace(), "wvk 4 Play forword, nStamp=%d,recordtime=%d", static_cast<int>(nStamp),
                         static_cast<int>(pPlayer->m_uRecordTime.load()));
            }
        } else if (dRecord * dShare / 100.0 > static_cast<double>(nStamp)) {
            // The code field carries seconds: the end time in forward play, the negated begin time
            // here, so the sign tells the direction. A begin time of 1234567 ms becomes -1234.
            pPlayer->PushSwitchState(FILE_STATE_SHARE_PASSED,
                                     static_cast<std::int32_t>(-pPlayer->m_tmBegTimeMis.load() / 1000));
            pPlayer->m_bSwitchNoticeArmed = false;
            LOG_INFO(pPlayer->CallbackTrace(), "wvk 4 Play back, nStamp=%d,recordtime=%d,changemodetime=%d",
                     static_cast<int>(nStamp), static_cast<int>(pPlayer->m_uRecordTime.load()),
                     static_cast<int>(pPlayer->m_tmBegTimeMis.load() / 1000));
        }
    }
    pPlayer->DoSnapshotByFrame(pBuf, nSize, nWidth, nHeight, nType);
    pPlayer->DoSnapshotByCBFunc(pBuf, nSize, nWidth, nHeight, nType);
    {
        std::lock_guard<std::mutex> lock(g_mtxPortMap);
        // Last use of pPlayer: once the count is zero and the mutex is free, a waiting destructor
        // may finish.
        --pPlayer->m_iDisplayInFlight;
    }
    g_cvDisplayDone.notify_all();
}

}  // namespace VIDRA
