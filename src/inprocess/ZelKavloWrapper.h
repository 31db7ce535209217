// ZelKavloWrapper.h — dp::CZelKavloWrapper, the in-process stream player's
// bridge to its play plugin.
//
// At every start it reads the stream header, chooses the maker's or Brisal's
// plugin (rebuilding an access-gateway header of the maker's or "db33" devices
// into a 40-byte media header), runs the start sequence on the chosen plugin,
// and afterwards hands each call of the player on to that plugin (the list in
// ZelKavloWrapperCatalog.h, each row made below into one inline forward);
// without a plugin every forward writes its warning under its own name and
// fails with 0x0E410006. A start whose player library is not loaded fails at
// once with kPlayerLibraryMissing (a plugin set by a test needs none).
//
// Ownership: the wrapper owns one plugin object of each kind at most, created
// on first need and deleted through its concrete type by the destructor (which
// does not stop play: the player stops first).
//
// Threads: no lock of its own. The start (PlayStream, under the play front's
// start/stop lock) is the only writer of the chosen plugin, the header store
// and the trace text; the forwards run on the client's threads, the player's
// worker threads and the player library's callback threads, and read the
// chosen plugin atomically. The error-stream flag is atomic.
// Locks: m_mutexTrace, a trace lock, and no other (see core/LockOrder.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/Error.h"
#include "inprocess/PlayExtraParam.h"
#include "inprocess/ZelKavloWrapperCatalog.h"
#include "olog/WriteLogLine.h"
#include "plugins/PlayPluginBase.h"
#include "vidra/PlayRecords.h"
#include "vidra/ResultCodes.h"

class CPlayOrvPlugin;
class CPlayBrisalPlugin;

namespace dp {

class CZelKavloWrapper {
public:
    static constexpr std::uint32_t kStreamHeadSize = 1024;

    CZelKavloWrapper();
    ~CZelKavloWrapper();
    CZelKavloWrapper(const CZelKavloWrapper&) = delete;
    CZelKavloWrapper& operator=(const CZelKavloWrapper&) = delete;

    // Chooses the plugin for a stream header and keeps the header the plugin
    // opens the stream with. A null header counts as length 0; a header over
    // kStreamHeadSize bytes is kept cut to the store (the start refuses it).
    bool SelectPlayPlugin(const unsigned char* pHead, std::uint32_t uHeadLen);

    bool PlayStream(int iHandleArg, int iStreamType, unsigned char* pHead, std::uint32_t uHeadLen, bool bGpuDecode,
                    const std::string& strStreamKey, const std::string& strGbId, std::uint32_t uDecodeBufSize,
                    std::uint32_t uDisplayBufFrames, HWND hWnd, bool bReversePlay, std::int64_t llStartTime,
                    std::uint32_t uDelayTime, PluginRunTimeInfoCB pfnRunTimeInfo, PluginDisplayCB pfnDisplay,
                    void* pUser, PlayExtraParam stExtra, std::string strTraceText, std::int32_t iDisplayEngine);
    void SetRunTimeInfoCallBack(int iHandleArg, PluginRunTimeInfoCB pfn, void* pUser);
    bool Snapshot(int iHandleArg, VIDRA::PictureFileInfo& stFileInfo, const VIDRA::SnapshotParam& stParam,
                  PluginSnapshotCB pfnSnap, void* pUser);
    bool SetThrowErrStreamFlag(int iHandleArg, int isThrow);
    bool TptmInterface(int iHandleArg, const std::string& strRequest, int iRequestLen, std::string& strResult,
                       int& iResultLen);

    bool StopPlayStream(int iHandleArg);
    bool InputStreamData(int iHandleArg, unsigned char* pData, std::uint32_t uLen);
    bool GetSourceBufferRemain(int iHandleArg, std::uint64_t& ullRemain);
    bool GetBufferValue(int iHandleArg, UINT uType, std::uint64_t& ullValue);
    void GetConfigValue(int iHandleArg, DecodeConfigValue& stValue);

    // One forward per row: the call on the chosen plugin, or without one the
    // warning and kNoPlayPlugin (NoPlugin) and the row's failure value.
#define ZEL_KAVLO_FORWARD(result, failure, name, params, slot, call) \
    result name params {                                             \
        CPlayPluginBase* p = m_pPlayPlugin.load();                   \
        if (p == nullptr) {                                          \
            NoPlugin("dp::CZelKavloWrapper::" #name);                \
            return failure;                                          \
        }                                                            \
        return call;                                                 \
    }
    ZEL_KAVLO_FORWARDS(ZEL_KAVLO_FORWARD)
#undef ZEL_KAVLO_FORWARD

    // What the last choice made; for the player and for tests.
    CPlayPluginBase* PlayPlugin() const { return m_pPlayPlugin.load(); }
    bool HoldsOrvPlugin() const { return m_pOrvPlugin != nullptr; }
    bool HoldsBrisalPlugin() const { return m_pBrisalPlugin != nullptr; }
    bool UsesBrisal() const { return m_bUseBrisal != 0; }
    const unsigned char* StreamHead() const { return m_szStreamHead; }
    std::uint32_t StreamHeadLen() const { return m_uStreamHeadLen; }
    std::int32_t DecodeType() const { return m_iDecodeType; }
    std::int32_t DisplayType() const { return m_iDisplayType; }

    // Tests: every later choice plays through this plugin (not owned) instead
    // of the one chosen; null goes back to the chosen plugins.
    void SetPluginForTest(CPlayPluginBase* pPlugin) { m_pTestPlugin = pPlugin; }

private:
    // The failure of an operation without a plugin: its warning under
    // szOperation with the trace text and handle, kNoPlayPlugin stored; false.
    bool NoPlugin(const char* szOperation) const {
        VIDRA_LOG_CODE_AS(szOperation, ::VIDRA::kLogWarn, Trace(), ::VIDRA::kNoPlayPlugin,
                          "[iHandle=%d] m_pPlayPlugin object is null.", iHandle.load());
        Base::Error::SetLastError(::VIDRA::kNoPlayPlugin);
        return false;
    }
    std::string Trace() const {
        std::lock_guard<std::mutex> lock(m_mutexTrace);
        return m_strTraceText;
    }
    void SetTrace(const std::string& strTrace) {
        std::lock_guard<std::mutex> lock(m_mutexTrace);
        m_strTraceText = strTrace;
    }
    static bool SetGlobalTime(CPlayPluginBase& plugin, std::int64_t llTime);

    std::atomic<std::int32_t> iHandle{0};
    mutable std::mutex m_mutexTrace;  // guards m_strTraceText, read by lines on any thread
    std::string m_strTraceText;
    std::atomic<bool> bIsThrowErrStream{false};
    std::atomic<CPlayPluginBase*> m_pPlayPlugin{nullptr};
    CPlayOrvPlugin* m_pOrvPlugin = nullptr;
    unsigned char m_szStreamHead[kStreamHeadSize];
    std::uint32_t m_uStreamHeadLen = 0;
    std::int32_t m_bUseBrisal = 0;
    std::int32_t m_iDecodeType = 0;
    std::int32_t m_iDisplayType = 0;
    CPlayBrisalPlugin* m_pBrisalPlugin = nullptr;
    bool m_bHeadTooLong = false;  // the last header given did not fit the store
    CPlayPluginBase* m_pTestPlugin = nullptr;
};

}  // namespace dp
