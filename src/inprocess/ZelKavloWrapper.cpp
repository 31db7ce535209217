/*
 * Picks a play plugin from a stream's header, runs the start on it and passes later operations to
 * it. SelectPlayPlugin fills the header store and sets m_pPlayPlugin; PlayStream calls it first
 * and then opens the stream from that store, not from the caller's bytes. Operations that need the
 * plugin load the atomic pointer once into a local and use that copy throughout, or end in
 * NoPlugin when it is null. Refusals decided here store a code with SetLastError and return false,
 * while a plugin call's own failure is passed on as false.
 */
#include "inprocess/ZelKavloWrapper.h"

#include <cinttypes>
#include <cstring>
#include <ctime>

#include "base/Error.h"
#include "base/FormSwitch.h"
#include "base/LibraryPath.h"
#include "base/VpConfig.h"
#include "olog/WriteLogLine.h"
#include "orx/Orx.h"
#include "plugins/BrisalDllLoader.h"
#include "plugins/OrvDllLoader.h"
#include "plugins/PlayBrisalPlugin.h"
#include "plugins/PlayOrvPlugin.h"
#include "transfer/MediaHeader.h"
#include "vidra/ResultCodes.h"

namespace dp {

using namespace VIDRA;

namespace {

constexpr std::size_t kSnapshotPathLimit = 256;
// The reply area lives on the stack of TptmInterface, and its size is the room told to the plugin.
constexpr std::size_t kTptmResultSize = 256;

// The run-time information the wrapper asks the plugin for, as (module, type).
constexpr struct {
    int iModule;
    UINT uType;
} kRunTimeInfoTypes[] = {
    {3, 0x1F000001}, {3, 0x1F000002}, {4, 0x80000}, {1, 0x100000}, {4, 0x200000},
    {1, 0x400000},   {3, 0x800000},   {4, 0x40000}, {3, 0x8},      {2, 0x20000},
    {1, 0x20},       {1, 0x100},      {1, 0x400},   {2, 0x40},     {2, 0x80},
};
// Modules 0 to 4 get the callback. The rows above use modules 1 to 4, so a row with module 5 would
// need this count raised to 6.
constexpr int kRunTimeInfoModules = 5;

// Joins adjacent string literals, so the argument must itself be a literal. The prefix matches the
// one the header's forwards log under.
#define WRAPPER_FN(name) "dp::CZelKavloWrapper::" name

// Converts epoch seconds to local calendar time, using the reentrant localtime_r because forwards
// may run on several threads. tm counts years from 1900 and months from 0, so tm_year 124 and
// tm_mon 0 become year 2024, month 1.
KP_SYSTEM_TIME SystemTimeOf(std::int64_t llSeconds) {
    const std::time_t tTime = static_cast<std::time_t>(llSeconds);
    std::tm tmLocal{};
    localtime_r(&tTime, &tmLocal);
    KP_SYSTEM_TIME stTime;
    stTime.dwYear = static_cast<DWORD>(tmLocal.tm_year + 1900);
    stTime.dwMonth = static_cast<DWORD>(tmLocal.tm_mon + 1);
    stTime.dwDay = static_cast<DWORD>(tmLocal.tm_mday);
    stTime.dwHour = static_cast<DWORD>(tmLocal.tm_hour);
    stTime.dwMinute = static_cast<DWORD>(tmLocal.tm_min);
    stTime.dwSecond = static_cast<DWORD>(tmLocal.tm_sec);
    stTime.dwMilliseconds = 0;
    return stTime;
}

// A name part of a picture file: separators and drive marks would move the
// picture out of its folder, so they become '_'.
std::string SafeNamePart(std::string strPart) {
    // One character replaces one, so the length stays the same: "Gate 1/2" becomes "Gate 1_2".
    // Different names can meet in one result, as "a/b" and "a:b" both give "a_b".
    for (char& c : strPart)
        if (c == '/' || c == '\\' || c == ':') c = '_';
    return strPart;
}

}  // namespace

// The header store has no initialiser in the class, so without this StreamHead() would expose
// indeterminate bytes before the first start.
CZelKavloWrapper::CZelKavloWrapper() { std::memset(m_szStreamHead, 0, sizeof(m_szStreamHead)); }

// Defined here because the header only forward-declares the two plugin classes, and delete needs
// their full definitions.
CZelKavloWrapper::~CZelKavloWrapper() {
    delete m_pOrvPlugin;
    m_pOrvPlugin = nullptr;
    delete m_pBrisalPlugin;
    m_pBrisalPlugin = nullptr;
    // This pointer is an alias of one of the two objects above or of the test plugin, so it is
    // cleared and not deleted.
    m_pPlayPlugin = nullptr;
}

// A gateway header goes to the Brisal plugin only for vendor "brisal" with m_iOrvDecode at -1; any
// other gateway header goes to the Orv plugin. Outside the gateway form, IsBrisalHeader alone
// decides and the setting is not consulted. The result is true on every path; an oversized header
// is reported through m_bHeadTooLong instead.
bool CZelKavloWrapper::SelectPlayPlugin(const unsigned char* pHead, std::uint32_t uHeadLen) {
    if (pHead == nullptr) uHeadLen = 0;
    m_bUseBrisal = 0;
    std::memset(m_szStreamHead, 0, sizeof(m_szStreamHead));
    m_bHeadTooLong = uHeadLen > kStreamHeadSize;
    // A 1500-byte header sets the flag and keeps 1024 bytes; one of exactly 1024 is kept whole
    // with the flag clear.
    const std::uint32_t uKept = m_bHeadTooLong ? kStreamHeadSize : uHeadLen;
    auto keepUnchanged = [&] {
        if (uKept > 0) std::memcpy(m_szStreamHead, pHead, uKept);
        m_uStreamHeadLen = uKept;
    };

    if (MediaHeader::IsGatewayHeader(pHead, uHeadLen)) {
        // The zeroed work copy lets a header shorter than kHeaderSize be examined without reading
        // past the caller's buffer.
        std::uint8_t abyWork[MediaHeader::kHeaderSize] = {0};
        std::memcpy(abyWork, pHead, uHeadLen < sizeof(abyWork) ? uHeadLen : sizeof(abyWork));
        if (MediaHeader::VendorBeginsWith(abyWork, "orv") || MediaHeader::VendorBeginsWith(abyWork, "db33")) {
            // The header is rebuilt from its fields with all three format codes converted. Bytes
            // of pHead beyond kHeaderSize are not carried over, which is why an oversized input
            // can still be played on this branch.
            MediaHeader::GatewayFields fields = MediaHeader::ReadGateway(abyWork);
            fields.uSystemFormat = static_cast<std::uint16_t>(Base::SystemFormSwitch(fields.uSystemFormat));
            fields.uVideoFormat = static_cast<std::uint16_t>(Base::VideoFormSwitch(fields.uVideoFormat));
            fields.uAudioFormat = static_cast<std::uint16_t>(Base::AudioFormSwitch(fields.uAudioFormat));
            std::uint8_t abyMedia[MediaHeader::kHeaderSize];
            MediaHeader::WriteMedia(fields, abyMedia);
            std::memcpy(m_szStreamHead, abyMedia, sizeof(abyMedia));
            m_uStreamHeadLen = static_cast<std::uint32_t>(sizeof(abyMedia));
            m_bHeadTooLong = false;  // the rebuilt header is what the plugin opens
        } else {
            keepUnchanged();
            // With any setting other than -1, the "brisal" gateway stream keeps its header
            // unchanged but is opened by the Orv plugin.
            if (MediaHeader::VendorBeginsWith(abyWork, "brisal") && CVpConfig::m_iOrvDecode.load() == -1)
                m_bUseBrisal = 1;
        }
    } else {
        keepUnchanged();
        if (MediaHeader::IsBrisalHeader(pHead, uHeadLen)) m_bUseBrisal = 1;
    }

    // Each plugin is created once and kept when a later stream picks the other kind. A thread that
    // loaded the earlier pointer therefore still holds a live object until the destructor runs.
    if (m_bUseBrisal == 1) {
        if (m_pBrisalPlugin == nullptr) m_pBrisalPlugin = new CPlayBrisalPlugin();
        m_pPlayPlugin = m_pBrisalPlugin;
    } else {
        if (m_pOrvPlugin == nullptr) m_pOrvPlugin = new CPlayOrvPlugin();
        m_pPlayPlugin = m_pOrvPlugin;
    }
    // The override comes last, so m_bUseBrisal still tells what the header asked for, even when a
    // test plugin does the playing.
    if (m_pTestPlugin != nullptr) m_pPlayPlugin = m_pTestPlugin;
    return true;
}

// Shared by PlayStream and the SetStreamStartTime forward, so both read the time as epoch seconds
// in the local time zone.
bool CZelKavloWrapper::SetGlobalTime(CPlayPluginBase& plugin, std::int64_t llTime) {
    KP_SYSTEM_TIME stTime = SystemTimeOf(llTime);
    return plugin.SetGlobalBaseTime(&stTime);
}

// Runs in a strict order: choose the plugin, refuse what cannot start, set key and open mode, open
// the stream, apply settings, play. Results of the settings between OpenStream and Play are not
// checked, so a refused setting does not end the start.
bool CZelKavloWrapper::PlayStream(int iHandleArg, int iStreamType, unsigned char* pHead, std::uint32_t uHeadLen,
                                  bool bGpuDecode, const std::string& strStreamKey, const std::string& strGbId,
                                  std::uint32_t uDecodeBufSize, std::uint32_t uDisplayBufFrames, HWND hWnd,
                                  bool bReversePlay, std::int64_t llStartTime, std::uint32_t uDelayTime,
                                  PluginRunTimeInfoCB pfnRunTimeInfo, PluginDisplayCB pfnDisplay, void* pUser,
                                  PlayExtraParam stExtra, std::string strTraceText, std::int32_t iDisplayEngine) {
    static const char* const kFn = WRAPPER_FN("PlayStream");
    SelectPlayPlugin(pHead, uHeadLen);
    // SelectPlayPlugin sets the pointer on each of its paths, so no null check is needed here.
    CPlayPluginBase* p = m_pPlayPlugin.load();
    iHandle = iHandleArg;
    SetTrace(strTraceText);
    // A drop flag left from an earlier stream would make InputStreamData discard the new stream's
    // data.
    bIsThrowErrStream = false;
    if (m_bHeadTooLong) {
        // The store holds 1024 bytes: a longer header is not opened cut.
        VIDRA_LOG_CODE_AS(kFn, kLogWarn, strTraceText, kInvalidParam,
                          "[iHandle=%d, uHeadLen:%u] stream header is longer than the header store.", iHandleArg,
                          uHeadLen);
        Base::Error::SetLastError(kInvalidParam);
        return false;
    }
    if (m_pTestPlugin == nullptr && !(m_bUseBrisal == 1 ? BRISAL_Dll_Loader::IsLoaded() : ORV_Dll_Loader::IsLoaded())) {
        // Every call of the start would fail on an empty table: say why once.
        VIDRA_LOG_CODE_AS(kFn, kLogWarn, strTraceText, kPlayerLibraryMissing,
                          "[iHandle=%d, bUseBrisal:%d] the player library of the stream is not loaded.", iHandleArg,
                          m_bUseBrisal);
        Base::Error::SetLastError(kPlayerLibraryMissing);
        return false;
    }
    const std::uint64_t ullT0 = ORX_GetTimeTick64();

    if (!strStreamKey.empty()) {
        // The key type comes from strSecretKeyType and the bit count from the key's length: a
        // 32-byte key with type "256" gives SetSecretKey(2, key, 256). Any other type text only
        // logs a warning, and the start goes on without setting a key.
        const int iKeyBits = static_cast<int>(strStreamKey.size() * 8);
        int iKeyType = 0;
        if (stExtra.strSecretKeyType == "256") iKeyType = 2;
        else if (stExtra.strSecretKeyType == "128") iKeyType = 1;
        if (iKeyType != 0) {
            if (!p->SetSecretKey(iKeyType, strStreamKey.c_str(), iKeyBits)) return false;
        } else {
            VIDRA_LOG_CODE_AS(kFn, kLogWarn, strTraceText, kInvalidParam, "[iHandle=%d] Lenth of SecretKey is unsupport!",
                              iHandleArg);
        }
    }
    p->SetStreamOpenMode(iStreamType);
    // Opens with the stored header because SelectPlayPlugin may have rebuilt it; pHead can still
    // hold the gateway form.
    if (!p->OpenStream(m_szStreamHead, m_uStreamHeadLen, uDecodeBufSize, strTraceText, strGbId)) return false;
    p->SetDemuxModel(1, 1);
    p->SetDecodeERC(stExtra.iDecodeERC, stExtra.uDisplayErrPercentage);
    SetGlobalTime(*p, llStartTime);
    const int iRealAdapt = CVpConfig::m_iIsOpenConfig_RealAdapt.load();
    // Only stream type 0 with the setting at 1 changes the frame type. The other branch just logs
    // the two values and leaves the plugin's frame type alone.
    if (iStreamType == 0 && iRealAdapt == 1) {
        p->SetDecodeFrameType(7);
    } else {
        VIDRA_LOG_AS(kFn, kLogInfo, strTraceText,
                     "[iHandle=%d, iMode:%d, m_iIsOpenConfig_RealAdapt:%d] SetDecodeFrameType.", iHandleArg,
                     iStreamType, iRealAdapt);
    }
    p->SetDisplayBuf(uDisplayBufFrames);
    // Callbacks are registered ahead of Play so that they are in place when the first frames
    // arrive.
    SetRunTimeInfoCallBack(iHandleArg, pfnRunTimeInfo, pUser);
    p->SetDisplayCallBack(pfnDisplay, pUser);
    p->SetDelayPlayTime(uDelayTime);
    p->SetDecodeEngineEx(bGpuDecode ? 1 : 0);
    p->SetDisplayEngine(static_cast<UINT>(iDisplayEngine));

    const std::uint64_t ullT1 = ORX_GetTimeTick64();
    // From here on the stream is open, so a failure has to call Stop before returning.
    if (!p->Play(hWnd)) {
        p->Stop();
        return false;
    }
    // Reverse play is a second step on a stream that Play has already started, not a replacement
    // for Play.
    if (bReversePlay && !p->ReversePlay(0)) {
        p->Stop();
        return false;
    }
    // With ticks 1000 before the key, 1180 before Play and 1200 here, the lines below log 200 ms
    // and 20 ms. The second figure includes ReversePlay when it was asked for.
    const std::uint64_t ullT2 = ORX_GetTimeTick64();
    VIDRA_LOG_AS(kFn, kLogInfo, strTraceText,
                 "[iHandle=%d] first video optimize - [ZPLAY_SetStreamOpenMode to ZPLAY_Play]time cost [%llu]ms",
                 iHandleArg, static_cast<unsigned long long>(ullT2 - ullT0));
    VIDRA_LOG_AS(kFn, kLogInfo, strTraceText, "[iHandle=%d] ZPLAY_Play time cost [%llu]ms", iHandleArg,
                 static_cast<unsigned long long>(ullT2 - ullT1));
    // Starting from 0 gives defined values even if the plugin writes nothing. The members change
    // only on a successful start, so after a failed one they still describe the previous stream.
    UINT uDecodeType = 0;
    UINT uDisplayType = 0;
    p->GetDecodeOrDisplayMode(&uDecodeType, &uDisplayType);
    m_iDecodeType = static_cast<std::int32_t>(uDecodeType);
    m_iDisplayType = static_cast<std::int32_t>(uDisplayType);
    return true;
}

// Registers the callback for each module first, then switches on the table's types one by one.
// PlayStream uses it during the start, and it can also be called later to replace the callback.
void CZelKavloWrapper::SetRunTimeInfoCallBack(int, PluginRunTimeInfoCB pfn, void* pUser) {
    CPlayPluginBase* p = m_pPlayPlugin.load();
    if (p == nullptr) {
        NoPlugin(WRAPPER_FN("SetRunTimeInfoCallBack"));
        return;
    }
    for (int iModule = 0; iModule < kRunTimeInfoModules; ++iModule) p->SetRunTimeInfoCallBackEx(iModule, pfn, pUser);
    for (const auto& type : kRunTimeInfoTypes) p->SetRunTimeInfoCallbackType(type.iModule, type.uType, 1);
}

// Checks the folder, builds the name, then asks the plugin for the picture. stFileInfo is written
// only after the plugin accepts, so a false result leaves the caller's record untouched.
bool CZelKavloWrapper::Snapshot(int, PictureFileInfo& stFileInfo, const SnapshotParam& stParam,
                                PluginSnapshotCB pfnSnap, void* pUser) {
    static const char* const kFn = WRAPPER_FN("Snapshot");
    CPlayPluginBase* p = m_pPlayPlugin.load();
    if (p == nullptr) return NoPlugin(kFn);
    const std::string strTrace = Trace();
    const std::string& strSaveDir = stParam.system_config_save_path;
    if (strSaveDir.empty()) {
        // No folder: the picture would land in the root folder.
        VIDRA_LOG_CODE_AS(kFn, kLogWarn, strTrace, kInvalidParam, "[iHandle=%d] snapshot folder is empty.",
                          iHandle.load());
        Base::Error::SetLastError(kInvalidParam);
        return false;
    }
    std::string strDir = strSaveDir;
    // Name and folder are later joined by plain concatenation, so the folder must end in a
    // separator. back() needs the empty check above.
    if (strDir.back() != '/' && strDir.back() != '\\') strDir += "/";
    Base::FileUtil::MakeFullPathDir(strDir);

    std::string strKeyName;
    // A custom name is used alone, so repeating it repeats the file name. Otherwise group "Hall",
    // camera "Door 1" and a time value of 5000 give "Hall_Door 1_5000"; an empty part also drops
    // its underscore.
    if (!stParam.custom_filename.empty()) {
        strKeyName = SafeNamePart(stParam.custom_filename);
    } else {
        if (!stParam.group_name.empty()) strKeyName += SafeNamePart(stParam.group_name) + "_";
        if (!stParam.camera_name.empty()) strKeyName += SafeNamePart(stParam.camera_name) + "_";
        strKeyName += std::to_string(ORX_TimeNow());
    }
    // The sum counts the trailing separator but no terminator: a folder of 200 with a name of 56
    // passes, with 57 it is refused. The folder has already been created by then.
    if (strDir.size() + strKeyName.size() > kSnapshotPathLimit) {
        VIDRA_LOG_CODE_AS(kFn, kLogWarn, strTrace, kInProcessPathTooLong, "[iHandle=%d] strFilePath.size > 256.",
                          iHandle.load());
        Base::Error::SetLastError(kInProcessPathTooLong);
        return false;
    }
    PluginSnapshotParam stPluginParam;
    stPluginParam.stPicParam.enumPicType = static_cast<int>(stParam.picture_type);
    stPluginParam.stModeParam.enumSnapMode = stParam.snap_mode.enumSnapMode;
    stPluginParam.stModeParam.iSnapTimes = stParam.snap_mode.iSnapTimes;
    stPluginParam.stModeParam.iSpan = stParam.snap_mode.iSpan;
    // Neither part is empty and together they are at most 256, so each is at most 255 characters,
    // or 256 bytes with the terminator copied here. The length check must stay ahead of these
    // copies.
    std::memcpy(stPluginParam.szSavePath, strDir.c_str(), strDir.size() + 1);
    std::memcpy(stPluginParam.szKeyName, strKeyName.c_str(), strKeyName.size() + 1);
    stPluginParam.stRegion.left = stParam.region.left;
    stPluginParam.stRegion.top = stParam.region.top;
    stPluginParam.stRegion.right = stParam.region.right;
    stPluginParam.stRegion.bottom = stParam.region.bottom;
    if (!p->SnapShot(&stPluginParam, pfnSnap, pUser)) return false;  // the plugin has stored its code
    // No extension is appended to name or path. The time is that of the accepted request, and the
    // size is a constant because no file is measured here.
    stFileInfo.picture_name = strKeyName;
    stFileInfo.picture_path = strDir + strKeyName;
    stFileInfo.picture_occur_time = static_cast<std::int64_t>(std::time(nullptr));
    stFileInfo.picture_size = 0xFFFFFFFFu;
    return true;
}

// 1 turns dropping on, 0 and 2 turn it off, and any other value leaves the flag as it was; the
// result is true in all cases. It acts through InputStreamData and needs no plugin.
bool CZelKavloWrapper::SetThrowErrStreamFlag(int, int isThrow) {
    if (isThrow == 1) bIsThrowErrStream = true;
    else if (isThrow == 0 || isThrow == 2) bIsThrowErrStream = false;
    VIDRA_LOG_AS(WRAPPER_FN("SetThrowErrStreamFlag"), kLogInfo, Trace(),
                 "[iHandle=%d, isThrow:%d, bIsThrowErrStream:%d] SetThrowErrStreamFlag is End.", iHandle.load(),
                 isThrow, bIsThrowErrStream.load() ? 1 : 0);
    return true;
}

// Unlike most operations here, this one passes the caller's handle to the plugin. strResult and
// iResultLen change only on success, and iRequestLen is handed on without comparing it to the
// string's size.
bool CZelKavloWrapper::TptmInterface(int iHandleArg, const std::string& strRequest, int iRequestLen,
                                     std::string& strResult, int& iResultLen) {
    static const char* const kFn = WRAPPER_FN("TptmInterface");
    CPlayPluginBase* p = m_pPlayPlugin.load();
    if (p == nullptr) return NoPlugin(kFn);
    char szResult[kTptmResultSize] = {0};
    // The plugin reads the room of the area from the length and writes a reply
    // only whole and only when it fits; a longer one it refuses with its code.
    int iLen = static_cast<int>(sizeof(szResult));
    if (!p->TptmInterface(iHandleArg, strRequest.c_str(), iRequestLen, szResult, &iLen)) {
        VIDRA_LOG_AS(kFn, kLogWarn, Trace(), "[iHandle=%d,iPort=%d] TptmInterface failed.", iHandle.load(),
                     iHandleArg);
        return false;
    }
    // A length of 256 fills the area exactly and is accepted; 257 or a negative one is refused.
    if (iLen < 0 || static_cast<std::size_t>(iLen) > sizeof(szResult)) {
        // A length beyond the result area would read past it.
        VIDRA_LOG_CODE_AS(kFn, kLogWarn, Trace(), kInvalidParam, "[iHandle=%d, iResultLen:%d] TptmInterface failed.",
                          iHandle.load(), iLen);
        Base::Error::SetLastError(kInvalidParam);
        return false;
    }
    // Assigning by length keeps zero bytes inside the reply and needs no terminator.
    strResult.assign(szResult, static_cast<std::size_t>(iLen));
    iResultLen = iLen;
    return true;
}

// The trace text is cleared before Stop, so lines the wrapper writes while stopping carry none.
// The plugin stays chosen, so later calls still reach it instead of ending in NoPlugin.
bool CZelKavloWrapper::StopPlayStream(int) {
    CPlayPluginBase* p = m_pPlayPlugin.load();
    if (p == nullptr) return NoPlugin(WRAPPER_FN("StopPlayStream"));
    SetTrace(std::string());
    return p->Stop();
}

bool CZelKavloWrapper::InputStreamData(int, unsigned char* pData, std::uint32_t uLen) {
    CPlayPluginBase* p = m_pPlayPlugin.load();
    if (p == nullptr) return NoPlugin(WRAPPER_FN("InputStreamData"));
    // Dropped data is reported as accepted, so the feeder sees no error. The plugin check comes
    // first, so without a plugin the call fails even while dropping.
    if (bIsThrowErrStream.load()) {
        VIDRA_LOG_AS(WRAPPER_FN("InputStreamData"), kLogDebug, Trace(),
                     "[iHandle=%d, bIsThrowErrStream=%d] InputStreamData failed.", iHandle.load(), 1);
        return true;
    }
    return p->InputStreamData(pData, uLen);
}

bool CZelKavloWrapper::GetSourceBufferRemain(int, std::uint64_t& ullRemain) {
    CPlayPluginBase* p = m_pPlayPlugin.load();
    if (p == nullptr) return NoPlugin(WRAPPER_FN("GetSourceBufferRemain"));
    const DWORD dwRemain = p->GetSourceBufferRemain();
    ullRemain = dwRemain;
    // False means either an empty buffer or no plugin. In the first case ullRemain is set to 0; in
    // the second it is untouched and kNoPlayPlugin is stored.
    return dwRemain != 0;
}

bool CZelKavloWrapper::GetBufferValue(int, UINT uType, std::uint64_t& ullValue) {
    CPlayPluginBase* p = m_pPlayPlugin.load();
    if (p == nullptr) return NoPlugin(WRAPPER_FN("GetBufferValue"));
    // A value of 0 still returns true here, unlike in GetSourceBufferRemain.
    ullValue = p->GetBufferValue(uType);
    return true;
}

void CZelKavloWrapper::GetConfigValue(int, DecodeConfigValue& stValue) {
    CPlayPluginBase* p = m_pPlayPlugin.load();
    // With no result to return, the stored error code and the warning are the only signs of
    // failure, and stValue keeps what the caller put in it.
    if (p == nullptr) {
        NoPlugin(WRAPPER_FN("GetConfigValue"));
        return;
    }
    p->GetConfigValue(stValue);
}

}  // namespace dp
