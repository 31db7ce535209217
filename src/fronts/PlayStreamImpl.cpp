/*
 * Holds at most one stream player and passes each call of the stream to it. A start selects the
 * player kind from the client's record, reuses the held player when it can serve that kind or
 * replaces it, then fills the record of the player's family and begins play. Calls made without a
 * player are logged, and most also store a not-playing code as the last error. Where locks nest
 * they are taken in the order start/stop, call, input, player; keep that order, because the
 * reverse could deadlock. The held player outlives a stop and goes only on replacement, on
 * explicit deletion or with the front.
 */
#include "fronts/PlayStreamImpl.h"

#include <memory>

#include "base/Error.h"
#include "vidra/ResultCodes.h"
#include "olog/WriteLogLine.h"

namespace VIDRA {

namespace {

// No player held (stored or printed by the line kinds).
constexpr std::uint32_t kErrNoPlayer = kNotPlaying;

// The members both decode-process records take from the client's record.
void FillHead(const PlayStreamParam& param, StreamPlayHeadParam& head, StreamPlayCommonParam& common,
              LOGINFO& logInfo) {
    // Only members that both families take belong here; a member for one family goes into
    // OrvRecordOf or ThirdRecordOf.
    head.hwnd = param.hwnd;
    head.head_data = param.head_data;
    head.head_data_size = param.head_data_size;
    head.is_GPU_decode = param.is_GPU_decode;
    head.displaybuffer_framenum = param.displaybuffer_framenum;
    head.reverse_play = param.reverse_play;
    head.strDeviceType = param.strDeviceType;
    common.smalleagleeye_ability = param.smalleagleeye_ability;
    common.open_privatedata = param.open_privatedata;
    common.privatedata_type = param.privatedata_type;
    common.tmtime = param.tmtime;
    common.decodeerc = param.decodeerc;
    common.displayerrorrate = param.displayerrorrate;
    common.autorefreshplaythreshold = param.autorefreshplaythreshold;
    common.m_strSecretKeyType = param.m_strSecretKeyType;
    common.DelayPlayTime = param.DelayPlayTime;
    common.decparam = param.decparam;
    // The device kind of the trace record is not carried.
    logInfo.traceid = param.stLogInfo.traceid;
    logInfo.iHandle = param.stLogInfo.iHandle;
}

// The stream key goes into the record itself here, while ThirdRecordOf puts it into the common
// part. The client's enumType is not copied.
ORVStreamPlayParam OrvRecordOf(const PlayStreamParam& param) {
    ORVStreamPlayParam record;
    FillHead(param, record, record.stCommonParam, record.stLogInfo);
    record.strStreamKey = param.strStreamKey;
    record.decodebuffer_size = param.decodebuffer_size;
    record.uDecodeThreadNum = param.uDecodeThreadNum;
    record.stCommonParam.streammode = param.streammode;
    record.stCommonParam.fontpath = param.fontpath;
    record.stCommonParam.FrameSmoothDrag = param.FrameSmoothDrag;
    return record;
}

// Decode thread count, stream mode, font path and smooth drag are not copied; they keep what a new
// record holds. The key version and the other key strings exist only on this path.
ThirdStreamPlayParam ThirdRecordOf(const PlayStreamParam& param) {
    ThirdStreamPlayParam record;
    FillHead(param, record, record.stCommonParam, record.stLogInfo);
    record.enumType = param.enumType;
    record.decodebuffer_size = param.decodebuffer_size;
    record.stCommonParam.strStreamKey = param.strStreamKey;
    record.stCommonParam.strkeyVersion = param.strkeyVersion;
    record.stCommonParam.strvkekvalue = param.strvkekvalue;
    record.stCommonParam.strgbid = param.strgbid;
    return record;
}

// A held player of kind eHeld serves a start that selects eWanted when both
// are of one family and the start names no other variant of it.
bool Serves(StreamPlayerKind eHeld, StreamPlayerKind eWanted) {
    if (eHeld == eWanted) return true;
    if (CStreamPlayerFactory::FamilyOf(eHeld) != CStreamPlayerFactory::FamilyOf(eWanted)) return false;
    // The test is one-sided. A held variant serves a start that wants plain kOrvNone, but a held
    // kOrvNone does not serve a start that names a variant, so that start replaces the player.
    return eWanted == StreamPlayerKind::kOrvNone || eWanted == StreamPlayerKind::kThirdNone;
}

}  // namespace

CPlayStreamImpl::CPlayStreamImpl(CPlayStateCallBack* pCallBack, bool bDecode)
    : CPlayStreamImpl(pCallBack, bDecode, &CStreamPlayerFactory::Current()) {}

// pFactory is dereferenced at once, so it must not be null.
CPlayStreamImpl::CPlayStreamImpl(CPlayStateCallBack* pCallBack, bool bDecode, CStreamPlayerFactory* pFactory)
    : m_factory(*pFactory), m_pPlayStateCallBack(pCallBack), m_bDecode(bDecode) {}

// None of the start/stop, call or input locks is taken here, so the owner must let every call on
// the front finish before destroying it.
CPlayStreamImpl::~CPlayStreamImpl() { delete TakePlayer(); }

// Detaches the player and hands its ownership to the caller, who must delete it; null when none is
// held. While the front is in use, callers hold m_callLock and m_inputLock, so no forwarded call
// or input is still inside the player they get.
CPlayStreamBase* CPlayStreamImpl::TakePlayer() {
    CPlayStreamBase* pPlayer = nullptr;
    {
        // A RefusedInput that reached the player has returned; later ones find none.
        std::lock_guard<std::mutex> lock(m_playerLock);
        pPlayer = m_pPlayStreamBase.exchange(nullptr);
    }
    m_eKind = StreamPlayerKind::kNone;
    return pPlayer;
}

// Prefix and handle change under one lock, so LogPrefixAndHandle cannot pair the trace of one
// start with the handle of another.
void CPlayStreamImpl::SetLogPrefix(const std::string& strPrefix, std::int32_t iNewHandle) {
    std::lock_guard<std::mutex> lock(m_prefixLock);
    m_strLogPrefix = strPrefix;
    m_iHandle = iNewHandle;
}

std::string CPlayStreamImpl::LogPrefix() const {
    std::lock_guard<std::mutex> lock(m_prefixLock);
    return m_strLogPrefix;
}

std::string CPlayStreamImpl::LogPrefixAndHandle(std::int32_t& iHandleOut) const {
    std::lock_guard<std::mutex> lock(m_prefixLock);
    iHandleOut = m_iHandle.load();
    return m_strLogPrefix;
}

// The line kind decides both the log level and whether the last error is stored: W warns and
// stores, WN only warns, E logs an error without storing, EP logs an error and stores, NONE does
// neither. Function and line come from the caller, so the log names the operation that found no
// player.
void CPlayStreamImpl::NoPlayer(NoPlayerLine eLine, const char* szFunction, int iLine) {
    const std::uint32_t uCode = kErrNoPlayer;
    std::int32_t iLineHandle = -1;
    const std::string strPrefix = LogPrefixAndHandle(iLineHandle);
    switch (eLine) {
        case kLineW:
        case kLineWN:
            WriteLogLine(kLogWarn, LogTagOf(kLogWarn), szFunction, iLine, strPrefix, &uCode,
                         "[iHandle=%d] play object is null, please make sure already play!", iLineHandle);
            break;
        case kLineE:
        case kLineEP:
            WriteLogLine(kLogError, LogTagOf(kLogError), szFunction, iLine, strPrefix, &uCode,
                         "play object is null, please make sure already play!");
            break;
        case kLineNONE:
            return;
    }
    if (eLine == kLineW || eLine == kLineEP) Base::Error::SetLastError(uCode);
}

// Returns false only when no player could be made. What the player's own start returned goes to
// the log as iResult and does not change the result here.
bool CPlayStreamImpl::StartPlayStream(const PlayStreamParam& param) {
    const std::string& strTrace = param.stLogInfo.traceid;
    const std::int32_t iStartHandle = param.stLogInfo.iHandle;
    LOG_INFO(strTrace, "[ihandle=%d,strDeviceType:%d,enumType:%d] StartPlayStream is Called.", iStartHandle,
             param.strDeviceType, param.enumType);
    // A replaced player is deleted when the locks below have been released.
    std::unique_ptr<CPlayStreamBase> pReplaced;
    // m_callLock is held until the start ends, so forwarded calls, Stop and DelPlayStreamBase wait
    // for it. InputStreamData and RefusedInput take other locks and do not wait.
    ORX_Guard startStopGuard(m_startStopLock);
    ORX_Guard callGuard(m_callLock);
    SetLogPrefix(strTrace, iStartHandle);
    m_bInSyncGroup = false;

    const StreamPlayerKind eWanted = CStreamPlayerFactory::KindOf(param);
    CPlayStreamBase* pPlayer = m_pPlayStreamBase.load();
    if (pPlayer == nullptr || !Serves(m_eKind.load(), eWanted)) {
        // A held player of another kind stays until its replacement exists, so
        // a start that can make nothing changes nothing.
        CPlayStreamBase* pNew = m_factory.Create(eWanted, m_pPlayStateCallBack, m_bDecode);
        if (pNew == nullptr) {
            LOG_WARN_CODE(strTrace, kNoPlayerForStream, "[ihandle=%d] play End.", iStartHandle);
            return false;
        }
        if (pPlayer != nullptr) {
            LOG_INFO(strTrace, "[ihandle=%d,held:%s,wanted:%s] StartPlayStream replaces the player of another kind.",
                     iStartHandle, CStreamPlayerFactory::NameOf(m_eKind.load()),
                     CStreamPlayerFactory::NameOf(eWanted));
            // The input lock too: an input running on the old player ends first.
            ORX_Guard inputGuard(m_inputLock);
            pReplaced.reset(TakePlayer());
        }
        // Set after the replacement step, because TakePlayer puts the kind back to kNone.
        m_eKind = eWanted;
        m_pPlayStreamBase = pNew;
        pPlayer = pNew;
    }

    bool bResult = false;
    // The family comes from the held kind, not from eWanted: a reused variant keeps its own kind
    // when the start asked for plain kOrvNone. Serves has made sure that both are of one family.
    switch (CStreamPlayerFactory::FamilyOf(m_eKind.load())) {
        case StreamPlayerFamily::kNoProcess:
            bResult = m_factory.PlayNoProcess(*pPlayer, param, param.stCertInfo);
            LOG_INFO(strTrace, "[ihandle=%d, iResult:%d] play End.", iStartHandle, bResult ? 1 : 0);
            // The in-process start leaves a remembered audio registration as it is.
            break;
        case StreamPlayerFamily::kThird:
            // The certificate data travels beside the record, as for the in-process family; the
            // kOrv start below gets none.
            bResult = m_factory.PlayThird(*pPlayer, ThirdRecordOf(param), param.stCertInfo);
            LOG_INFO(strTrace, "[ihandle=%d, iResult:%d] play End.", iStartHandle, bResult ? 1 : 0);
            // Runs after the play call whatever its result, so a failed start uses up the
            // remembered registration too.
            ApplyRememberedAudio(*pPlayer, iStartHandle);
            break;
        case StreamPlayerFamily::kOrv:
            bResult = m_factory.PlayOrv(*pPlayer, OrvRecordOf(param));
            LOG_INFO(strTrace, "[ihandle=%d, iResult:%d] play End.", iStartHandle, bResult ? 1 : 0);
            ApplyRememberedAudio(*pPlayer, iStartHandle);
            break;
        case StreamPlayerFamily::kNone:
            break;
    }
    LOG_INFO(strTrace, "[ihandle=%d] StartPlayStream is End.", iStartHandle);
    return true;
}

// Hands over a registration that was made while no player was held. Call it with m_callLock held,
// which also guards the remembered members.
void CPlayStreamImpl::ApplyRememberedAudio(CPlayStreamBase& player, std::int32_t iTag) {
    // A registration counts only with both a callback and user data. Registering a null callback
    // while no player is held therefore cancels an earlier remembered one.
    if (m_AudioValueCallBack == nullptr || m_AudioUserData == nullptr) return;
    if (!player.RegisterAudioDataVolumeCallBack(iTag, m_AudioValueCallBack, m_AudioUserData, m_nAudioMode,
                                                m_nAudioReserved)) {
        LOG_WARN_CODE(LogPrefix(), kNoPlayerForStream,
                      "[ihandle=%d,m_AudioValueCallBack=%p,m_AudioUserData=%p,m_nAudioMode=%lu,m_nAudioReserved=%p] "
                      "RegisterAudioDataVolumeCallBack is failed.",
                      iTag, reinterpret_cast<void*>(m_AudioValueCallBack), m_AudioUserData,
                      static_cast<unsigned long>(m_nAudioMode), m_nAudioReserved);
    }
    // Cleared after success and failure alike: a registration is tried on one start only, and
    // later starts do not repeat it.
    m_AudioValueCallBack = nullptr;
    m_AudioUserData = nullptr;
    m_nAudioMode = 0;
    m_nAudioReserved = nullptr;
}

// Input has its own lock, so stream data does not wait behind a long call that holds m_callLock.
// Replacing or deleting the player takes this lock too, so the player cannot vanish while it is
// reading pData.
InputStreamResult CPlayStreamImpl::InputStreamData(unsigned char* pData, unsigned int uLen) {
    ORX_Guard inputGuard(m_inputLock);
    if (CPlayStreamBase* pPlayer = m_pPlayStreamBase.load()) return pPlayer->InputStreamData(pData, uLen);
    NoPlayer(kLineW, __FUNCTION__, __LINE__);
    return INPUT_STREAM_FAILED;
}

void CPlayStreamImpl::RefusedInput(bool bRefuse) {
    {
        // Only m_playerLock is taken, not m_inputLock, so this call reaches the player even while
        // an InputStreamData is still running inside it. TakePlayer needs the same lock, which
        // keeps the player alive until the call returns.
        std::lock_guard<std::mutex> lock(m_playerLock);
        if (CPlayStreamBase* pPlayer = m_pPlayStreamBase.load()) return pPlayer->RefusedInput(bRefuse);
    }
    NoPlayer(kLineW, __FUNCTION__, __LINE__);
}

// Ends play but keeps the player, so the next start can reuse it and IsEnable stays true.
void CPlayStreamImpl::Stop() {
    // Logged before the locks are taken, so the request shows in the log even while it waits for a
    // running start.
    LOG_INFO(LogPrefix(), "[iHandle=%d, m_bInSyncGroup:%d] Stop to Called!", Handle(), m_bInSyncGroup.load());
    ORX_Guard startStopGuard(m_startStopLock);
    ORX_Guard callGuard(m_callLock);
    CPlayStreamBase* pPlayer = m_pPlayStreamBase.load();
    if (pPlayer == nullptr) {
        NoPlayer(kLineW, __FUNCTION__, __LINE__);
        return;
    }
    // The group is left before the player stops. A failure is only logged, and the stop goes on.
    if (m_bInSyncGroup.load() && !pPlayer->QuitSyncGroup()) {
        LOG_WARN_CODE(LogPrefix(), Base::Error::GetLastError(), "[iHandle=%d] Failed to QuitSyncGroup!", Handle());
    }
    m_bInSyncGroup = false;
    LOG_INFO(LogPrefix(), "[iHandle=%d] Stop to Start.", Handle());
    pPlayer->Stop();
    LOG_INFO(LogPrefix(), "[iHandle=%d] Stop to End!", Handle());
    // From here until the next start, log lines carry an empty prefix and handle -1.
    SetLogPrefix(std::string(), -1);
}

// Without a player this returns silently, with no log line and no error stored. It does not take
// m_startStopLock, but m_callLock already makes it wait for a running start or stop.
void CPlayStreamImpl::DelPlayStreamBase() {
    CPlayStreamBase* pPlayer = nullptr;
    {
        ORX_Guard callGuard(m_callLock);
        ORX_Guard inputGuard(m_inputLock);
        pPlayer = m_pPlayStreamBase.load();
        if (pPlayer == nullptr) return;
        // Must come before the delete, and runs under both locks so that no forwarded call or
        // input is active in the player.
        pPlayer->KeepDecodeResource();
        LOG_INFO(LogPrefix(), "[iHandle=%d] qzm-delete m_pPlayStreamBase before in DelPlayStreamBase!", Handle());
        // The returned pointer is the one already in pPlayer, so it is not needed. The delete
        // follows once the locks are released, so other calls do not wait for the player's
        // teardown; they find no player.
        TakePlayer();
    }
    delete pPlayer;
    LOG_INFO(LogPrefix(), "[iHandle=%d] delete m_pPlayStreamBase end in DelPlayStreamBase!", Handle());
}

// True means that a player is held, not that it is playing.
bool CPlayStreamImpl::IsEnable() { return m_pPlayStreamBase.load() != nullptr; }

bool CPlayStreamImpl::IsInSyncGroup() { return m_bInSyncGroup.load(); }

bool CPlayStreamImpl::AddToSyncGroup(int iGroup) {
    ORX_Guard callGuard(m_callLock);
    CPlayStreamBase* pPlayer = m_pPlayStreamBase.load();
    if (pPlayer == nullptr) {
        NoPlayer(kLineW, __FUNCTION__, __LINE__);
        return false;
    }
    const bool bResult = pPlayer->AddToSyncGroup(iGroup);
    // A failed add leaves the flag as it was, so a stream already in a group still counts as a
    // member and Stop will quit it.
    if (bResult) m_bInSyncGroup = true;
    return bResult;
}

bool CPlayStreamImpl::QuitSyncGroup() {
    ORX_Guard callGuard(m_callLock);
    CPlayStreamBase* pPlayer = m_pPlayStreamBase.load();
    if (pPlayer == nullptr) {
        NoPlayer(kLineW, __FUNCTION__, __LINE__);
        return false;
    }
    pPlayer->QuitSyncGroup();  // the group is left whatever the player says
    m_bInSyncGroup = false;
    return true;
}

bool CPlayStreamImpl::RegisterAudioDataVolumeCallBack(int iTag, AudioDataVolumeCallBackFunc pCallBack, void* pUser,
                                                      unsigned long ulMode, void* pReserved) {
    // The shared pointer keeps the fence alive after m_callLock is released, even if another
    // thread deletes the player meanwhile.
    std::shared_ptr<CCallBackFence> pFence;
    bool bResult = false;
    {
        ORX_Guard callGuard(m_callLock);
        if (CPlayStreamBase* pPlayer = m_pPlayStreamBase.load()) {
            pFence = pPlayer->m_pDataCallBackFence;
            bResult = pPlayer->RegisterAudioDataVolumeCallBack(iTag, pCallBack, pUser, ulMode, pReserved);
        }
    }
    if (pFence != nullptr) {
        // Waits outside m_callLock: a callback still running may itself call the front and need
        // that lock, and waiting with it held would deadlock.
        pFence->WaitIdle();
        return bResult;
    }
    // The lock was free for a moment, so a start may have made a player since the first look.
    // Looking again under the lock keeps a registration from being remembered while a player is
    // there to take it.
    ORX_Guard callGuard(m_callLock);
    if (CPlayStreamBase* pPlayer = m_pPlayStreamBase.load())
        return pPlayer->RegisterAudioDataVolumeCallBack(iTag, pCallBack, pUser, ulMode, pReserved);
    // Kept for the next decode-process start, which registers it with its own handle as the tag.
    m_AudioValueCallBack = pCallBack;
    m_AudioUserData = pUser;
    m_nAudioMode = static_cast<std::uint32_t>(ulMode);
    m_nAudioReserved = pReserved;
    NoPlayer(kLineE, __FUNCTION__, __LINE__);
    return false;
}

int CPlayStreamImpl::SetSpeedTo(int iSpeed, int iDecodeType, int iThrowFrame, int* pErr) {
    ORX_Guard callGuard(m_callLock);
    if (CPlayStreamBase* pPlayer = m_pPlayStreamBase.load())
        return pPlayer->SetSpeedTo(iSpeed, iDecodeType, iThrowFrame, pErr);
    NoPlayer(kLineW, __FUNCTION__, __LINE__);
    // The code goes out through pErr, which may be null, as well as into the last-error store; the
    // return value is 0.
    if (pErr != nullptr) *pErr = static_cast<int>(kErrNoPlayer);
    return 0;
}

bool CPlayStreamImpl::LeaveDigtalZoom() {
    ORX_Guard callGuard(m_callLock);
    if (CPlayStreamBase* pPlayer = m_pPlayStreamBase.load()) return pPlayer->LeaveDigitalZoom();
    NoPlayer(kLineW, __FUNCTION__, __LINE__);
    return false;
}

// The no-player branch acts like kLineW, warning and storing the code, but writes its own line so
// that the log shows the region and the XML. iGraphId is then left untouched.
bool CPlayStreamImpl::DrawGraph(unsigned int uRegionNum, int& iGraphId, const std::string& strXml) {
    ORX_Guard callGuard(m_callLock);
    if (CPlayStreamBase* pPlayer = m_pPlayStreamBase.load()) return pPlayer->DrawGraph(uRegionNum, iGraphId, strXml);
    std::int32_t iLineHandle = -1;
    const std::string strPrefix = LogPrefixAndHandle(iLineHandle);
    LOG_WARN_CODE(strPrefix, kErrNoPlayer,
                  "[iHandle=%d,uRegionNum=%d,sharp_list_xml=%s] play object is null, please make sure already play!",
                  iLineHandle, static_cast<int>(uRegionNum), strXml.c_str());
    Base::Error::SetLastError(kErrNoPlayer);
    return false;
}

// As in DrawGraph, the no-player line is written here to carry the arguments, with the graph id
// and the add flag as well.
bool CPlayStreamImpl::ModGraph(unsigned int uRegionNum, int iGraphId, const std::string& strXml, bool bAddGraph) {
    ORX_Guard callGuard(m_callLock);
    if (CPlayStreamBase* pPlayer = m_pPlayStreamBase.load())
        return pPlayer->ModGraph(uRegionNum, iGraphId, strXml, bAddGraph);
    std::int32_t iLineHandle = -1;
    const std::string strPrefix = LogPrefixAndHandle(iLineHandle);
    LOG_WARN_CODE(strPrefix, kErrNoPlayer,
                  "[iHandle=%d,uRegionNum=%d,xmlGraph=%s,id=%d,addGraph=%d] play object is null, please make sure "
                  "already play!",
                  iLineHandle, static_cast<int>(uRegionNum), strXml.c_str(), iGraphId, bAddGraph);
    Base::Error::SetLastError(kErrNoPlayer);
    return false;
}

// The operations that only forward, made from the catalogue.
VIDRA_PLAY_STREAM_CATALOG(VIDRA_PLAY_STREAM_FRONT_DEFINE)

int CPlayStreamImpl::GetLastError() {
    // Read before logging, so whatever the log call does to the store cannot change the code
    // returned. The line is written on every call, even when the code is 0.
    const std::uint32_t uCode = Base::Error::GetLastError();
    WriteLogLine(kLogWarn, "KavloWarn", __FUNCTION__, __LINE__, std::string(), &uCode,
                 "[iSecondCode=%d] GetLastError is called.", static_cast<int>(uCode));
    return static_cast<int>(uCode);
}

// Goes to the current factory, not to the one given to the constructor, and needs neither a held
// player nor a lock of the front.
bool CPlayStreamImpl::stGeneralInterface(int iType, int iParm1, int iParm2) {
    return CStreamPlayerFactory::Current().GeneralInterface(iType, iParm1, iParm2);
}

}  // namespace VIDRA
