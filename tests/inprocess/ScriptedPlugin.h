// ScriptedPlugin.h — a play-plugin double whose slots record their calls and
// answer what a test scripted (bool slots succeed unless told to fail; value
// slots answer 0 unless given a value). The arguments that the wrapper's and
// player's tests look at are kept for a few slots. Generated from the slot
// list; thread-safe (the player library's threads are simulated by the tests'
// own threads calling the player's callbacks).
#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/Error.h"
#include "plugins/PlayPluginBase.h"

namespace vidratest {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Answers each plugin slot from state that a test scripts beforehand and logs the call by name. A
// slot first appends to the call list, then looks its result up by the same name, so the names
// given to Fail, FailAfter and Answer must match the slot's spelling exactly. One mutex guards the
// list and the script maps, and each helper takes it for itself; the two steps of a slot are
// therefore separate locked sections, and calls from several threads may interleave between them.
class ScriptedPluginBase : public CPlayPluginBase {
public:
    // Result of the next calls of a slot: bool slots true unless failed here,
    // value slots the value set here.
    void Fail(const std::string& strName, bool bFail = true) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mapFail[strName] = bFail;
    }
    // The next iSuccesses calls of a bool slot succeed and the ones after them fail: with 2 the
    // answers are true, true, false, false and so on. An entry here hides one set with Fail for
    // the same slot.
    void FailAfter(const std::string& strName, int iSuccesses) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mapFailAfter[strName] = iSuccesses;
    }
    // Only slots with a value result read this; a bool slot keeps to Fail and FailAfter.
    void Answer(const std::string& strName, long long llValue) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mapValue[strName] = llValue;
    }
    // Returns a copy, so the caller can walk it while other threads go on recording.
    std::vector<std::string> Calls() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecCalls;
    }
    int Count(const std::string& strName) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        int iCount = 0;
        // A name without arguments counts its calls whatever their arguments, while a full text
        // such as "OpenStream(1024)" counts just that call. The added "(" keeps a slot from also
        // counting longer names that begin with it.
        for (const std::string& s : m_vecCalls)
            if (s == strName || s.compare(0, strName.size() + 1, strName + "(") == 0) ++iCount;
        return iCount;
    }
    void ClearCalls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecCalls.clear();
    }

#define SCRIPTED_PLAIN_SLOT(slot, brisal, result, name, params) \
    result name params override {                               \
        Record(#name);                                          \
        return ResultOf<result>(#name);                         \
    }
    // The generated overrides record the bare name. ScriptedPlugin overrides some of them again to
    // add arguments to the text or to fill output parameters.
    PLAY_PLUGIN_SLOTS(SCRIPTED_PLAIN_SLOT)
#undef SCRIPTED_PLAIN_SLOT

protected:
    // Construction and destruction are left to derived classes, so the base cannot stand alone in
    // a test.
    ScriptedPluginBase() = default;
    ~ScriptedPluginBase() = default;

    void Record(const std::string& strCall) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecCalls.push_back(strCall);
    }
    bool BoolResult(const std::string& strName) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto after = m_mapFailAfter.find(strName);
        if (after != m_mapFailAfter.end()) {
            // The count stays at 0 once it gets there, so the slot keeps failing until FailAfter
            // is called again.
            if (after->second == 0) return false;
            --after->second;
            return true;
        }
        auto it = m_mapFail.find(strName);
        // A slot that was not scripted succeeds, as does one reset with Fail(name, false).
        return it == m_mapFail.end() || !it->second;
    }
    long long Value(const std::string& strName) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapValue.find(strName);
        return it == m_mapValue.end() ? 0 : it->second;
    }
    // The choice is made at compile time, because the cast in the last branch must not be compiled
    // for a result type it does not fit. It must be called without m_mutex held, since BoolResult
    // and Value lock it themselves and the mutex is not recursive.
    template <typename R>
    R ResultOf(const std::string& strName) {
        if constexpr (std::is_same_v<R, bool>) return BoolResult(strName);
        else if constexpr (std::is_void_v<R>) return;
        else return static_cast<R>(Value(strName));
    }

    // Mutable so that the const readers Calls and Count can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_vecCalls;
    std::map<std::string, bool> m_mapFail;
    // Successes still left for each slot; BoolResult counts them down.
    std::map<std::string, int> m_mapFailAfter;
    std::map<std::string, long long> m_mapValue;
};

// The slots whose arguments the tests read are written out; the rest come
// from the list.
#define SCRIPTED_ARGS_SLOTS(X)                                                                           \
    X(SetSecretKey, bool, (int iKeyType, const char* pKey, int iKeyLen),                                  \
      "(" + std::to_string(iKeyType) + "," + std::to_string(iKeyLen) + ")")                             \
    X(OpenStream, bool, (BYTE* pHead, UINT iBufSize, UINT nBufPoolSize, std::string strTrace, std::string strGb), \
      "(" + std::to_string(iBufSize) + ")" + KeepHead(pHead, iBufSize) + LeaveOpenStreamError())                      \
    X(SetDrawCallback, bool, (UINT nRegionNum, PluginDrawCB pfnDraw, void* pUser),                        \
      "(" + std::to_string(nRegionNum) + "," + (pfnDraw ? "f" : "null") + ")")                          \
    X(SetSycGroup, bool, (int iGroup), "(" + std::to_string(iGroup) + ")")                               \
    X(SetRotateAngle, bool, (int iRegion, int iCmd), "(" + std::to_string(iRegion) + "," + std::to_string(iCmd) + ")") \
    X(SetDecodeFrameType, bool, (int iType), "(" + std::to_string(iType) + ")")                          \
    X(ReversePlay, bool, (int iMode), "(" + std::to_string(iMode) + ")")                                 \
    X(ThrowBFrameNum, bool, (int iNum), "(" + std::to_string(iNum) + ")")                                \
    X(SetRunTimeInfoCallbackType, bool, (int nModule, UINT nType, int nFlag),                             \
      "(" + std::to_string(nModule) + "," + std::to_string(nType) + ")")                                 \
    X(IdleAutoRefresh, bool, (bool bEnable, int iWaitTime),                                               \
      "(" + std::to_string(bEnable ? 1 : 0) + "," + std::to_string(iWaitTime) + ")")                     \
    X(SetDisplayRegion, bool, (int nRegionNum, RECT rc, HWND hWnd, bool bEnable),                        \
      "(" + std::to_string(nRegionNum) + "," + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + \
          std::to_string(rc.right) + "," + std::to_string(rc.bottom) + "," + (bEnable ? "1" : "0") + ")")

// Adds to the base the slots whose arguments or output parameters matter to the tests. The public
// fields work both ways: some hold what the plugin was last given, others what it hands back.
class ScriptedPlugin final : public ScriptedPluginBase {
public:
    ScriptedPlugin() = default;
    ~ScriptedPlugin() = default;

    // Kept from the calls.
    std::vector<unsigned char> m_vecOpenedHead;
    PluginSnapshotParam m_stSnapParam;
    int m_iTptmLen = 0;
    // The -1 shows that TptmInterface has not been called yet.
    int m_iTptmRoom = -1;  // the room of the result area the plugin was given
    std::string m_strTptmReply;
    UINT m_uWidth = 1920;
    UINT m_uHeight = 1080;
    std::uint32_t m_uDisplayBufFrameNum = 9;


#define SCRIPTED_ARGS_DEFINE(name, result, params, text) \
    result name params override {                       \
        Record(std::string(#name) + (text));            \
        return ResultOf<result>(#name);                 \
    }
    SCRIPTED_ARGS_SLOTS(SCRIPTED_ARGS_DEFINE)
#undef SCRIPTED_ARGS_DEFINE

    // What a failing OpenStream leaves in the last-error store.
    std::uint32_t m_uOpenStreamError = 0x0E480005u;
    // Returns empty text so that it can sit inside the slot's call text, which is built before the
    // result is chosen. The code is thus set on each OpenStream call, whether or not it is
    // scripted to fail.
    std::string LeaveOpenStreamError() {
        Base::Error::SetLastError(m_uOpenStreamError);
        return std::string();
    }

    // Also part of OpenStream's call text. Its lock is released before Record takes the same
    // mutex, because the argument is complete before Record's body runs.
    std::string KeepHead(const BYTE* pHead, UINT uLen) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecOpenedHead.assign(pHead, pHead + uLen);
        return std::string();
    }

    bool SnapShot(PluginSnapshotParam* pstSnapParam, PluginSnapshotCB pfnSnap, void* pUser) override {
        Record("SnapShot");
        // The copy is taken even when the slot is scripted to fail; a null parameter leaves the
        // previous copy in place.
        if (pstSnapParam != nullptr) m_stSnapParam = *pstSnapParam;
        return ResultOf<bool>("SnapShot");
    }
    bool TptmInterface(int iPort, const char* szFun, int iSize, char* pResult, int* pResultLen) override {
        Record("TptmInterface");
        // The length is both input and output, so the room has to be read before the reply length
        // overwrites it.
        m_iTptmRoom = *pResultLen;
        // The bytes copied follow the reply text, while the length reported is m_iTptmLen. Keeping
        // them apart lets a test report a length that does not fit the text, such as 257 for
        // "hello".
        std::memcpy(pResult, m_strTptmReply.data(), std::min<std::size_t>(m_strTptmReply.size(), 256));
        *pResultLen = m_iTptmLen;
        return ResultOf<bool>("TptmInterface");
    }
    // The player library's correction record is 128 bytes: read as such.
    std::vector<unsigned char> m_vecFishEyeRecord;
    bool FishEyeSetParam(UINT uSubPort, VIDRA::FishEyeFecParam* pstParam) override {
        Record("FishEyeSetParam(" + std::to_string(uSubPort) + ")");
        if (pstParam != nullptr) {
            const auto* pBytes = reinterpret_cast<const unsigned char*>(pstParam);
            m_vecFishEyeRecord.assign(pBytes, pBytes + 128);
        }
        return ResultOf<bool>("FishEyeSetParam");
    }
    bool GetPictureSize(UINT& uWidth, UINT& uHeight) override {
        Record("GetPictureSize");
        // The size is written even when the call is scripted to fail.
        uWidth = m_uWidth;
        uHeight = m_uHeight;
        return ResultOf<bool>("GetPictureSize");
    }
    void GetConfigValue(DecodeConfigValue& stValue) override {
        Record("GetConfigValue");
        stValue.uDisplayBufFrameNum = m_uDisplayBufFrameNum;
        // This key is a field name and not a slot: Answer("iRealPlayMode", n) sets it.
        stValue.iRealPlayMode = static_cast<int>(Value("iRealPlayMode"));
    }

};

#pragma GCC diagnostic pop

}  // namespace vidratest
