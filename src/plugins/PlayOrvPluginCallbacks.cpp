// CPlayOrvPlugin: registration of the caller's functions (slots 75, 76 and 78
// to 83) and the relays that the player library calls instead of them. The
// player library only ever holds a relay and the plugin; the relay finds the
// caller's function and user value in the kept pair (one unit, copied under
// the pair's lock) and calls it on the library's thread.
#include <cstdint>

#include "base/Error.h"
#include "base/VpConfig.h"
#include "core/ClientCall.h"
#include "olog/WriteLogLine.h"
#include "plugins/PlayOrvPlugin.h"
#include "plugins/VornexFunctionCatalog.h"
#include "vidra/ResultCodes.h"

// Runs one registration in a fixed order: store the pair if bStoreBefore, load the table pointer,
// call it with the port first and args after it, store the pair if bStoreAfter. Storing before the
// call lets a relay that fires during the registration find the new function already, but the new
// pair then stays even if the call fails. Storing after it keeps the old pair on failure, and a
// relay that fires before the store still reaches the old function. Pick the flags for each
// callback with that difference in mind.
template <typename Function, typename Pfn, typename... Args>
bool CPlayOrvPlugin::Register(const char* szOp, CPluginCallbackPair<Function>& pair, Function pfn, void* pUser,
                              bool bStoreBefore, bool bStoreAfter, const std::atomic<Pfn>& pointer,
                              const char* szPointer, Args... args) {
    if (bStoreBefore) pair.Set(pfn, pUser);
    // The pointer is loaded once, so the null test and the call below work on the same value even
    // if the table changes in between.
    Pfn pfnLibrary = pointer.load();
    if (pfnLibrary == nullptr) {
        Base::Error::SetLastError(VIDRA::kPlayerBadArgument);
        const std::uint32_t uCode = VIDRA::kPlayerBadArgument;
        m_call.Log(::VIDRA::kLogWarn, szOp, __LINE__, &uCode, "[Handle:%d, m_lPlayPort:%ld] %s is failed.", m_iHandle,
                   Port(), szPointer);
        return false;
    }
    // A result of 0 from the player library means refusal; StoreFailure then supplies the code
    // that the warning line carries.
    if (pfnLibrary(m_lPlayPort, args...) == 0) {
        const std::uint32_t uCode = m_call.StoreFailure(false);
        m_call.Log(::VIDRA::kLogWarn, szOp, __LINE__, &uCode, "[Handle:%d, m_lPlayPort:%ld] %s is failed.", m_iHandle,
                   Port(), szPointer);
        return false;
    }
    if (bStoreAfter) pair.Set(pfn, pUser);
    m_call.Log(::VIDRA::kLogInfo, szOp, __LINE__, nullptr, "[Handle:%d, m_lPlayPort:%ld] %s is succeed.", m_iHandle,
               Port(), szPointer);
    return true;
}

// ------------------------------------------------------------ registrations

bool CPlayOrvPlugin::SetDisplayCallBackYUV(PluginDisplayYUVCB pfnDisplayYUV, bool bEnable, void* pUser) {
    // The call is logged before the lock is taken, so the line appears even while another YUV
    // registration is still running.
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, pFunDisplay:%p, bEnable:%d, pUser:%p] SetDisplayCallBackYUV is Called.",
                m_iHandle, Port(), reinterpret_cast<void*>(pfnDisplayYUV), bEnable, pUser);
    // Held across the library call, so this registration, an arming frame snapshot and
    // CompleteYuvRemoval run one after the other. Without it a late removal could take away the
    // relay that was just registered here.
    std::lock_guard<std::mutex> lock(m_mutexYuv);
    // The caller's own registration replaces a pending removal.
    m_bRemoveYuvPending = false;
    return RegisterYuv(pfnDisplayYUV, bEnable, pUser, true);
}

// Registers or removes the YUV relay; both callers already hold m_mutexYuv, and this method takes
// no lock of its own. A null function becomes a null relay, which tells the player library to stop
// calling.
bool CPlayOrvPlugin::RegisterYuv(PluginDisplayYUVCB pfnDisplayYUV, bool bEnable, void* pUser, bool bStorePair) {
    const VORNEX_DISPLAY_YUV_CB pfnRelay = pfnDisplayYUV != nullptr ? &CPlayOrvPlugin::DisplayCallBackYUV : nullptr;
    // With bStorePair false the new pair goes into this throwaway object, so removing the snapshot
    // relay leaves m_cbDisplayYUV untouched.
    CPluginCallbackPair<PluginDisplayYUVCB> unused;
    CPluginCallbackPair<PluginDisplayYUVCB>& pair = bStorePair ? m_cbDisplayYUV : unused;
    if (!Register("SetDisplayCallBackYUV", pair, pfnDisplayYUV, pUser, true, false,
                  ORV_FN(Vornex_SetDisplayCallBackYUV), pfnRelay, BOOL{bEnable}, static_cast<void*>(this)))
        return false;
    // Set only after the library accepted the call. SnapShot reads this flag to learn whether a
    // relay for the caller is in place, and the relay reads it to decide whether to forward a
    // frame.
    m_bDisplayCallBack = pfnDisplayYUV != nullptr;
    return true;
}

bool CPlayOrvPlugin::SetDrawCallback(UINT nRegionNum, PluginDrawCB pfnDraw, void* pUser) {
    // Read once, so the logged setting and the branch taken below agree even if the setting
    // changes meanwhile.
    const int iSetting = CVpConfig::m_iIsOpenDrawCallbak.load();
    PLAYER_INFO(
        "[Handle:%d, m_lPlayPort:%ld, nRegionNum:%u, CVpConfig::m_iIsOpenDrawCallbak:%d] SetDrawCallback is "
        "Called.",
        m_iHandle, Port(), nRegionNum, iSetting);
    // A setting of 0 turns a non-null function into a removal as well: the caller then gets true
    // although its function was not kept and will not be called.
    if (iSetting == 0 || pfnDraw == nullptr) {
        // The null registration forgets the old pair once it succeeded, so
        // that the draw relay that OpenFile registers does not go on calling
        // it either.
        if (!Register(__func__, m_cbDraw, PluginDrawCB{nullptr}, nullptr, false, true,
                      Orv_Vornex_RegisterDrawFunEx, "Orv_Vornex_RegisterDrawFun", static_cast<LONG>(nRegionNum),
                      VORNEX_DRAW_CB{nullptr}, static_cast<void*>(nullptr)))
            return false;
        return true;
    }
    // The pair is stored after success only: if the library refuses the new registration,
    // DrawRelay goes on with the function it had before.
    return Register(__func__, m_cbDraw, pfnDraw, pUser, false, true, Orv_Vornex_RegisterDrawFunEx,
                    "Orv_Vornex_RegisterDrawFun", static_cast<LONG>(nRegionNum), &CPlayOrvPlugin::DrawRelay,
                    static_cast<void*>(this));
}

bool CPlayOrvPlugin::SetEncTypeChangeCallBack(PluginEncTypeChangeCB pfnEncTypeChange, void* pUser) {
    LogCalled(__func__);
    // The relay is registered even when pfnEncTypeChange is null. The stored null pair then
    // silences it, because the relay returns when it finds no function.
    return Register(__func__, m_cbEncTypeChange, pfnEncTypeChange, pUser, true, false,
                    ORV_FN(Vornex_SetEncTypeChangeCallBack), &CPlayOrvPlugin::EncTypeChangeCallBack,
                    static_cast<void*>(this));
}

bool CPlayOrvPlugin::SetDecodeDataCallBack(PluginDecodeDataCB pfnDecodeData, void* pUser) {
    LogCalled(__func__);
    // A null function is passed on as a null relay, so the library is told to stop instead of
    // calling a relay that has nothing to forward.
    const VORNEX_DEC_CB pfnRelay = pfnDecodeData != nullptr ? &CPlayOrvPlugin::DecodeDataCallBack : nullptr;
    return Register(__func__, m_cbDecodeData, pfnDecodeData, pUser, true, false, ORV_FN(Vornex_SetDecCallBackExMend),
                    pfnRelay, LONG{0}, LONG{0}, static_cast<void*>(this));
}

bool CPlayOrvPlugin::SetRunTimeInfoCallBackEx(int nModule, PluginRunTimeInfoCB pfnRunTimeInfo, void* pUser) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, nModule:%d] SetRunTimeInfoCallBackEx is Called.", m_iHandle, Port(),
                nModule);
    // The relay goes to the library for a null function too, and the pair is stored only after
    // success. A refused call therefore keeps the old function in use, while an accepted null
    // leaves a relay that finds no function and returns.
    return Register(__func__, m_cbRunTimeInfo, pfnRunTimeInfo, pUser, false, true,
                    ORV_FN(Vornex_SetRunTimeInfoCallBackEx), nModule, &CPlayOrvPlugin::RunTimeInfoCallBack,
                    static_cast<void*>(this));
}

bool CPlayOrvPlugin::SetAdditionDataCallBack(int iSyncType, PluginAdditionDataCB pfnAdditionData, void* pUser) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iSyncType:%d] SetAdditionDataCallBack is Called.", m_iHandle, Port(),
                iSyncType);
    // Decides both library arguments together: with no function, the relay and the user value are
    // both null, so the library keeps no pointer to this object for this callback.
    const bool bRelay = pfnAdditionData != nullptr;
    return Register(__func__, m_cbAdditionData, pfnAdditionData, pUser, true, false,
                    ORV_FN(Vornex_SetAdditionDataCallBack), iSyncType,
                    bRelay ? &CPlayOrvPlugin::AdditionDataCallBack : nullptr,
                    bRelay ? static_cast<void*>(this) : nullptr);
}

bool CPlayOrvPlugin::SetDisplayCallBack(PluginDisplayCB pfnDisplay, void* pUser) {
    LogCalled(__func__);
    // Null again means a null relay. The pair is stored before the call, so a frame shown during
    // the registration already reaches the new function.
    const VORNEX_DISPLAY_EX_CB pfnRelay = pfnDisplay != nullptr ? &CPlayOrvPlugin::DisplayCallBackEx : nullptr;
    return Register(__func__, m_cbDisplay, pfnDisplay, pUser, true, false, ORV_FN(Vornex_SetDisplayCallBackEx),
                    pfnRelay, static_cast<void*>(this));
}

bool CPlayOrvPlugin::RegisterAudioPlayDBCallBack(int iMode, PluginAudioPlayDBCB pfnAudioPlayDB, void* pUser) {
    PLAYER_INFO("[Handle:%d, m_lPlayPort:%ld, iMode:%d] RegisterAudioPlayDBCallBack is Called.", m_iHandle, Port(),
                iMode);
    const bool bRelay = pfnAudioPlayDB != nullptr;
    // bRelay also serves as bStoreAfter. For a null function the library gets a null relay and the
    // old pair stays in m_cbAudioPlayDB unchanged; it is replaced only by a later successful
    // registration of a real function.
    return Register(__func__, m_cbAudioPlayDB, pfnAudioPlayDB, pUser, false, bRelay,
                    ORV_FN(Vornex_RegisterAudioPlayDBCallBackEx), bRelay ? &CPlayOrvPlugin::AudioPlayDBCallBack : nullptr,
                    static_cast<void*>(this), iMode, 0);
}

// ------------------------------------------------------------------- relays

void CPlayOrvPlugin::DisplayCallBackYUV(KP_DISPLAY_INFO_YUV* pstDisplayInfo) {
    // Without the structure or its user value there is no plugin object to take the handle, port
    // or trace text from, so the line is written directly with an empty trace.
    if (pstDisplayInfo == nullptr || pstDisplayInfo->pUser == nullptr) {
        const std::uint32_t uCode = VIDRA::kFunctionNotBound;
        ::VIDRA::WriteLogLine(::VIDRA::kLogWarn, ::VIDRA::LogTagOf(::VIDRA::kLogWarn),
                              "CPlayOrvPlugin::DisplayCallBackYUV", __LINE__, std::string(), &uCode, "%s",
                              pstDisplayInfo == nullptr ? "SnapDisplayCallBackYUV is failed, pstDisplayInfo is NULL."
                                                        : "SnapDisplayCallBackYUV is failed, pPlayOrvPlugin is NULL.");
        return;
    }
    // The plugin pointer must be read before anything else, because pUser is overwritten further
    // down with the caller's own value.
    auto* pSelf = static_cast<CPlayOrvPlugin*>(pstDisplayInfo->pUser);
    // The pictures of a pending frame snapshot come first; a snapshot armed
    // while they are taken waits for the next frame.
    if (pSelf->m_bSnapByFrame.exchange(false)) pSelf->SnapByFrame(pstDisplayInfo);
    // Ends here when the relay is registered for a frame snapshot only, so that a function left in
    // the pair from an earlier registration is not called.
    if (!pSelf->m_bDisplayCallBack.load()) return;
    const auto pair = pSelf->m_cbDisplayYUV.Get();
    if (pair.first == nullptr) return;
    // The caller's function receives its user value through this field, so it must replace the
    // plugin pointer before the call.
    pstDisplayInfo->pUser = pair.second;
    VIDRA::CallClient(__func__, [&] { pair.first(pstDisplayInfo); });
}

void CPlayOrvPlugin::EncTypeChangeCallBack(LONG /*nPort*/, void* pUser) {
    if (pUser == nullptr) return;
    // Get returns function and user value as one copy, so a registration on another thread cannot
    // mix an old function with a new user value. The call then runs on that copy, so a function
    // replaced at this moment may still be called once more.
    const auto pair = static_cast<CPlayOrvPlugin*>(pUser)->m_cbEncTypeChange.Get();
    if (pair.first != nullptr) VIDRA::CallClient(__func__, [&] { pair.first(pair.second); });
}

void CPlayOrvPlugin::DecodeDataCallBack(LONG /*nPort*/, char* pBuf, LONG nSize, KP_FRAME_INFO* pFrameInfo, void* pUser,
                                        LONG /*nReserved1*/, LONG /*nReserved2*/) {
    // The user value is the plugin given at registration; without it there is no pair to look up,
    // and the data is dropped.
    if (pUser == nullptr) return;
    const auto pair = static_cast<CPlayOrvPlugin*>(pUser)->m_cbDecodeData.Get();
    if (pair.first != nullptr) VIDRA::CallClient(__func__, [&] { pair.first(pBuf, nSize, pFrameInfo, pair.second); });
}

void CPlayOrvPlugin::RunTimeInfoCallBack(LONG /*nPort*/, KP_RUNTIME_INFO* pRunTimeInfo, void* pUser) {
    if (pUser == nullptr) return;
    // The null test after Get matters here: the relay may be registered although the stored
    // function is null.
    const auto pair = static_cast<CPlayOrvPlugin*>(pUser)->m_cbRunTimeInfo.Get();
    if (pair.first != nullptr) VIDRA::CallClient(__func__, [&] { pair.first(pRunTimeInfo, pair.second); });
}

void CPlayOrvPlugin::AdditionDataCallBack(LONG /*nPort*/, KP_ADDITION_DATA_INFO* pAdditionInfo, void* pUser) {
    // Registration passes a null user value together with a null relay, so this test also covers a
    // call that arrives with no plugin behind it.
    if (pUser == nullptr) return;
    const auto pair = static_cast<CPlayOrvPlugin*>(pUser)->m_cbAdditionData.Get();
    if (pair.first != nullptr) VIDRA::CallClient(__func__, [&] { pair.first(pAdditionInfo, pair.second); });
}

void CPlayOrvPlugin::DisplayCallBackEx(KP_DISPLAY_INFO* pstDisplayInfo) {
    if (pstDisplayInfo == nullptr || pstDisplayInfo->pUser == nullptr) return;
    const auto pair = static_cast<CPlayOrvPlugin*>(pstDisplayInfo->pUser)->m_cbDisplay.Get();
    if (pair.first == nullptr) return;
    // The caller finds its user value in two places, in the structure and as the second argument,
    // and both must hold the same pair's value. The plugin pointer was used above, so it can be
    // overwritten now.
    pstDisplayInfo->pUser = pair.second;
    VIDRA::CallClient(__func__, [&] { pair.first(pstDisplayInfo, pair.second); });
}

// The same steps as the other relays that take a separate user value: check it, copy the pair,
// call the function if there is one.
void CPlayOrvPlugin::AudioPlayDBCallBack(LONG /*nPort*/, KP_AUDIO_DB_INFO* pAudioDbInfo, void* pUser) {
    if (pUser == nullptr) return;
    const auto pair = static_cast<CPlayOrvPlugin*>(pUser)->m_cbAudioPlayDB.Get();
    if (pair.first != nullptr) VIDRA::CallClient(__func__, [&] { pair.first(pAudioDbInfo, pair.second); });
}
