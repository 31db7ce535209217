// Fuzz target: a client's stream header through the in-process wrapper's plugin
// choice. Whatever the bytes, the kept header fits the store, a rebuilt header
// is a 40-byte media header, and any other kept header is the input's prefix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/VpConfig.h"
#include "inprocess/ZelKavloWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uSize) {
    // The first byte picks the decode setting, the rest is the header.
    if (uSize == 0) return 0;
    CVpConfig::m_iOrvDecode = (pData[0] & 1) != 0 ? -1 : 0;
    const std::uint8_t* pHead = uSize > 1 ? pData + 1 : nullptr;
    const std::uint32_t uLen = static_cast<std::uint32_t>(uSize - 1);
    static dp::CZelKavloWrapper* s_pWrapper = new dp::CZelKavloWrapper();  // plugins made once, as in a player
    dp::CZelKavloWrapper& wrapper = *s_pWrapper;
    wrapper.SelectPlayPlugin(pHead, uLen);
    const std::uint32_t uKept = wrapper.StreamHeadLen();
    if (uKept > dp::CZelKavloWrapper::kStreamHeadSize || wrapper.PlayPlugin() == nullptr) std::abort();
    const bool bRebuilt = uKept == 40 && std::memcmp(wrapper.StreamHead(), "WZTB", 4) == 0 &&
                          (uLen < 4 || std::memcmp(pHead, "WZTB", 4) != 0);
    if (!bRebuilt && (uKept != (uLen < 1024 ? uLen : 1024) || (uKept > 0 && std::memcmp(wrapper.StreamHead(), pHead, uKept) != 0)))
        std::abort();
    if (wrapper.UsesBrisal() && bRebuilt) std::abort();
    return 0;
}
