// FakeVornex.h — test helper: a scripted player library put straight into the
// process-wide Orv_Vornex_ table, so that a test decides every result and
// reads every call (name, arguments, thread) the plugin made.
//
// Every function of the catalogue records its call and returns the scripted
// result for its name (default 1, success); Vornex_GetLastError answers the
// scripted player error; Vornex_GetPort hands out port 7. A few functions
// also write their out-arguments from scripted values, and
// Vornex_GetPictureSize can be held on a latch. Thread-safe: the plugin's
// refresh thread calls in too. Install() replaces the table, Uninstall() (and
// the destructor) clears it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "plugins/VornexFunctionCatalog.h"

namespace vidratest {

struct FakeCall {
    std::string strName;  // "Vornex_Play"
    std::string strArgs;  // arguments after the port, comma-separated
    std::thread::id idThread;
    std::vector<std::uintptr_t> vecPointers;  // the pointer arguments (functions included), in order
};

class FakeVornex {
public:
    static FakeVornex& Instance() {
        static FakeVornex s_instance;
        return s_instance;
    }

    void Install();
    static void Uninstall() {
#define FAKE_CLEAR(pointer, name, result, params) pointer.store(nullptr);
        VORNEX_FUNCTION_LIST(FAKE_CLEAR)
#undef FAKE_CLEAR
    }

    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecCalls.clear();
        m_mapResults.clear();
        m_uLastError = 5;
        m_lWidth = 1920;
        m_lHeight = 1080;
        m_stTime = KP_SYSTEM_TIME{};
        m_bHoldPictureSize = false;
        m_bWatermarkSeen = false;
        m_iTimeZone = 0;
    }
    void SetResult(const std::string& strName, long long llResult) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mapResults[strName] = llResult;
    }
    void SetLastError(std::uint32_t uError) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_uLastError = uError;
    }
    void SetPictureSize(LONG lWidth, LONG lHeight) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lWidth = lWidth;
        m_lHeight = lHeight;
    }
    void SetSystemTime(const KP_SYSTEM_TIME& stTime) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stTime = stTime;
    }
    void SetTimeZone(int iZone) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_iTimeZone = iZone;
    }
    // While held, Vornex_GetPictureSize waits (bounded) until released.
    void HoldPictureSize(bool bHold) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHoldPictureSize = bHold;
        m_cv.notify_all();
    }

    std::vector<FakeCall> Calls() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecCalls;
    }
    // Names of the calls, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> vecNames;
        for (const FakeCall& call : Calls()) vecNames.push_back(call.strName);
        return vecNames;
    }
    // The calls of one function: their argument texts, in order.
    std::vector<std::string> ArgsOf(const std::string& strName) const {
        std::vector<std::string> vecArgs;
        for (const FakeCall& call : Calls())
            if (call.strName == strName) vecArgs.push_back(call.strArgs);
        return vecArgs;
    }
    int CountOf(const std::string& strName) const { return static_cast<int>(ArgsOf(strName).size()); }
    void ClearCalls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecCalls.clear();
    }

    // The watermark record as the player received it, and its strings.
    bool WatermarkSeen(KP_WATERMARK_FONT* pstFont, std::vector<std::string>* pvecNames,
                       std::vector<int>* pvecLengths) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bWatermarkSeen) return false;
        *pstFont = m_stWatermark;
        *pvecNames = m_vecWatermarkNames;
        *pvecLengths = m_vecWatermarkLengths;
        return true;
    }

    // Called by the generated fakes.
    long long Record(const char* szName, std::string strArgs, std::vector<std::uintptr_t> vecPointers = {}) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecCalls.push_back({szName, std::move(strArgs), std::this_thread::get_id(), std::move(vecPointers)});
        auto it = m_mapResults.find(szName);
        return it != m_mapResults.end() ? it->second : 1;
    }
    std::uint32_t LastError() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_uLastError;
    }

    static BOOL GetPictureSize(LONG nPort, LONG* pWidth, LONG* pHeight);
    static BOOL GetSystemTime(LONG nPort, KP_SYSTEM_TIME* pstTime);
    static BOOL GetSupplementaryTimeZone(LONG nPort, int* pnZone);
    static BOOL SetWatermarkFont(LONG nPort, KP_WATERMARK_FONT* pstFont, int nReserved);
    static DWORD GetLastErrorFn(LONG /*nPort*/) { return Instance().LastError(); }
    static BOOL GetPort(LONG* pnPort) {
        Instance().Record("Vornex_GetPort", "");
        if (Instance().ResultOf("Vornex_GetPort") == 0) return 0;
        *pnPort = 7;
        return 1;
    }

    long long ResultOf(const std::string& strName) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapResults.find(strName);
        return it != m_mapResults.end() ? it->second : 1;
    }

private:
    FakeVornex() { Reset(); }

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<FakeCall> m_vecCalls;
    std::map<std::string, long long> m_mapResults;
    std::uint32_t m_uLastError = 5;
    LONG m_lWidth = 1920;
    LONG m_lHeight = 1080;
    KP_SYSTEM_TIME m_stTime{};
    int m_iTimeZone = 0;
    bool m_bHoldPictureSize = false;
    bool m_bWatermarkSeen = false;
    KP_WATERMARK_FONT m_stWatermark{};
    std::vector<std::string> m_vecWatermarkNames;
    std::vector<int> m_vecWatermarkLengths;
};

// Argument texts: numbers as numbers, pointers as "null" or "ptr", records
// passed by value as "{}"; a rectangle as its corners "{left,top,right,bottom}"
// (it often lives on the plugin's stack, so it is read during the call).
inline std::string FakeArg(const RECT* pRect) {
    if (pRect == nullptr) return "null";
    return "{" + std::to_string(pRect->left) + "," + std::to_string(pRect->top) + "," + std::to_string(pRect->right) +
           "," + std::to_string(pRect->bottom) + "}";
}
inline std::string FakeArg(RECT* pRect) { return FakeArg(static_cast<const RECT*>(pRect)); }
inline std::string FakeArg(float f) {
    std::ostringstream out;
    out << f;
    return out.str();
}
template <typename T>
std::string FakeArg(T value) {
    if constexpr (std::is_pointer<T>::value) {
        return value == nullptr ? "null" : "ptr";
    } else if constexpr (std::is_arithmetic<T>::value) {
        return std::to_string(value);
    } else {
        return "{}";
    }
}

template <typename T>
void FakePointer(std::vector<std::uintptr_t>* pvecPointers, T value) {
    if constexpr (std::is_pointer<T>::value) pvecPointers->push_back(reinterpret_cast<std::uintptr_t>(value));
}

template <typename Pfn>
struct FakeOf;

template <typename R, typename... A>
struct FakeOf<R (*)(A...)> {
    template <const char* szName>
    static R Call(A... args) {
        std::string strArgs;
        // The port is the first argument of all but a few; drop it from the text.
        std::vector<std::string> vecArgs{FakeArg(args)...};
        const bool bHasPort = !vecArgs.empty() && std::strcmp(szName, "Vornex_StopSound") != 0 &&
                              std::strcmp(szName, "Vornex_ConvertToBmpFile") != 0 &&
                              std::strcmp(szName, "Vornex_ConvertToJpegFile") != 0;
        for (size_t i = bHasPort ? 1 : 0; i < vecArgs.size(); ++i) {
            if (!strArgs.empty()) strArgs += ",";
            strArgs += vecArgs[i];
        }
        std::vector<std::uintptr_t> vecPointers;
        (FakePointer(&vecPointers, args), ...);
        return static_cast<R>(FakeVornex::Instance().Record(szName, strArgs, std::move(vecPointers)));
    }
};

#define FAKE_NAME(pointer, name, result, params) inline constexpr char kFakeName_##name[] = #name;
VORNEX_FUNCTION_LIST(FAKE_NAME)
#undef FAKE_NAME

inline void FakeVornex::Install() {
#define FAKE_INSTALL(pointer, name, result, params) pointer.store(&FakeOf<PFN_##name>::Call<kFakeName_##name>);
    VORNEX_FUNCTION_LIST(FAKE_INSTALL)
#undef FAKE_INSTALL
    Orv_Vornex_GetLastError.store(&FakeVornex::GetLastErrorFn);
    Orv_Vornex_GetPort.store(&FakeVornex::GetPort);
    Orv_Vornex_GetPictureSize.store(&FakeVornex::GetPictureSize);
    Orv_Vornex_GetSystemTime.store(&FakeVornex::GetSystemTime);
    Orv_Vornex_GetSupplementaryTimeZone.store(&FakeVornex::GetSupplementaryTimeZone);
    Orv_Vornex_SetWatermarkFont.store(&FakeVornex::SetWatermarkFont);
}

inline BOOL FakeVornex::GetPictureSize(LONG /*nPort*/, LONG* pWidth, LONG* pHeight) {
    FakeVornex& self = Instance();
    const BOOL bResult = static_cast<BOOL>(self.Record("Vornex_GetPictureSize", ""));
    std::unique_lock<std::mutex> lock(self.m_mutex);
    self.m_cv.wait_for(lock, std::chrono::seconds(10), [&self] { return !self.m_bHoldPictureSize; });
    if (bResult != 0) {
        *pWidth = self.m_lWidth;
        *pHeight = self.m_lHeight;
    }
    return bResult;
}

inline BOOL FakeVornex::GetSystemTime(LONG /*nPort*/, KP_SYSTEM_TIME* pstTime) {
    FakeVornex& self = Instance();
    const BOOL bResult = static_cast<BOOL>(self.Record("Vornex_GetSystemTime", ""));
    std::lock_guard<std::mutex> lock(self.m_mutex);
    if (bResult != 0) *pstTime = self.m_stTime;
    return bResult;
}

inline BOOL FakeVornex::GetSupplementaryTimeZone(LONG /*nPort*/, int* pnZone) {
    FakeVornex& self = Instance();
    const BOOL bResult = static_cast<BOOL>(self.Record("Vornex_GetSupplementaryTimeZone", ""));
    std::lock_guard<std::mutex> lock(self.m_mutex);
    if (bResult != 0) *pnZone = self.m_iTimeZone;
    return bResult;
}

inline BOOL FakeVornex::SetWatermarkFont(LONG /*nPort*/, KP_WATERMARK_FONT* pstFont, int /*nReserved*/) {
    FakeVornex& self = Instance();
    const BOOL bResult = static_cast<BOOL>(self.Record("Vornex_SetWatermarkFont", ""));
    std::lock_guard<std::mutex> lock(self.m_mutex);
    self.m_bWatermarkSeen = true;
    std::memcpy(&self.m_stWatermark, pstFont, sizeof(KP_WATERMARK_FONT));
    self.m_vecWatermarkNames.clear();
    self.m_vecWatermarkLengths.clear();
    for (DWORD i = 0; i < pstFont->count; ++i) {
        self.m_vecWatermarkNames.push_back(pstFont->ppStrings[i]);
        self.m_vecWatermarkLengths.push_back(pstFont->pnLengths[i]);
    }
    return bResult;
}

}  // namespace vidratest
